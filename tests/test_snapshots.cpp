// The day copies in "<data folder>/Copias": made once a day with the bytes
// from before the day's first change, the 30 newest kept, nothing else in
// "Copias" touched, none in a read-only data folder, a failure told once; and
// the list of copies with what each holds.
#include <sys/stat.h>

#include <QTest>

#include "tests/support/posixonly.h"
#include "copies/snapshots.h"
#include "tests/support/kennel.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A fixed moment lets the tests write folder names such as "2026-12-16" as literals. Half past
// nine leaves room to add an hour without reaching midnight.
const QDateTime kMorning(QDate(2026, 12, 16), QTime(9, 30));

// A clock the test moves.
struct TestClock {
    // Tests set this directly between calls to ensureToday().
    QDateTime now = kMorning;
    Clock clock() {
        // The function keeps a pointer to this object, so a later change of `now` is seen by a
        // DailySnapshots already built. The clock must therefore outlive whatever holds the
        // function, and the tests declare it first.
        return [this] { return now; };
    }
};

// What the first change of a day does to the data files.
void changeData(const TempAppFolder& app, const QString& mark) {
    // The mark goes into both files, so a copy shows which change it was taken after. The other
    // data files are left alone.
    app.writeFile("Perros.dat", dogsFile({kennelDog("REX"), kennelDog(mark)}));
    app.writeFile("Expo.dat", notebookFile(mark));
}

// Hidden and system entries are listed too, so a temporary folder left behind under a dotted name
// would make the comparison fail.
QStringList copiesIn(const TempAppFolder& app) {
    return QDir(copiesFolder(app.dataFolder()))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Restores a folder's permissions when the test ends, however it ends.
struct ModeGuard {
    QString path;
    // Failed checks return early from a test, and a destructor still runs then. The guard is
    // declared after the TempAppFolder, so it goes first and the folder is writable again when the
    // TempAppFolder is destroyed. The mode set is a fixed 0755, not the one found.
    ~ModeGuard() { ::chmod(QFile::encodeName(path).constData(), 0755); }
};

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the one
// named before the suffix. Tests share no state, as each makes its own TempAppFolder and clock.
class TestSnapshots : public QObject {
    Q_OBJECT
private slots:
    void firstChangeOfTheDayKeepsTheBytesFromBefore_data() {
        QTest::addColumn<QStringList>("present");
        // All eleven data files are present here. The shorter rows check that a file absent from
        // the data folder is left out of the copy too.
        QTest::newRow("every data file") << QStringList{"Perros.dat", "Pedigree.dat", "Criasplanificadas.dat",
                                                        "Criasnacidas.dat", "Expo.dat", "Criadero.dat", "Celos.dat",
                                                        "Salud.dat", "Cachorros.dat", "Importaciones.dat", "Reglamento.dat"};
        QTest::newRow("dogs only") << QStringList{"Perros.dat"};
        QTest::newRow("notebook and litters")
            << QStringList{"Expo.dat", "Criasnacidas.dat", "Criasplanificadas.dat"};
    }
    void firstChangeOfTheDayKeepsTheBytesFromBefore() {
        QFETCH(QStringList, present);
        TempAppFolder app;
        // Every name used in the rows needs an entry here: looking up a missing key in this const
        // map gives empty bytes, and the test would then quietly work with an empty file.
        const QMap<QString, QByteArray> before{{"Perros.dat", dogsFile({kennelDog("REX")})},
                                               {"Pedigree.dat", pedigreeFile({"REX"})},
                                               {"Criasplanificadas.dat", plannedFile(2)},
                                               {"Criasnacidas.dat", bornFile(1)},
                                               {"Expo.dat", notebookFile("Exposición de Madrid\r\n€ 30")},
                                               {"Criadero.dat", kennelDataFile("Los Álamos")},
                                               {"Salud.dat", healthDataFile()},
                                               {"Celos.dat", seasonsDataFile("LAIKA")},
                                               {"Cachorros.dat", puppiesDataFile("Luna")},
                                               {"Importaciones.dat", importColumnsDataFile("perro")},
                                               {"Reglamento.dat", rulesDataFile("Club del Pastor")}};
        for (const QString& name : present) app.writeFile(name, before[name]);
        // Not in the expected tree below, so a copy that took the pictures along would fail the
        // test.
        writeBytes(app.dataFolder() + "/Fotos/rex.jpg", "picture");
        TestClock time;
        DailySnapshots snapshots(app.dataFolder(), time.clock());

        // The order matters: ensureToday() comes before the write, as the copy must hold the bytes
        // that the change is about to replace.
        const SnapshotResult first = snapshots.ensureToday();
        QCOMPARE(first.code, SnapshotResult::Made);
        const QString day = app.dataFolder() + "/Copias/2026-12-16";
        QCOMPARE(first.folder, day);
        QVERIFY(first.userMessage().isEmpty());
        // Overwrites Perros.dat and writes Expo.dat even in the rows without it, so a copy taken
        // after the change would differ from `expected`.
        changeData(app, "CAMBIO 1");

        QMap<QString, QByteArray> expected;
        for (const QString& name : present) expected.insert(name, before[name]);
        QCOMPARE(treeOf(day), expected);
        QCOMPARE(copiesIn(app), QStringList{"2026-12-16"});

        // Later the same day, in this run and in the next one: nothing is copied again.
        time.now = time.now.addSecs(3600);
        QCOMPARE(snapshots.ensureToday().code, SnapshotResult::AlreadyMade);
        changeData(app, "CAMBIO 2");
        // A second object knows nothing of the first one's calls, so its answer has to come from
        // the folder found on the disk.
        DailySnapshots nextRun(app.dataFolder(), time.clock());
        QCOMPARE(nextRun.ensureToday().code, SnapshotResult::AlreadyMade);
        QCOMPARE(treeOf(day), expected);
        QCOMPARE(copiesIn(app), QStringList{"2026-12-16"});
    }

    // 31 days of work: 30 day copies, each of the day before's data; what the
    // user (or anything else) keeps in "Copias" stays as it was.
    void keepsTheThirtyNewestDaysAndNothingElseChanges() {
        TempAppFolder app;
        const QString copies = app.dataFolder() + "/Copias";
        writeBytes(copies + "/notas.txt", "mis notas");
        // Names that nearly match come next: this one lacks the leading zeros of "2026-01-05", and
        // the one after has the right shape but a month 13 and a day 45.
        writeBytes(copies + "/2026-1-5/Perros.dat", "not a day copy");
        writeBytes(copies + "/2026-13-45/Perros.dat", "no such day");
        writeBytes(copies + "/2026-11-02 (copia)/Perros.dat", "the user's");
        writeBytes(copies + "/2026-11-01-antes-de-restaurar-101010/Perros.dat", "before a restore");
        writeBytes(copies + "/.tmp-velmora-abc/Perros.dat", "not our temporary name");
        writeBytes(copies + "/2026-11-03.txt", "a file with a day's name");
        // The link's name is a valid day older than all the others, so pruning by name alone would
        // remove it first.
        QVERIFY(QFile::link(copies + "/notas.txt", copies + "/2000-01-01"));
        // Taken before the leftover temporary folder is written, so that folder is not among the
        // things expected to survive.
        const QMap<QString, QByteArray> untouched = treeOf(copies);
        // A temporary folder left by a copy that was killed.
        writeBytes(copies + "/.tmp-velmora-Ab12Cd/Perros.dat", "half");

        // Gives the first day's copy something to hold; with an empty data folder the result would
        // be NothingToCopy.
        changeData(app, "DIA 0");
        TestClock time;
        time.now = QDateTime(QDate(2026, 11, 20), QTime(8, 0));
        // A new object each day acts as a program started once a day. Copy first, change after:
        // the copy of day 1 holds "DIA 0" and that of day 31 holds "DIA 30".
        for (int day = 1; day <= 31; ++day) {
            DailySnapshots snapshots(app.dataFolder(), time.clock());
            QCOMPARE(snapshots.ensureToday().code, SnapshotResult::Made);
            changeData(app, QStringLiteral("DIA %1").arg(day));
            time.now = time.now.addDays(1);
        }

        QStringList days;
        // Day 1 was 20 November, so 19 November plus `day` gives its date: day 2 is 2026-11-21 and
        // day 31 is 2026-12-20. Day 1 is left out because its copy is the one pruned.
        for (int day = 2; day <= 31; ++day) days << QDate(2026, 11, 19).addDays(day).toString("yyyy-MM-dd");
        QMap<QString, QByteArray> expected = untouched;
        for (int i = 0; i < days.size(); ++i) {
            // The copy of a day holds the data as the day before left them.
            const QString mark = QStringLiteral("DIA %1").arg(i + 1);
            // In treeOf's result a folder inside the tree has its own entry, with a final slash
            // and no bytes.
            expected.insert(days[i] + u'/', {});
            expected.insert(days[i] + "/Perros.dat", dogsFile({kennelDog("REX"), kennelDog(mark)}));
            expected.insert(days[i] + "/Expo.dat", notebookFile(mark));
        }
        // Compares whole trees, so it also proves that the leftover ".tmp-velmora-Ab12Cd" is gone
        // while the similar ".tmp-velmora-abc" stays.
        QCOMPARE(treeDifferences(treeOf(copies), expected), QStringList());
        QVERIFY(!QFileInfo::exists(copies + "/2026-11-20"));
    }

    void readOnlyDataFolderMakesNoCopy_data() {
        // Permission bits, written in octal in the rows.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("made");
        QTest::newRow("no write permission for anyone") << 0555 << false;
        QTest::newRow("owner may only read") << 0500 << false;
        QTest::newRow("writable") << 0755 << true;
    }
#ifdef Q_OS_WIN
    VELMORA_POSIX_ONLY_CASE(readOnlyDataFolderMakesNoCopy, "a folder without write bits: the read-only mark of a folder means nothing to Windows")
#else
    void readOnlyDataFolderMakesNoCopy() {
        QFETCH(int, mode);
        QFETCH(bool, made);
        TempAppFolder app;
        changeData(app, "DIA 0");
        // Set up before the chmod, so the permissions come back even if the check on that call
        // fails.
        const ModeGuard guard{app.dataFolder()};
        QCOMPARE(::chmod(QFile::encodeName(app.dataFolder()).constData(), mode_t(mode)), 0);
        TestClock time;
        DailySnapshots snapshots(app.dataFolder(), time.clock());
        const SnapshotResult result = snapshots.ensureToday();
        QCOMPARE(result.code, made ? SnapshotResult::Made : SnapshotResult::ReadOnlyFolder);
        // A read-only folder is a normal case and not a failure, so the result must not count as
        // one.
        QVERIFY(!result.failed());
        QCOMPARE(QFileInfo::exists(app.dataFolder() + "/Copias"), made);
    }
#endif

    void nothingToCopy_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("no data folder") << false;
        QTest::newRow("empty data folder") << true;
    }
    void nothingToCopy() {
        QFETCH(bool, folderExists);
        TempAppFolder app;
        // Nothing has been written yet, so without this step the data folder does not exist. The
        // last check makes sure that ensureToday() does not create it either.
        if (folderExists) QVERIFY(QDir().mkpath(app.dataFolder()));
        TestClock time;
        DailySnapshots snapshots(app.dataFolder(), time.clock());
        QCOMPARE(snapshots.ensureToday().code, SnapshotResult::NothingToCopy);
        QVERIFY(!QFileInfo::exists(app.dataFolder() + "/Copias"));
        QCOMPARE(QFileInfo::exists(app.dataFolder()), folderExists);
    }

    // "Copias" cannot be made: the failure is told on the first call of the
    // day only, and tried again the next day.
    void failureIsToldOnce() {
        TempAppFolder app;
        changeData(app, "DIA 0");
        // A plain file holding the name blocks the folder.
        writeBytes(app.dataFolder() + "/Copias", "a file where the folder should be");
        TestClock time;
        DailySnapshots snapshots(app.dataFolder(), time.clock());

        const SnapshotResult failed = snapshots.ensureToday();
        QCOMPARE(failed.code, SnapshotResult::Failed);
        QVERIFY(failed.failed());
        // Only the start is compared, because what follows the colon is the detail of the failure;
        // the checks below only ask that it is there and is part of the message.
        QVERIFY2(
            failed.userMessage().startsWith(
                QStringLiteral("No se pudo hacer la copia diaria de los datos en «%1»: ")
                    .arg(QDir::toNativeSeparators(app.dataFolder() + "/Copias/2026-12-16"))),
            qPrintable(failed.userMessage()));
        QVERIFY(!failed.detail.isEmpty());
        QVERIFY(failed.userMessage().contains(failed.detail));

        // Ten minutes later, still the same day and the same object: the call fails quietly, with
        // a code of its own and no message.
        time.now = time.now.addSecs(600);
        const SnapshotResult again = snapshots.ensureToday();
        QCOMPARE(again.code, SnapshotResult::FailureAlreadyTold);
        QVERIFY(again.userMessage().isEmpty());
        QCOMPARE(readBytes(app.dataFolder() + "/Copias"), QByteArray("a file where the folder should be"));

        // With the obstacle gone, the same object must succeed on the next day: a failure already
        // told counts for its own day only.
        QVERIFY(QFile::remove(app.dataFolder() + "/Copias"));
        time.now = time.now.addDays(1);
        QCOMPARE(snapshots.ensureToday().code, SnapshotResult::Made);
        QVERIFY(QFileInfo(app.dataFolder() + "/Copias/2026-12-17").isDir());
    }

    void listsCopiesNewestFirstWithWhatTheyHold() {
        TempAppFolder app;
        const QString copies = app.dataFolder() + "/Copias";
        writeBytes(copies + "/2026-12-14/Perros.dat", dogsFile({kennelDog("REX")}));
        writeBytes(copies + "/2026-12-15/Perros.dat", dogsFile({kennelDog("REX"), kennelDog("LAIKA")}));
        writeBytes(copies + "/2026-12-15/Pedigree.dat", pedigreeFile({"REX", "LAIKA", "NUBE"}));
        writeBytes(copies + "/2026-12-15/Criasplanificadas.dat", plannedFile(2));
        writeBytes(copies + "/2026-12-15/Criasnacidas.dat", bornFile(3));
        writeBytes(copies + "/2026-12-15/Expo.dat", notebookFile("Madrid, 3 de mayo\r\nRex: excelente"));
        writeBytes(copies + "/2026-12-15/Criadero.dat", kennelDataFile("Los Álamos"));
        writeBytes(copies + "/2026-12-15/Salud.dat", healthDataFile());
        writeBytes(copies + "/2026-12-15/Celos.dat", seasonsDataFile("LAIKA"));
        writeBytes(copies + "/2026-12-15/Cachorros.dat", puppiesDataFile("Luna"));
        writeBytes(copies + "/2026-12-15/Reglamento.dat", rulesDataFile("Club del Pastor"));
        // Two copies made before a restore in the same second; the "-2" tells them apart. Neither
        // may be mistaken for the plain day copy of the 15th.
        writeBytes(copies + "/2026-12-15-antes-de-restaurar-101500/Perros.dat", dogsFile({}));
        writeBytes(copies + "/2026-12-15-antes-de-restaurar-101500-2/Perros.dat", dogsFile({}));
        writeBytes(copies + "/otra cosa/Perros.dat", dogsFile({}));
        // Its name would make it the newest of all, so it would head the list if files were not
        // passed over.
        writeBytes(copies + "/2026-12-16", "a file, not a copy");

        const QList<SnapshotInfo> list = listSnapshots(app.dataFolder());
        QStringList names;
        for (const SnapshotInfo& info : list) names << info.name;
        // Within one day the copies made before a restore come ahead of the day copy, and the one
        // with "-2" ahead of the one without.
        QCOMPARE(names, (QStringList{"2026-12-15-antes-de-restaurar-101500-2",
                                     "2026-12-15-antes-de-restaurar-101500", "2026-12-15", "2026-12-14"}));
        QVERIFY(list[0].beforeRestore);
        // The time is read from the name: "101500" is 10:15:00. Day copies carry no time, so their
        // label stops at the date.
        QCOMPARE(list[0].when, QDateTime(QDate(2026, 12, 15), QTime(10, 15)));
        QCOMPARE(list[0].label(),
                 QStringLiteral("martes, 15 de diciembre de 2026, 10:15:00, antes de restaurar"));
        QCOMPARE(list[2].label(), QStringLiteral("martes, 15 de diciembre de 2026"));
        QCOMPARE(list[2].path, copies + "/2026-12-15");

        const DataSummary& summary = list[2].summary;
        QCOMPARE(summary.dogs, 2);
        QCOMPARE(summary.pedigrees, 3);
        QCOMPARE(summary.plannedLitters, 2);
        QCOMPARE(summary.bornLitters, 3);
        QCOMPARE(summary.notebookFirstLine, QStringLiteral("Madrid, 3 de mayo"));
        // The notebook's 33 characters are 17 for the first line, 2 for the line break and 14 for
        // "Rex: excelente". This copy has no Importaciones.dat, and the description has no line
        // about it.
        QCOMPARE(summary.describe(),
                 (QStringList{"Perros: 2", "Pedigríes: 3", "Crías planificadas: 2", "Crías nacidas: 3",
                              "Libreta de exposiciones: 33 caracteres, empieza con "
                              "«Madrid, 3 de mayo»",
                              "Criadero: Los Álamos", "Resultados de salud: 2", "Celos: 2", "Cachorros: 2", "Reglamentos de cría: 2"}));
        QCOMPARE(list[3].summary.dogs, 1);
        // This copy holds Perros.dat alone, so the other ten names are reported.
        QCOMPARE(list[3].summary.missingFiles,
                 (QStringList{"Pedigree.dat", "Criasplanificadas.dat", "Criasnacidas.dat", "Expo.dat",
                              "Criadero.dat", "Salud.dat", "Celos.dat", "Cachorros.dat", "Importaciones.dat", "Reglamento.dat"}));
        // The notebook gets its line even when its file is missing. As it is the last one, the
        // kennel, health, season, puppy and breeding-rule lines are left out for missing files.
        QCOMPARE(list[3].summary.describe().last(), QStringLiteral("Libreta de exposiciones: vacía"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSnapshots)
#include "test_snapshots.moc"
