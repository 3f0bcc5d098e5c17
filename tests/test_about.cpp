// The about window (texts, positions, the etched rule and every way back to
// the main window) and the help: the manual in the program's own window, its
// table of contents, links, search and letter size, while the main window
// stays usable.
#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <QWidget>
#include <sys/stat.h>

#include "app/about.h"
#include "app/help.h"
#include "app/helpwindow.h"
#include "app/principal.h"
#include "shows/expo.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/hugepng.h"
#include "tests/support/mainwindow.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

namespace {

// Drives the about window, the main window and the help window with simulated keys, clicks and
// wheel turns, then compares what they show with fixed texts, positions and pixels. A scripted
// toolkit takes the place of the desktop: it says where the program's folder is and records
// messages, opened addresses, opened documents and started programs, so a test can also prove that
// nothing left the program. Tests about the way into the help go through the main window and a
// manual written to a temporary folder; tests about the help itself build that window alone.
// Windows unload themselves through the event loop, so pointers to them are guarded and their end
// is waited for.
struct Fixture : testing::MainWindow {
    frmAbout* openAbout() { return open<frmAbout>(principal.acercade); }
};

// Makes the folders leading to the path, then writes the page up to its terminating zero byte. The
// file is flushed and closed when the function returns, so it can be read straight afterwards. A
// failed open marks the running test as failed but only leaves this helper; the caller goes on.
void writeManual(const QString& path, const char* html = "<html><body>Ayuda</body></html>\n") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(html);
}

// A manual of three sections, long enough to scroll, with links of each kind.
const char* const kSections =
    "<html><body>\n"
    "<h1>Manual</h1>\n"
    "<p><a href=\"#tres\">A la tercera</a> · <a href=\"otra.html\">Otra página</a> ·\n"
    "<a href=\"https://www.velmora.example/\">La página de Velmora</a> ·\n"
    "<a href=\"mailto:soporte@velmora.example\">Escríbanos</a></p>\n"
    "<h2 id=\"uno\">1. Uno</h2><p>Primera sección.</p><p>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.</p>\n"
    "<h3>Uno y medio</h3><p>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.</p>\n"
    "<h2 id=\"dos\">2. Dos</h2><p>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.</p>\n"
    "<h2 id=\"tres\">3. Tres</h2><p>Tercera Sección, la última.</p>\n"
    "<p>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.<br>.</p>\n"
    "</body></html>\n";

// The entries of the table of contents, a section's parts indented.
QStringList contentsOf(QTreeWidget* tree) {
    // The iterator visits a parent before its children, so the list comes out in reading order.
    // Having a parent adds two blanks whatever the depth: "Uno y medio", under "1. Uno", becomes "
    // Uno y medio".
    QStringList entries;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        entries << ((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0);
    return entries;
}

// Whether a picture shows anything (a picture left out is clear).
bool showsSomething(const QImage& image) {
    // One pixel that is not fully clear is enough, and the search stops there. An image without
    // rows gives false, and so does one that is transparent all over; a picture saved without an
    // alpha channel reads as opaque and gives true.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0) return true;
    return false;
}

// Clicks the link to this address in the help window's text.
void clickLink(HelpWindow& help, const QString& href) {
    // Walks the text's blocks and their fragments until one carries exactly this address, written
    // as in the HTML and not resolved. The click goes through the viewport like a user's, so it
    // also tests that the link reacts to the mouse.
    QTextDocument* document = help.Texto->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href) continue;
            QTextCursor cursor(document);
            // The middle of the fragment keeps the click off the link's edges. For "A la tercera",
            // 12 characters long, the cursor stands 6 characters in, with letters of the link on
            // both sides.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            help.Texto->setTextCursor(cursor);
            // Scrolls the link into view first: the cursor's rectangle is in viewport coordinates,
            // and a click outside the viewport would miss the link.
            help.Texto->ensureCursorVisible();
            QTest::mouseClick(help.Texto->viewport(), Qt::LeftButton, {}, help.Texto->cursorRect(cursor).center());
            // Leaving at once matters: the click may have loaded another page into this document,
            // and the block and fragment iterators would then refer to text that is gone.
            return;
        }
    }
    // Ends the whole test run, because a link that is not in the page means the test's own HTML
    // and its address disagree.
    qFatal("no link to %s", qPrintable(href));
}

// The main window, with the program's folder and a manual in it.
struct WithManual : Fixture {
    // Declared before the manual's path, which is built from it. The folder and the manual are put
    // in place after the base class has built the main window but before the help is asked for,
    // which is when they are needed.
    QTemporaryDir program;
    QString manual = program.path() + "/ayuda.html";
    WithManual() {
        tk.programFolderPath = program.path();
        writeManual(manual);
    }
};

// The help window alone, on a manual of three sections, shown.
struct OpenHelp {
    // The order of these members is the order of their lifetimes: the window is built last, on the
    // toolkit, and destroyed first, while the toolkit and the folder with the manual still exist.
    QTemporaryDir program;
    ScriptedToolkit tk;
    HelpWindow help{tk};
    // The default height is kept small so that the three sections do not fit, which the scrolling
    // tests depend on. The second page is written beside the manual because the manual links to it
    // by a relative address. A manual that does not open ends the run, since no test could say
    // anything useful after that.
    explicit OpenHelp(QSize size = QSize(600, 300)) {
        writeManual(program.path() + "/ayuda.html", kSections);
        writeManual(program.path() + "/otra.html", "<html><body><h2>Otra página</h2></body></html>");
        if (!help.openManual(program.path() + "/ayuda.html")) qFatal("the manual did not open");
        help.resize(size);
        help.show();
    }
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row. Each test builds its own windows and
// folders, so none depends on what another left behind.
class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::initGuiTest(); }

    void opensDisablingTheMainWindow() {
        Fixture f;
        frmAbout* about = f.openAbout();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QVERIFY(!f.principal.isEnabled());
        QCOMPARE(about->windowTitle(), QStringLiteral("Acerca de Velmora"));
        QCOMPARE(about->size(), QSize(396, 237));
        // Equal smallest and largest sizes mean that the user cannot resize the window.
        QCOMPARE(about->minimumSize(), about->maximumSize());
        // A dialog: no task-bar entry, no minimize or maximize button.
        QCOMPARE(about->windowType(), Qt::Dialog);
        QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(about->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(f.tk.messages.isEmpty());
    }

    // Positions and sizes are in twips and are divided by 15 to give pixels: cmdOK at 4320, 2880
    // with size 1500 × 345 belongs at 288, 192 with 100 × 23 pixels. The row name is also the
    // control's object name, by which the test looks it up.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("twips");  // a size of 0 × 0: sized to its text
        QTest::newRow("lblTitle") << "lblTitle"
                                  << "Velmora" << QRect(1050, 240, 3885, 240);
        QTest::newRow("lblVersion") << "lblVersion"
                                    << "Versión 1.0" << QRect(1050, 480, 3885, 225);
        QTest::newRow("lblDescription") << "lblDescription"
                                        << "Cualquier error o falla alguna que tenga la aplicación o "
                                           "sugerencia que tenga, le pedimos por "
                                           "favor mandarla a:"
                                        << QRect(1050, 960, 4005, 450);
        QTest::newRow("Label1") << "Label1"
                                << "soporte@velmora.example" << QRect(1080, 1560, 0, 0);
        QTest::newRow("Label2") << "Label2"
                                << "sugerencias@velmora.example" << QRect(1080, 1800, 0, 0);
        QTest::newRow("Label3") << "Label3"
                                << "Desde ya, muchas gracias..." << QRect(1080, 2160, 0, 0);
        QTest::newRow("cmdOK") << "cmdOK"
                               << "Aceptar" << QRect(4320, 2880, 1500, 345);
        QTest::newRow("picIcon") << "picIcon"
                                 << "" << QRect(240, 240, 540, 540);
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, twips);
        Fixture f;
        frmAbout* about = f.openAbout();
        QVERIFY(about);
        QWidget* control = about->findChild<QWidget*>(name);
        QVERIFY(control);
        // Ties each object name to the public member of that name, so that both lead to the same
        // widget. A name missing from this table gives a null pointer, which differs from the
        // control found and fails the comparison.
        const QMap<QString, QWidget*> members = {
            {"picIcon", about->picIcon},       {"lblTitle", about->lblTitle},
            {"lblVersion", about->lblVersion}, {"lblDescription", about->lblDescription},
            {"Label1", about->Label1},         {"Label2", about->Label2},
            {"Label3", about->Label3},         {"cmdOK", about->cmdOK}};
        QCOMPARE(members.value(name), control);
        // The casts choose the check by the control's real class, as labels and buttons share no
        // base class that has a text. A control that is neither has only its geometry checked.
        if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), text);
        if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), text);
        const QRect at = control->geometry();
        QCOMPARE(at.topLeft(), QPoint(twips.left() / 15, twips.top() / 15));
        if (name == "lblDescription") {
            // Wrapped: as wide as given, and as high as its whole text needs.
            QCOMPARE(at.width(), 267);
            // Only a lower limit, 450 / 15 = 30 pixels: the wrapped text's height depends on the
            // font of the computer running the test.
            QVERIFY(at.height() >= 30);
        } else if (twips.width() > 0) {
            QCOMPARE(at.size(), QSize(qRound(twips.width() / 15.0), qRound(twips.height() / 15.0)));
        } else {
            // Sized to its text: the whole address is shown.
            QVERIFY(at.width() >= control->fontMetrics().horizontalAdvance(text));
            // With no size given, the label must be exactly as large as it asks to be, neither cut
            // off nor padded.
            QCOMPARE(at.size(), control->sizeHint());
        }
    }

    void descriptionWrapsWithinItsBox() {
        Fixture f;
        frmAbout* about = f.openAbout();
        QVERIFY(about->lblDescription->wordWrap());
        QLabel* text = about->lblDescription;
        QVERIFY(text->heightForWidth(text->width()) <= text->height());  // no line cut off
        // The description may grow with the font, but its last row must stay above the first
        // address below it.
        QVERIFY(text->geometry().bottom() < about->Label1->geometry().top());
    }

    void iconAndEtchedRule() {
        Fixture f;
        frmAbout* about = f.openAbout();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // Pixels are read from a picture of the whole window, because the rule is checked as
        // painted and not through a widget of its own.
        const QImage shot = about->grab().toImage();
        // The rule: grey 128 on row 2445/15 = 163 from x = 6 to 5654/15 = 377; white on the two rows below
        // from x = 7.
        for (int x : {6, 100, 377}) QCOMPARE(shot.pixelColor(x, 163), QColor(128, 128, 128));
        // The white part starts one pixel further right than the grey, so x = 6 is sampled in the
        // grey row only; both are sampled up to x = 377.
        for (int x : {7, 200, 377}) {
            QCOMPARE(shot.pixelColor(x, 164), QColor(Qt::white));
            QCOMPARE(shot.pixelColor(x, 165), QColor(Qt::white));
        }
        // The neighbours prove the rule's thickness and length: the row above is not grey, the row
        // below is not white, and x = 379 lies past the right end. Without them a wide band of
        // colour would pass too.
        QVERIFY(shot.pixelColor(100, 162) != QColor(128, 128, 128));
        QVERIFY(shot.pixelColor(100, 166) != QColor(Qt::white));
        QVERIFY(shot.pixelColor(379, 163) != QColor(128, 128, 128));

        // The program's icon drawn at 540 × 540 twips: its brown square fills the box.
        const QImage icon = about->picIcon->pixmap().toImage();
        // Dividing by the device pixel ratio gives the size on screen: at a ratio of 2 the picture
        // would hold 72 × 72 pixels and still count as 36 × 36, which is 540 / 15.
        QCOMPARE(icon.size() / icon.devicePixelRatio(), QSize(36, 36));
        // A point in the middle of the width and a twelfth of the way down: for 36 × 36 pixels, x
        // = 18 and y = 3. It must be opaque, which shows that the square reaches close to the top
        // edge of the box.
        const QColor edge = icon.pixelColor(icon.width() / 2, icon.height() / 12);
        QCOMPARE(edge.alpha(), 255);
        // Each colour channel may differ by 2, leaving room for rounding when the icon is drawn at
        // this size.
        QVERIFY(qAbs(edge.red() - 0x7a) <= 2 && qAbs(edge.green() - 0x4a) <= 2 &&
                qAbs(edge.blue() - 0x24) <= 2);
    }

    void everyWayBackReturnsToTheMainWindow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("keypad Enter") << "keypad";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("click Aceptar") << "click";
        QTest::newRow("title bar") << "close";
    }
    void everyWayBackReturnsToTheMainWindow() {
        QFETCH(QString, how);
        Fixture f;
        // A guarded pointer, because the window is deleted when it closes: it turns null then,
        // where a plain pointer would dangle in the checks below.
        QPointer<frmAbout> about = f.openAbout();
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // Enter is sent to the window itself, so it must find the button without help from the
        // focus; the keypad's Enter and Esc are sent to the button, which is where a user's keys
        // would go.
        if (how == "enter")
            QTest::keyClick(about, Qt::Key_Return);
        else if (how == "keypad")
            QTest::keyClick(about->cmdOK, Qt::Key_Enter, Qt::KeypadModifier);
        else if (how == "esc")
            QTest::keyClick(about->cmdOK, Qt::Key_Escape);
        else if (how == "click")
            QTest::mouseClick(about->cmdOK, Qt::LeftButton);
        else
            about->close();
        // The main window must be usable as soon as the key or click has been handled, without
        // waiting. The closed window may still exist at this moment, so being hidden is enough
        // here.
        QVERIFY(f.principal.isEnabled());
        QCOMPARE(f.principal.openWindow(), nullptr);
        QVERIFY(about.isNull() || !about->isVisible());
        // The deletion itself needs the event loop, so this checks repeatedly until the pointer
        // turns null or the time runs out.
        QTRY_VERIFY(about.isNull());  // unloaded

        // Opened again: a fresh window, and the main window is disabled once more.
        frmAbout* again = f.openAbout();
        QVERIFY(again);
        QVERIFY(!f.principal.isEnabled());
    }

    void enterOnTheFocusedButtonReturnsOnce() {
        Fixture f;
        QPointer<frmAbout> about = f.openAbout();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // The button has the focus and is also the window's default, so one Return could be
        // handled on both grounds. The main window must come back and the about window must be
        // unloaded all the same.
        QCOMPARE(QApplication::focusWidget(), about->cmdOK);
        QVERIFY(about->cmdOK->isDefault());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(f.principal.isEnabled());
        QTRY_VERIFY(about.isNull());
    }

    // The help: the manual in the program's own window.

    void f1ShowsTheManualInTheProgramsOwnWindow() {
        WithManual f;
        const QString& manual = f.manual;
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        QTest::keyClick(&f.principal, Qt::Key_F1);
        QPointer<HelpWindow> help = f.principal.helpWindow();
        QVERIFY(help);
        // Active, not merely visible: the help must come to the front and take the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(help));
        QCOMPARE(help->windowTitle(), QStringLiteral("Ayuda de Velmora"));
        QCOMPARE(help->manualUrl(), QUrl::fromLocalFile(manual));
        QVERIFY(help->Texto->toPlainText().contains(QStringLiteral("Ayuda")));
        QCOMPARE(help->windowModality(), Qt::NonModal);
        // No browser, no other program: it works on a computer without them.
        QVERIFY(f.tk.openedDocuments.isEmpty());
        QVERIFY(f.tk.openedAddresses.isEmpty());
        QVERIFY(f.tk.started.isEmpty());
        QVERIFY(f.tk.messages.isEmpty());
        // The main window stays usable.
        QVERIFY(f.principal.isEnabled());
        // The help window does not count as the open window that blocks the main one, so this
        // stays null and another window can be opened beside it.
        QCOMPARE(f.principal.openWindow(), nullptr);
        QVERIFY(f.openAbout());
        f.principal.openWindow()->close();
        QVERIFY(f.principal.isEnabled());
        // Closing the about window while the help is open must not count as the end of the
        // program.
        QCOMPARE(f.tk.endings, 0);
    }

    // A second F1 (or "&Ayuda") brings the open help window forward: no second one.
    void f1AgainBringsTheHelpWindowForward_data() {
        QTest::addColumn<bool>("key");
        QTest::newRow("F1") << true;
        QTest::newRow("menu Ayuda") << false;
    }
    void f1AgainBringsTheHelpWindowForward() {
        QFETCH(bool, key);
        WithManual f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        // Both rows open the help from the menu; they differ only in how it is asked for the
        // second time, once the main window is in front again.
        f.principal.ayuda->trigger();
        QPointer<HelpWindow> help = f.principal.helpWindow();
        QVERIFY(QTest::qWaitForWindowActive(help));
        f.principal.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.principal));
        if (key)
            QTest::keyClick(&f.principal, Qt::Key_F1);
        else
            f.principal.ayuda->trigger();
        // The window system may hand over the activation a little later, so the check is repeated.
        // The same pointer on the next line proves that the window was brought forward and not
        // built anew.
        QTRY_COMPARE(QApplication::activeWindow(), help.data());
        QCOMPARE(f.principal.helpWindow(), help.data());
        // Counts the visible help windows among all of the application's top-level windows, which
        // would also find a second one that the main window does not know of.
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) shown += qobject_cast<HelpWindow*>(w) && w->isVisible();
        QCOMPARE(shown, 1);
        QVERIFY(f.tk.messages.isEmpty());
    }

    void closedHelpWindowIsBuiltAgain() {
        WithManual f;
        f.principal.ayuda->trigger();
        QPointer<HelpWindow> help = f.principal.helpWindow();
        QVERIFY(help);
        help->close();
        // The main window's pointer can only be checked once the closed window is really deleted,
        // and that happens in the event loop.
        QTRY_VERIFY(help.isNull());
        QCOMPARE(f.principal.helpWindow(), nullptr);
        f.principal.ayuda->trigger();
        QVERIFY(f.principal.helpWindow());
        QVERIFY(f.principal.helpWindow()->isVisible());
    }

    void manualOfAnInstalledCopy_data() {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside the program") << true << false << "bin/ayuda.html";
        QTest::newRow("installed") << false << true << "share/velmora/ayuda.html";
        QTest::newRow("both: beside wins") << true << true << "bin/ayuda.html";
    }
    void manualOfAnInstalledCopy() {
        QFETCH(bool, beside);
        QFETCH(bool, shared);
        QFETCH(QString, expected);
        // Laid out like an installation: with the program in prefix/bin, the shared manual is at
        // prefix/share/velmora/ayuda.html. Rows that write both files show that the one beside the
        // program is taken.
        QTemporaryDir prefix;
        const QString bin = prefix.path() + "/bin";
        QDir().mkpath(bin);
        if (beside) writeManual(bin + "/ayuda.html");
        if (shared) writeManual(prefix.path() + "/share/velmora/ayuda.html");
        Fixture f;
        f.tk.programFolderPath = bin;
        f.principal.ayuda->trigger();
        QVERIFY(f.principal.helpWindow());
        QCOMPARE(f.principal.helpWindow()->manualUrl(), QUrl::fromLocalFile(prefix.path() + u'/' + expected));
        QVERIFY(f.tk.messages.isEmpty());
    }

    // A manual that cannot be found or read is told, and the program goes on.
    void missingManualIsTold_data() {
        QTest::addColumn<QString>("manual");
        QTest::newRow("no manual") << "none";
        QTest::newRow("a folder in its place") << "folder";
    }
    void missingManualIsTold() {
        QFETCH(QString, manual);
        Fixture f;
        QTemporaryDir program;
        f.tk.programFolderPath = program.path();
        const QString path = program.path() + "/ayuda.html";
        // Something with the right name exists here, so a test for existence alone would accept
        // it; the help must see that it is not a file it can read.
        if (manual == "folder") QVERIFY(QDir().mkpath(path));
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        QTest::keyClick(&f.principal, Qt::Key_F1);
        QCOMPARE(f.tk.messages.size(), 1);
        QCOMPARE(f.tk.messages[0].icon, MessageIcon::Error);
        // The path named is the one beside the program, written with the system's own separators.
        QCOMPARE(f.tk.messages[0].text, QStringLiteral("No se pudo abrir la ayuda.\n") + QDir::toNativeSeparators(path));
        QCOMPARE(f.principal.helpWindow(), nullptr);
        // The help window must not stay on screen empty after the failure, even one that the main
        // window no longer points to.
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<HelpWindow*>(w) || !w->isVisible());
        QVERIFY(f.principal.isEnabled());
        QCOMPARE(f.tk.endings, 0);
        // The program goes on: the menus still work, and F1 tells it again.
        QVERIFY(f.openAbout());
        f.principal.openWindow()->close();
        QTest::keyClick(&f.principal, Qt::Key_F1);
        // One message per request: the failure is not remembered, so a manual put in place later
        // has its chance.
        QCOMPARE(f.tk.messages.size(), 2);
    }

    void f1DoesNothingWhileAWindowIsOpen_data() {
        QTest::addColumn<bool>("notebook");
        QTest::newRow("about window") << false;
        QTest::newRow("shows notebook") << true;
    }
    void f1DoesNothingWhileAWindowIsOpen() {
        QFETCH(bool, notebook);
        WithManual f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        if (notebook)
            f.principal.menuexposiciones->trigger();
        else
            f.principal.acercade->trigger();
        QWidget* open = f.principal.openWindow();
        QVERIFY(open);
        // Three ways are tried: the key on the disabled main window, the key on the window in
        // front, and the menu action triggered directly. None may open the help, show a message or
        // enable the main window.
        QTest::keyClick(&f.principal, Qt::Key_F1);
        QTest::keyClick(open, Qt::Key_F1);
        f.principal.ayuda->trigger();
        QCOMPARE(f.principal.helpWindow(), nullptr);
        QVERIFY(f.tk.messages.isEmpty());
        QVERIFY(!f.principal.isEnabled());
    }

    // The table of contents: the manual's sections, and the one shown.
    void tableOfContentsShowsEachSection() {
        OpenHelp open;
        HelpWindow& help = open.help;
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        // The manual's main heading is left out, its second-level headings are the entries, and a
        // third-level heading hangs under the one before it.
        QCOMPARE(contentsOf(help.Contenido),
                 (QStringList{"1. Uno", "  Uno y medio", "2. Dos", "3. Tres"}));
        // Index 2 is "3. Tres", because "Uno y medio" is a child of the first entry and does not
        // count at the top level. The long run of lines after this last section lets its heading
        // scroll right up to the top of the text.
        QTreeWidgetItem* tres = help.Contenido->topLevelItem(2);
        QTest::mouseClick(help.Contenido->viewport(), Qt::LeftButton, {},
                          help.Contenido->visualItemRect(tres).center());
        // Its heading at the top of the text.
        QVERIFY(help.Texto->verticalScrollBar()->value() > 0);
        QCOMPARE(help.Texto->cursorForPosition(QPoint(20, 8)).block().text(), QStringLiteral("3. Tres"));
        QCOMPARE(help.sectionShown(), tres);
        // Scrolling marks the section shown; above the first one, none.
        help.showSection(help.Contenido->topLevelItem(1));
        // Five pixels past the heading, the reader is still in "2. Dos", so the entry must stay
        // marked even though the heading is no longer exactly at the top.
        help.Texto->verticalScrollBar()->setValue(help.Texto->verticalScrollBar()->value() + 5);
        QCOMPARE(help.Contenido->currentItem(), help.Contenido->topLevelItem(1));
        // At the very top the main heading and the links are shown, before any section begins, so
        // the contents mark nothing.
        help.Texto->verticalScrollBar()->setValue(0);
        QCOMPARE(help.Contenido->currentItem(), nullptr);
    }

    // Links inside the manual are followed in the help window; "Atrás" goes back.
    void linksInTheManualAreFollowedInPlace() {
        OpenHelp open;
        HelpWindow& help = open.help;
        ScriptedToolkit& tk = open.tk;
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY(!help.atras->isEnabled());
        clickLink(help, "#tres");
        QCOMPARE(help.sectionShown(), help.Contenido->topLevelItem(2));
        QVERIFY(help.atras->isEnabled());
        clickLink(help, "otra.html");
        QCOMPARE(help.Texto->source(), QUrl::fromLocalFile(open.program.path() + "/otra.html"));
        QVERIFY(help.Texto->toPlainText().contains(QStringLiteral("Otra página")));
        // The contents belong to the page shown: they are replaced on following the link and must
        // be back to four entries after returning.
        QCOMPARE(contentsOf(help.Contenido), QStringList{"Otra página"});
        QTest::mouseClick(help.atras, Qt::LeftButton);
        // Going back leads to the place left, which was reached through "#tres", so the section
        // part of the address is dropped before comparing with the manual's own address.
        QCOMPARE(help.Texto->source().adjusted(QUrl::RemoveFragment), help.manualUrl());
        QCOMPARE(contentsOf(help.Contenido).size(), 4);
        QTest::mouseClick(help.inicio, Qt::LeftButton);
        QCOMPARE(help.Texto->verticalScrollBar()->value(), 0);
        QVERIFY(tk.openedAddresses.isEmpty());
        QVERIFY(tk.openedDocuments.isEmpty());
        QVERIFY(tk.messages.isEmpty());
    }

    // A link to a web or e-mail address goes to the system's browser or mail program.
    void addressesGoToTheSystem_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opens");
        QTest::newRow("web page") << "https://www.velmora.example/" << true;
        QTest::newRow("e-mail") << "mailto:soporte@velmora.example" << true;
        QTest::newRow("no browser") << "https://www.velmora.example/" << false;
    }
    void addressesGoToTheSystem() {
        QFETCH(QString, href);
        QFETCH(bool, opens);
        OpenHelp open;
        HelpWindow& help = open.help;
        ScriptedToolkit& tk = open.tk;
        // Decides whether the toolkit reports success when asked to open something. The request is
        // recorded in both cases, so the address is expected in the list even when opening it
        // fails.
        tk.startSucceeds = opens;
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        clickLink(help, href);
        QCOMPARE(tk.openedAddresses, QList<QUrl>{QUrl(href)});
        QCOMPARE(help.Texto->source(), help.manualUrl());  // the manual stays
        if (opens) {
            QVERIFY(tk.messages.isEmpty());
        } else {
            QCOMPARE(tk.messages.size(), 1);
            QCOMPARE(tk.messages[0].text, addressFailureMessage(href));
            QCOMPARE(tk.messages[0].icon, MessageIcon::Error);
        }
    }

    // A manual that is not to be trusted (a hostile one, in a folder of its
    // own beside files that are not its own): its pictures are read only
    // from regular files of its folder, with the program's picture reader;
    // a device, a FIFO, a file outside its folder or a picture too large to
    // draw is left out without stopping or ending the program.
    void hostileManualPicturesAreLeftOut() {
        QTemporaryDir root;
        const QString folder = root.path() + "/manual";
        QVERIFY(QDir().mkpath(folder + "/screenshots"));
        // The same sound picture is saved inside and outside the manual's folder. When the outer
        // one is left out, that can only be because of where it is, not because of what it holds.
        QImage good(30, 20, QImage::Format_RGB32);
        good.fill(Qt::darkGreen);
        QVERIFY(good.save(folder + "/screenshots/bueno.png"));
        QVERIFY(good.save(root.path() + "/fuera.png"));
        QFile huge(folder + "/grande.png");
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write(testing::hugePngFile()) > 0);
        huge.close();
#ifndef Q_OS_WIN  // no FIFOs among Windows' files; its links need rights a user lacks
        // Opening a FIFO for reading waits until something writes to it, and /dev/zero never ends,
        // so a single attempt to read either would hang this test. The second name is a link
        // inside the folder that leads to the device, so looking at the name alone is not enough.
        QVERIFY(::mkfifo(QFile::encodeName(folder + "/tubo.png").constData(), 0600) == 0);
        QVERIFY(QFile::link("/dev/zero", folder + "/enlace.png"));
#endif
        const QStringList sources{"screenshots/bueno.png", "/dev/zero", "enlace.png", "tubo.png", "../fuera.png",
                                  "grande.png", "file:///dev/zero", "data:image/png;base64,iVBORw0KGgo="};
        // The style sheet's address is the endless device too, so the rule is tested for more than
        // pictures: loading the page must not read it.
        QString html = "<html><head><link rel=\"stylesheet\" href=\"/dev/zero\"></head><body><h2>Uno</h2>";
        for (const QString& source : sources) html += QStringLiteral("<p><img src=\"%1\"></p>").arg(source);
        writeManual(folder + "/ayuda.html", qPrintable(html + "</body></html>"));

        ScriptedToolkit tk;
        HelpWindow help(tk);
        QVERIFY(help.openManual(folder + "/ayuda.html"));
        help.resize(600, 400);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QTest::qWait(200);  // the pictures drawn again, smoothly
        QStringList shown;
        const QTextDocument* document = help.Texto->document();
        for (const QString& source : sources) {
            // Asks the document for each picture by the address written in the page. One left out
            // may be missing, or be replaced by a clear image; both count as not shown.
            const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(source));
            if (resource.canConvert<QImage>() && showsSomething(resource.value<QImage>())) shown << source;
        }
        // Comparing the whole list checks both sides at once: the good picture is shown and no
        // other is.
        QCOMPARE(shown, QStringList{"screenshots/bueno.png"});
        QVERIFY(tk.messages.isEmpty());
        QVERIFY(help.Texto->toPlainText().contains("Uno"));
    }

    // The program runs in its own folder, which is the manual's: a picture
    // the help window leaves out is not read by anything else in its place,
    // from the current folder or by its absolute path (a FIFO there would
    // stop the program for ever; a picture outside the manual's folder
    // would be shown).
    void leftOutPicturesAreReadByNothingElse() {
        QTemporaryDir root;
        const QString folder = root.path() + "/manual";
        QVERIFY(QDir().mkpath(folder));
        QImage outside(40, 30, QImage::Format_RGB32);
        outside.fill(Qt::red);
        QVERIFY(outside.save(root.path() + "/fuera.png"));
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray redPng;
        QBuffer buffer(&redPng);
        // The picture is encoded in memory because the FIFO takes its content as bytes. Everything
        // the page might wrongly load is red, so any leak shows as red in the window.
        QVERIFY(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
        testing::GuardedFifo fifo(folder + "/tubo.png", redPng);
        const QString html = QStringLiteral(
                                 "<html><body><h2>Uno</h2><p><img src=\"tubo.png\"></p><p><img src=\"../fuera.png\"></p>"
                                 "<p><img src=\"%1\"></p></body></html>")
                                 .arg(root.path() + "/fuera.png");
        writeManual(folder + "/ayuda.html", qPrintable(html));
        const QString before = QDir::currentPath();
        // Makes the relative name "tubo.png" valid from the current folder as well, so that a
        // second attempt to find the picture there would reach the FIFO.
        QVERIFY(QDir::setCurrent(folder));
        {
            // The window lives in a block of its own, so it is gone before the current folder is
            // changed back and while the FIFO still exists.
            ScriptedToolkit tk;
            HelpWindow help(tk);
            QVERIFY(help.openManual(folder + "/ayuda.html"));
            help.resize(600, 400);
            help.show();
            QVERIFY(QTest::qWaitForWindowExposed(&help));
            QTest::qWait(200);
            QVERIFY(!fifo.fired());
            // Looks at the pixels really drawn, since a picture could reach the screen without
            // passing through the help window's own reader. Plain text on the page has no pure
            // red, so the count must be zero.
            const QImage drawn = help.Texto->viewport()->grab().toImage();
            int redPixels = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) redPixels += drawn.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
            QCOMPARE(redPixels, 0);
            QVERIFY(help.Texto->toPlainText().contains("Uno"));
        }
        // The current folder belongs to the whole process: later tests must not inherit it, and
        // the temporary folder should not be in use when it is removed.
        QVERIFY(QDir::setCurrent(before));
    }

    // What is typed in the search, and the manual's headings, are words:
    // the search's answer and the contents' tips show them as written, and
    // nothing is read for an <img> in them (a FIFO would stop the program).
    void searchedAndHeadingTextsAreWords() {
        QTemporaryDir root;
        testing::GuardedFifo fifo(root.filePath("tubo.png"), QByteArray("x"));
        // A complete image tag naming the FIFO. In the page it is escaped, so the heading's text
        // contains the tag as visible characters and the page itself asks for no picture.
        const QString picture = QStringLiteral("<img src=\"%1\">").arg(root.filePath("tubo.png"));
        const QString folder = root.path() + "/manual";
        writeManual(folder + "/ayuda.html",
                    qPrintable(QStringLiteral("<html><body><h2>%1 Uno</h2><p>Texto.</p></body></html>")
                                   .arg(picture.toHtmlEscaped())));
        ScriptedToolkit tk;
        HelpWindow help(tk);
        QVERIFY(help.openManual(folder + "/ayuda.html"));
        help.resize(600, 300);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY(!help.find(picture + " Dos"));
        (void)help.grab();  // laid out and drawn
        // The accessible name is what a screen reader would be told. If the typed tag were taken
        // as markup, its characters would be missing from this text.
        QCOMPARE(QAccessible::queryAccessibleInterface(help.resultado)->text(QAccessible::Name),
                 QStringLiteral("No se encontró «%1 Dos».").arg(picture));
        // Takes the last entry; with no entries the index is -1, the item is null and the next
        // check fails cleanly.
        QTreeWidgetItem* heading = help.Contenido->topLevelItem(help.Contenido->topLevelItemCount() - 1);
        QVERIFY(heading);
        QCOMPARE(heading->text(0), picture + " Uno");
        QTextDocument tip;
        // Follows the rule tool tips use: text that looks like rich text is laid out as HTML,
        // other text is shown as it is. Either way the words that come out must equal the heading,
        // so the tip's markup characters have to be escaped if it is HTML.
        if (Qt::mightBeRichText(heading->toolTip(0))) tip.setHtml(heading->toolTip(0));
        else tip.setPlainText(heading->toolTip(0));
        QCOMPARE(tip.toPlainText(), picture + " Uno");
        QVERIFY(!fifo.fired());
    }

    // Which files of the manual the help window reads, and where each link leads.
    void manualLinksAndFiles_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<int>("kind");  // ManualLink
        QTest::newRow("a page of the manual") << "otra.html" << int(ManualLink::Page);
        QTest::newRow("a page in a folder of the manual") << "capitulos/uno.htm" << int(ManualLink::Page);
        QTest::newRow("a section of the manual") << "#tres" << int(ManualLink::Page);
        QTest::newRow("a web page") << "https://www.velmora.example/" << int(ManualLink::Address);
        QTest::newRow("a web page, plain") << "http://www.velmora.example/" << int(ManualLink::Address);
        QTest::newRow("an e-mail address") << "mailto:soporte@velmora.example" << int(ManualLink::Address);
        QTest::newRow("a file of the system") << "file:///etc/passwd" << int(ManualLink::Refused);
        QTest::newRow("a page outside the manual's folder") << "../fuera.html" << int(ManualLink::Refused);
#ifndef Q_OS_WIN  // a symbolic link, which Windows lets no ordinary user make
        QTest::newRow("a link out of the folder") << "enlace.html" << int(ManualLink::Refused);
#endif
        QTest::newRow("a device") << "/dev/zero" << int(ManualLink::Refused);
        QTest::newRow("a picture of the manual") << "foto.png" << int(ManualLink::Refused);
        QTest::newRow("a page that is not there") << "falta.html" << int(ManualLink::Refused);
        QTest::newRow("another scheme") << "ftp://www.velmora.example/" << int(ManualLink::Refused);
        QTest::newRow("a script") << "javascript:alert(1)" << int(ManualLink::Refused);
    }
    void manualLinksAndFiles() {
        QFETCH(QString, href);
        QFETCH(int, kind);
        QTemporaryDir root;
        const QString folder = root.path() + "/manual";
        QVERIFY(QDir().mkpath(folder + "/capitulos"));
        writeManual(folder + "/ayuda.html", kSections);
        writeManual(folder + "/otra.html", "<html><body><h2>Otra página</h2></body></html>");
        writeManual(folder + "/capitulos/uno.htm", "<html><body><h2>Uno</h2></body></html>");
        writeManual(folder + "/foto.png", "PNG");
        writeManual(root.path() + "/fuera.html", "<html><body><h2>Fuera</h2></body></html>");
        QVERIFY(QFile::link(root.path() + "/fuera.html", folder + "/enlace.html"));
        const QUrl manual = QUrl::fromLocalFile(folder + "/ayuda.html");
        // The kind is judged on the resolved address: "../fuera.html" becomes a path beside the
        // manual's folder, and "#tres" becomes the manual's own address with a section.
        const QUrl target = manual.resolved(QUrl(href));
        QCOMPARE(int(manualLinkKind(folder, target)), kind);

        // Clicked in the help window: shown there, handed to the desktop, or told.
        OpenHelp open;
        HelpWindow& help = open.help;
        // Replaces the manual that the helper opened with the one in this test's folder, so that
        // the files prepared above are the ones around it.
        QVERIFY(help.openManual(folder + "/ayuda.html"));
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        const QString before = help.Texto->toPlainText();
        // Sends the text's signal directly, because most of these addresses are not links in the
        // page and could not be clicked.
        QMetaObject::invokeMethod(help.Texto, "anchorClicked", Q_ARG(QUrl, QUrl(href)));
        if (kind == int(ManualLink::Page)) {
            // Only the page is compared, without the section. For "#tres" that is the manual
            // itself, so the same check serves for a jump within the page.
            QCOMPARE(help.Texto->source().adjusted(QUrl::RemoveFragment), target.adjusted(QUrl::RemoveFragment));
            QVERIFY(open.tk.messages.isEmpty());
        } else if (kind == int(ManualLink::Address)) {
            QCOMPARE(open.tk.openedAddresses, QList<QUrl>{target});
            QVERIFY(open.tk.messages.isEmpty());
        } else {
            QCOMPARE(open.tk.messages.size(), 1);
            QCOMPARE(open.tk.messages[0].text, refusedLinkMessage(target));
            QVERIFY(open.tk.messages[0].text.startsWith(QStringLiteral("Este enlace del manual no se abre: «")));
            // A refused link must leave both the address and the text as they were: the page may
            // not be emptied or reloaded on the way to the message.
            QCOMPARE(help.Texto->source(), manual);
            QCOMPARE(help.Texto->toPlainText(), before);
        }
        if (kind != int(ManualLink::Address)) QVERIFY(open.tk.openedAddresses.isEmpty());
        QVERIFY(open.tk.openedDocuments.isEmpty());
    }

    void searchPatternLeavesCapitalsAndAccentsAside_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("no accent typed") << "exposicion" << "Una Exposición de otoño" << true;
        QTest::newRow("accent typed, none written") << "PEDIGRÍ" << "el pedigri" << true;
        QTest::newRow("diaeresis") << "pinguino" << "PINGÜINO" << true;
        QTest::newRow("ñ is a letter of its own") << "año" << "el ano" << false;
        QTest::newRow("ñ in capitals") << "PEÑA" << "criadero peña" << true;
        QTest::newRow("blanks") << "copia  de\tseguridad" << "copia de\nseguridad" << true;
        QTest::newRow("signs taken as they are") << "(.zip)" << "copia (.zip)" << true;
        QTest::newRow("a sign is no pattern") << "a.c" << "abc" << false;
        QTest::newRow("other words") << "gato" << "perro" << false;
    }
    void searchPatternLeavesCapitalsAndAccentsAside() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, found);
        // The pattern carries all the leniency, so it is matched here without further options.
        // Accents may be missing on either side ("exposicion" finds "Exposición", "PEDIGRÍ" finds
        // "pedigri"), any run of blanks matches a line break, and ñ stays apart from n.
        const QRegularExpression pattern = searchPattern(typed);
        QVERIFY(pattern.isValid());
        QCOMPARE(pattern.match(text).hasMatch(), found);
        // Blanks alone give an invalid pattern, not one that matches everywhere, so a caller can
        // tell that there is nothing to search for.
        QVERIFY(!searchPattern(QStringLiteral("  ")).isValid());
    }

    // HTML 5 elements the help window's text does not know become ones it knows.
    void manualIsAdaptedToTheHelpWindow_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        QTest::newRow("figure") << "<figure><img src=\"a.png\"></figure>"
                                << "<div align=\"center\"><img src=\"a.png\"></div>";
        QTest::newRow("figure with attributes, in capitals") << "<FIGURE id=\"f\">x</Figure >"
                                                             << "<div align=\"center\" id=\"f\">x</div>";
        QTest::newRow("caption") << "<figcaption>Pie</figcaption>"
                                 << "<p align=\"center\" style=\"color: #555555; font-size: small;\">Pie</p>";
        QTest::newRow("nav") << "<nav><h2>Contenido</h2></nav>" << "<div><h2>Contenido</h2></div>";
        QTest::newRow("table") << "<table><tr><td>a</td></tr></table>"
                               << "<table width=\"95%\"><tr><td>a</td></tr></table>";
        QTest::newRow("table with its own width") << "<table border=\"1\" width=\"50%\">"
                                                  << "<table border=\"1\" width=\"50%\">";
        QTest::newRow("page margins") << "<style>body { margin: 2em auto; }</style>"
                                      << "<style>body { margin: 2em auto; }body { margin: 0; padding: 0; }\n</style>";
        QTest::newRow("other elements as they are") << "<p>figurita <b>tabla</b> <tablet></p>"
                                                    << "<p>figurita <b>tabla</b> <tablet></p>";
    }
    // A rewriting of the page's text, compared character by character. Attributes are kept behind
    // the new ones, closing tags may have capitals or a blank, and a table's own width wins over
    // the 95%. The body rule is added at the end of the style sheet because the later of two equal
    // rules applies. Names that merely begin alike, such as "tablet", stay untouched.
    void manualIsAdaptedToTheHelpWindow() {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        QCOMPARE(manualForHelpWindow(html), shown);
    }

    // Ctrl+F: the search bar; Enter goes on to the next place, round the end;
    // Esc closes the bar and leaves the place found selected.
    void ctrlFSearchesTheManual() {
        OpenHelp open;
        HelpWindow& help = open.help;
        QVERIFY(QTest::qWaitForWindowActive(&help));
        QVERIFY(!help.barraBuscar->isVisible());
        QTest::keyClick(help.Texto, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(help.barraBuscar->isVisible());
        QCOMPARE(QApplication::focusWidget(), help.Buscar);
        QTest::keyClicks(help.Buscar, QStringLiteral("SECCION"));
        // Both helpers read the cursor anew at each call, so they follow the search as it moves.
        const auto selected = [&] { return help.Texto->textCursor().selectedText(); };
        const auto at = [&] { return help.Texto->textCursor().selectionStart(); };
        // Found while typing, before any Enter. The selection shows the manual's own spelling,
        // "sección", not the capitals typed without an accent.
        QCOMPARE(selected(), QStringLiteral("sección"));
        const int first = at();
        // The page holds the word twice, in the first section and, with a capital, in the last.
        // That is why the second Enter below already comes round to the first place.
        QTest::keyClick(help.Buscar, Qt::Key_Return);
        QCOMPARE(selected(), QStringLiteral("Sección"));
        QVERIFY(at() > first);
        QTest::keyClick(help.Buscar, Qt::Key_Return);  // round the end, to the first again
        QCOMPARE(at(), first);
        QCOMPARE(help.resultado->text(), QStringLiteral("Se siguió desde el comienzo del manual."));
        // From the first place, going back passes the beginning and arrives at the last one, so
        // the position is again beyond the first.
        QTest::keyClick(help.Buscar, Qt::Key_F3, Qt::ShiftModifier);  // back: the last one
        QVERIFY(at() > first);
        QTest::keyClick(help.Buscar, Qt::Key_Escape);
        QVERIFY(!help.barraBuscar->isVisible());
        QCOMPARE(QApplication::focusWidget(), help.Texto);
        QCOMPARE(selected(), QStringLiteral("Sección"));

        QVERIFY(!help.find(QStringLiteral("nada de esto")));
        QCOMPARE(help.resultado->text(), QStringLiteral("No se encontró «nada de esto»."));
        // A search without result also clears the selection, so an earlier find is not mistaken
        // for the answer.
        QVERIFY(!help.Texto->textCursor().hasSelection());
    }

    // Ctrl++ / Ctrl+= / Ctrl+- / Ctrl with the wheel change the letters'
    // size, within limits; Ctrl+0 puts it back.
    void zoomChangesTheLetters() {
        OpenHelp open;
        HelpWindow& help = open.help;
        QVERIFY(QTest::qWaitForWindowActive(&help));
        const qreal normal = help.Texto->font().pointSizeF();
        QTest::keyClick(help.Texto, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(help.zoomSteps(), 1);
        QTest::keyClick(help.Texto, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(help.zoomSteps(), 2);
        QVERIFY(help.Texto->font().pointSizeF() > normal);
        // An angle of 120 is one notch of an ordinary wheel, so this must count as exactly one
        // step, from 2 to 3.
        QWheelEvent up(QPointF(50, 50), help.Texto->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(help.Texto->viewport(), &up);
        QCOMPARE(help.zoomSteps(), 3);
        QTest::keyClick(help.Texto, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(help.zoomSteps(), 2);
        // The keypad's plus and minus arrive with an extra modifier, which must not keep the
        // shortcuts from working.
        QTest::keyClick(help.Texto, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(help.zoomSteps(), 3);
        QTest::keyClick(help.Texto, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(help.zoomSteps(), 2);
        QTest::keyClick(help.Texto, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(help.zoomSteps(), 0);
        // Compared with the size read at the start: after steps up and down, going back to zero
        // must give the original size exactly, with no remainder left over.
        QCOMPARE(help.Texto->font().pointSizeF(), normal);
        // Forty presses go beyond the lower limit, so the count must stop there instead of running
        // on. Forty steps up from that point must then reach the upper limit, so the whole range
        // may not be wider than forty steps.
        for (int i = 0; i < 40; ++i) QTest::keyClick(help.Texto, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(help.zoomSteps(), HelpWindow::kSmallest);
        QVERIFY(!help.achicar->isEnabled());
        QVERIFY(help.Texto->font().pointSizeF() >= 6);
        for (int i = 0; i < 40; ++i) help.zoom(1);
        QCOMPARE(help.zoomSteps(), HelpWindow::kLargest);
        QVERIFY(!help.agrandar->isEnabled());
    }

    // The manual as built beside the program, in the help window: every
    // section listed, every picture found and as wide as the text at most.
    void manualIsBuiltBesideTheProgram() {
        // The folder comes from the build, so this test needs the manual to have been put there
        // beforehand; a missing file is reported with its path.
        const QString manual = helpFilePath(QStringLiteral(VELMORA_PROGRAM_DIR));
        QCOMPARE(manual, QDir::cleanPath(QStringLiteral(VELMORA_PROGRAM_DIR "/ayuda.html")));
        QFile file(manual);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(manual));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(QStringLiteral("<html lang=\"es\"")));
        QVERIFY(html.contains(QStringLiteral("Exposiciones")));

        ScriptedToolkit tk;
        HelpWindow help(tk);
        QVERIFY(help.openManual(manual));
        help.resize(900, 650);
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        const QStringList contents = contentsOf(help.Contenido);
        QVERIFY(contents.contains(QStringLiteral("1. Cómo empezar")));
        QVERIFY2(contents.contains(QStringLiteral("24. La ayuda")), qPrintable(contents.join(u'|')));
        // Each heading stands alone: no picture or caption ran into it.
        for (const QString& entry : contents)
            QVERIFY2(!entry.contains(QChar::ObjectReplacementCharacter) && entry.size() < 80, qPrintable(entry));
        int pictures = 0;
        const QTextDocument* document = help.Texto->document();
        const qreal room = help.Texto->viewport()->width();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // Only a picture's fragment gives a valid image format; ordinary text is passed
                // over.
                const QTextImageFormat picture = it.fragment().charFormat().toImageFormat();
                if (!picture.isValid()) continue;
                ++pictures;
                // Picture names are relative to the manual, so they are resolved against its
                // address to find the file on disk.
                const QString file = help.manualUrl().resolved(QUrl(picture.name())).toLocalFile();
                QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
                // The width must be set and fit the text area. A width of zero would mean that the
                // window had not sized this picture.
                QVERIFY2(picture.width() > 0 && picture.width() <= room, qPrintable(picture.name()));
            }
        }
        // Without a least number, the loop above would pass just as well on a manual in which no
        // picture was found.
        QVERIFY(pictures >= 13);
        // Nothing wider than the window: no sideways scrolling.
        QVERIFY2(help.Texto->document()->idealWidth() <= help.Texto->viewport()->width(),
                 qPrintable(QString::number(help.Texto->document()->idealWidth())));
        QVERIFY(!help.Texto->horizontalScrollBar()->isVisible());
    }
};

// Supplies the main function, with the application object that widgets need. The generated file
// included after it is required because the test class, with its Q_OBJECT, is declared in a source
// file and not in a header.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
