// The pedigree window: its layout, opening for a dog and for a litter, the
// states Viewing, Editing and Printed while editing, saving on Accept, and the
// return to the window that opened it.
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "app/principal.h"
#include "toolkit/pedigreeopener.h"
#include "pedigree/pedigree.h"
#include "store/codec.h"
#include "store/pedigreefile.h"
#include "tests/support/faults.h"
#include "tests/support/guitest.h"
#include "tests/support/pedigreefixture.h"
#include "tests/support/tempfolder.h"
#include "toolkit/fonts.h"
#include "tests/support/scriptedtoolkit.h"
#include "toolkit/textbox.h"

using namespace velmora;
using velmora::testing::cp1252;
using velmora::testing::entryBytes;
using velmora::testing::named;
using velmora::testing::ScriptedFaults;
using velmora::testing::TempAppFolder;
using State = Pedigree::State;

namespace {

// Stands for the dog register or a litter window: a window with an accept
// button and a list, opened from the main window.
class Opener : public Form, public PedigreeOpener {
public:
    // Sizes and places are in twips, as in the windows under test. Both controls are children of
    // this form, so Qt deletes them with it.
    explicit Opener(Toolkit& tk) : Form(tk, QStringLiteral("Opener"), 6000, 4000) {
        accept = new QPushButton(QStringLiteral("&Aceptar"), this);
        place(accept, 120, 120, 1200, 375);
        list = new QListWidget(this);
        place(list, 120, 600, 3000, 2000);
    }
    // Called by the pedigree window when it goes away. The form has to be enabled first, because a
    // control in a disabled window cannot take the focus; then the accept button gets it, or the
    // list if that button is disabled.
    void pedigreeClosed() override {
        ++returns;
        setEnabled(true);
        activateWindow();
        (accept->isEnabled() ? static_cast<QWidget*>(accept) : list)->setFocus();
    }
    QPushButton* accept;
    QListWidget* list;
    // Counted and not just noted, so that a pedigree window handing control back twice is found
    // out.
    int returns = 0;
};

// An entry as appended after an accept with empty boxes: the mark, the key and thirty cells, each
// a count and its text. The count 1 is the length of the dash, and the blanks around it belong to
// an appended entry.
QByteArray allDashes(const QString& key) {
    QByteArray bytes = cp1252("~~\r\n" + key + "\r\n");
    for (int b = 0; b < 30; ++b) bytes += " 1 \r\n-\r\n";
    return bytes;
}

// The main window, an opener on it and a pedigree window, with a fresh data folder.
struct Scene {
    // The members are in order of need: tk takes app's path and the principal takes tk. They are
    // destroyed in reverse, after the destructor's body has disposed of the windows.
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    Principal principal{tk};
    Opener* opener = nullptr;
    // The window deletes itself when it closes, and a QPointer then turns null by itself.
    // returned() waits for exactly that, and the destructor can delete it whether or not it has
    // gone.
    QPointer<Pedigree> pedigree;

    Scene() {
        principal.start();
        opener = new Opener(tk);
        // The opener is opened through the main window, which therefore is disabled before any
        // pedigree appears and must remain so after it closes.
        principal.openFromMain(opener);
        pedigree = new Pedigree(tk);
    }
    ~Scene() {
        // A test that ends with the pedigree still open leaves it here; if it has gone, the
        // pointer is null and the delete does nothing.
        delete pedigree.data();
        principal.returnToMain(opener);
        // Windows waiting to be deleted are deleted now, while the principal, the toolkit and the
        // folder still exist, and not in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void openDog(const QString& name) {
        pedigree->openForDog(opener, name);
        // A QVERIFY in a helper leaves only the helper: the test is marked as failed, but the
        // caller goes on with its next line.
        QVERIFY(QTest::qWaitForWindowExposed(pedigree));
    }
    // The thirty texts, sire's and dam's side in turn for each index. The same order serves to
    // compare two moments of one window.
    QStringList texts() const {
        QStringList all;
        for (int k = 0; k < kCellsPerSide; ++k)
            all << pedigree->padre[k]->text() << pedigree->madre[k]->text();
        return all;
    }
    // The window has gone away and handed control back.
    bool returned() {
        (void)QTest::qWaitFor([&] { return pedigree.isNull(); });
        // True only if the window was really deleted, the opener is enabled and it was told
        // exactly once. The wait runs events and deletes the window, so a test must not use its
        // plain pointer to it afterwards.
        return pedigree.isNull() && opener->isEnabled() && opener->returns == 1;
    }
};

QList<MemoBox*> boxes(Pedigree* p) {
    QList<MemoBox*> all;
    for (int k = 0; k < kCellsPerSide; ++k) all << p->padre[k] << p->madre[k];
    return all;
}

// Asks that the boxes agree: with false it means that every one is open, which is more than the
// opposite of all being locked.
bool allLocked(Pedigree* p, bool locked) {
    for (MemoBox* b : boxes(p))
        if (b->isLocked() != locked) return false;
    return true;
}

}  // namespace

class TestPedigreeWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::initGuiTest(); }

    // ----- layout -----

    void layoutInTwips() {
        Scene s;
        Pedigree* p = s.pedigree;
        // The expected sizes go through the toolkit's own conversion, so the test holds at
        // whatever resolution the screen has.
        QCOMPARE(p->size(), QSize(s.tk.twipsToPixelsX(11295), s.tk.twipsToPixelsY(8775)));
        QCOMPARE(p->minimumSize(), p->maximumSize());
        const QFont heading = uiFont(Face::MsSansSerif, 12, true, true);
        const QList<QLabel*> labels = {p->Label1, p->Label2, p->Label3, p->Label4};
        const QStringList captions = {"I. PADRES", "II. ABUELOS", "III. BISABUELOS", "IV. TATARABUELOS"};
        // The headings are 2760 twips apart, and each box and button begins 120 to the right of
        // its heading: 120 and 240, 2880 and 3000.
        const QList<int> lefts = {120, 2880, 5640, 8400};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(labels[i]->text(), captions[i]);
            QCOMPARE(labels[i]->font(), heading);
            QCOMPARE(labels[i]->pos(), QPoint(s.tk.twipsToPixelsX(lefts[i]), s.tk.twipsToPixelsY(240)));
        }
        QVERIFY(p->Label4->alignment() & Qt::AlignRight);
        QVERIFY(p->Label1->alignment() & Qt::AlignHCenter);

        // left, top, height in twips of some boxes of each column.
        const auto at = [&](QWidget* w, int left, int top, int height) {
            // All boxes and buttons share the width of 2535, so only left, top and height are
            // given.
            return w->geometry() == QRect(s.tk.twipsToPixelsX(left), s.tk.twipsToPixelsY(top),
                                          s.tk.twipsToPixelsX(2535), s.tk.twipsToPixelsY(height));
        };
        // The index runs through the generations: 0 is the parent, 1 and 2 the next column, 3 to 6
        // the third, 7 to 14 the last. The dam's half repeats the sire's 3720 twips lower: 720 and
        // 4440 for index 0, 2130 and 5850 for index 10.
        QVERIFY(at(p->padre[0], 240, 720, 3495));
        QVERIFY(at(p->madre[0], 240, 4440, 3495));
        QVERIFY(at(p->padre[2], 3000, 2520, 1695));
        QVERIFY(at(p->madre[1], 3000, 4440, 1695));
        QVERIFY(at(p->padre[6], 5760, 3480, 735));
        QVERIFY(at(p->madre[4], 5760, 5400, 735));
        QVERIFY(at(p->padre[10], 8520, 2130, 285));
        QVERIFY(at(p->padre[11], 8520, 2565, 285));
        QVERIFY(at(p->madre[14], 8520, 7680, 285));
        QVERIFY(at(p->madre[10], 8520, 5850, 285));
        const QList<QPushButton*> buttons = {p->Command1, p->Command2, p->Command3, p->Command4};
        const QStringList buttonCaptions = {"&Aceptar", "&Modificar", "&Imprimir", "&Volver"};
        const QList<int> buttonLefts = {240, 3000, 5760, 8520};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(buttons[i]->text(), buttonCaptions[i]);
            QVERIFY(at(buttons[i], buttonLefts[i], 8280, 375));
        }
    }

    void cellBoxes() {
        Scene s;
        for (MemoBox* b : boxes(s.pedigree)) {
            QVERIFY(b->isLocked());
            QCOMPARE(b->frameShape(), QFrame::NoFrame);
            QCOMPARE(b->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            // Long lines wrap at the width of the box, so a horizontal bar has no use; the
            // vertical one may appear when the text is too tall, as tallTextScrolls checks.
            QCOMPARE(b->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QVERIFY(b->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
            QCOMPARE(b->palette().color(QPalette::Base), s.pedigree->palette().color(QPalette::Button));
        }
    }

    void tabOrder() {
        Scene s;
        Pedigree* p = s.pedigree;
        // The buttons come first, then the generations from left to right, and within each
        // generation the sire's boxes before the dam's.
        QList<QWidget*> expected = {p->Command1, p->Command2, p->Command3, p->Command4, p->padre[0],
                                    p->madre[0], p->padre[1], p->padre[2], p->madre[1], p->madre[2]};
        for (int k = 3; k <= 6; ++k) expected << p->padre[k];
        for (int k = 3; k <= 6; ++k) expected << p->madre[k];
        for (int k = 7; k <= 14; ++k) expected << p->padre[k];
        for (int k = 7; k <= 14; ++k) expected << p->madre[k];
        QWidget* w = p->Command1;
        for (int i = 1; i < expected.size(); ++i) {
            // Steps along Qt's focus chain past widgets that are not in the list, such as the
            // inner parts of the boxes. It stops at any listed widget, so one that comes too early
            // ends the loop and the comparison names it; reaching Command1 again ends it too, so
            // it cannot run for ever.
            do w = w->nextInFocusChain();
            while (w != expected[i] && !expected.contains(w) && w != p->Command1);
            QCOMPARE(w, expected[i]);
        }
    }

    void gridIsBlue() {
        Scene s;
        s.openDog("REX");
        const QImage image = s.pedigree->grab().toImage();
        const auto pixel = [&](int x, int y) {
            return image.pixelColor(s.tk.twipsToPixelsX(x), s.tk.twipsToPixelsY(y));
        };
        // The points lie in the gaps between boxes or on the outer frame. The sire's box ends at
        // 720 + 3495 = 4215 and the dam's begins at 4440, so 4320 is on the line between them;
        // likewise 2880 lies between 240 + 2535 = 2775 and 3000.
        for (const QPoint& at :
             {QPoint(120, 3000), QPoint(11160, 3000), QPoint(6000, 600), QPoint(2880, 2000),
              QPoint(6000, 4320), QPoint(9000, 7560), QPoint(4000, 6180), QPoint(6000, 8040)})
            QCOMPARE(pixel(at.x(), at.y()), QColor(Qt::blue));
        QVERIFY(pixel(2000, 2000) != QColor(Qt::blue));  // inside the sire's box
    }

    // ----- opening for a dog, caption and key -----

    void dogWithoutEntry() {
        Scene s;
        s.openDog("REX");
        Pedigree* p = s.pedigree;
        QVERIFY(p->isVisible());
        QCOMPARE(p->windowTitle(), "Pedigree - [REX]");
        QCOMPARE(p->key(), "REX");
        QVERIFY(!s.opener->isEnabled());
        QVERIFY(!s.principal.isEnabled());
        QCOMPARE(p->state(), State::Viewing);
        QVERIFY(allLocked(p, true));
        QVERIFY(!p->Command1->isEnabled());
        QVERIFY(p->Command2->isEnabled() && p->Command3->isEnabled() && p->Command4->isEnabled());
        // Asks the window for its own focus child, which is known even if the window is not the
        // active one; QApplication::focusWidget() would need it active.
        QCOMPARE(p->focusWidget(), p->Command2);
        // Without an entry the boxes are blank. The dash appears only when empty boxes are saved,
        // so the two cases can be told apart.
        QCOMPARE(s.texts(), QStringList(30, QString()));
        QVERIFY(s.tk.messages.isEmpty());
        // Return writes nothing.
        p->Command4->click();
        QVERIFY(s.returned());
        QCOMPARE(s.app.readFile("Pedigree.dat"), QByteArray());
        // Control went back one step only: the opener is still open over the main window.
        QVERIFY(!s.principal.isEnabled());
    }

    void dogWithEntry() {
        Scene s;
        PedigreeEntry rex = named("REX", "");
        rex.padre[0] = QStringLiteral("CAMPEÓN\r\nTÍTULO");
        // The dog asked for is the second entry, so the search has to go past the first.
        s.app.writeFile("Pedigree.dat", entryBytes(named("LAIKA", "l")) + entryBytes(rex));
        s.openDog("REX");
        // Compared as a whole, with the line break inside the first cell: it must come out of the
        // box as the same CR and LF that the file has.
        QCOMPARE(s.pedigree->cells(), rex);
        QCOMPARE(s.pedigree->padre[0]->document()->blockCount(), 2);
    }

    void keyComesBackFromTheCaption_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("dog") << "REX";
        // The key has brackets of its own, so the caption ends in three of them. Only the
        // outermost pair belongs to the caption; cutting at the first closing bracket would lose
        // part of the key.
        QTest::newRow("born litter") << "A     [PRIMERA CAMADA]]";
        QTest::newRow("brackets and blanks") << " [X] ";
        QTest::newRow("empty") << "";
    }
    void keyComesBackFromTheCaption() {
        QFETCH(QString, key);
        Scene s;
        s.openDog(key);
        QCOMPARE(s.pedigree->windowTitle(), "Pedigree - [" + key + "]");
        QCOMPARE(s.pedigree->key(), key);
        // An accept with nothing typed is enough to store an entry, so the key is also checked as
        // it is written in the file.
        s.pedigree->Command2->click();
        s.pedigree->Command1->click();
        QCOMPARE(readPedigreeFile(s.app.folder(), key, false).wanted->key, key);
    }

    void missingFolderAtOpeningIsCreated() {
        Scene s;
        // The folder is removed after the main window has started, so it is the opening of the
        // pedigree that has to make it again, without a message.
        QVERIFY(QDir(s.app.dataFolder()).removeRecursively());
        s.openDog("REX");
        QVERIFY(s.app.exists("Pedigree.dat"));
        QCOMPARE(s.texts(), QStringList(30, QString()));
        QVERIFY(s.tk.messages.isEmpty());
    }

    // ----- Modify, Accept, Return -----

    void acceptWithAllBoxesEmptyStoresDashes() {
        Scene s;
        s.openDog("REX");
        Pedigree* p = s.pedigree;
        p->Command2->click();
        QCOMPARE(p->state(), State::Editing);
        QVERIFY(allLocked(p, false));
        QVERIFY(p->Command1->isEnabled());
        QCOMPARE(p->focusWidget(), p->padre[0]);
        // The click saves and closes, but the window is deleted only when events run. The checks
        // up to returned() may therefore still look at its boxes.
        p->Command1->click();
        // The boxes read "-" once saved, and the window returns.
        QCOMPARE(s.texts(), QStringList(30, "-"));
        QVERIFY(allLocked(p, true));
        QVERIFY(!p->Command1->isEnabled());
        QVERIFY(s.returned());
        QCOMPARE(s.app.readFile("Pedigree.dat"), allDashes("REX"));

        // A second window for the same dog reads the file afresh, so the dashes come from what was
        // stored and not from the first window.
        Pedigree again(s.tk);
        again.openForDog(s.opener, "REX");
        for (MemoBox* b : boxes(&again)) QCOMPARE(b->text(), "-");
    }

    void typedTextsAreSaved() {
        Scene s;
        s.openDog(QStringLiteral("ÑANDÚ"));
        Pedigree* p = s.pedigree;
        p->Command2->click();
        QVERIFY(QTest::qWaitForWindowActive(p));
        // The line break is typed as a plain newline and stored as CR and LF, as the comparison
        // below shows.
        testing::typeText(p->padre[0], QStringLiteral("Ñandú\nch. España"));
        testing::typeText(p->madre[14], QStringLiteral("Última"));
        p->Command1->click();
        QVERIFY(s.returned());
        const PedigreeRead read = readPedigreeFile(s.app.folder(), QStringLiteral("ÑANDÚ"), false);
        QCOMPARE(read.wanted->padre[0], QStringLiteral("Ñandú\r\nch. España"));
        QCOMPARE(read.wanted->madre[14], QStringLiteral("Última"));
        QCOMPARE(read.wanted->padre[1], "-");
        // The count covers the break as well: 5 characters, 2 for CR and LF and 10 more make 17.
        // Counted with a single character for the break it would be 16, and the reader would lose
        // its place.
        QVERIFY(s.app.readFile("Pedigree.dat")
                    .contains(cp1252(QStringLiteral(" 17 \r\nÑandú\r\nch. España\r\n"))));
    }

    void acceptReplacesInPlace() {
        Scene s;
        const QByteArray before = entryBytes(named("LAIKA", "l"));
        const QByteArray after = entryBytes(named("TOBI", "t"));
        // REX stands between two others, so a replacement that moved the entry or touched a
        // neighbour would show.
        s.app.writeFile("Pedigree.dat", before + entryBytes(named("REX", "")) + after);
        s.openDog("REX");
        Pedigree* p = s.pedigree;
        p->Command2->click();
        p->padre[3]->setText("NUEVO");
        p->madre[7]->clear();
        p->Command1->click();
        QVERIFY(s.returned());
        PedigreeEntry expected = named("REX", "");
        expected.padre[3] = "NUEVO";
        expected.madre[7] = "-";
        // Replacing an entry writes the whole file again, so the neighbours' counts are bare as
        // well, though their texts and places do not change. An appended entry leaves the earlier
        // bytes alone.
        QCOMPARE(s.app.readFile("Pedigree.dat"), entryBytes(named("LAIKA", "l"), false) +
                                                     entryBytes(expected, false) +
                                                     entryBytes(named("TOBI", "t"), false));

        Pedigree again(s.tk);
        again.openForDog(s.opener, "REX");
        QCOMPARE(again.cells(), expected);
    }

    void changesLeftWithReturnAreDropped_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Volver") << false;
        QTest::newRow("close box") << true;
    }
    void changesLeftWithReturnAreDropped() {
        QFETCH(bool, closeBox);
        Scene s;
        const QByteArray bytes = entryBytes(named("REX", ""));
        s.app.writeFile("Pedigree.dat", bytes);
        s.openDog("REX");
        Pedigree* p = s.pedigree;
        p->Command2->click();
        // The boxes are open and changed at this point; leaving by either way must neither ask nor
        // write, and the file must not even be rewritten in the other form of the counts.
        p->padre[0]->setText("CAMBIADO");
        if (closeBox)
            p->close();
        else
            p->Command4->click();
        QVERIFY(s.returned());
        QCOMPARE(s.app.readFile("Pedigree.dat"), bytes);
        QVERIFY(s.tk.messages.isEmpty());
    }

    void modifyAgainOnlyFocusesTheFirstBox() {
        Scene s;
        s.openDog("REX");
        Pedigree* p = s.pedigree;
        // The check below uses the application's focus widget, which is null as long as no window
        // of the program is active.
        QVERIFY(QTest::qWaitForWindowActive(p));
        p->Command2->click();
        p->madre[9]->setFocus();
        p->madre[9]->setPlainText("X");
        p->Command2->click();
        QCOMPARE(p->state(), State::Editing);
        QCOMPARE(QApplication::focusWidget(), p->padre[0]);
        // The typed text is still there: a second Modify must not fill the boxes from the file
        // again.
        QCOMPARE(p->madre[9]->text(), "X");
    }

    // ----- return to the opener -----

    void focusGoesBackToTheOpener_data() {
        QTest::addColumn<bool>("acceptEnabled");
        QTest::addColumn<bool>("save");
        QTest::newRow("accept button, after Volver") << true << false;
        QTest::newRow("accept button, after Aceptar") << true << true;
        QTest::newRow("list, when the button is disabled") << false << false;
    }
    void focusGoesBackToTheOpener() {
        QFETCH(bool, acceptEnabled);
        QFETCH(bool, save);
        Scene s;
        s.opener->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.opener));
        // Set before the pedigree opens, since the opener chooses between button and list at the
        // moment control comes back.
        s.opener->accept->setEnabled(acceptEnabled);
        s.openDog("REX");
        QVERIFY(QTest::qWaitForWindowActive(s.pedigree));
        if (save) {
            s.pedigree->Command2->click();
            s.pedigree->Command1->click();
        } else {
            s.pedigree->Command4->click();
        }
        QVERIFY(s.returned());
        QVERIFY(QTest::qWaitForWindowActive(s.opener));
        QWidget* expected = acceptEnabled ? static_cast<QWidget*>(s.opener->accept) : s.opener->list;
        // Retried for a while, because the focus follows the activation of the window and may
        // arrive some events later.
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    }

    // ----- printing -----

    void printWhileEditing() {
        Scene s;
        s.openDog("REX");
        Pedigree* p = s.pedigree;
        QStringList lockedWhenPrinted;
        // The function runs in place of the dialog, so it sees the window at that very moment. It
        // only notes what it sees; the comparisons come after the click, where a failure can end
        // the test.
        s.tk.printerChoices.enqueue([&](QPrinter&) {  // the printer dialog, answered with Cancel
            lockedWhenPrinted << (allLocked(p, true) ? "locked" : "open");
            lockedWhenPrinted << p->padre[2]->text();
            return false;
        });
        p->Command2->click();
        p->padre[2]->setText("SIN GUARDAR");
        p->Command3->click();
        QCOMPARE(s.tk.printerDialogs, 1);
        QVERIFY(s.tk.messages.isEmpty());
        // The boxes are locked before the dialog appears, and they hold the unsaved text: printing
        // takes what is on view, not what is stored.
        QCOMPARE(lockedWhenPrinted, (QStringList{"locked", "SIN GUARDAR"}));
        // The state changes even though the dialog was cancelled. Accept stays enabled, so the
        // typed text can still be saved.
        QCOMPARE(p->state(), State::PrintedWhileEditing);
        QVERIFY(allLocked(p, true));
        QVERIFY(p->Command1->isEnabled());
        QCOMPARE(s.app.readFile("Pedigree.dat"), QByteArray());
        // Modify opens the boxes again; Accept saves them as they stand.
        p->Command2->click();
        QCOMPARE(p->state(), State::Editing);
        QVERIFY(allLocked(p, false));
        p->Command3->click();
        // Accept comes straight after a print here, without Modify in between: the locked boxes
        // are saved all the same.
        p->Command1->click();
        QVERIFY(s.returned());
        QCOMPARE(readPedigreeFile(s.app.folder(), "REX", false).wanted->padre[2], "SIN GUARDAR");
    }

    void printWhileViewingKeepsViewing() {
        Scene s;
        s.openDog("REX");
        s.pedigree->Command3->click();
        QCOMPARE(s.tk.printerDialogs, 1);
        // Only a print begun in Editing leads to the printed state. From Viewing it must not, or
        // Accept would become available with nothing modified.
        QCOMPARE(s.pedigree->state(), State::Viewing);
        QVERIFY(!s.pedigree->Command1->isEnabled());
        QVERIFY(allLocked(s.pedigree, true));
    }

    // ----- multi-line cells -----

    void tallTextScrolls() {
        Scene s;
        PedigreeEntry rex = named("REX", "");
        // Index 7 is in the last column, where a box is 285 twips high and holds one line; four
        // lines cannot fit.
        rex.padre[7] = "UNO\r\nDOS\r\nTRES\r\nCUATRO";
        s.app.writeFile("Pedigree.dat", entryBytes(rex));
        s.openDog("REX");
        QCOMPARE(s.pedigree->padre[7]->document()->blockCount(), 4);
        // Retried, because the bar appears only once the text has been laid out.
        QTRY_VERIFY(s.pedigree->padre[7]->verticalScrollBar()->isVisible());
        QVERIFY(!s.pedigree->padre[8]->verticalScrollBar()->isVisible());  // one line fits
        QVERIFY(!s.pedigree->padre[0]->verticalScrollBar()->isVisible());
    }

    // ----- failures -----

    void failedSaveKeepsTheWindowOpen_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("append") << false;
        QTest::newRow("replace") << true;
    }
    void failedSaveKeepsTheWindowOpen() {
        QFETCH(bool, existing);
        Scene s;
        // Both ways of saving are tried: with an empty file the entry would be appended, with REX
        // in it the file would be rewritten.
        const QByteArray bytes = existing ? entryBytes(named("REX", "")) : QByteArray();
        s.app.writeFile("Pedigree.dat", bytes);
        s.openDog("REX");
        Pedigree* p = s.pedigree;
        p->Command2->click();
        p->padre[1]->setText("TECLEADO");
        p->madre[1]->clear();
        ScriptedFaults faults;
        faults.writeLimit = 10;
        {
            // The fault lasts only for this block, so the test's own reading of the file and the
            // second accept work with a sound disk.
            ScopedFaultInjector scope(&faults);
            p->Command1->click();
        }
        QCOMPARE(s.tk.messages.size(), 1);
        QCOMPARE(s.tk.messages[0].text,
                 userMessage(IoResult::failure(IoResult::WriteFailed, "Pedigree.dat")));
        QCOMPARE(s.tk.messages[0].icon, MessageIcon::Error);
        // Lets events run, so that a window wrongly closed by the failed save would really be gone
        // before the next check.
        QTest::qWait(10);
        QVERIFY(!s.pedigree.isNull());
        QVERIFY(p->isVisible());
        QCOMPARE(p->state(), State::Editing);
        QVERIFY(allLocked(p, false));
        QVERIFY(p->Command1->isEnabled());
        QCOMPARE(p->padre[1]->text(), "TECLEADO");
        // Still blank and not a dash: the dashes are put in the boxes only when the save has
        // succeeded.
        QCOMPARE(p->madre[1]->text(), "");
        QVERIFY(!s.opener->isEnabled());
        QCOMPARE(s.opener->returns, 0);
        // Not one byte of the failed attempt remains in the file, neither at its end nor in place
        // of the old entry.
        QCOMPARE(s.app.readFile("Pedigree.dat"), bytes);
        // Once the disk works again the same Accept saves.
        p->Command1->click();
        QVERIFY(s.returned());
        QCOMPARE(readPedigreeFile(s.app.folder(), "REX", false).wanted->padre[1], "TECLEADO");
    }

    // Another program changed "Pedigree.dat" while the window was open: the
    // accept writes nothing and says so once; the window stays in Editing
    // with the typed cells. The window has read the file again, so the next
    // accept stores the cells beside the other program's entry.
    void changedByAnotherProgram_data() {
        QTest::addColumn<bool>("litter");
        QTest::addColumn<bool>("stored");  // whether the pedigree shown has an entry already
        QTest::newRow("dog, replace") << false << true;
        QTest::newRow("dog, append") << false << false;
        QTest::newRow("litter, replace") << true << true;
        QTest::newRow("litter, append") << true << false;
    }
    void changedByAnotherProgram() {
        QFETCH(bool, litter);
        QFETCH(bool, stored);
        Scene s;
        const QString key = litter ? QStringLiteral("A     [PRIMERA]") : QStringLiteral("REX");
        QByteArray before = entryBytes(named("LAIKA", "l"));
        if (stored) before += entryBytes(named(key, "k"));
        s.app.writeFile("Pedigree.dat", before);
        if (litter)
            s.pedigree->openForLitter(s.opener, key, "LAIKA", "TOBI");
        else
            s.openDog(key);
        Pedigree* p = s.pedigree;
        p->Command2->click();
        p->padre[1]->setText("TECLEADO");
        // All thirty texts are noted, not just the typed one: the refused accept reads the file
        // again, and that reading must not reach the boxes.
        const QStringList typed = s.texts();
        const QByteArray theirs = before + entryBytes(named("OTRO", "o"));
        // Written after the window has read the file and before the accept, so the window's
        // reading is out of date when it tries to save.
        s.app.writeFile("Pedigree.dat", theirs);

        p->Command1->click();
        QCOMPARE(s.tk.messages.size(), 1);
        QCOMPARE(s.tk.messages[0].text, userMessage(IoResult::failure(IoResult::ChangedOutside, "Pedigree.dat")));
        QCOMPARE(s.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(s.app.readFile("Pedigree.dat"), theirs);
        QTest::qWait(10);
        QVERIFY(!s.pedigree.isNull());
        QCOMPARE(p->state(), State::Editing);
        QVERIFY(allLocked(p, false));
        QVERIFY(p->Command1->isEnabled());
        QCOMPARE(s.texts(), typed);
        QCOMPARE(s.opener->returns, 0);

        p->Command1->click();
        QVERIFY(s.returned());
        // Still the one message from the refused accept: the second goes through without a word.
        QCOMPARE(s.tk.messages.size(), 1);
        const PedigreeRead read = readPedigreeFile(s.app.folder(), key, true);
        // A replaced entry keeps its place, before the one the other program added; a new one goes
        // to the end, after it.
        QCOMPARE(read.entryNames, stored ? (QStringList{"LAIKA", key, "OTRO"}) : (QStringList{"LAIKA", "OTRO", key}));
        QCOMPARE(read.wanted->padre[1], QStringLiteral("TECLEADO"));
        QCOMPARE(*readPedigreeFile(s.app.folder(), "OTRO", true).wanted, named("OTRO", "o"));
        // Holds for the append alone, since a replacement writes the whole file again with bare
        // counts.
        if (!stored) QVERIFY(s.app.readFile("Pedigree.dat").startsWith(theirs));  // appended after it
    }

    void damagedFileIsShownButNeverSaved() {
        Scene s;
        QByteArray cut = entryBytes(named("TOBI", ""));
        // The entry breaks off inside its cells, and the next one begins where the rest of the
        // cell was expected. The damage lies after REX, so REX can still be read and shown.
        cut = cut.left(cut.indexOf("P6"));
        const QByteArray bytes = entryBytes(named("REX", "r")) + cut + entryBytes(named("ULTIMO", ""));
        s.app.writeFile("Pedigree.dat", bytes);
        s.openDog("REX");
        Pedigree* p = s.pedigree;
        QCOMPARE(p->cells(), named("REX", "r"));  // what was read is shown
        QVERIFY(!p->saveAllowed());
        QCOMPARE(s.tk.messages.size(), 1);
        const QString damaged = userMessage(IoResult::failure(IoResult::Damaged, "Pedigree.dat"));
        // Only the beginning is compared, as the message goes on after the general words.
        QVERIFY(s.tk.messages[0].text.startsWith(damaged));
        QCOMPARE(s.tk.messages[0].icon, MessageIcon::Error);
        // Modify and Accept: refused with the same message, the window stays.
        p->Command2->click();
        p->padre[0]->setText("CAMBIADO");
        p->Command1->click();
        QCOMPARE(s.tk.messages.size(), 2);
        QVERIFY(s.tk.messages[1].text.startsWith(damaged));
        QCOMPARE(p->state(), State::Editing);
        QCOMPARE(p->padre[0]->text(), "CAMBIADO");
        QVERIFY(p->isVisible());
        // The bytes are the same to the end: a rewrite from what could be read would have dropped
        // the damaged entry for good.
        QCOMPARE(s.app.readFile("Pedigree.dat"), bytes);
        p->Command4->click();
        QVERIFY(s.returned());
        QCOMPARE(s.app.readFile("Pedigree.dat"), bytes);
    }

    void damagedFileRefusesANewEntryToo() {
        Scene s;
        // The count of TOBI's first cell is not a number. NUEVO has no entry, so the accept would
        // only append; that is refused just like a replacement.
        const QByteArray bytes = entryBytes(named("REX", "")) + "~~\r\nTOBI\r\n x \r\n";
        s.app.writeFile("Pedigree.dat", bytes);
        s.openDog("NUEVO");
        s.pedigree->Command2->click();
        s.pedigree->Command1->click();
        // One message at the opening and one at the accept.
        QCOMPARE(s.tk.messages.size(), 2);
        QVERIFY(s.pedigree->isVisible());
        QCOMPARE(s.app.readFile("Pedigree.dat"), bytes);
    }

    // ----- opening for a litter -----

    void litterAssembledThenStored() {
        Scene s;
        s.app.writeFile("Pedigree.dat", entryBytes(named("TOBI", "s")) + entryBytes(named("LAIKA", "d")));
        const QString listText = QStringLiteral("A     [PRIMERA]]");
        s.pedigree->openForLitter(s.opener, listText, "TOBI", "laika");
        Pedigree* p = s.pedigree;
        QCOMPARE(p->windowTitle(), "Pedigree - [A     [PRIMERA]]]");
        QCOMPARE(p->key(), listText);
        QVERIFY(!s.opener->isEnabled());
        QCOMPARE(p->state(), State::Viewing);
        QCOMPARE(p->padre[0]->text(), "TOBI");
        QCOMPARE(p->madre[0]->text(), "LAIKA");
        // The sire's own pedigree moves one generation to the right. His cells P0 and M0 become 1
        // and 2; P1, P2, M1 and M2 become 3 to 6, so index 5 is M1; P3 to P6 and M3 to M6 become 7
        // to 14, so index 14 is M6. His last column finds no place.
        QCOMPARE(p->padre[1]->text(), "sP0");
        QCOMPARE(p->padre[5]->text(), "sM1");
        QCOMPARE(p->padre[14]->text(), "sM6");
        QVERIFY(p->madre[1]->text().isEmpty());  // "laika" is not the key "LAIKA"
        p->Command2->click();
        p->madre[1]->setText("ABUELO");
        p->Command1->click();
        QVERIFY(s.returned());

        Pedigree again(s.tk);
        // Other parents are named on purpose: once the litter has an entry of its own, that is
        // shown and nothing is assembled from the parents.
        again.openForLitter(s.opener, listText, "OTRO", "OTRA");
        QCOMPARE(again.padre[0]->text(), "TOBI");
        QCOMPARE(again.madre[1]->text(), "ABUELO");
        QCOMPARE(again.madre[2]->text(), "-");
        // Saving the litter added its own entry at the end and left the parents' entries where
        // they were.
        QCOMPARE(readPedigreeFile(s.app.folder(), listText, true).entryNames, (QStringList{"TOBI", "LAIKA", listText}));
    }

    void damagedFileAtLitterOpening() {
        Scene s;
        QByteArray bytes = entryBytes(named("TOBI", "s"));
        // The last ten bytes are missing, so the final cell is shorter than its count says.
        bytes.chop(10);
        s.app.writeFile("Pedigree.dat", bytes);
        s.pedigree->openForLitter(s.opener, "B     [X]]", "TOBI", "LAIKA");
        QVERIFY(!s.pedigree->saveAllowed());
        QCOMPARE(s.tk.messages.size(), 1);
        QVERIFY(s.tk.messages[0].text.contains(QStringLiteral("\"Pedigree.dat\" está dañado")));
        // Not even the sire's name is filled in: with a damaged file the assembly is left out
        // altogether, where openForDog still shows what it could read.
        QVERIFY(s.pedigree->padre[0]->text().isEmpty());  // nothing assembled
        s.pedigree->Command2->click();
        s.pedigree->Command1->click();
        QVERIFY(s.pedigree->isVisible());
        QCOMPARE(s.app.readFile("Pedigree.dat"), bytes);
    }
};

// Widgets need the QApplication this macro sets up; the moc file follows because the class with
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestPedigreeWindow)
#include "test_pedigreewindow.moc"
