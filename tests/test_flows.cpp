// Whole roads through the program, window to window, as a user takes them:
// main window → register → pedigree and back.
#include <QApplication>
#include <QTest>

#include <QPrinter>

#include "litters/criasn.h"
#include "litters/criasp.h"
#include "pedigree/pedigree.h"
#include "store/pedigreefile.h"
#include "tests/support/register.h"

using namespace velmora;
using namespace velmora::testing;

// Clicks through the register, planned litters and pedigree windows, checking both what they show
// and what Pedigree.dat holds. A row has to be selected before Command3 opens its pedigree; the
// window underneath stays disabled until that pedigree goes. In the pedigree, Command2 starts
// editing, Command1 stores the boxes and closes, and Command4 closes without storing. The cells
// travel from the padre and madre boxes to the file under a key, and come back from there the next
// time the same key is opened.
class TestFlows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void dogPedigreeIsTypedAcceptedAndShownAgain() {
        OpenRegister run(dogRecordBytes(QStringLiteral("REX")));
        clickRow(run.perros, 0);
        run.perros->Command3->click();

        Pedigree* pedigree = shownPedigree();
        QVERIFY(pedigree);
        QCOMPARE(pedigree->windowTitle(), QStringLiteral("Pedigree - [REX]"));
        QVERIFY(!run.perros->isEnabled());
        QVERIFY(!run.principal->isEnabled());
        QVERIFY(run.app.exists("Pedigree.dat"));  // created empty by the first read

        pedigree->Command2->click();
        typeText(pedigree->padre[0], QStringLiteral("ZEUS DEL SUR"));
        typeText(pedigree->madre[14], QStringLiteral("ÑUSTA"));
        // The pedigree deletes itself after it is accepted, so the plain pointer must not be used
        // past that point; the QPointer tells when it has happened.
        QPointer<Pedigree> watch = pedigree;
        pedigree->Command1->click();
        QTRY_VERIFY(watch.isNull());
        QVERIFY(run.perros->isEnabled());
        QVERIFY(!run.principal->isEnabled());
        QCOMPARE(run.perros->focusWidget(), run.perros->Command1);

        const QByteArray file = run.app.readFile("Pedigree.dat");
        // Each text follows a line with its length: 12 for "ZEUS DEL SUR", then 1 for the "-" that
        // stands in a cell left blank.
        QVERIFY(file.startsWith("~~\r\nREX\r\n 12 \r\nZEUS DEL SUR\r\n 1 \r\n-\r\n"));
        // madre[14] is the last cell written, so its 5 letters close the file; the Ñ takes one
        // byte, D1, in Windows-1252.
        QVERIFY(file.endsWith(" 5 \r\n\xD1USTA\r\n"));

        // Opened again, the stored cells show; Volver writes nothing.
        clickRow(run.perros, 0);
        run.perros->Command3->click();
        pedigree = shownPedigree();
        QVERIFY(pedigree);
        QCOMPARE(pedigree->padre[0]->text(), QStringLiteral("ZEUS DEL SUR"));
        QCOMPARE(pedigree->padre[1]->text(), QStringLiteral("-"));
        watch = pedigree;
        pedigree->Command4->click();
        QTRY_VERIFY(watch.isNull());
        QCOMPARE(run.app.readFile("Pedigree.dat"), file);
        QVERIFY(run.perros->isEnabled());
    }

    // A plan for two dogs whose pedigrees are stored: the litter's pedigree is
    // assembled from theirs, accepted under the plan's list text, and shown as
    // stored from then on, even after a parent's pedigree changes.
    void plannedLitterPedigreeIsAssembledAndStored() {
        TempAppFolder app;
        PedigreeEntry rex;
        rex.key = "REX";
        PedigreeEntry laika;
        laika.key = "LAIKA";
        // Every cell gets a text that names its origin: RM1 is cell 1 of REX's madre side. A cell
        // copied to the wrong place is then visible below.
        for (int k = 0; k < kCellsPerSide; ++k) {
            rex.padre[k] = QStringLiteral("RP%1").arg(k);
            rex.madre[k] = QStringLiteral("RM%1").arg(k);
            laika.padre[k] = QStringLiteral("LP%1").arg(k);
            laika.madre[k] = QStringLiteral("LM%1").arg(k);
        }
        app.writeFile("Pedigree.dat", cp1252(pedigreeEntryText(rex) + pedigreeEntryText(laika)));
        // Principal is given a reference to the toolkit, so the toolkit is declared first and
        // outlives it.
        ScriptedToolkit tk(app.path());
        Principal principal(tk);
        principal.start();
        principal.planificadas->trigger();
        auto* criasp = qobject_cast<Criasp*>(principal.openWindow());
        QVERIFY(criasp);
        criasp->Command2->click();
        typeText(criasp->Text1, "rex");
        typeText(criasp->Text2, "laika");
        typeText(criasp->Text3, "primera");
        criasp->Command4->click();
        // The names are typed in small letters and listed in capitals. This text, with its five
        // spaces, is also the key of the litter's pedigree, so a change to its format would lose
        // the stored ones.
        QCOMPARE(criasp->List1->item(0)->text(), QStringLiteral("REX - LAIKA     [PRIMERA]"));

        criasp->List1->setCurrentRow(0);
        // The row gets a real mouse click as well, at its centre in viewport coordinates, as a
        // user would select it.
        QTest::mouseClick(criasp->List1->viewport(), Qt::LeftButton, {},
                          criasp->List1->visualItemRect(criasp->List1->item(0)).center());
        criasp->Command3->click();
        Pedigree* pedigree = shownPedigree();
        QVERIFY(pedigree);
        QVERIFY(!criasp->isEnabled());
        QCOMPARE(pedigree->windowTitle(), QStringLiteral("Pedigree - [REX - LAIKA     [PRIMERA]]"));
        QCOMPARE(pedigree->key(), QStringLiteral("REX - LAIKA     [PRIMERA]"));
        // Generation I the parents, II to IV their own first three generations.
        QCOMPARE(pedigree->padre[0]->text(), QStringLiteral("REX"));
        QCOMPARE(pedigree->madre[0]->text(), QStringLiteral("LAIKA"));
        QCOMPARE(pedigree->padre[1]->text(), QStringLiteral("RP0"));
        QCOMPARE(pedigree->padre[2]->text(), QStringLiteral("RM0"));
        // A side is numbered by generation: 0, then 1-2, 3-6 and 7-14. Each generation of the
        // litter takes the parent's padre cells first and then the madre cells, so 3-6 are RP1,
        // RP2, RM1, RM2 and 7-14 are P3 to P6 followed by M3 to M6.
        QCOMPARE(pedigree->padre[4]->text(), QStringLiteral("RP2"));
        QCOMPARE(pedigree->padre[5]->text(), QStringLiteral("RM1"));
        QCOMPARE(pedigree->madre[7]->text(), QStringLiteral("LP3"));
        QCOMPARE(pedigree->madre[14]->text(), QStringLiteral("LM6"));
        const QByteArray before = app.readFile("Pedigree.dat");

        QPointer<Pedigree> watch = pedigree;
        // Nothing is typed: the assembled texts are accepted as they stand, but editing has to be
        // started before Command1 can store them.
        pedigree->Command2->click();
        pedigree->Command1->click();
        QTRY_VERIFY(watch.isNull());
        QVERIFY(criasp->isEnabled());
        QCOMPARE(criasp->focusWidget(), criasp->Command4);
        // The new entry goes after the two parents' entries, whose bytes must not change.
        QVERIFY(app.readFile("Pedigree.dat").startsWith(before));
        const auto stored = readPedigreeFile(app.folder(), "REX - LAIKA     [PRIMERA]", true).wanted;
        QVERIFY(stored);
        QCOMPARE(stored->padre[1], QStringLiteral("RP0"));

        // The sire's own pedigree changes; the litter's stays as stored.
        rex.padre[0] = "OTRO";
        // Rewrites the parents' entries and keeps everything behind them, which is the litter's
        // entry. The old file is read while the argument is being built, before the write replaces
        // it.
        app.writeFile("Pedigree.dat", cp1252(pedigreeEntryText(rex) + pedigreeEntryText(laika)) +
                                          app.readFile("Pedigree.dat").mid(before.size()));
        criasp->Command3->click();
        pedigree = shownPedigree();
        QVERIFY(pedigree);
        // A pedigree assembled anew would show OTRO here.
        QCOMPARE(pedigree->padre[1]->text(), QStringLiteral("RP0"));
        pedigree->Command4->click();
        principal.returnToMain(criasp);
    }

    // Printing a dog's pedigree from the register reaches the printer with the
    // texts as they stand in the boxes.
    void pedigreePrintsToPdfFromTheRegister() {
        OpenRegister run(dogRecordBytes(QStringLiteral("REX")));
        clickRow(run.perros, 0);
        run.perros->Command3->click();
        Pedigree* pedigree = shownPedigree();
        QVERIFY(pedigree);
        pedigree->Command2->click();
        typeText(pedigree->padre[0], QStringLiteral("ZEUS"));
        const QString pdf = run.app.path() + "/rex.pdf";
        // The answer to the printer dialog has to be queued before Command3 is clicked. It sends
        // the output to a PDF in the test's own folder, and returning true accepts the dialog.
        run.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        pedigree->Command3->click();
        QVERIFY(run.tk.messages.isEmpty());
        // QFileInfo gives 0 for a missing file too, so this covers both no file and an empty one.
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(pedigree->Command1->isEnabled());  // still editing: the texts can be accepted
        pedigree->Command4->click();
    }
};

QTEST_MAIN(TestFlows)
#include "test_flows.moc"
