// The about window (texts, positions, the etched rule and every way back to
// the main window) and the help: the manual opened with the desktop's viewer
// while the main window stays usable.
#include <QDir>
#include <QFile>
#include <QTest>

#include "app/about.h"
#include "app/help.h"
#include "app/principal.h"
#include "shows/expo.h"
#include "tests/support/guitest.h"
#include "tests/support/mainwindow.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

namespace {

// Drives a real main window through its menu actions and key presses, then checks the window that
// comes up or the document path recorded by the scripted toolkit. A test that needs the program
// builds its own Fixture, so messages and opened documents recorded by one test or data row don't
// reach the next. Where a slot has a twin ending in `_data`, QtTest runs the slot once per row of
// the table the twin fills. The help tests set the toolkit's program folder before asking for
// help, because the manual is looked for relative to that folder. The last test opens no window:
// it checks the manual that the build put beside the program.
struct Fixture : testing::MainWindow {
    frmAbout* openAbout() { return open<frmAbout>(principal.acercade); }
};

// Makes the folders first, as opening a QFile for writing does not create them; "share/velmora"
// does not exist until this call. A failed check in here marks the test as failed but returns from
// this helper alone, so the caller goes on.
void writeManual(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html><body>Ayuda</body></html>\n");
}

}  // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this slot once, before the first test, so the GUI set-up is done before a
    // window is built.
    void initTestCase() { testing::initGuiTest(); }

    void opensDisablingTheMainWindow() {
        Fixture f;
        frmAbout* about = f.openAbout();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QVERIFY(!f.principal.isEnabled());
        QCOMPARE(about->windowTitle(), QStringLiteral("Acerca de Velmora"));
        QCOMPARE(about->size(), QSize(396, 237));
        // Equal minimum and maximum sizes are what make the window impossible to resize.
        QCOMPARE(about->minimumSize(), about->maximumSize());
        // A dialog: no task-bar entry, no minimize or maximize button.
        QCOMPARE(about->windowType(), Qt::Dialog);
        QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(about->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(f.tk.messages.isEmpty());
    }

    // Positions and sizes are in twips, 15 to the pixel: lblTitle at 1050, 240 must stand at pixel
    // 70, 16 and be 3885/15 = 259 pixels wide.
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
        // Ties the public member to the object name. A name left out of this map gives a null
        // pointer, which cannot equal the control found above, so a new row in the table needs an
        // entry here too.
        const QMap<QString, QWidget*> members = {
            {"picIcon", about->picIcon},       {"lblTitle", about->lblTitle},
            {"lblVersion", about->lblVersion}, {"lblDescription", about->lblDescription},
            {"Label1", about->Label1},         {"Label2", about->Label2},
            {"Label3", about->Label3},         {"cmdOK", about->cmdOK}};
        QCOMPARE(members.value(name), control);
        // The control's real class picks the property that holds its text; a control that is
        // neither a label nor a push button has no text compared.
        if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), text);
        if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), text);
        const QRect at = control->geometry();
        // The offsets in the table are multiples of 15, so the integer division loses nothing:
        // 1560/15 = 104.
        QCOMPARE(at.topLeft(), QPoint(twips.left() / 15, twips.top() / 15));
        // 267 is 4005/15 and 30 is 450/15. The height is a lower bound because the wrapped text
        // may need more lines with another font.
        if (name == "lblDescription") {
            // Wrapped: as wide as given, and as high as its whole text needs.
            QCOMPARE(at.width(), 267);
            QVERIFY(at.height() >= 30);
        } else if (twips.width() > 0) {
            QCOMPARE(at.size(), QSize(qRound(twips.width() / 15.0), qRound(twips.height() / 15.0)));
        } else {
            // Sized to its text: the whole address is shown.
            QVERIFY(at.width() >= control->fontMetrics().horizontalAdvance(text));
            QCOMPARE(at.size(), control->sizeHint());
        }
    }

    void descriptionWrapsWithinItsBox() {
        Fixture f;
        frmAbout* about = f.openAbout();
        QVERIFY(about->lblDescription->wordWrap());
        QLabel* text = about->lblDescription;
        QVERIFY(text->heightForWidth(text->width()) <= text->height());  // no line cut off
        // The text starts at pixel 64 (960/15) and Label1 at 104 (1560/15), so the grown box may
        // be at most 40 pixels high before it touches the address below it.
        QVERIFY(text->geometry().bottom() < about->Label1->geometry().top());
    }

    void iconAndEtchedRule() {
        Fixture f;
        frmAbout* about = f.openAbout();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        const QImage shot = about->grab().toImage();
        // The rule: grey 128 on row 2445/15 = 163 from x = 6 to 5654/15 = 377; white on the two rows below
        // from x = 7.
        for (int x : {6, 100, 377}) QCOMPARE(shot.pixelColor(x, 163), QColor(128, 128, 128));
        // The white rows start one pixel further right than the grey one, hence 7 here and 6
        // above.
        for (int x : {7, 200, 377}) {
            QCOMPARE(shot.pixelColor(x, 164), QColor(Qt::white));
            QCOMPARE(shot.pixelColor(x, 165), QColor(Qt::white));
        }
        // Just outside the rule: the row above, the row below, and a column past the right end at
        // 377, to show that the lines are no thicker or longer than stated.
        QVERIFY(shot.pixelColor(100, 162) != QColor(128, 128, 128));
        QVERIFY(shot.pixelColor(100, 166) != QColor(Qt::white));
        QVERIFY(shot.pixelColor(379, 163) != QColor(128, 128, 128));

        // The program's icon drawn at 540 × 540 twips: its brown square fills the box.
        const QImage icon = about->picIcon->pixmap().toImage();
        // 540/15 = 36. The pixmap may hold more pixels on a scaled screen, so its size is divided
        // by its device pixel ratio first.
        QCOMPARE(icon.size() / icon.devicePixelRatio(), QSize(36, 36));
        // Samples the middle column a twelfth of the way down, row 3 of 36, near the top edge. It
        // must be opaque, and each colour channel may be off by 2 to allow for rounding when the
        // icon is drawn.
        const QColor edge = icon.pixelColor(icon.width() / 2, icon.height() / 12);
        QCOMPARE(edge.alpha(), 255);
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
        // A QPointer turns null when its window is deleted, which lets the checks below tell a
        // hidden window from an unloaded one. A plain pointer would dangle.
        QPointer<frmAbout> about = f.openAbout();
        QVERIFY(about);
        QVERIFY(QTest::qWaitForWindowExposed(about));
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
        // The main window must be usable as soon as the key or click returns, while the deletion
        // may wait for the event loop. So the first check accepts a hidden window, and QTRY_VERIFY
        // then runs events until the pointer is null.
        QVERIFY(f.principal.isEnabled());
        QCOMPARE(f.principal.openWindow(), nullptr);
        QVERIFY(about.isNull() || !about->isVisible());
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
        QCOMPARE(QApplication::focusWidget(), about->cmdOK);
        QVERIFY(about->cmdOK->isDefault());
        // Return goes to the focused button itself, which is also the default button, so one key
        // press reaches the same action by two routes and must still end in one clean return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(f.principal.isEnabled());
        QTRY_VERIFY(about.isNull());
    }

    // The help.

    void f1OpensTheManualBesideTheProgram() {
        Fixture f;
        QTemporaryDir program;
        f.tk.programFolderPath = program.path();
        const QString manual = program.path() + "/ayuda.html";
        writeManual(manual);
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        QTest::keyClick(&f.principal, Qt::Key_F1);
        // Comparing with a one-item list also proves that the viewer was asked for once.
        QCOMPARE(f.tk.openedDocuments, QStringList{manual});
        QVERIFY(f.principal.isEnabled());
        QCOMPARE(f.principal.openWindow(), nullptr);
        QVERIFY(f.tk.messages.isEmpty());
        QVERIFY(f.tk.started.isEmpty());
        // Each further F1 or "&Ayuda" starts the viewer again.
        QTest::keyClick(&f.principal, Qt::Key_F1);
        f.principal.ayuda->trigger();
        QCOMPARE(f.tk.openedDocuments.size(), 3);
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
        QTemporaryDir prefix;
        // The program folder is "bin" under the prefix, so the shared manual lies in a sibling
        // folder. The expected path has no ".." in it, so the path handed to the viewer must be a
        // cleaned one.
        const QString bin = prefix.path() + "/bin";
        QDir().mkpath(bin);
        if (beside) writeManual(bin + "/ayuda.html");
        if (shared) writeManual(prefix.path() + "/share/velmora/ayuda.html");
        Fixture f;
        f.tk.programFolderPath = bin;
        f.principal.ayuda->trigger();
        QCOMPARE(f.tk.openedDocuments, QStringList{prefix.path() + u'/' + expected});
        QVERIFY(f.tk.messages.isEmpty());
    }

    void missingManualOrViewerIsTold_data() {
        QTest::addColumn<bool>("manualThere");
        QTest::addColumn<bool>("viewerStarts");
        QTest::newRow("no manual") << false << true;
        QTest::newRow("no viewer") << true << false;
    }
    void missingManualOrViewerIsTold() {
        QFETCH(bool, manualThere);
        QFETCH(bool, viewerStarts);
        Fixture f;
        QTemporaryDir program;
        f.tk.programFolderPath = program.path();
        f.tk.startSucceeds = viewerStarts;
        const QString manual = program.path() + "/ayuda.html";
        if (manualThere) writeManual(manual);
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        QTest::keyClick(&f.principal, Qt::Key_F1);
        QCOMPARE(f.tk.messages.size(), 1);
        QCOMPARE(f.tk.messages[0].icon, MessageIcon::Error);
        // The path told is the one beside the program, even when no manual was found anywhere.
        QCOMPARE(f.tk.messages[0].text, QStringLiteral("No se pudo abrir la ayuda.\n") + manual);
        // Without a manual the viewer is not tried; with one, the attempt is recorded although it
        // fails.
        QCOMPARE(f.tk.openedDocuments.size(), manualThere ? 1 : 0);
        QVERIFY(f.principal.isEnabled());
        QCOMPARE(f.tk.endings, 0);
        // The program goes on: the menus still work.
        QVERIFY(f.openAbout());
    }

    void f1DoesNothingWhileAWindowIsOpen_data() {
        QTest::addColumn<bool>("notebook");
        QTest::newRow("about window") << false;
        QTest::newRow("shows notebook") << true;
    }
    void f1DoesNothingWhileAWindowIsOpen() {
        QFETCH(bool, notebook);
        Fixture f;
        QTemporaryDir program;
        f.tk.programFolderPath = program.path();
        // The manual is there, so an empty list of opened documents below cannot be put down to a
        // missing file.
        writeManual(program.path() + "/ayuda.html");
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        if (notebook)
            f.principal.menuexposiciones->trigger();
        else
            f.principal.acercade->trigger();
        QWidget* open = f.principal.openWindow();
        QVERIFY(open);
        // Three routes are tried: the key on the disabled main window, the key on the open window,
        // and the menu action triggered directly.
        QTest::keyClick(&f.principal, Qt::Key_F1);
        QTest::keyClick(open, Qt::Key_F1);
        f.principal.ayuda->trigger();
        QVERIFY(f.tk.openedDocuments.isEmpty());
        QVERIFY(f.tk.messages.isEmpty());
        QVERIFY(!f.principal.isEnabled());
    }

    void manualIsBuiltBesideTheProgram() {
        // VELMORA_PROGRAM_DIR is a string literal set at compile time, so it joins the file name
        // in the next line. That side is cleaned because helpFilePath gives a cleaned path.
        const QString manual = helpFilePath(QStringLiteral(VELMORA_PROGRAM_DIR));
        QCOMPARE(manual, QDir::cleanPath(QStringLiteral(VELMORA_PROGRAM_DIR "/ayuda.html")));
        QFile file(manual);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(manual));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(QStringLiteral("<html lang=\"es\"")));
        QVERIFY(html.contains(QStringLiteral("Exposiciones")));
    }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
