// The agenda's calendar file: written through libical, read back with
// libical and with python3-icalendar (a reader written apart from it): one
// all-day event per item, UTF-8 texts whole, lines as RFC 5545 wants them,
// and identities that make a newer export update the events of an older one.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/posixonly.h"
#include "breeding/breedingagenda.h"
#include "breeding/calendar.h"
#include "breeding/icallibrary.h"

using namespace velmora;

namespace {

// One fixed moment, so every run writes the same DTSTAMP. It is in UTC because linesOfTheFile()
// looks for the form that ends in Z, 20260120T093000Z.
const QDateTime kStamp(QDate(2026, 1, 20), QTime(9, 30), Qt::UTC);

// Each event brings a hard case: a description far longer than 75 octets, so that lines must be
// folded; letters of two bytes (Ñ, í) and a sign of three (€); a semicolon and a comma, which need
// escaping; an empty description; and 29 February, whose next day is in another month.
QList<CalendarEvent> sampleEvents() {
    return {
        {"parto-1@velmora", QDate(2026, 3, 18), "Parto previsto de LUNA DE ÑANDÚ",
         "Parto previsto el 18/03/2026: 63 días después de la primera cubrición (14/01/2026). Ventana de parto del "
         "13/03/2026 al 25/03/2026: de 58 días después de la primera cubrición a 68 días después de la última.",
         "Parto"},
        {"ecografia-1@velmora", QDate(2026, 2, 8), "Ecografía de LUNA; con comas, y punto y coma", "Días 25 a 30 €",
         "Gestación"},
        {"celo-1@velmora", QDate(2028, 2, 29), "Celo previsto de SOL", "", "Celo"},
    };
}

QString python() {
    // Debian's own interpreter, where python3-icalendar is installed.
    const QString system = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    // With no interpreter in either place this is an empty string; the process then cannot start
    // and readWithPython() stops the run.
    return system.isEmpty() ? QStandardPaths::findExecutable("python3") : system;
}

// The events as python3-icalendar reads the files, one JSON object each.
QList<QJsonObject> readWithPython(const QStringList& files) {
    QProcess process;
    process.start(python(), QStringList{VELMORA_READ_ICS} + files);
    // waitForFinished() is also false when the program never started or took more than 30 seconds.
    // qFatal() ends the whole test program, not just the current test.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("read_ics.py failed: %s", process.readAllStandardError().constData());
    QList<QJsonObject> events;
    // Output that ends in a newline leaves an empty last piece after the split, which is not JSON
    // and is skipped.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) events << QJsonDocument::fromJson(line).object();
    return events;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QList<CalendarEvent>& events,
                  const QDateTime& stamp = kStamp) {
    const QString path = dir.filePath(name);
    const QString problem = writeCalendarFile(path, events, stamp);
    // QVERIFY contains a bare return, so it cannot be used in a function that returns a string; a
    // failed write aborts instead.
    if (!problem.isEmpty()) qFatal("%s", qPrintable(problem));
    return path;
}

}  // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void readBackWithLibical() {
        // The round trip stays in memory: the bytes go straight from the writer to the reader,
        // without a file.
        const CalendarText text = calendarText(sampleEvents(), kStamp);
        QVERIFY2(text.ok(), qPrintable(text.problem));
        const CalendarRead read = readCalendar(text.utf8);
        QVERIFY(read.problem.isEmpty());
        QCOMPARE(read.errors, 0);
        QVERIFY(read.allDay);
        QCOMPARE(read.events, sampleEvents());
    }

    void readBackWithPython() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QTemporaryDir dir;
        const QString path = writeFile(dir, "agenda.ics", sampleEvents());
        const QList<QJsonObject> events = readWithPython({path});
        // A failed QCOMPARE leaves the test here, so the loop below cannot index past the end of
        // the list.
        QCOMPARE(events.size(), 3);
        const QList<CalendarEvent> written = sampleEvents();
        for (int i = 0; i < 3; ++i) {
            const CalendarEvent& e = written[i];
            QCOMPARE(events[i]["uid"].toString(), e.uid);
            QCOMPARE(events[i]["start"].toString(), e.date.toString(Qt::ISODate));
            // DTEND is exclusive: an event of one day ends on the day after, 18 March to 19 March,
            // and 29 February 2028 to 1 March.
            QCOMPARE(events[i]["end"].toString(), e.date.addDays(1).toString(Qt::ISODate));
            QCOMPARE(events[i]["summary"].toString(), e.summary);
            QCOMPARE(events[i]["description"].toString(), e.description);
        }
    }

    // The lines RFC 5545 asks for: CR LF, at most 75 octets, UTF-8, dates
    // without a time, a stamp in UTC.
    void linesOfTheFile() {
        const QByteArray text = calendarText(sampleEvents(), kStamp).utf8;
        QVERIFY(text.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
        QVERIFY(text.endsWith("END:VCALENDAR\r\n"));
        // Equal counts mean that no LF stands without its CR.
        QCOMPARE(text.count("\r\n"), text.count('\n'));
        for (const QByteArray& line : text.split('\n')) QVERIFY2(line.size() <= 76, line.constData());  // with its CR
        // Bytes that are not valid UTF-8 would decode to replacement characters and come back
        // different. A fold placed between the two bytes of Ñ would be caught here.
        QCOMPARE(QString::fromUtf8(text).toUtf8(), text);
        QVERIFY(text.contains("DTSTART;VALUE=DATE:20260318\r\n"));
        QVERIFY(text.contains("DTEND;VALUE=DATE:20260319\r\n"));
        QVERIFY(text.contains("DTSTART;VALUE=DATE:20280229\r\nDTEND;VALUE=DATE:20280301\r\n"));
        QVERIFY(text.contains("DTSTAMP:20260120T093000Z\r\n"));
        QVERIFY(text.contains("TRANSP:TRANSPARENT\r\n"));
        // In the file each escape is a single backslash. This piece takes 55 octets, so no fold
        // can fall inside it.
        QVERIFY(text.contains("SUMMARY:Ecografía de LUNA\\; con comas\\, y punto y coma"));
        QCOMPARE(text.count("BEGIN:VEVENT"), 3);
    }

    // A newer export of the agenda, some dates corrected and one item done,
    // imported over the older one: the events are updated, not doubled.
    void newerExportUpdates() {
        VELMORA_NEEDS_LINUX_TOOLS();
        const QList<BreedingRecord> older{SeasonRecord{"L1", "LUNA", QDate(2026, 1, 3), {}, {}},
                                          MatingRecord{"L1", QDate(2026, 1, 14), "REX", MatingMethod::Natural, {}}};
        QList<BreedingRecord> newer = older;
        // Index 1 is the mating. One day later moves the birth, 63 days on, from 18 March to 19
        // March.
        std::get<MatingRecord>(newer[1]).date = QDate(2026, 1, 15);
        // The positive check settles the scan, which therefore drops out of the second export.
        newer << PregnancyCheckRecord{"L1", QDate(2026, 2, 9), CheckMethod::Ultrasound, CheckResult::Positive, {}};
        const auto exported = [](const QList<BreedingRecord>& records, const QDate& today) {
            // The agenda is given a pointer to this source, so it is a named local that lives
            // through the call below.
            SeasonsAgenda source(seasonsOf(records), {});
            return calendarEvents(buildAgenda(QList<const AgendaSource*>{&source}, today, 26).upcoming());
        };
        QTemporaryDir dir;
        const QList<CalendarEvent> first = exported(older, QDate(2026, 1, 20));
        const QList<CalendarEvent> second = exported(newer, QDate(2026, 2, 10));
        QCOMPARE(first.size(), 6);
        const QString a = writeFile(dir, "primera.ics", first);
        // 21 days after 20 January is 10 February, the day of the second export, so its stamp is
        // the newer one.
        const QString b = writeFile(dir, "segunda.ics", second, kStamp.addDays(21));
        // The older file goes first, as a user would import them. Unstable identities would give
        // 11 events here instead of 6.
        const QList<QJsonObject> merged = readWithPython({a, b});
        QCOMPARE(merged.size(), first.size());  // the scan, done, stays as it was imported first
        for (const QJsonObject& event : merged) {
            if (event["summary"] == "Parto previsto de LUNA") QCOMPARE(event["start"].toString(), "2026-03-19");
            // The date from the first export: 25 days after the mating of 14 January. Recalculated
            // from the corrected mating it would be 9 February.
            if (event["summary"] == "Ecografía de LUNA") QCOMPARE(event["start"].toString(), "2026-02-08");
        }
        QCOMPARE(second.size(), first.size() - 1);
        // The same agenda exported again, another moment: the same events.
        QCOMPARE(readCalendar(calendarText(first, kStamp.addSecs(3600)).utf8).events, first);
    }

    void libraryMissing() {
        QTemporaryDir dir;
        // The refusal lasts until the end of the scope, so writing the text, writing the file and
        // reading all run under it.
        ScopedLibraryRefusal refusal({icalLibraryName().name});
        const CalendarText text = calendarText(sampleEvents(), kStamp);
        QVERIFY(!text.ok());
        QVERIFY(text.problem.contains("libical"));
#ifdef Q_OS_WIN  // there the library comes with the program
        QVERIFY(text.problem.contains("«libical.dll»"));
#else
        QVERIFY(text.problem.contains("«libical3»"));
#endif
        const QString message = writeCalendarFile(dir.filePath("a.ics"), sampleEvents(), kStamp);
        QVERIFY(message.startsWith("No se pudo exportar el calendario: falta la biblioteca libical"));
        // The failure must come before anything is created on disk, so that no empty or partial
        // calendar is left behind.
        QVERIFY(!QFile::exists(dir.filePath("a.ics")));
        QVERIFY(!readCalendar("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n").problem.isEmpty());
    }

    void unwritableFolder() {
        QTemporaryDir dir;
        // The temporary folder exists but its subfolder was never made, so the file cannot be
        // opened for writing.
        const QString path = dir.filePath("no-existe/agenda.ics");
        const QString message = writeCalendarFile(path, sampleEvents(), kStamp);
        QVERIFY(message.startsWith("No se pudo escribir el calendario en «" + path + "»"));
    }

    void notACalendar() {
        // Two levels of failure: text that is no calendar at all sets problem, while a calendar
        // that parses but breaks rules leaves problem empty and counts errors.
        QVERIFY(!readCalendar("hola").problem.isEmpty());
        const CalendarRead wrong = readCalendar("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
                                                "DTSTART:20260301T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        QVERIFY(wrong.problem.isEmpty());
        QVERIFY(wrong.errors > 0);  // no PRODID, no UID, no DTSTAMP
        // DTSTART carries a time here, 10:00, so the event is not an all-day one.
        QVERIFY(!wrong.allDay);
    }
};

// The guiless main needs no display. The moc include after it is required because the Q_OBJECT
// class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestCalendar)
#include "test_calendar.moc"
