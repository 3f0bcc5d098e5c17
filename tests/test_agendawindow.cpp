// The window "Agenda": what is overdue first, then the weeks with their days;
// the weeks asked for; a line opening the seasons window on its season and
// the agenda shown again as that window left the file; the calendar exported
// to the file chosen and read back; and the printout on one page, PDF too.
#include <QDir>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

#include "tests/support/posixonly.h"
#include "app/principal.h"
#include "breeding/calendar.h"
#include "breedingui/agendawindow.h"
#include "breedingui/seasonswindow.h"
#include "toolkit/ownership.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/kennel.h"
#include "tests/support/litterrecords.h"
#include "tests/support/scriptedtoolkit.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Friday 20 February 2026: LUNA was mated on 13 and 15 January, her scan
// window is over with no check (overdue), the rest of her pregnancy to come;
// SOL's season is more than a month late.
const QDateTime kNow(QDate(2026, 2, 20), QTime(10, 0));

// The dates are chosen so the expected lists can be checked by hand: LUNA's first mating on 13
// January plus 25 days is 7 February (scan), plus 55 is 9 March (X-ray), plus 63 is 17 March
// (birth). SOL's season of 1 June 2025 plus six months is 1 December.
QByteArray seasons() {
    RecordWriter writer;
    // Matings are tied to their season by the id, "L1" here, and follow it in the file; SOL's
    // season has no mating, so it yields nothing but her next season.
    const QList<BreedingRecord> records{
        SeasonRecord{"L1", "LUNA", QDate(2026, 1, 3), {}, {}},
        MatingRecord{"L1", QDate(2026, 1, 13), "REX", MatingMethod::Natural, {}},
        MatingRecord{"L1", QDate(2026, 1, 15), "REX", MatingMethod::Natural, {}},
        SeasonRecord{"S1", "SOL", QDate(2025, 6, 1), "-", {}},
    };
    for (const BreedingRecord& r : records) BreedingFormat::write(writer, r);
    return *encodeText(writer.text());
}

// Member order matters: the toolkit takes the folder's path and the principal takes the toolkit,
// so they are built in that order and destroyed in the reverse one.
struct Open {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QPointer<AgendaWindow> window;

    // Files must be on disk before loadData(), and the clock must be set before the window opens,
    // since the agenda reckons from its date. SOL has a season but no entry in "Perros.dat".
    explicit Open(bool withSeasons = true, const QByteArray& planned = {}, const QDateTime& now = kNow) {
        app.writeFile("Perros.dat", dogsFile({kennelDog("REX"), kennelDog("LUNA", "-", false)}));
        if (withSeasons) app.writeFile("Celos.dat", seasons());
        if (!planned.isEmpty()) app.writeFile("Criasplanificadas.dat", planned);
        principal = std::make_unique<Principal>(tk);
        // The date is captured by value, because the clock outlives the constructor's argument.
        principal->setClock([now] { return now; });
        principal->loadData();
        principal->agenda->trigger();
        window = qobject_cast<AgendaWindow*>(principal->openWindow());
        // A QVERIFY here would just leave the constructor and let the test go on with a null
        // window, so the run is stopped instead.
        if (!window) qFatal("the window did not open");
    }
    // Runs before the members are destroyed, so the window goes while the principal still exists.
    // The QPointer is null if the window was deleted earlier, and deleting null does nothing.
    ~Open() { delete window.data(); }

    // The list as it reads: each group's heading, then its lines "day | what".
    QStringList shown() const {
        QStringList lines;
        for (int g = 0; g < window->lista->topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = window->lista->topLevelItem(g);
            lines << group->text(0);
            // The two-argument arg() fills both places in one pass, so a "%1" inside a line's own
            // text would stay as it is.
            for (int i = 0; i < group->childCount(); ++i)
                lines << QStringLiteral("  %1 | %2").arg(group->child(i)->text(0), group->child(i)->text(1));
        }
        return lines;
    }
    // Matches by the start of the text, so the "(hace 8 días)" at the end can be left out. Gives
    // the first match from the top, or null. The item belongs to the list: look it up again after
    // the list may have changed.
    QTreeWidgetItem* line(const QString& what) const {
        for (int g = 0; g < window->lista->topLevelItemCount(); ++g)
            for (int i = 0; i < window->lista->topLevelItem(g)->childCount(); ++i)
                if (window->lista->topLevelItem(g)->child(i)->text(1).startsWith(what))
                    return window->lista->topLevelItem(g)->child(i);
        return nullptr;
    }
};

}  // namespace

class TestAgendaWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void menuItems() {
        Open o(false);
        QStringList texts;
        for (QAction* a : o.principal->menucrias->actions())
            if (!a->isSeparator()) texts << a->text();
        QCOMPARE(texts.mid(0, 2), (QStringList{"&Planificadas", "&Nacidas"}));
        // indexOf gives -1 for a text that is missing, so passing this check means the seasons
        // item is there, and the next check then fails if the agenda item is not.
        QVERIFY(texts.indexOf("C&elos y cubriciones...") > texts.indexOf("&Consanguinidad..."));
        QVERIFY(texts.indexOf("&Agenda...") > texts.indexOf("C&elos y cubriciones..."));
    }

    // An overdue line shows the first day of its window but counts from the last: the scan ran
    // from 7 to 12 February, eight days before the 20th. SOL's single date, 1 December, is 81 days
    // back. Weeks without dates get no heading.
    void overdueFirstThenTheWeeks() {
        Open o;
        QCOMPARE(o.shown(),
                 (QStringList{
                     "Atrasado",
                     "  01/12/2025 | Celo previsto de SOL: más de un mes de retraso (hace 81 días)",
                     "  07/02/2026 | Ecografía de LUNA (hace 8 días)",
                     "Semana 11 de 2026: del lunes 9 al domingo 15 de marzo",
                     "  lun 09/03 | Radiografía de LUNA",
                     "  jue 12/03 al 24/03 | Ventana de parto de LUNA",
                     "  jue 12/03 | Paridera lista para LUNA",
                     "Semana 12 de 2026: del lunes 16 al domingo 22 de marzo",
                     "  mar 17/03 al 24/03 | Parto previsto de LUNA",
                 }));
        // The current week counts as the first: it began on Monday 16 February, so eight weeks end
        // on Sunday 12 April. The four dates are the lines of weeks 11 and 12; overdue ones are
        // counted apart.
        QCOMPARE(o.window->resumen->text(), QStringLiteral("4 fechas hasta el domingo, 12 de abril de 2026; 2 atrasadas."));
        // Twenty weeks end on Sunday 5 July and just take in LUNA's next season, 3 January plus
        // six months; nineteen would end on 28 June.
        o.window->semanas->setValue(20);
        QVERIFY(o.shown().contains("  vie 03/07 | Celo previsto de LUNA"));
        // One week ends on Sunday 22 February. The overdue items do not depend on the weeks asked
        // for, so they stay.
        o.window->semanas->setValue(1);
        QCOMPARE(o.shown(), (QStringList{"Atrasado",
                                         "  01/12/2025 | Celo previsto de SOL: más de un mes de retraso (hace 81 días)",
                                         "  07/02/2026 | Ecografía de LUNA (hace 8 días)"}));
        QCOMPARE(o.window->resumen->text(), QStringLiteral("Nada previsto hasta el domingo, 22 de febrero de 2026; 2 atrasadas."));
    }

    // A line opens the window it comes from; back in the agenda, what was
    // recorded there shows.
    void aLineOpensItsWindow() {
        Open o;
        QTreeWidgetItem* scan = o.line("Ecografía de LUNA");
        QVERIFY(scan);
        // Selecting the line fills the detail label and decides what the open button acts on.
        o.window->lista->setCurrentItem(scan);
        QVERIFY(o.window->detalle->text().startsWith("sábado, 7 de febrero de 2026: Días 25 a 30"));
        o.window->abrir->click();
        auto* seasons = qobject_cast<SeasonsWindow*>(o.window->openedWindow());
        QVERIFY(seasons);
        QVERIFY(seasons->isVisible());
        QCOMPARE(ownerOf(seasons), o.window.data());
        // While the seasons window is open the agenda is disabled; closing it must enable the
        // agenda again, as checked below.
        QVERIFY(!o.window->isEnabled());
        QCOMPARE(seasons->female(), QStringLiteral("LUNA"));
        QCOMPARE(seasons->seasonId(), QStringLiteral("L1"));
        // The 19th is day 37 after the first mating, past the 25 to 30 of the scan window. It is
        // accepted without a message and still settles the overdue scan.
        seasons->fechaDiagnostico->setText("19/02/2026");
        seasons->anadirDiagnostico->click();
        QVERIFY(o.tk.messages.isEmpty());
        seasons->volver->click();
        QVERIFY(o.window->isEnabled());
        // Looked up afresh: the item held in "scan" may be gone once the list is filled again. The
        // birth must still be listed, since a recorded scan does not end the pregnancy.
        QVERIFY(!o.line("Ecografía de LUNA"));
        QVERIFY(o.line("Parto previsto de LUNA"));
    }

    // What the files hold is shown as written, in the line's detail and its
    // tip: a planned litter described as a page's picture (<img> naming a
    // file) is words, and nothing is read for it.
    void fileTextsAreShownAsWritten() {
        QTemporaryDir dir;
        // The pipe sits at the very path the <img> names, so reading the picture would touch it
        // and fired() would tell.
        testing::GuardedFifo fifo(dir.filePath("tubo.png"), QByteArray("x"));
        const QString description = QStringLiteral("<img src=\"%1\"> <b>CRUZA</b>").arg(dir.filePath("tubo.png"));
        Open o(true, plan("REX", "SOL", description));
        QTreeWidgetItem* planned = o.line("Cubrición planificada de SOL con REX");
        QVERIFY(planned);
        o.window->lista->setCurrentItem(planned);
        (void)o.window->grab();  // laid out and drawn
        // The name given to a screen reader is compared, because text() returns the label's source
        // string, with whatever markup or escapes it holds.
        const QString detail = QAccessible::queryAccessibleInterface(o.window->detalle)->text(QAccessible::Name);
        QVERIFY2(detail.contains("«REX - SOL     [" + description + "]»"), qPrintable(detail));
        // The tip as it is shown: a page when it reads as one.
        const QString tip = planned->toolTip(1);
        QTextDocument shownTip;
        // A tooltip makes the same choice between page and plain text, so the tip is judged as the
        // user would see it.
        if (Qt::mightBeRichText(tip)) shownTip.setHtml(tip);
        else shownTip.setPlainText(tip);
        QVERIFY2(shownTip.toPlainText().contains("«REX - SOL     [" + description + "]»"), qPrintable(tip));
        QVERIFY(!fifo.fired());
    }

    void calendarExported() {
        Open o;
        QTemporaryDir out;
        // Chosen without an extension; the message and the file read back below show that ".ics"
        // is added.
        o.tk.saveChoices.enqueue(out.filePath("agenda"));
        o.window->exportar->click();
        QCOMPARE(o.tk.saveDialogs.size(), 1);
        QCOMPARE(o.tk.saveDialogs[0].filter, QStringLiteral("Calendarios iCalendar (*.ics)"));
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY2(o.tk.messages[0].text.startsWith("4 fechas exportadas a «" + QDir::toNativeSeparators(out.filePath("agenda.ics")) + "»"),
                 qPrintable(o.tk.messages[0].text));
        QFile file(out.filePath("agenda.ics"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const CalendarRead read = readCalendar(file.readAll());
        QCOMPARE(read.errors, 0);
        QVERIFY(read.allDay);
        // The two overdue items are left out of the file. The four upcoming ones keep the agenda's
        // order, so index 3 is the birth, after X-ray, birth window and whelping box.
        QCOMPARE(read.events, calendarEvents(o.window->agenda().upcoming()));
        QCOMPARE(read.events[3].summary, QStringLiteral("Parto previsto de LUNA"));
        QCOMPARE(read.events[3].date, QDate(2026, 3, 17));
        // Cancelled: nothing more.
        o.window->exportar->click();
        // The one queued choice was used up by the first export, so this time the dialog gives no
        // file and no second message may appear.
        QCOMPARE(o.tk.messages.size(), 1);
    }

    // With no seasons there are no dates, so the user is told before a file is asked for: no save
    // dialog may open.
    void nothingToExport() {
        Open o(false);
        o.window->exportar->click();
        QVERIFY(o.tk.saveDialogs.isEmpty());
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].text, QStringLiteral("No hay nada previsto en las próximas 8 semanas que exportar."));
    }

    // An item overdue since yesterday reads so, on screen and on paper.
    void overdueSinceYesterday() {
        VELMORA_NEEDS_LINUX_TOOLS();
        // LUNA's scan window ended on 12 February.
        Open o(true, {}, QDateTime(QDate(2026, 2, 13), QTime(9, 0)));
        QVERIFY(o.shown().contains("  07/02/2026 | Ecografía de LUNA (desde ayer)"));
        QTemporaryDir out;
        const QString pdf = out.filePath("agenda.pdf");
        // Stands in for the print dialog: it sets the printer up and returns true to accept. It
        // captures the path by reference, which holds because it runs inside the click below.
        o.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        o.window->imprimir->click();
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        // simplified() turns line breaks into single spaces, so a text wrapped on paper still
        // matches.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(printed.contains("Ecografía de LUNA (desde ayer)"), qPrintable(printed));
        // Looks for "1 días" where "ayer" belongs. The date matters: SOL is 74 days late on 13
        // February, whereas the "81 días" of 20 February would match by accident.
        QVERIFY2(!printed.contains("1 días"), qPrintable(printed));
    }

    // A long kennel name in the title: the title's letters get smaller, and the
    // name prints whole, on a page taller than wide and on one wider.
    // A name that already says "Criadero" is not told "criadero" twice.
    void longKennelNamePrintedWhole_data() {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("kennel");
        QTest::addColumn<QString>("title");
        const QString name = QStringLiteral("de los Álamos Dorados del Río Guadalquivir y de la Sierra de Peñíscola");
        // The word "criadero" is put before the name unless the name begins with it, whatever its
        // case.
        QTest::newRow("portrait") << false << name << "Agenda del criadero " + name;
        QTest::newRow("landscape") << true << name << "Agenda del criadero " + name;
        QTest::newRow("named Criadero") << false << "Criadero Los Álamos" << "Agenda del Criadero Los Álamos";
        QTest::newRow("named CRIADERO") << true << "CRIADERO RÍO CLARO" << "Agenda del CRIADERO RÍO CLARO";
    }
    void longKennelNamePrintedWhole() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(bool, landscape);
        QFETCH(QString, kennel);
        QFETCH(QString, title);
        QTemporaryDir out;
        const QString pdf = out.filePath("agenda.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // Draws the page directly, without a window, from an agenda with no items over four weeks,
        // so that the title is what gets tested.
        QVERIFY(drawAgendaPage(printer, buildAgenda(QList<AgendaItem>{}, kNow.date(), 4), kennel));
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        // The line with the dates must follow the title at once, so a name cut short or with
        // something added fails.
        QVERIFY2(printed.startsWith(title + " Del lunes"), qPrintable(printed));
    }

    void printedOnOnePage() {
        VELMORA_NEEDS_LINUX_TOOLS();
        Open o;
        o.window->semanas->setValue(20);
        QTemporaryDir out;
        const QString pdf = out.filePath("agenda.pdf");
        o.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        o.window->imprimir->click();
        // Saved as a file, the page says where it went.
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(o.tk.messages[0].text, QStringLiteral("La agenda se guardó en «%1».").arg(QDir::toNativeSeparators(pdf)));
        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(30000));
        // The line break in the pattern keeps "10" or "12" pages from passing as one.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
        QProcess text;
        // "-layout" keeps the columns of the page, and the text is not simplified here, so each
        // expected piece must stand on one line.
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& expected : {"Agenda del criadero", "Atrasado", "Semana 12 de 2026", "Parto previsto de LUNA",
                                        "Celo previsto de LUNA", "01/12/2025"})
            QVERIFY2(printed.contains(expected), qPrintable(printed));
    }
};

// Makes a QApplication, which the widgets need.
QTEST_MAIN(TestAgendaWindow)
#include "test_agendawindow.moc"
