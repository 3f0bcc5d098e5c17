// The window "Corregir un nombre en los pedigríes", from the main menu and
// from the inbreeding window's note: the names that look like one dog, the
// changes listed before they are made, the question, the file's bytes after
// Yes and after No, the day copy, what stays as it is, and the writes refused.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/principal.h"
#include "litters/consanguinidad.h"
#include "pedigree/namecorrectionwindow.h"
#include "store/pedigreefile.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/litterrecords.h"
#include "tests/support/lookalikes.h"
#include "tests/support/outsideedit.h"
#include "tests/support/pedigreefixture.h"
#include "tests/support/register.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The principal's clock is fixed to this moment, so the folder of the day copy has a name known
// beforehand. dayCopy() spells the same date, 2027-03-09, by hand: change both together.
const QDateTime kDay(QDate(2027, 3, 9), QTime(10, 0));

// A register record. The female one is made by turning the line that reads True into False; the
// line breaks on both sides are part of the search, so a name that merely contains the word is
// left alone.
QByteArray dog(const QString& name, bool male) {
    QByteArray bytes = dogRecordBytes(name);
    if (!male) bytes.replace("\r\nTrue\r\n", "\r\nFalse\r\n");
    return bytes;
}

// The two pedigrees as a rewrite leaves them, RAYO's sire written with the accent.
QByteArray mendedPedigrees(const QList<PedigreeEntry>& extra = {}) {
    // The expected bytes are built from the family and not from the tool's output, so the
    // comparison can fail. Only cell 0 on RAYO's sire side changes; the false passed to entryBytes
    // gives the bare counts that a rewrite leaves.
    PedigreeEntry rayo = entryOf(kLookAlikeSire, lookAlikeFamily());
    rayo.padre[0] = kWithAccent;
    QByteArray bytes = entryBytes(rayo, false) + entryBytes(entryOf(kLookAlikeDam, lookAlikeFamily()), false);
    // Extra entries follow in the order given and must already be as they should stand after the
    // correction: nothing is renamed here.
    for (const PedigreeEntry& e : extra) bytes += entryBytes(e, false);
    return bytes;
}

// A data folder with the four files, the scripted toolkit and a started main window. The order of
// the members matters: tk is built from app's path and the principal from tk, and destruction runs
// the other way, so the principal goes while both still exist.
struct Kennel {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QByteArray pedigrees;

    explicit Kennel(const QByteArray& moreDogs = {}, const QByteArray& morePedigrees = {},
                    const QByteArray& plans = {}) {
        // The files are written before the principal exists, so nothing it does at its start can
        // meet a half-made folder. The three parameters are raw record bytes added after the
        // standard ones; left empty, they add nothing.
        app.writeFile("Perros.dat", dog(kLookAlikeSire, true) + dog(kLookAlikeDam, false) + moreDogs);
        // Kept as a member because tests compare with it twice over: the file after a refusal or a
        // No, and the day copy after a Yes.
        pedigrees = cp1252(lookAlikePedigrees()) + morePedigrees;
        app.writeFile("Pedigree.dat", pedigrees);
        app.writeFile("Criasplanificadas.dat", plan(kLookAlikeSire, kLookAlikeDam, "PRIMERA") + plans);
        app.writeFile("Criasnacidas.dat", "");
        principal = std::make_unique<Principal>(tk);
        // The clock is set before the copies are turned on and before the start, so no copy can be
        // dated by the real day.
        principal->setClock([] { return kDay; });
        principal->enableDailyCopies();
        principal->start();
    }
    // Goes through the menu action, as a user does. The result is null if the window then open is
    // of another class; the test does not own it.
    NameCorrectionWindow* openTool() {
        principal->corregirnombre->trigger();
        return qobject_cast<NameCorrectionWindow*>(principal->openWindow());
    }
    QString dayCopy() const { return app.dataFolder() + QStringLiteral("/Copias/2027-03-09/Pedigree.dat"); }
};

// The texts of one row, column by column, ready to compare with a string list. The row must exist,
// since topLevelItem gives null for one that does not and the item is used at once.
QStringList row(const QTreeWidget* list, int r) {
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(r);
    for (int c = 0; c < list->columnCount(); ++c) texts << item->text(c);
    return texts;
}

// Gives an empty text when nothing was said, because last() may not be called on an empty list; a
// comparison then fails in the ordinary way instead of stopping the program.
QString lastMessage(const ScriptedToolkit& tk) { return tk.messages.isEmpty() ? QString() : tk.messages.last().text; }

}  // namespace

class NameCorrectionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    // The pair is listed; chosen, it fills the boxes (keeping the accented
    // spelling) and the change is shown; the user is asked, and only Yes writes.
    void listedShownAskedAndWritten_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void listedShownAskedAndWritten() {
        QFETCH(bool, yes);
        Kennel k;
        NameCorrectionWindow* tool = k.openTool();
        QVERIFY(tool);
        QVERIFY(tool->isVisible());
        QCOMPARE(tool->windowTitle(), QStringLiteral("Corregir un nombre en los pedigríes"));
        // The tool holds the main window disabled as long as it is open; the end of this test
        // checks that Volver enables it again.
        QVERIFY(!k.principal->isEnabled());
        QCOMPARE(tool->lookAlikes->topLevelItemCount(), 1);
        // The first column is the spelling to replace and the second the one to keep, the same way
        // round as the two boxes filled from them below.
        QCOMPARE(row(tool->lookAlikes, 0),
                 (QStringList{kWithoutAccent, kWithAccent, "acentos, mayúsculas, espacios o signos", "los mismos"}));

        // Making the row current is enough: the boxes are filled and the changes listed without a
        // click on the show button, which typed names do need.
        tool->lookAlikes->setCurrentItem(tool->lookAlikes->topLevelItem(0));
        QCOMPARE(tool->fromBox->text(), kWithoutAccent);
        QCOMPARE(tool->toBox->text(), kWithAccent);
        QCOMPARE(tool->changes->topLevelItemCount(), 1);
        // One row for each cell to change: the key of the pedigree, the cell, the text it has and
        // the text it will get.
        QCOMPARE(row(tool->changes, 0), (QStringList{kLookAlikeSire, "padre", kWithoutAccent, kWithAccent}));
        QVERIFY2(tool->notes->text().startsWith(
                     QStringLiteral("Se cambiará «CAPITAN DEL VALLE DORADO» por «CAPITÁN DEL VALLE DORADO» en 1 "
                                    "casillero (1 pedigrí).")),
                 qPrintable(tool->notes->text()));

        // The answer is queued before the click, because the question is asked and answered while
        // the click is still being handled.
        k.tk.answers << (yes ? MessageAnswer::Yes : MessageAnswer::No);
        QTest::mouseClick(tool->correctButton, Qt::LeftButton);
        // The question is looked for by its buttons and not taken as the last message, since after
        // a Yes the notice of what was done comes behind it.
        const auto question = std::find_if(k.tk.messages.begin(), k.tk.messages.end(), [](const auto& m) {
            return m.buttons == MessageButtons::YesNo;
        });
        QVERIFY(question != k.tk.messages.end());
        QCOMPARE(question->icon, MessageIcon::Question);
        QVERIFY(question->text.startsWith(QStringLiteral(
            "¿Cambiar «CAPITAN DEL VALLE DORADO» por «CAPITÁN DEL VALLE DORADO» en 1 casillero de «Pedigree.dat»?")));
        if (!yes) {
            // After a No the question is the only message, the file is the same byte for byte and
            // no day copy has been made, as the copy goes with a write.
            QCOMPARE(k.tk.messages.size(), 1);
            QCOMPARE(k.app.readFile("Pedigree.dat"), k.pedigrees);
            QVERIFY(!QFile::exists(k.dayCopy()));
            QVERIFY(!tool->corrected());
            return;
        }
        QCOMPARE(k.app.readFile("Pedigree.dat"), mendedPedigrees());
        // The day copy holds the file as it was before the change.
        QFile copy(k.dayCopy());
        // The copy must hold the old spelling. Had it been taken after the write, it would equal
        // mendedPedigrees() and there would be nothing to go back to.
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), k.pedigrees);
        QVERIFY(tool->corrected());
        QCOMPARE(k.tk.messages.last().icon, MessageIcon::Information);
        QVERIFY(lastMessage(k.tk).startsWith(QStringLiteral("Se cambió «CAPITAN DEL VALLE DORADO» por «CAPITÁN")));
        // The lists are made again from the file: nothing looks alike any more.
        QCOMPARE(tool->lookAlikes->topLevelItemCount(), 1);
        // The count of 1 is not a pair that remains: the row has no item flags, so it can be
        // neither selected nor used. A test of the count alone would not tell the two apart.
        QCOMPARE(tool->lookAlikes->topLevelItem(0)->flags(), Qt::NoItemFlags);
        QCOMPARE(tool->changes->topLevelItemCount(), 0);
        // The other files are as they were.
        QCOMPARE(k.app.readFile("Perros.dat"), dog(kLookAlikeSire, true) + dog(kLookAlikeDam, false));

        // The tool is still asked for its state after this click, so closing may mark it as
        // unloading but must not delete it on the spot.
        QTest::mouseClick(tool->backButton, Qt::LeftButton);
        QVERIFY(k.principal->isEnabled());
        QVERIFY(tool->isUnloading());
    }

    // Names typed in the boxes, in any letter case; "Intercambiar" keeps the other spelling.
    void typedNamesAndTheOtherWayRound() {
        Kennel k;
        NameCorrectionWindow* tool = k.openTool();
        tool->fromBox->setFocus();
        // Typed in small letters against a file in capitals: the plan below has to find the cell
        // all the same and show the file's spelling, not the typed one.
        typeText(tool->fromBox, QStringLiteral("capitán del valle dorado"));
        typeText(tool->toBox, QStringLiteral("Capitan del Valle Dorado"));
        QCOMPARE(tool->changes->topLevelItemCount(), 0);  // not shown before it is asked for
        QTest::mouseClick(tool->showButton, Qt::LeftButton);
        // This is the opposite direction from the first test: the accented name is replaced, so
        // the cell found is in the dam's pedigree and not in RAYO's.
        QCOMPARE(row(tool->changes, 0), (QStringList{kLookAlikeDam, "padre", kWithAccent, kWithoutAccent}));
        // The swap exchanges the boxes and lists the changes again by itself; the row found is now
        // RAYO's, with old and new text the other way round.
        QTest::mouseClick(tool->swapButton, Qt::LeftButton);
        QCOMPARE(row(tool->changes, 0), (QStringList{kLookAlikeSire, "padre", kWithoutAccent, kWithAccent}));
        // Any typing in a box empties the list, so the changes on view can never belong to names
        // other than those in the boxes.
        typeText(tool->toBox, QStringLiteral("X"));
        QCOMPARE(tool->changes->topLevelItemCount(), 0);
        // Nothing to change: said, nothing asked, nothing written.
        tool->fromBox->setText(QStringLiteral("LAIKA"));
        // No answer is queued here: the refusal has to come before any question.
        QTest::mouseClick(tool->correctButton, Qt::LeftButton);
        QCOMPARE(lastMessage(k.tk), QStringLiteral("Ningún pedigrí de «Pedigree.dat» escribe «LAIKA»."));
        QCOMPARE(k.tk.messages.last().icon, MessageIcon::Error);
        QCOMPARE(k.app.readFile("Pedigree.dat"), k.pedigrees);
    }

    // A name that reads like a page's picture (an <img> naming a FIFO of
    // the current folder: names are in capitals) is words in the window's
    // note, as everywhere: nothing is read for it.
    void namesAreSaidAsWritten() {
        Kennel k;
        NameCorrectionWindow* tool = k.openTool();
        QTemporaryDir dir;
        // The FIFO stands where the picture would be. Its guard records whether anything opened
        // it, which the last check asks.
        GuardedFifo fifo(dir.filePath("TUBO.PNG"), QByteArray("x"));
        const QString before = QDir::currentPath();
        // The tag names the picture without a folder, so it would be looked for in the current
        // one. Without this step the FIFO could not be reached and the test would pass for the
        // wrong reason.
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString name = QStringLiteral("<IMG SRC=\"TUBO.PNG\">");
        tool->fromBox->setText(name);
        tool->toBox->setText(kWithAccent);
        QTest::mouseClick(tool->showButton, Qt::LeftButton);
        (void)tool->grab();  // laid out and drawn
        // The accessible name is compared, not text(), because it is what the label presents;
        // text() could hold the characters in an escaped form.
        const QString note = QAccessible::queryAccessibleInterface(tool->notes)->text(QAccessible::Name);
        // The old folder is set again before the checks: a failing QVERIFY leaves the function at
        // once, and the tests after it would run in a temporary folder that is gone.
        QVERIFY(QDir::setCurrent(before));
        QVERIFY2(note.contains("«" + name + "»"), qPrintable(note));
        QVERIFY(!fifo.fired());
    }

    // What the other files hold under the spelling replaced, and a pedigree
    // under each spelling: said in the list; those files and both entries stay.
    void whatStaysAsItIs_data() {
        QTest::addColumn<QByteArray>("dogs");
        QTest::addColumn<QByteArray>("morePedigrees");
        QTest::addColumn<QByteArray>("plans");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QByteArray>("after");  // "Pedigree.dat" after the correction
        const Family family = lookAlikeFamily();
        // The entry as it must be after the correction: the key takes the accented spelling and
        // the thirty cells stay as they were.
        PedigreeEntry renamed = entryOf(kWithoutAccent, family);
        renamed.key = kWithAccent;
        QTest::newRow("the register") << dog(kWithoutAccent, true) << QByteArray() << QByteArray()
                                      << "El registro de perros («Perros.dat») tiene a «CAPITAN DEL VALLE DORADO» "
                                         "escrito así: allí no se cambia."
                                      << mendedPedigrees();
        // Here the dog has a pedigree under the old spelling, so the count is one cell (RAYO's
        // sire) and one key, in two pedigrees. The register is left alone and would then look for
        // a key that is no longer there, hence the longer warning.
        QTest::newRow("the register and its pedigree")
            << dog(kWithoutAccent, true) << cp1252(pedigreeEntryText(entryOf(kWithoutAccent, family)))
            << QByteArray()
            << "en 1 casillero y 1 nombre de pedigrí (2 pedigríes).\nEl registro de perros («Perros.dat») tiene a "
               "«CAPITAN DEL VALLE DORADO» escrito así: allí no se cambia. Después de corregir, su botón «Pedigree» "
               "no encontrará el pedigrí hasta que cambie también allí el nombre a «CAPITÁN DEL VALLE DORADO»"
            << mendedPedigrees({renamed});
        QTest::newRow("a planned litter") << QByteArray() << QByteArray() << plan(kWithoutAccent, "LUNA", "SEGUNDA")
                                          << "tienen a «CAPITAN DEL VALLE DORADO» como padre o madre: allí no se "
                                             "cambia"
                                          << mendedPedigrees();
        // Neither key may change here: renaming the first entry would give two entries with one
        // key. Only RAYO's cell is mended, and both entries are expected in their old order.
        QTest::newRow("a pedigree under each spelling")
            << QByteArray()
            << cp1252(pedigreeEntryText(entryOf(kWithoutAccent, family)) +
                      pedigreeEntryText(entryOf(kWithAccent, family)))
            << QByteArray()
            << "Hay pedigríes guardados con las dos escrituras («CAPITAN DEL VALLE DORADO» y «CAPITÁN DEL VALLE "
               "DORADO»): para no perder ninguno, se guardan los dos"
            << mendedPedigrees({entryOf(kWithoutAccent, family), entryOf(kWithAccent, family)});
    }
    void whatStaysAsItIs() {
        QFETCH(QByteArray, dogs);
        QFETCH(QByteArray, morePedigrees);
        QFETCH(QByteArray, plans);
        QFETCH(QString, said);
        QFETCH(QByteArray, after);
        Kennel k(dogs, morePedigrees, plans);
        // Taken after the kennel has written its files and before the tool opens, so these are the
        // bytes the correction must leave. The underscore is there because register is a reserved
        // word in C++.
        const QByteArray register_ = k.app.readFile("Perros.dat"), planned = k.app.readFile("Criasplanificadas.dat");
        NameCorrectionWindow* tool = k.openTool();
        tool->fromBox->setText(kWithoutAccent);
        tool->toBox->setText(kWithAccent);
        QTest::mouseClick(tool->showButton, Qt::LeftButton);
        // Searched for inside the note, which begins with the count of cells and may carry several
        // remarks.
        QVERIFY2(tool->notes->text().contains(said), qPrintable(tool->notes->text()));
        k.tk.answers << MessageAnswer::Yes;
        QTest::mouseClick(tool->correctButton, Qt::LeftButton);
        QVERIFY(tool->corrected());
        QCOMPARE(k.app.readFile("Perros.dat"), register_);
        QCOMPARE(k.app.readFile("Criasplanificadas.dat"), planned);
        QCOMPARE(k.app.readFile("Pedigree.dat"), after);
    }

    // A file that cannot be changed is told when the window opens and again
    // when asked to correct; another program's change is never written over.
    void refusedWrites_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("read-only file") << "read-only";
        QTest::newRow("damaged file") << "damaged";
        QTest::newRow("changed by another program") << "changed";
    }
    void refusedWrites() {
        QFETCH(QString, what);
        // The damaged entry announces a cell of 99 characters and the file ends after the four of
        // POCO. It comes behind the sound entries, so the names to correct can still be read.
        Kennel k({}, what == "damaged" ? cp1252("~~\r\nCORTADO\r\n 99 \r\nPOCO\r\n") : QByteArray());
        // The permission is taken away before the tool opens, since the message at opening is part
        // of what is tested.
        if (what == "read-only") QFile::setPermissions(k.app.dataFile("Pedigree.dat"), QFile::ReadOwner);
        NameCorrectionWindow* tool = k.openTool();
        // The test reads the file in its own right to learn which problem it has; the window must
        // report that same one, at opening and again at the correction.
        const PedigreeRead read = readPedigreeFile(k.app.folder(), QString(), true);
        if (what != "changed") {
            QCOMPARE(k.tk.messages.size(), 1);
            QCOMPARE(lastMessage(k.tk), userMessage(read.problem()));
        }
        tool->fromBox->setText(kWithoutAccent);
        tool->toBox->setText(kWithAccent);
        QTest::mouseClick(tool->showButton, Qt::LeftButton);
        QByteArray expected = k.app.readFile("Pedigree.dat");
        // The other program writes after the changes were listed and before the correction, so the
        // tool holds a reading that is out of date. The new bytes become the expected ones.
        if (what == "changed") expected = changeBehind(k.app, "Pedigree.dat", Outside::LineAdded);
        // A Yes is ready in each case, so an unchanged file cannot be put down to the user's
        // answer.
        k.tk.answers << MessageAnswer::Yes;
        QTest::mouseClick(tool->correctButton, Qt::LeftButton);
        QCOMPARE(k.app.readFile("Pedigree.dat"), expected);
        QVERIFY(!tool->corrected());
        if (what != "changed") {
            QCOMPARE(lastMessage(k.tk), userMessage(read.problem()));
            return;
        }
        QCOMPARE(lastMessage(k.tk), userMessage(IoResult::failure(IoResult::ChangedOutside, "Pedigree.dat")));
        // Read again, the correction goes on over the other program's file.
        QCOMPARE(tool->changes->topLevelItemCount(), 1);
        // The refused attempt has read the file again, so a second Yes and click are enough, with
        // no need to show the changes anew.
        k.tk.answers << MessageAnswer::Yes;
        QTest::mouseClick(tool->correctButton, Qt::LeftButton);
        QVERIFY(tool->corrected());
        // The line the other program added lies outside the entries, and the rewrite carries it
        // along at the end.
        QCOMPARE(k.app.readFile("Pedigree.dat"), mendedPedigrees() + "linea escrita por otro programa\r\n");
    }

    // The inbreeding window says so beside the COI and under the chart; its
    // note opens the tool over it, and after the correction the analysis is
    // made again: 19,92 % with two sires, then about 26 %.
    void fromTheInbreedingWindow() {
        Kennel k;
        k.principal->consanguinidad->trigger();
        auto* window = qobject_cast<Consanguinidad*>(k.principal->openWindow());
        QVERIFY(window);
        window->sireBox->setCurrentText(kLookAlikeSire);
        window->damBox->setCurrentText(kLookAlikeDam);
        QTest::mouseClick(window->calculateButton, Qt::LeftButton);
        QVERIFY(window->report().contains(QStringLiteral("COI: 19,92 %\n¿El mismo perro?")));
        // isVisibleTo asks whether the note would show with its window, so the result does not
        // depend on the window itself being on screen.
        QVERIFY(window->sameDogNote->isVisibleTo(window));
        QVERIFY(window->sameDogNote->text().startsWith(QStringLiteral(
            "¿El mismo perro? «CAPITAN DEL VALLE DORADO» y «CAPITÁN DEL VALLE DORADO» se escriben igual")));
        QVERIFY(window->sameDogNote->text().contains(
            QStringLiteral("El COI mostrado, 19,92 %, los cuenta como dos perros distintos")));
        QVERIFY2(window->selectionInfo->text().contains(QStringLiteral(
                     "¿El mismo perro? «CAPITAN DEL VALLE DORADO» y «CAPITÁN DEL VALLE DORADO» (marcados con «!»)")),
                 qPrintable(window->selectionInfo->text()));

        QTest::mouseClick(window->correctName, Qt::LeftButton);
        // This tool lies over the inbreeding window, so it is looked for among the top-level
        // widgets and not asked of the main window. Hidden ones are passed over.
        NameCorrectionWindow* tool = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<NameCorrectionWindow*>(w); t && t->isVisible()) tool = t;
        QVERIFY(tool);
        QVERIFY(!window->isEnabled());
        // The note hands over both spellings in the right order and the changes are already
        // listed: nothing has to be chosen or typed.
        QCOMPARE(tool->fromBox->text(), kWithoutAccent);
        QCOMPARE(tool->toBox->text(), kWithAccent);
        QCOMPARE(tool->changes->topLevelItemCount(), 1);
        k.tk.answers << MessageAnswer::Yes;
        QTest::mouseClick(tool->correctButton, Qt::LeftButton);
        QCOMPARE(k.app.readFile("Pedigree.dat"), mendedPedigrees());

        // Nobody pressed the calculate button again: the correction itself brings the new
        // analysis, while the tool is still open. The COI rises by 6,25 points, from 19,92 to
        // 26,17, because the two spellings now count as one ancestor.
        QVERIFY2(window->report().contains(QStringLiteral("COI: 26,17 %\n")), qPrintable(window->report()));
        QVERIFY(!window->report().contains(QStringLiteral("¿El mismo perro?")));
        QVERIFY(!window->sameDogNote->isVisibleTo(window));
        QTest::mouseClick(tool->backButton, Qt::LeftButton);
        QVERIFY(window->isEnabled());
        QVERIFY(tool->isUnloading());
    }
};

// The windows need a full QApplication, which this macro creates; the moc file is included below
// because the test class is declared in a .cpp file.
QTEST_MAIN(NameCorrectionTest)
#include "test_namecorrection.moc"
