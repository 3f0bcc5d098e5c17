// The shows notebook window: read-only until "&Editar", saved on every way
// out, hidden (not unloaded) by "&Volver", and never losing the text when the
// file cannot be written.
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/principal.h"
#include "shows/expo.h"
#include "store/codec.h"
#include "store/notebookfile.h"
#include "tests/support/faults.h"
#include "tests/support/guitest.h"
#include "tests/support/mainwindow.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;
using velmora::testing::cp1252;
using velmora::testing::ScriptedFaults;
using velmora::testing::typeText;
using Op = FaultInjector::Op;

// Drives the notebook window through the main window's menu and compares what its text box shows
// with the bytes of Expo.dat. Each test builds its own Fixture, which brings the data folder
// (app), a toolkit that records messages (tk) and the main window (principal). The usual path is
// to write the file, open the notebook, perhaps click Command1 and type, leave by Command2 or the
// title bar, and read the file back. On disk the text is Windows-1252 with one line end after it
// that the box does not show. Disk failures are scripted, and last as long as the
// ScopedFaultInjector that carries them.
static const QString kExpo = QStringLiteral("Expo.dat");

namespace {

// The open() here hides the base class's template of the same name, so the call inside it has to
// be qualified with MainWindow::.
struct Fixture : testing::MainWindow {
    // "&Exposiciones": the notebook that opened, or null.
    Expo* open() { return MainWindow::open<Expo>(principal.menuexposiciones); }
};

// Runs the application's event loop until the program ends, as at exit.
void runEventLoopToItsEnd() {
    // exit() has no effect on a loop that is not running yet, so it is posted to run on the loop's
    // first pass. exec() then returns at once, after Qt has emitted aboutToQuit.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot it is named after. A failed QVERIFY or QCOMPARE returns from the
// test at once, so later lines may rely on the earlier ones, such as the null check on a window
// just opened.
class TestExpo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::initGuiTest(); }

    // Three ways to have no notes: no file, no folder to hold one, and a file with nothing in it.
    // All must look the same to the user and give no message.
    void firstUseOpensEmptyAndLocked_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("first use") << true << false;
        QTest::newRow("data folder gone") << false << false;
        QTest::newRow("file of 0 bytes") << true << true;
    }
    void firstUseOpensEmptyAndLocked() {
        QFETCH(bool, folderExists);
        QFETCH(bool, fileExists);
        Fixture f;
        if (!folderExists) QVERIFY(QDir(f.app.dataFolder()).removeRecursively());
        if (fileExists) f.app.writeFile(kExpo, QByteArray());
        Expo* expo = f.open();
        QVERIFY(expo);
        QVERIFY(expo->isVisible());
        // The main window stays disabled for as long as the notebook is shown; leaving the
        // notebook has to enable it again.
        QVERIFY(!f.principal.isEnabled());
        // This asks only that there are no bytes to read; it does not tell whether opening created
        // the file.
        QCOMPARE(f.app.readFile(kExpo), QByteArray());
        QCOMPARE(expo->Text1->text(), QString());
        QVERIFY(expo->Text1->isLocked());
        QVERIFY(f.tk.messages.isEmpty());

        // Locked: typing does not change the text.
        typeText(expo->Text1, QStringLiteral("abc"));
        QCOMPARE(expo->Text1->text(), QString());
        QCOMPARE(f.app.readFile(kExpo), QByteArray());  // opening writes nothing
    }

    // The sizes hang together: 8 + 433 + 8 gives the width of 449, and the second button's 520 +
    // 25 plus a margin of 8 gives the height of 553. Moving or resizing one control means changing
    // the others with it.
    void layout() {
        Fixture f;
        Expo* expo = f.open();
        QVERIFY(expo);
        QCOMPARE(expo->windowTitle(), QStringLiteral("Exposiciones"));
        // 15 twips to a pixel at 96 dpi.
        QCOMPARE(expo->size(), QSize(449, 553));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(expo->minimumSize(), expo->maximumSize());
        QVERIFY(!(expo->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(expo->Text1->geometry(), QRect(8, 8, 433, 465));
        QCOMPARE(expo->Command1->geometry(), QRect(8, 488, 433, 25));
        QCOMPARE(expo->Command2->geometry(), QRect(8, 520, 433, 25));
        QCOMPARE(expo->Command1->text(), QStringLiteral("&Editar"));
        QCOMPARE(expo->Command2->text(), QStringLiteral("&Volver"));
        // QFontInfo reports the font Qt really found, not the one asked for, so this also fails
        // where Liberation Sans is not available.
        QCOMPARE(QFontInfo(expo->Text1->font()).family(), QStringLiteral("Liberation Sans"));
        // 14.25 points are exactly 19 pixels at 96 dpi (14.25 * 96 / 72).
        QCOMPARE(expo->Text1->font().pointSizeF(), 14.25);
        QVERIFY(expo->Text1->font().bold());
        QCOMPARE(expo->Text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(expo->Text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(expo->Text1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(expo->Command1->isEnabled());
        QVERIFY(expo->Command2->isEnabled());
    }

    // Opening drops one line end at most and leaving adds exactly one. So "uno\r\n\r\n" shows as
    // "uno\r\n" and goes back unchanged, while "uno" shows as it is and gains a line end on disk.
    void openShowsTheTextWithoutTheSavedLineEnd_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("afterLeaving");
        QTest::newRow("as saved") << QByteArray("Expo Palermo\r\nREX 1\xBA\r\n")
                                  << QStringLiteral("Expo Palermo\r\nREX 1º")
                                  << QByteArray("Expo Palermo\r\nREX 1\xBA\r\n");
        QTest::newRow("text ending in a break")
            << QByteArray("uno\r\n\r\n") << QStringLiteral("uno\r\n") << QByteArray("uno\r\n\r\n");
        QTest::newRow("no line end at all")
            << QByteArray("uno") << QStringLiteral("uno") << QByteArray("uno\r\n");
        // An empty text is stored as a lone line end, so this file of 2 bytes comes back as it
        // was.
        QTest::newRow("only a line end") << QByteArray("\r\n") << QString() << QByteArray("\r\n");
    }
    void openShowsTheTextWithoutTheSavedLineEnd() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(QByteArray, afterLeaving);
        Fixture f;
        f.app.writeFile(kExpo, bytes);
        Expo* expo = f.open();
        QVERIFY(expo);
        QCOMPARE(expo->Text1->text(), shown);
        // Editar was not clicked, so the box is still locked: leaving writes the missing line end
        // even when the user changed nothing.
        expo->Command2->click();
        QCOMPARE(f.app.readFile(kExpo), afterLeaving);
    }

    void editedTextIsStoredAndShownAgainEditable() {
        Fixture f;
        // A QPointer turns null when its object is deleted, which lets the test tell a hidden
        // notebook from an unloaded one.
        QPointer<Expo> expo = f.open();
        QVERIFY(expo);
        expo->Command1->click();
        QVERIFY(!expo->Text1->isLocked());
        // The \r stands for the Enter key; the box gives it back as \r\n, and that is also what
        // reaches the file.
        typeText(expo->Text1, QStringLiteral("Exposición Córdoba\rMejor cachorro: NIÑA"));
        expo->Command2->click();

        QCOMPARE(f.app.readFile(kExpo),
                 cp1252(QStringLiteral("Exposición Córdoba\r\nMejor cachorro: NIÑA\r\n")));
        QVERIFY(f.principal.isEnabled());
        QVERIFY(!expo->isVisible());
        QCOMPARE(f.principal.openWindow(), nullptr);
        // A deleteLater() still pending would leave the pointer valid for a while. Sending the
        // deferred deletes now makes the next check prove that none was queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(expo);  // hidden, not unloaded

        // The menu has to show the same object again, which is why the unlocked state below
        // survives the visit.
        QCOMPARE(f.open(), expo.data());
        QVERIFY(expo->isVisible());
        QVERIFY(!f.principal.isEnabled());
        QCOMPARE(expo->Text1->text(), QStringLiteral("Exposición Córdoba\r\nMejor cachorro: NIÑA"));
        QVERIFY(!expo->Text1->isLocked());  // left editable, opens editable
        typeText(expo->Text1, QStringLiteral("!"));
        // The "!" lands in front: loading the text again puts the caret at the start, not where
        // typing stopped last time.
        QCOMPARE(expo->Text1->text(), QStringLiteral("!Exposición Córdoba\r\nMejor cachorro: NIÑA"));
    }

    void hiddenNotebookReadsTheFileAgain() {
        Fixture f;
        f.app.writeFile(kExpo, "antes\r\n");
        QPointer<Expo> expo = f.open();
        expo->Command2->click();
        // This write comes after the notebook was left, so it is no conflict. The next opening
        // must show it instead of the text the hidden window still holds.
        f.app.writeFile(kExpo, cp1252(QStringLiteral("después\r\n")));
        QCOMPARE(f.open(), expo.data());
        QCOMPARE(expo->Text1->text(), QStringLiteral("después"));
        QVERIFY(expo->Text1->isLocked());
    }

    void tenVisitsLeaveTheFileAsItWas_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("byTitleBar");
        // The literal is split after \xD1 because a hex escape takes in every hex digit that
        // follows, and the "a" of "and" is one. The bytes mix what a careless round trip would
        // lose: quotes, a comma, a "~~" line, letters beyond ASCII, a no-break space, a tab,
        // spaces at a line's end and a blank last line.
        const QByteArray notes(
            "Expo \"Palermo\", 2024\r\n~~\r\n\xD1"
            "and\xFA\xA0\x80 \t fin  \r\n\r\n");
        QTest::newRow("volver") << notes << false;
        QTest::newRow("title bar") << notes << true;
        // Nothing to show is still saved as one line end, so the first visit turns 0 bytes into 2
        // and the later visits must keep those 2.
        QTest::newRow("empty notebook") << QByteArray() << false;
        QTest::newRow("file without line end") << QByteArray("sin fin") << true;
    }
    void tenVisitsLeaveTheFileAsItWas() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, byTitleBar);
        Fixture f;
        f.app.writeFile(kExpo, bytes);
        QByteArray firstSave;
        // Eleven rounds: the first may add the final line end, and the ten after it must not add
        // or drop a byte. A line end gained on each visit would show up here.
        for (int visit = 0; visit < 11; ++visit) {
            Expo* expo = f.open();
            QVERIFY(expo);
            if (byTitleBar)
                expo->close();
            else
                expo->Command2->click();
            QVERIFY(f.principal.isEnabled());
            // After a title bar close this deletes the old window before the next round, which
            // then builds a new one; after Volver the hidden window is simply used again.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (visit == 0) {
                firstSave = f.app.readFile(kExpo);
                QVERIFY(firstSave.endsWith("\r\n"));
                // A file as the program saves it is not changed even once.
                if (bytes.endsWith("\r\n")) QCOMPARE(firstSave, bytes);
            }
            QCOMPARE(f.app.readFile(kExpo), firstSave);
        }
        QVERIFY(f.tk.messages.isEmpty());
    }

    // Unlike Volver, the title bar deletes the window once the text is saved. The next opening
    // therefore starts from the file and is locked again, although Editar had been clicked before.
    void titleBarCloseSavesAndUnloads() {
        Fixture f;
        QPointer<Expo> expo = f.open();
        expo->Command1->click();
        typeText(expo->Text1, QStringLiteral("Rafaela, 3 de mayo"));
        expo->close();
        QCOMPARE(f.app.readFile(kExpo), QByteArray("Rafaela, 3 de mayo\r\n"));
        QVERIFY(f.principal.isEnabled());
        QCOMPARE(f.principal.openWindow(), nullptr);
        // The deletion is deferred, so the check keeps running the event loop until the pointer
        // turns null.
        QTRY_VERIFY(expo.isNull());  // unloaded

        Expo* again = f.open();
        QVERIFY(again);
        QCOMPARE(again->Text1->text(), QStringLiteral("Rafaela, 3 de mayo"));
        QVERIFY(again->Text1->isLocked());  // built afresh
    }

    void reopeningRightAfterTheTitleBarBuildsAfresh() {
        // The closed notebook is still waiting to be deleted when the menu runs again.
        Fixture f;
        QPointer<Expo> expo = f.open();
        expo->Command1->click();
        expo->close();
        // No event has been processed since close(), so the old object is still alive here. The
        // menu must not take it for a hidden notebook and show a window about to vanish.
        QVERIFY(expo);
        Expo* again = f.open();
        QVERIFY(again);
        QVERIFY(again != expo.data());
        QVERIFY(again->isVisible());
        QVERIFY(again->Text1->isLocked());
        QTRY_VERIFY(expo.isNull());
        // Checked once more after the old window has gone: its deletion must not hide or take
        // along the new one.
        QVERIFY(again->isVisible());
    }

    // The texts are written as they are typed, with \r for Enter; the test turns each into \r\n to
    // get what the box and the file should hold.
    void specialTextsAreStoredUnchanged_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("marker line") << QStringLiteral("antes\r~~\rdespués");
        QTest::newRow("quotes and commas") << QStringLiteral("\"Rex\", 'Lola', «Tango»");
        QTest::newRow("accents and signs") << QStringLiteral("ÁÉÍÓÚÜÑ áéíóúüñ ¿¡ € ºª");
        QTest::newRow("no-break space") << QStringLiteral("1\u00a0kg");
        QTest::newRow("blank lines at the end") << QStringLiteral("fin\r\r");
    }
    void specialTextsAreStoredUnchanged() {
        QFETCH(QString, text);
        QString stored = text;
        stored.replace(u'\r', QStringLiteral("\r\n"));
        Fixture f;
        Expo* expo = f.open();
        expo->Command1->click();
        typeText(expo->Text1, text);
        // No beep means that none of the typed characters was refused.
        QCOMPARE(f.tk.beeps, 0);
        expo->Command2->click();
        // The closing line end comes on top of the typed ones: "fin\r\r" is stored as
        // "fin\r\n\r\n\r\n", and opening takes off just the last.
        QCOMPARE(f.app.readFile(kExpo), cp1252(stored) + "\r\n");
        QCOMPARE(f.open()->Text1->text(), stored);
    }

    // The save is made to fail at its successive stages: opening for writing, writing, and putting
    // the new file in place of the old one.
    void failedSaveKeepsTheTextAndTheWindow_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<qint64>("writeLimit");
        QTest::addColumn<bool>("byTitleBar");
        QTest::newRow("cannot open, volver") << int(Op::OpenWrite) << qint64(-1) << false;
        QTest::newRow("cannot open, title bar") << int(Op::OpenWrite) << qint64(-1) << true;
        QTest::newRow("disk full, volver") << int(Op::Write) << qint64(2) << false;
        QTest::newRow("cannot replace, title bar") << int(Op::Commit) << qint64(-1) << true;
    }
    void failedSaveKeepsTheTextAndTheWindow() {
        QFETCH(int, op);
        QFETCH(qint64, writeLimit);
        QFETCH(bool, byTitleBar);
        Fixture f;
        f.app.writeFile(kExpo, "viejo\r\n");
        QPointer<Expo> expo = f.open();
        expo->Command1->click();
        typeText(expo->Text1, QStringLiteral(" y nuevo"));
        // Read back from the box instead of spelled out, so the test does not depend on where the
        // caret stood when typing began.
        const QString typed = expo->Text1->text();
        {
            // The inner block limits the failure to one attempt to leave. At its end the injector
            // goes before the faults it points to, and the retry further down meets a working
            // disk.
            ScriptedFaults faults;
            faults.failing = {Op(op)};
            faults.writeLimit = writeLimit;
            ScopedFaultInjector scope(&faults);
            if (byTitleBar)
                expo->close();
            else
                expo->Command2->click();
        }
        QCOMPARE(f.tk.messages.size(), 1);
        QCOMPARE(f.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY(
            f.tk.messages[0].text.contains(QStringLiteral("No se pudo guardar en el archivo \"Expo.dat\"")));
        QVERIFY(f.tk.messages[0].text.contains(QStringLiteral("El texto sigue en la ventana")));
        // The old notes must survive whole even when the write broke off part way, so the save may
        // not touch the existing file until the new one is complete.
        QCOMPARE(f.app.readFile(kExpo), QByteArray("viejo\r\n"));
        // Carries out any deletion the attempt may have queued, so that the next check shows the
        // title bar close was really refused.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(expo);
        QVERIFY(expo->isVisible());
        QCOMPARE(expo->Text1->text(), typed);
        QVERIFY(!expo->Text1->isLocked());
        QVERIFY(!f.principal.isEnabled());
        QCOMPARE(f.principal.openWindow(), expo.data());

        // Once the disk is writable again, leaving saves as usual.
        expo->Command2->click();
        QCOMPARE(f.app.readFile(kExpo), cp1252(typed) + "\r\n");
        QVERIFY(f.principal.isEnabled());
        // Still the one message from the failed attempt: the good save adds none.
        QCOMPARE(f.tk.messages.size(), 1);
    }

    // Another program changed "Expo.dat" while the notebook was open and
    // edited: leaving writes nothing and says so once; the window stays,
    // with the user's text first and, under a line that says what follows,
    // the text the file holds now. Leaving again saves what the window shows,
    // both texts unless the user trimmed them.
    void changedByAnotherProgramWhileEdited_data() {
        QTest::addColumn<bool>("byTitleBar");
        QTest::addColumn<QByteArray>("theirs");
        QTest::newRow("volver") << false << QByteArray("Rosario, 5 de junio\r\nBOB: 1\xBA\r\n");
        QTest::newRow("title bar") << true << QByteArray("Rosario, 5 de junio\r\n");
        // Emptying the file is a change like any other. The window then ends with the dividing
        // line and a line end, with nothing below.
        QTest::newRow("emptied") << false << QByteArray();
    }
    void changedByAnotherProgramWhileEdited() {
        QFETCH(bool, byTitleBar);
        QFETCH(QByteArray, theirs);
        Fixture f;
        f.app.writeFile(kExpo, "Palermo\r\n");
        QPointer<Expo> expo = f.open();
        expo->Command1->click();
        typeText(expo->Text1, QStringLiteral("Córdoba: "));
        const QString mine = expo->Text1->text();
        f.app.writeFile(kExpo, theirs);
        // The same way out is taken twice: the first time it is refused, the second time it must
        // save.
        const auto leave = [&] {
            if (byTitleBar)
                expo->close();
            else
                expo->Command2->click();
        };
        leave();
        QCOMPARE(f.tk.messages.size(), 1);
        QCOMPARE(f.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY(f.tk.messages[0].text.contains(QStringLiteral("Otro programa cambió el archivo \"Expo.dat\"")));
        QVERIFY(f.tk.messages[0].text.contains(Expo::otherTextLine()));
        QCOMPARE(f.app.readFile(kExpo), theirs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(expo);
        QVERIFY(expo->isVisible());
        QVERIFY(!f.principal.isEnabled());
        // The other text is added as the notebook would show it, without its final line end:
        // "Rosario, 5 de junio\r\n" contributes only "Rosario, 5 de junio". Saving puts that one
        // line end back.
        const QString both = mine + QStringLiteral("\r\n") + Expo::otherTextLine() + QStringLiteral("\r\n") +
                             notebookTextOf(decodeText(theirs));
        QCOMPARE(expo->Text1->text(), both);
        QVERIFY(!expo->Text1->isLocked());

        // The file has not changed since the refusal, so this time leaving goes through without a
        // second message; otherwise the user could never get out.
        leave();
        QCOMPARE(f.tk.messages.size(), 1);
        QCOMPARE(f.app.readFile(kExpo), cp1252(both) + "\r\n");
        QVERIFY(f.principal.isEnabled());
    }

    // Nothing typed, nothing of the user's to keep: the notebook goes without
    // a word and the other program's text stands; the next opening shows it.
    void changedByAnotherProgramWhileOnlyRead() {
        Fixture f;
        f.app.writeFile(kExpo, "Palermo\r\n");
        Expo* expo = f.open();
        f.app.writeFile(kExpo, "Rosario\r\n");
        // Saving here would put "Palermo" back over the newer "Rosario".
        expo->Command2->click();
        QVERIFY(f.tk.messages.isEmpty());
        QVERIFY(f.principal.isEnabled());
        QCOMPARE(f.app.readFile(kExpo), QByteArray("Rosario\r\n"));
        QCOMPARE(f.open()->Text1->text(), QStringLiteral("Rosario"));
    }

    // The program ended from outside with the notebook open: no one is left
    // to choose, so both texts are saved, the user's first, and the user is told.
    void endOfTheProgramAfterAChangeByAnotherProgramKeepsBoth() {
        Fixture f;
        f.app.writeFile(kExpo, "Palermo\r\n");
        Expo* expo = f.open();
        expo->Command1->click();
        typeText(expo->Text1, QStringLiteral("Córdoba: "));
        const QString mine = expo->Text1->text();
        f.app.writeFile(kExpo, "Rosario\r\n");
        runEventLoopToItsEnd();
        QCOMPARE(f.tk.messages.size(), 1);
        QVERIFY(f.tk.messages[0].text.contains(QStringLiteral("se guardaron los dos textos")));
        // Only one line end follows "Rosario": the one its file had is dropped when the texts are
        // joined, and the save adds one at the very end.
        QCOMPARE(f.app.readFile(kExpo),
                 cp1252(mine + QStringLiteral("\r\n") + Expo::otherTextLine() + QStringLiteral("\r\nRosario\r\n")));
    }

    void readOnlyMediumStillLetsAnUnchangedNotebookGo() {
        Fixture f;
        f.app.writeFile(kExpo, "Palermo\r\n");
        Expo* expo = f.open();
        ScriptedFaults faults;
        // With this fault an attempt to save would end in an error message, as in the failed save
        // test. "Palermo\r\n" already has its line end, so there is nothing to write and the user
        // must be able to leave in silence.
        faults.failing = {Op::OpenWrite};
        ScopedFaultInjector scope(&faults);
        expo->Command2->click();
        QVERIFY(f.tk.messages.isEmpty());
        QVERIFY(f.principal.isEnabled());
        QVERIFY(!expo->isVisible());
    }

    void dataFolderRemovedWhileEditingIsCreatedAgain() {
        Fixture f;
        Expo* expo = f.open();
        expo->Command1->click();
        typeText(expo->Text1, QStringLiteral("nota"));
        // A folder that is gone holds no one else's text, so this does not count as a change by
        // another program and the note is simply written.
        QVERIFY(QDir(f.app.dataFolder()).removeRecursively());
        expo->Command2->click();
        QCOMPARE(f.app.readFile(kExpo), QByteArray("nota\r\n"));
        QVERIFY(f.tk.messages.isEmpty());
    }

    void unreadableFileDoesNotOpen() {
        // Opening empty would overwrite the notes on the way out.
        Fixture f;
        f.app.writeFile(kExpo, "notas valiosas\r\n");
        // Declared after the fixture, the injector is removed before the main window is torn down.
        ScriptedFaults faults;
        faults.failing = {Op::OpenRead};
        ScopedFaultInjector scope(&faults);
        QCOMPARE(f.open(), nullptr);
        QCOMPARE(f.tk.messages.size(), 1);
        QCOMPARE(f.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY(f.tk.messages[0].text.contains(QStringLiteral("No se pudo leer el archivo \"Expo.dat\"")));
        QVERIFY(f.principal.isEnabled());
        QCOMPARE(f.app.readFile(kExpo), QByteArray("notas valiosas\r\n"));
    }

    void endOfTheProgramWhileOpenSavesTheText() {
        Fixture f;
        Expo* expo = f.open();
        expo->Command1->click();
        typeText(expo->Text1, QStringLiteral("nota final"));
        // The main window's close box does nothing while the notebook is open...
        f.principal.close();
        QCOMPARE(f.tk.endings, 0);
        QVERIFY(expo->isVisible());
        // ...but the program can still be ended from outside (the user logs out).
        runEventLoopToItsEnd();
        QCOMPARE(f.app.readFile(kExpo), QByteArray("nota final\r\n"));
        QVERIFY(f.tk.messages.isEmpty());
    }

    // Volver already saved the text, so a hidden notebook has nothing left to keep. Saving it
    // again at the end would wipe out what another program wrote since.
    void endOfTheProgramWithTheNotebookHiddenWritesNothing() {
        Fixture f;
        f.open()->Command2->click();
        f.app.writeFile(kExpo, "escrito por otro\r\n");
        runEventLoopToItsEnd();
        QCOMPARE(f.app.readFile(kExpo), QByteArray("escrito por otro\r\n"));
    }

    // At the end of the program there is no window to go back to, so unlike a failed Volver the
    // typed text cannot be kept; the message has to say that it is lost.
    void endOfTheProgramThatCannotSaveSaysSo() {
        Fixture f;
        f.app.writeFile(kExpo, "viejo\r\n");
        Expo* expo = f.open();
        expo->Command1->click();
        typeText(expo->Text1, QStringLiteral("nuevo "));
        ScriptedFaults faults;
        faults.failing = {Op::Commit};
        ScopedFaultInjector scope(&faults);
        runEventLoopToItsEnd();
        QCOMPARE(f.tk.messages.size(), 1);
        QVERIFY(f.tk.messages[0].text.contains(QStringLiteral("no se pudo guardar se pierde")));
        QCOMPARE(f.app.readFile(kExpo), QByteArray("viejo\r\n"));
    }

    void hiddenNotebookGoesWithTheMainWindow() {
        // Declared outside the block so that it outlives the fixture and can show that the hidden
        // window was destroyed with it.
        QPointer<Expo> expo;
        {
            Fixture f;
            expo = f.open();
            expo->Command2->click();
            QVERIFY(expo);
        }
        QVERIFY(expo.isNull());
    }
};

QTEST_MAIN(TestExpo)
#include "test_expo.moc"
