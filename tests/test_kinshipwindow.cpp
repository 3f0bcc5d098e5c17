// The window "Consanguinidad" and its report, driven as a user drives it:
// choosing or typing the parents, Calcular, the trial matings, copying and
// printing the report. The window never writes a file.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include "app/principal.h"
#include "litters/consanguinidad.h"
#include "kinship/kinshipreport.h"
#include "store/pedigreefile.h"
#include "tests/support/guitest.h"
#include "tests/support/litterrecords.h"
#include "tests/support/register.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A pedigree entry naming only the parents (cells 0 of each side).
QString parentsEntry(const QString& key, const QString& sire, const QString& dam) {
    PedigreeEntry e;
    e.key = key;
    e.padre[0] = sire;
    e.madre[0] = dam;
    applyEmptyCellRule(e);
    return pedigreeEntryText(e);
}

QByteArray dog(const QString& name, bool male) {
    QByteArray bytes = dogRecordBytes(name);
    if (!male) bytes.replace("\r\nTrue\r\n", "\r\nFalse\r\n");
    return bytes;
}

// REX and LAIKA are full siblings (of ZEUS and HERA); TOBY is unrelated.
struct Kennel {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QPointer<Consanguinidad> window;
    QMap<QString, QByteArray> before;

    Kennel() {
        app.writeFile("Perros.dat", dog("REX", true) + dog("TOBY", true) + dog("LAIKA", false));
        app.writeFile("Pedigree.dat", cp1252(parentsEntry("REX", "ZEUS", "HERA") + parentsEntry("LAIKA", "Zeus ", "hera") +
                                             parentsEntry("TOBY", "ARGOS", "NALA")));
        app.writeFile("Criasplanificadas.dat", plan("REX", "LAIKA", "PRIMERA") + plan("TOBY", "LAIKA", "SEGUNDA"));
        app.writeFile("Criasnacidas.dat", "");
        app.writeFile("Expo.dat", "");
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
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
    return texts;
}

}  // namespace

class TestKinshipWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void percentages_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("quarter") << 0.25 << "25,00 %";
        QTest::newRow("first cousins") << 0.0625 << "6,25 %";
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
        for (int i = 0; i < k.window->Combo1->count(); ++i) males << k.window->Combo1->itemText(i);
        for (int i = 0; i < k.window->Combo2->count(); ++i) females << k.window->Combo2->itemText(i);
        QCOMPARE(males, (QStringList{"REX", "TOBY"}));
        QCOMPARE(females, QStringList{"LAIKA"});
        QCOMPARE(k.window->Spin1->value(), 8);
        QCOMPARE(k.window->Spin1->minimum(), 4);
        QCOMPARE(k.window->Spin1->maximum(), 12);
        k.window->Command3->click();  // Volver
        QVERIFY(k.principal->isEnabled());
        QTRY_VERIFY(!k.window);
    }

    // Full siblings give 25 %, names typed in any case or with blanks match.
    void fullSiblingsByKeyboard() {
        Kennel k;
        QVERIFY(QTest::qWaitForWindowActive(k.window));
        k.window->Combo1->setFocus();
        QTest::keyClicks(k.window->Combo1, "rex");
        QTest::keyClick(k.window->Combo1, Qt::Key_Tab);
        QTest::keyClicks(k.window->Combo2, " laika");
        QTest::keyClick(k.window->Combo2, Qt::Key_C, Qt::AltModifier);  // Alt+C: Calcular, a moment later
        QTRY_VERIFY(k.window->report().startsWith(QStringLiteral("Cruza:")));
        const QString report = k.window->report();
        QVERIFY2(report.contains(QStringLiteral("COI: 25,00 %")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("ZEUS")));
        QVERIFY(report.contains(QStringLiteral("HERA")));
        // Ctrl+A, Ctrl+C copies the report.
        k.window->Text1->setFocus();
        QTest::keyClick(k.window->Text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(k.window->Text1, Qt::Key_C, Qt::ControlModifier);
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
        window.Combo1->setCurrentText(QStringLiteral("ñandú"));
        window.Combo2->setCurrentText(QStringLiteral("áurea"));
        window.Command1->click();
        const QString report = window.report();
        QVERIFY2(report.contains(QStringLiteral("Cruza: ÑANDÚ × ÁUREA")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("ZEUS DEL RÍO")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("COI: 25,00 %")));
    }

    // The trial matings: every male for the chosen dam, lowest COI first,
    // and the planned litters with theirs; a double click analyses the pair.
    void trialMatings() {
        Kennel k;
        k.window->Combo2->setCurrentText("LAIKA");
        QCOMPARE(column(k.window->List1, 0), (QStringList{"TOBY", "REX"}));
        QCOMPARE(column(k.window->List1, 1), (QStringList{"0,00 %", "25,00 %"}));
        QCOMPARE(column(k.window->List2, 0),
                 (QStringList{"REX - LAIKA     [PRIMERA]", "TOBY - LAIKA     [SEGUNDA]"}));
        QCOMPARE(column(k.window->List2, 1), (QStringList{"25,00 %", "0,00 %"}));
        QTreeWidget* plans = k.window->List2;
        plans->setCurrentItem(plans->topLevelItem(1));
        emit plans->itemActivated(plans->topLevelItem(1), 0);
        QCOMPARE(k.window->Combo1->currentText(), QStringLiteral("TOBY"));
        QVERIFY(k.window->report().contains(QStringLiteral("COI: 0,00 %")));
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
        window.Combo1->setCurrentText("REX");
        window.Combo2->setCurrentText("LAIKA");
        window.Command1->click();
        QVERIFY(window.report().contains(QStringLiteral("COI: 25,00 %")));
        QVERIFY(window.report().contains(QStringLiteral("línea")));
    }

    // The report printed to a PDF file through the printer path of the pedigree.
    void printsTheReport() {
        Kennel k;
        k.window->Combo1->setCurrentText("REX");
        k.window->Combo2->setCurrentText("LAIKA");
        k.window->Command1->click();
        QTemporaryDir out;
        const QString pdf = out.filePath("informe.pdf");
        k.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        k.window->Command2->click();
        QVERIFY(k.tk.messages.isEmpty());
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("COI: 25,00 %")), qPrintable(printed));
        QVERIFY(k.filesUnchanged());
    }
};

QTEST_MAIN(TestKinshipWindow)
#include "test_kinshipwindow.moc"
