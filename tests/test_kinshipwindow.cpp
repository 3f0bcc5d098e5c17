// The window "Consanguinidad" and its report, driven as a user drives it:
// choosing or typing the parents, Calcular, the trial matings, copying and
// printing the report. The window never writes a file.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QScreen>
#include <QHelpEvent>
#include <QToolTip>

#include "tests/support/posixonly.h"
#include "app/principal.h"
#include "chart/chartfigures.h"
#include "chart/chartpainter.h"
#include "chart/kinshipchart.h"
#include "litters/consanguinidad.h"
#include "kinship/kinshipreport.h"
#include "store/codec.h"
#include "store/kennelfile.h"
#include "store/pedigreefile.h"
#include "store/recordfile.h"
#include "tests/support/family.h"
#include "tests/support/guardedfifo.h"
#include "toolkit/fonts.h"
#include "tests/support/guitest.h"
#include "tests/support/litterrecords.h"
#include "tests/support/register.h"
#include "tests/support/shownas.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A pedigree entry naming only the parents (cells 0 of each side).
QString parentsEntry(const QString& key, const QString& sire, const QString& dam) {
    PedigreeEntry e;
    e.key = key;
    e.padre[0] = sire;
    e.madre[0] = dam;
    // Runs before the text is built so that the cells left unset take the form the rule gives
    // them, instead of going into the file as the struct leaves them.
    applyEmptyCellRule(e);
    return pedigreeEntryText(e);
}

QByteArray dog(const QString& name, bool male) {
    QByteArray bytes = dogRecordBytes(name);
    // The record comes with the male value, a line holding just True, and turning that line into
    // False makes a female. The line breaks in the pattern keep a name that merely contains "True"
    // from being changed.
    if (!male) bytes.replace("\r\nTrue\r\n", "\r\nFalse\r\n");
    return bytes;
}

// REX and LAIKA are full siblings (of ZEUS and HERA); TOBY is unrelated.
struct Kennel {
    // The member order matters: tk is built from app.path(), so app must come first. Destruction
    // runs backwards, so the principal goes before the toolkit and the folder it works with.
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    // A QPointer turns null when the window is deleted, so a test can wait for the window to go,
    // and the destructor then deletes nothing.
    QPointer<Consanguinidad> window;
    QMap<QString, QByteArray> before;

    explicit Kennel(const QString& kennelName = {}, const QByteArray& health = {}, const QString& pedigrees = {}) {
        if (!kennelName.isEmpty()) {
            KennelRecord kennel;
            kennel.kennelName = kennelName;
            RecordWriter writer;
            KennelFile::writeRecord(writer, kennel);
            app.writeFile("Criadero.dat", *encodeText(writer.text()));
        }
        app.writeFile("Perros.dat", dog("REX", true) + dog("TOBY", true) + dog("LAIKA", false) + dog("NUEVO", true));
        app.writeFile("Pedigree.dat", cp1252(!pedigrees.isEmpty() ? pedigrees
                                                                  : parentsEntry("REX", "ZEUS", "HERA") +
                                                                        parentsEntry("LAIKA", "Zeus ", "hera") +
                                                                        parentsEntry("TOBY", "ARGOS", "NALA") +
                                                                        parentsEntry("CACHORRO", "REX", "LAIKA")));
        app.writeFile("Criasplanificadas.dat", plan("REX", "LAIKA", "PRIMERA") + plan("TOBY", "LAIKA", "SEGUNDA"));
        app.writeFile("Criasnacidas.dat", "");
        app.writeFile("Expo.dat", "");
        if (!health.isEmpty()) app.writeFile("Salud.dat", health);
        for (const QString& f : app.dataFiles()) before[f] = app.readFile(f);
        principal = std::make_unique<Principal>(tk);
        principal->start();
        principal->consanguinidad->trigger();
        window = qobject_cast<Consanguinidad*>(principal->openWindow());
    }
    ~Kennel() { delete window.data(); }
    bool filesUnchanged() const {
        QMap<QString, QByteArray> now;
        for (const QString& f : app.dataFiles()) now[f] = app.readFile(f);
        return now == before;
    }
};

QStringList column(QTreeWidget* list, int c) {
    QStringList texts;
    // Goes through the top-level items in displayed order, so comparing the result checks the
    // sorting as well as the texts.
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
    return texts;
}

}  // namespace

class TestKinshipWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    // Qt Test pairs this with percentages() by name and runs that slot once per row. Renaming one
    // without the other breaks the pair.
    void percentages_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("quarter") << 0.25 << "25,00 %";
        QTest::newRow("first cousins") << 0.0625 << "6,25 %";
        // 15.625 has an exact binary form, so this is a true tie at the third decimal: it must go
        // up to 15,63, where rounding ties to even would give 15,62.
        QTest::newRow("rounded") << 0.15625 << "15,63 %";
        QTest::newRow("none") << 0.0 << "0,00 %";
        QTest::newRow("all") << 1.0 << "100,00 %";
    }
    void percentages() {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(percentText(fraction), text);
    }

    // The menu entry opens the window as every window of the menus; the lists
    // hold the registered males and females.
    void opensFromTheMenu() {
        Kennel k;
        QVERIFY(k.window);
        QVERIFY(k.window->isVisible());
        QVERIFY(!k.principal->isEnabled());
        QCOMPARE(k.principal->consanguinidad->text(), QStringLiteral("&Consanguinidad..."));
        QStringList males, females;
        for (int i = 0; i < k.window->sireBox->count(); ++i) males << k.window->sireBox->itemText(i);
        for (int i = 0; i < k.window->damBox->count(); ++i) females << k.window->damBox->itemText(i);
        QCOMPARE(males, (QStringList{"REX", "TOBY", "NUEVO"}));
        QCOMPARE(females, QStringList{"LAIKA"});
        QCOMPARE(k.window->generations->value(), 8);
        QCOMPARE(k.window->generations->minimum(), 4);
        QCOMPARE(k.window->generations->maximum(), 13);
        k.window->generations->setValue(13);
        QCOMPARE(k.window->generations->text(), QStringLiteral("todas"));
        QCOMPARE(k.window->analysedGenerations(), kAllGenerations);
        // REX and LAIKA are full siblings (ZEUS x HERA): 25 % over the chart of
        // 12 and over every generation, which are two here.
        k.window->sireBox->setCurrentText("REX");
        k.window->damBox->setCurrentText("LAIKA");
        k.window->calculate();
        QCOMPARE(k.window->wholeTreeCoi->text(),
                 QStringLiteral("COI (12 generaciones): 25,00 %\nCOI (todas las generaciones: 2): 25,00 %"));
        QVERIFY(k.window->report().contains(QStringLiteral("COI (todas las generaciones: 2): 25,00 %")));
        QCOMPARE(k.window->shownChart()->generations(), kMaxKinshipGenerations);
        k.window->generations->setValue(8);
        // Not one of the fixed layouts: it can be resized and maximized.
        QVERIFY(k.window->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(k.window->minimumSize() != k.window->maximumSize());
        QCOMPARE(k.window->objectName(), QStringLiteral("Consanguinidad"));
        for (const char* name : {"sireBox", "damBox", "dogBox", "generations", "calculate", "chart", "report",
                                 "legend", "figures", "trialMatings", "plannedLitters", "treeView", "fanView",
                                 "fitChart", "print", "back"})
            QVERIFY2(k.window->findChild<QWidget*>(name), name);
        k.window->backButton->click();  // Volver
        QVERIFY(k.principal->isEnabled());
        QTRY_VERIFY(!k.window);
    }

    // Full siblings give 25 %, names typed in any case or with blanks match.
    void fullSiblingsByKeyboard() {
        Kennel k;
        QVERIFY(QTest::qWaitForWindowActive(k.window));
        k.window->sireBox->setFocus();
        QTest::keyClicks(k.window->sireBox, "rex");
        QTest::keyClick(k.window->sireBox, Qt::Key_Tab);
        QTest::keyClicks(k.window->damBox, " laika");
        QTest::keyClick(k.window->damBox, Qt::Key_C, Qt::AltModifier);  // Alt+C: Calcular, a moment later
        QTRY_VERIFY(k.window->report().startsWith(QStringLiteral("Cruza:")));
        const QString report = k.window->report();
        QVERIFY2(report.contains(QStringLiteral("COI: 25,00 %")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("ZEUS")));
        QVERIFY(report.contains(QStringLiteral("HERA")));
        // Ctrl+A, Ctrl+C copies the report, on its own tab.
        k.window->views->setCurrentWidget(k.window->reportText);
        k.window->reportText->setFocus();
        QTest::keyClick(k.window->reportText, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(k.window->reportText, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), report);
        QVERIFY(k.filesUnchanged());
    }

    // Accented names keep their accents in the report, upper-cased.
    void accentedNames() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", cp1252(parentsEntry(QStringLiteral("ÑANDÚ"), QStringLiteral("Zeus del Río\r\nCampeón"),
                                                          "Hera") +
                                             parentsEntry(QStringLiteral("ÁUREA"), QStringLiteral("Zeus del Río"), "Hera")));
        ScriptedToolkit tk(app.path());
        DogTable dogs(app.folder());
        (void)dogs.load();
        Consanguinidad window(tk, dogs);
        window.sireBox->setCurrentText(QStringLiteral("ñandú"));
        window.damBox->setCurrentText(QStringLiteral("áurea"));
        window.calculateButton->click();
        const QString report = window.report();
        QVERIFY2(report.contains(QStringLiteral("Cruza: ÑANDÚ × ÁUREA")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("ZEUS DEL RÍO")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("COI: 25,00 %")));
    }

    // The trial matings: every male for the chosen dam, lowest COI first,
    // and the planned litters with theirs; a double click analyses the pair.
    void trialMatings() {
        Kennel k;
        k.window->damBox->setCurrentText("LAIKA");
        // REX is LAIKA's full brother: marked so. NUEVO has no known ancestor: last, marked.
        QCOMPARE(column(k.window->trialMatings, 0),
                 (QStringList{"TOBY", "REX", "NUEVO (sin antepasados conocidos)"}));
        QCOMPARE(column(k.window->trialMatings, 1), (QStringList{"", "hermano", ""}));
        QCOMPARE(column(k.window->trialMatings, 2), (QStringList{"0,00 %", "25,00 %", "sin datos"}));
        QCOMPARE(column(k.window->plannedLitters, 0),
                 (QStringList{"REX - LAIKA     [PRIMERA]", "TOBY - LAIKA     [SEGUNDA]"}));
        QCOMPARE(column(k.window->plannedLitters, 1), (QStringList{"25,00 %", "0,00 %"}));
        QTreeWidget* plans = k.window->plannedLitters;
        plans->setCurrentItem(plans->topLevelItem(1));
        emit plans->itemActivated(plans->topLevelItem(1), 0);
        QCOMPARE(k.window->sireBox->currentText(), QStringLiteral("TOBY"));
        QVERIFY(k.window->report().contains(QStringLiteral("COI: 0,00 %")));
        QCOMPARE(k.window->views->currentIndex(), 0);  // the pair's chart
        QCOMPARE(k.window->shownChart()->title(), QStringLiteral("TOBY × LAIKA"));
        // A male of the ranking: the chart of that male with the dam.
        QTreeWidget* males = k.window->trialMatings;
        emit males->itemActivated(males->topLevelItem(1), 0);
        QCOMPARE(k.window->shownChart()->title(), QStringLiteral("REX × LAIKA"));
        QCOMPARE(k.window->shownChart()->analysis().coi, 0.25);
        QVERIFY(k.filesUnchanged());
    }

    // The DNA tests of every mating: carrier × carrier warns (the column, the
    // label, the report and the parents' boxes); a parent without a result
    // makes the test unknown, never free.
    void healthOfTheMatings() {
        const auto dna = [](const QString& dog, const QString& test, const QString& genotype) {
            return cp1252(QStringLiteral("~~\r\n%1\r\nADN\r\n%2\r\n\r\n\r\n\r\n%3\r\n01/02/2024\r\n\r\n\r\n-\r\n 0 \r\n\r\n")
                              .arg(dog, test, genotype));
        };
        Kennel k({}, dna("REX", "CEA", "portador (N/m)") + dna("LAIKA", "CEA", "portador (N/m)") +
                 dna("TOBY", "CEA", "libre (N/N)") + dna("LAIKA", "DM", "libre (N/N)"));
        k.window->damBox->setCurrentText("LAIKA");
        QCOMPARE(column(k.window->trialMatings, 0), (QStringList{"TOBY", "REX", "NUEVO (sin antepasados conocidos)"}));
        QCOMPARE(column(k.window->trialMatings, 4), (QStringList{"? DM", "⚠ CEA  ? DM", "? CEA, DM"}));
        QTreeWidgetItem* rex = k.window->trialMatings->topLevelItem(1);
        QVERIFY(rex->font(4).bold());
        QVERIFY(rex->toolTip(4).contains(QStringLiteral("CEA: portador (N/m) × portador (N/m) → ¡un cuarto afectados!")));
        QVERIFY(rex->toolTip(4).contains(QStringLiteral("DM: sin análisis × libre (N/N) → desconocido: el padre sin análisis")));
        QVERIFY(!k.window->trialMatings->topLevelItem(0)->font(4).bold());
        QCOMPARE(column(k.window->plannedLitters, 3), (QStringList{"⚠ CEA  ? DM", "? DM"}));

        emit k.window->trialMatings->itemActivated(rex, 0);
        QCOMPARE(k.window->shownChart()->title(), QStringLiteral("REX × LAIKA"));
        QVERIFY(k.window->healthInfo->isVisible());
        QVERIFY(k.window->healthInfo->text().startsWith(QStringLiteral("⚠ ¡AVISO! Esta cruza daría cachorros afectados de CEA.")));
        const QString report = k.window->report();
        QVERIFY(report.startsWith(QStringLiteral("¡AVISO! Esta cruza daría cachorros afectados de CEA.")));
        QVERIFY(report.contains(QStringLiteral("Pruebas de ADN (cachorros esperados):\n"
                                               "  CEA: portador (N/m) × portador (N/m) → ¡un cuarto afectados! (la mitad portadores)\n"
                                               "  DM: sin análisis × libre (N/N) → desconocido: el padre sin análisis; "
                                               "ninguno afectado, portadores posibles\n")));
        const ChartLayout* chart = k.window->shownChart();
        for (int parent : {0, 1})
            QVERIFY(chart->box(chart->boxAt(1, parent)).warning.contains(QStringLiteral("Salud: CEA")));
        QVERIFY(chart->box(0).warning.isEmpty());

        // TOBY is free: no warning, nothing marked.
        emit k.window->trialMatings->itemActivated(k.window->trialMatings->topLevelItem(0), 0);
        QVERIFY(!k.window->report().contains(QStringLiteral("¡AVISO!")));
        QVERIFY(k.window->shownChart()->box(k.window->shownChart()->boxAt(1, 0)).warning.isEmpty());
        QVERIFY(k.filesUnchanged());
    }

    // A damaged pedigree file is analysed up to the damage, and says so.
    void damagedPedigreeFile() {
        TempAppFolder app;
        const QString whole = parentsEntry("REX", "ZEUS", "HERA") + parentsEntry("LAIKA", "ZEUS", "HERA");
        app.writeFile("Pedigree.dat", cp1252(whole + parentsEntry("TOBY", "A", "B").left(20)));
        ScriptedToolkit tk(app.path());
        DogTable dogs(app.folder());
        (void)dogs.load();
        Consanguinidad window(tk, dogs);
        QVERIFY(window.report().contains(QStringLiteral("\"Pedigree.dat\" está dañado")));
        window.sireBox->setCurrentText("REX");
        window.damBox->setCurrentText("LAIKA");
        window.calculateButton->click();
        QVERIFY(window.report().contains(QStringLiteral("COI: 25,00 %")));
        QVERIFY(window.report().contains(QStringLiteral("línea")));
    }

    // The report printed to a PDF file through the printer path of the pedigree.
    void printsTheReport() {
        VELMORA_NEEDS_LINUX_TOOLS();
        Kennel k;
        k.window->sireBox->setCurrentText("REX");
        k.window->damBox->setCurrentText("LAIKA");
        k.window->calculateButton->click();
        k.window->views->setCurrentWidget(k.window->reportText);  // "Imprimir" prints what is shown
        QTemporaryDir out;
        const QString pdf = out.filePath("informe.pdf");
        k.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        k.window->printButton->click();
        // Saved as a file, the report says where it went, as the chart does.
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(k.tk.messages[0].text, QStringLiteral("El análisis se guardó en «%1».").arg(QDir::toNativeSeparators(pdf)));
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("COI: 25,00 %")), qPrintable(printed));
        QVERIFY(k.filesUnchanged());
    }

    // "Calcular" shows the chart as the main view, the figures and the
    // legend; choosing an ancestor in the legend traces it on the chart, and
    // choosing its box on the chart chooses it in the legend.
    void chartLegendAndFigures() {
        Kennel k;
        k.window->sireBox->setCurrentText("REX");
        k.window->damBox->setCurrentText("LAIKA");
        k.window->calculateButton->click();
        const ChartLayout* chart = k.window->shownChart();
        QVERIFY(chart);
        QVERIFY(k.window->chart->hasChart());
        // The chart shows that analysis, laid out for its window.
        QCOMPARE(k.window->chart->chart().title(), chart->title());
        QCOMPARE(k.window->chart->chart().boxes().size(), chart->boxes().size());
        QVERIFY(k.window->chart->chart().isFitted());
        QCOMPARE(k.window->views->currentIndex(), 0);
        QCOMPARE(column(k.window->legend, 1), (QStringList{"HERA", "ZEUS"}));
        QCOMPARE(column(k.window->legend, 0), (QStringList{"1", "2"}));
        QCOMPARE(column(k.window->legend, 4), (QStringList{"50,00 %", "50,00 %"}));
        QVERIFY(k.window->figures->accessibleDescription().contains(QStringLiteral("COI 25,00 %")));
        QVERIFY(k.window->selectionInfo->text().contains(QStringLiteral("REX × LAIKA: COI 25,00 %")));

        k.window->legend->setCurrentItem(k.window->legend->topLevelItem(1));
        QCOMPARE(k.window->chart->tracedAncestor(), 1);
        QCOMPARE(k.window->chart->chart().box(k.window->chart->selectedBox()).name, QStringLiteral("ZEUS"));
        QVERIFY(k.window->selectionInfo->text().startsWith(QStringLiteral("ZEUS · ")));
        const int hera = chart->legend()[0].boxes.last();
        k.window->chart->selectBox(hera);
        QCOMPARE(k.window->legend->indexOfTopLevelItem(k.window->legend->currentItem()), 0);
        k.window->chart->selectBox(0);
        QVERIFY(k.window->legend->selectedItems().isEmpty());
        // Tree and fan.
        k.window->fanView->click();
        QCOMPARE(k.window->chart->view(), ChartView::Fan);
        k.window->treeView->click();
        QCOMPARE(k.window->chart->view(), ChartView::Tree);
        // Another limit of generations analyses again.
        k.window->generations->setValue(5);
        QCOMPARE(k.window->shownChart()->generations(), 5);
        // Maximized, the chart takes the room.
        const int before = k.window->chart->width();
        k.window->showMaximized();
        QTRY_VERIFY(k.window->chart->width() > before);
        QVERIFY(k.filesUnchanged());
    }

    // Names of the pedigrees, and of the DNA tests, that look like a page (an
    // <img> naming a file, <b>) are shown as written: under the chart, in the
    // note on names that are probably one dog, in the legend's tips, the
    // chart's and the trial matings'; and nothing is read for them.
    void namesShownAsWritten() {
        QTemporaryDir dir;
        GuardedFifo fifo(dir.filePath("TUBO.PNG"), QByteArray("x"));
        const InFolder there(dir.path());
        const QString picture = QStringLiteral("<IMG SRC=\"TUBO.PNG\">");
        const QString dam = picture + QStringLiteral(" <B>HERA</B>");
        const QString sire = picture + QStringLiteral(" CAPITAN"), sameSire = picture + QStringLiteral(" CAPITÁN");
        const QString test = QStringLiteral("<B>CEA</B> ") + picture;
        QByteArray health;
        for (const QString& dog : {QStringLiteral("REX"), QStringLiteral("LAIKA")})
            health += cp1252(QStringLiteral("~~\r\n%1\r\nADN\r\n%2\r\n\r\n\r\n\r\nportador (N/m)\r\n01/02/2024\r\n\r\n"
                                            "\r\n-\r\n 0 \r\n\r\n")
                                 .arg(dog, test));
        Kennel k({}, health, parentsEntry("REX", sire, dam) + parentsEntry("LAIKA", sameSire, dam));
        k.window->sireBox->setCurrentText("REX");
        k.window->damBox->setCurrentText("LAIKA");
        k.window->calculateButton->click();
        (void)k.window->grab();  // laid out and drawn
        const QString both = QStringLiteral("¿El mismo perro? «%1» y «%2»").arg(sire, sameSire);
        QVERIFY2(readerText(k.window->sameDogNote).startsWith(both), qPrintable(readerText(k.window->sameDogNote)));
        QVERIFY2(readerText(k.window->selectionInfo).contains(both + QStringLiteral(" (marcados con «!»)")),
                 qPrintable(readerText(k.window->selectionInfo)));
        QCOMPARE(column(k.window->legend, 1), QStringList{dam});
        QCOMPARE(shownTip(k.window->legend->topLevelItem(0)->toolTip(1)), dam);
        // The dam's box, chosen, and its tip.
        const int box = k.window->shownChart()->legend()[0].boxes.last();
        k.window->chart->selectBox(box);
        (void)k.window->grab();
        QVERIFY2(readerText(k.window->selectionInfo).startsWith(dam + QStringLiteral(" · ")),
                 qPrintable(readerText(k.window->selectionInfo)));
        QWidget* viewport = k.window->chart->viewport();
        const QPoint at = k.window->chart->boxRect(box).center().toPoint();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        QVERIFY2(tipOnTheScreen().startsWith(dam), qPrintable(tipOnTheScreen()));
        QToolTip::hideText();
        QTreeWidgetItem* rex = k.window->trialMatings->topLevelItem(0);
        QVERIFY(rex);
        QCOMPARE(rex->data(0, Qt::UserRole).toString(), QStringLiteral("REX"));
        QVERIFY2(shownTip(rex->toolTip(4)).startsWith(test + QStringLiteral(": portador (N/m) × portador (N/m)")),
                 qPrintable(shownTip(rex->toolTip(4))));
        QVERIFY(!fifo.fired());
        QVERIFY(k.filesUnchanged());
    }

    // Each access letter of the window (buttons, labels, tabs) takes the
    // keyboard to one control: Alt+R was both "Cruza" and the tree.
    void accessLettersOfTheWindow() {
        Kennel k;
        QMap<QChar, QStringList> owners;
        const auto letter = [](const QString& text) {
            for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'&', at + 2))
                if (text[at + 1] != u'&') return text[at + 1].toLower();
            return QChar();
        };
        const auto note = [&](const QString& text) {
            if (const QChar c = letter(text); !c.isNull()) owners[c] << text;
        };
        for (QAbstractButton* button : k.window->findChildren<QAbstractButton*>()) note(button->text());
        for (QLabel* label : k.window->findChildren<QLabel*>())
            if (label->buddy()) note(label->text());
        for (QTabWidget* tabs : k.window->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) note(tabs->tabText(i));
        QVERIFY(owners.size() >= 14);
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(QStringLiteral("Alt+%1: %2").arg(it.key(), it.value().join(", "))));
        QCOMPARE(k.window->treeView->text(), QStringLiteral("Árb&ol"));
    }

    // Ctrl++, Ctrl+- and Ctrl+0 zoom the chart wherever the keyboard is in
    // the window: after a click on one of the chart's buttons, in a box, in the legend.
    void zoomKeysAnywhere_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("clicked");
        QTest::newRow("Ajustar") << "fitChart" << true;
        QTest::newRow("+") << "zoomIn" << true;
        QTest::newRow("Abanico") << "fanView" << true;
        QTest::newRow("chart") << "chart" << true;
        QTest::newRow("legend") << "legend" << false;
        QTest::newRow("sire") << "sireBox" << false;
        QTest::newRow("generations") << "generations" << false;
    }
    void zoomKeysAnywhere() {
        QFETCH(QString, where);
        QFETCH(bool, clicked);
        Kennel k;
        QVERIFY(QTest::qWaitForWindowActive(k.window));
        k.window->sireBox->setCurrentText("REX");
        k.window->damBox->setCurrentText("LAIKA");
        k.window->calculateButton->click();
        auto* target = k.window->findChild<QWidget*>(where);
        QVERIFY(target);
        if (auto* button = qobject_cast<QPushButton*>(target); button && clicked)
            QTest::mouseClick(button, Qt::LeftButton);
        else if (clicked)
            QTest::mouseClick(k.window->chart->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        else
            target->setFocus();
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QVERIFY2(focused == target || target->isAncestorOf(focused), qPrintable(focused->objectName()));
        const double before = k.window->chart->scale();
        QTest::keyClick(focused, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(k.window->chart->scale(), before * 1.25);
        QTest::keyClick(focused, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(k.window->chart->scale(), before / 1.25);
        QTest::keyClick(focused, Qt::Key_0, Qt::ControlModifier);
        const double fitted = k.window->chart->scale();
        k.window->chart->zoomIn();
        k.window->chart->fitToView();
        QCOMPARE(k.window->chart->scale(), fitted);
        // The keys typed nowhere else: the boxes keep their texts.
        QCOMPARE(k.window->sireBox->currentText(), QStringLiteral("REX"));
        QCOMPARE(k.window->generations->value(), 8);
        // On the report's tab they leave the chart as it is.
        k.window->views->setCurrentWidget(k.window->reportText);
        QTest::keyClick(k.window->reportText, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(k.window->chart->scale(), fitted);
    }

    // A row of the legend chosen, then another mating shown: the screen
    // shows the new legend only, no number or colour left from the old one.
    void legendOfAnotherMating() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", cp1252(pedigreeText(familyFrom("S:P1/M1, D:P2/M2, P1:A/B, M2:A/B, M1:C/E, P2:C/E, T:A/X"))));
        ScriptedToolkit tk(app.path());
        DogTable dogs(app.folder());
        (void)dogs.load();
        Consanguinidad window(tk, dogs);
        window.resize(1100, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.sireBox->setCurrentText("S");
        window.damBox->setCurrentText("D");
        window.calculateButton->click();
        QCOMPARE(column(window.legend, 1), (QStringList{"A", "B", "C", "E"}));
        QTest::qWait(20);
        const QRect third = window.legend->visualItemRect(window.legend->topLevelItem(2));
        QTest::mouseClick(window.legend->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(window.chart->tracedAncestor(), 2);
        QTest::qWait(20);
        window.sireBox->setCurrentText("T");
        window.damBox->setCurrentText("M2");
        window.calculateButton->click();
        QTest::qWait(20);
        QCOMPARE(column(window.legend, 1), QStringList{"A"});
        QWidget* viewport = window.legend->viewport();
        const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
        const QImage onScreen = viewport->screen()
                                    ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(),
                                                 viewport->height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage whole = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(onScreen.size(), whole.size());
        // Below the one row, the list is empty on screen as it is in a whole repaint.
        const int below = window.legend->visualItemRect(window.legend->topLevelItem(0)).bottom() + 1;
        int stale = 0;
        for (int y = below; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (onScreen.pixel(x, y) != whole.pixel(x, y)) ++stale;
        QCOMPARE(stale, 0);
        // With no common ancestor, the list says so in one line across it.
        window.sireBox->setCurrentText("C");
        window.damBox->setCurrentText("A");
        window.calculateButton->click();
        QCOMPARE(window.legend->topLevelItemCount(), 1);
        QVERIFY(window.legend->isFirstColumnSpanned(0, QModelIndex()));
        QCOMPARE(window.legend->topLevelItem(0)->text(0), QStringLiteral("Ninguno en las generaciones analizadas"));
    }

    // The figures say what their bars show: "antepasados distintos" (100 %
    // when none repeats), each generation's percentages on hover, the trial
    // matings' "Datos" column; with long names no pedigree knows, the message
    // takes the lines it needs and the bars stay whole in their panel.
    void figuresSayWhatTheBarsShow() {
        Kennel k;
        k.window->resize(1366, 740);
        k.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(k.window));
        k.window->sireBox->setCurrentText("REX");
        k.window->damBox->setCurrentText("LAIKA");
        k.window->calculateButton->click();
        ChartFigures* figures = k.window->figures;
        const QFont font = [] {
            QFont f = uiFont(Face::Arial, 9);
            f.setPixelSize(12);
            return f;
        }();
        const QRectF area = QRectF(figures->rect()).adjusted(8, 4, -8, -4);
        const ChartFiguresLayout parts = chartFiguresLayout(area, *k.window->shownChart(), font);
        QCOMPARE(parts.columns.size(), 8);
        const QString second = figures->toolTipAt(parts.columns[1].center().toPoint());
        QVERIFY2(second.startsWith(QStringLiteral("Generación 2: se conoce 100,00 % (4 de 4 lugares).")), qPrintable(second));
        // REX and LAIKA full siblings: their parents are the same two dogs, 4 of 6 places.
        QVERIFY2(second.contains(QStringLiteral("Antepasados distintos de la generación 1 a la 2: 66,67 % (4 perros distintos en 6 lugares; 100 % = ninguno repetido")),
                 qPrintable(second));
        QVERIFY(figures->toolTipAt(parts.keys.center().toPoint()).contains(QStringLiteral("100 % = ninguno repetido")));
        QVERIFY(figures->toolTipAt(parts.scale.center().toPoint()).contains(QStringLiteral("medios hermanos 12,5 %")));
        QCOMPARE(k.window->trialMatings->headerItem()->text(3), QStringLiteral("Datos"));
        QVERIFY(k.window->trialMatings->headerItem()->toolTip(3).contains(QStringLiteral("qué parte de los antepasados")));
        QVERIFY(k.window->trialMatings->topLevelItem(0)->toolTip(3).startsWith(QStringLiteral("Se conoce")));
        QVERIFY(k.window->plannedLitters->headerItem()->toolTip(2).contains(QStringLiteral("qué parte de los antepasados")));

        // Two long names no pedigree knows.
        k.window->sireBox->setCurrentText(QStringLiteral("CAPITÁN DEL VALLE DORADO DE LOS TRES ARROYOS"));
        k.window->damBox->setCurrentText(QStringLiteral("BRISA DE CAMPO ALEGRE DE LA SIERRA NEVADA DEL SUR"));
        k.window->calculateButton->click();
        QApplication::processEvents();
        QTRY_VERIFY(figures->height() >= figures->heightForWidth(figures->width()));
        const QRectF now = QRectF(figures->rect()).adjusted(8, 4, -8, -4);
        const ChartFiguresLayout wrapped = chartFiguresLayout(now, *k.window->shownChart(), font);
        QVERIFY2(wrapped.message.height() >= 2 * QFontMetricsF(font).height(), qPrintable(QString::number(wrapped.message.height())));
        QVERIFY(wrapped.scale.top() >= wrapped.message.bottom());
        QVERIFY(wrapped.bars.height() >= 3 * QFontMetricsF(font).height());
        for (const QRectF& column : wrapped.columns)
            QVERIFY2(QRectF(figures->rect()).contains(column), "a generation's bars out of their panel");
    }

    // Names no pedigree knows, and empty boxes, are said plainly, never as a bare 0 %.
    void missingDataSaidPlainly() {
        Kennel k;
        k.window->calculateButton->click();
        QVERIFY(k.window->report().contains(QStringLiteral("Elija o escriba el padre y la madre.")));
        QVERIFY(!k.window->report().contains(QStringLiteral("COI: 0,00 %")));
        k.window->sireBox->setCurrentText("NUEVO");
        k.window->damBox->setCurrentText("laika");
        k.window->calculateButton->click();
        QVERIFY2(k.window->report().contains(QStringLiteral("No hay datos de NUEVO en los pedigríes.")),
                 qPrintable(k.window->report()));
        QVERIFY(!k.window->report().contains(QStringLiteral("COI: 0,00 %")));
        QCOMPARE(k.window->selectionInfo->text(), QStringLiteral("No hay datos de NUEVO en los pedigríes."));
        QVERIFY(k.window->figures->accessibleDescription().contains(QStringLiteral("COI sin datos")));
    }

    // One dog's own inbreeding, registered or only named by a pedigree entry.
    void oneDog() {
        Kennel k;
        QStringList dogs;
        for (int i = 0; i < k.window->dogBox->count(); ++i) dogs << k.window->dogBox->itemText(i);
        QCOMPARE(dogs, (QStringList{"REX", "TOBY", "LAIKA", "NUEVO", "CACHORRO"}));
        k.window->dogBox->setCurrentText("cachorro");
        QVERIFY(k.window->dogMode->isChecked());
        k.window->calculateButton->click();
        QVERIFY2(k.window->report().startsWith(QStringLiteral("Perro: CACHORRO\nPadres: REX × LAIKA")),
                 qPrintable(k.window->report()));
        QVERIFY(k.window->report().contains(QStringLiteral("COI: 25,00 %")));
        QCOMPARE(k.window->shownChart()->rootText(), QStringLiteral("CACHORRO"));
        QCOMPARE(k.window->legend->topLevelItemCount(), 2);
        // Typing a sire goes back to the mating.
        k.window->sireBox->setCurrentText("TOBY");
        QVERIFY(k.window->matingMode->isChecked());
    }

    // "Imprimir" on the chart: one landscape page with the title, the chart,
    // the figures and the legend, offered landscape by the set-up dialog.
    void printsTheChart_data() {
        QTest::addColumn<bool>("fan");
        QTest::addColumn<QString>("kennel");
        QTest::newRow("tree") << false << QString();
        QTest::newRow("fan") << true << QString();
        QTest::newRow("tree, the kennel's name") << false << QStringLiteral("Los Álamos");
        QTest::newRow("fan, the kennel's name") << true << QStringLiteral("Los Álamos");
    }
    void printsTheChart() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(bool, fan);
        QFETCH(QString, kennel);
        Kennel k(kennel);
        k.window->sireBox->setCurrentText("REX");
        k.window->damBox->setCurrentText("LAIKA");
        k.window->calculateButton->click();
        if (fan) k.window->fanView->click();
        QTemporaryDir out;
        const QString pdf = out.filePath("grafico.pdf");
        QPageLayout::Orientation offered = QPageLayout::Portrait;
        k.tk.printerChoices.enqueue([&](QPrinter& printer) {
            offered = printer.pageLayout().orientation();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        k.window->printButton->click();
        // Saved as a file, the page says where it went.
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(k.tk.messages[0].text, QStringLiteral("El gráfico se guardó en «%1».").arg(QDir::toNativeSeparators(pdf)));
        QCOMPARE(offered, QPageLayout::Landscape);
        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString about = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(about.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(about));
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString& expected : {QStringLiteral("Consanguinidad: REX × LAIKA"), QStringLiteral("25,00 %"),
                                        QStringLiteral("ZEUS"), QStringLiteral("HERA"), QStringLiteral("Generación 1"),
                                        QStringLiteral("medios hermanos"), QStringLiteral("antepasados distintos"),
                                        fan ? QStringLiteral("Abanico") : QStringLiteral("Árbol")})
            QVERIFY2(printed.contains(expected), qPrintable(expected + " not in:\n" + printed));
        // The day, and the kennel when "Criadero.dat" names it.
        const QString day = QLocale(QLocale::Spanish, QLocale::Spain).toString(QDate::currentDate(), "d 'de' MMMM 'de' yyyy");
        QVERIFY2(printed.contains(day), qPrintable(day + " not in:\n" + printed));
        QCOMPARE(printed.contains(QStringLiteral("Criadero Los Álamos · ") + day), !kennel.isEmpty());
        QVERIFY(!printed.contains(QStringLiteral("Criadero ·")));
        QVERIFY(k.filesUnchanged());
    }

    // "Imprimir" into a PDF file whose folder cannot be written (gone, or a
    // file in its place): the message names the file and the folder, for the
    // chart and for the report alike; nothing is written.
    void pdfIntoAFolderThatCannotBeWritten_data() {
        QTest::addColumn<bool>("report");
        QTest::addColumn<QString>("folder");  // under the temporary folder
        QTest::newRow("chart, no such folder") << false << "no/existe";
        QTest::newRow("chart, a file in the folder's place") << false << "archivo";
        QTest::newRow("report, no such folder") << true << "no/existe";
    }
    void pdfIntoAFolderThatCannotBeWritten() {
        QFETCH(bool, report);
        QFETCH(QString, folder);
        Kennel k;
        k.window->sireBox->setCurrentText("REX");
        k.window->damBox->setCurrentText("LAIKA");
        k.window->calculateButton->click();
        if (report) k.window->views->setCurrentWidget(k.window->reportText);
        QTemporaryDir out;
        QFile blocker(out.filePath("archivo"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString pdf = out.filePath(folder + "/grafico.pdf");
        k.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        k.window->printButton->click();
        QCOMPARE(k.tk.messages.size(), 1);
        const QString told = k.tk.messages[0].text;
        QVERIFY2(told.startsWith(QStringLiteral("No se pudo guardar el archivo PDF «grafico.pdf» en la carpeta «%1»: ")
                                     .arg(QDir::toNativeSeparators(out.filePath(folder)))),
                 qPrintable(told));
        QVERIFY(!told.contains(QStringLiteral("Verifique la impresora")));
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"archivo"});
    }
};

QTEST_MAIN(TestKinshipWindow)
#include "test_kinshipwindow.moc"
