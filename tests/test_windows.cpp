// Windows owned by the window that opened them: every window the program opens
// is transient for its opener, as a kind of window the window system keeps
// above its owner; and bringing forward a window that waits on another (a
// click on the disabled main window, Alt+Tab to the register while its
// pedigree is open) hands the keyboard to the window in front.
#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QTabBar>
#include <QAction>
#include <QDialog>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/helpwindow.h"
#include "app/principal.h"
#include "dogs/foto.h"
#include "dogs/imagebox.h"
#include "dogs/perros.h"
#include "litters/litterwindow.h"
#include "pedigree/pedigree.h"
#include "tests/support/guitest.h"
#include "tests/support/litterrecords.h"
#include "tests/support/mainwindow.h"
#include "tests/support/tempfolder.h"
#include "toolkit/ownership.h"
#include "toolkit/pedigreeopener.h"
#include "toolkit/qttoolkit.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QByteArray kRex = cp1252(QStringLiteral(
    "~~\r\nREX\r\nTrue\r\nT1\r\n07/03/83\r\nANA\r\nLUIS\r\nCALLE 5\r\n 2 \r\nNO\r\n 2 \r\nNO\r\n 2 \r\nOK\r\n 2 \r\nNO\r\n-\r\n"));

// A dog and a litter of each kind.
void writeKennel(const TempAppFolder& app) {
    app.writeFile("Perros.dat", kRex);
    app.writeFile("Criasplanificadas.dat", plan("REX", "LAIKA", "PRIMERA"));
    app.writeFile("Criasnacidas.dat", litter("A", "PRIMERA"));
}

// Whether the window system keeps this kind of window above its owner: on X11
// only dialogs and tool windows (and popups) get WM_TRANSIENT_FOR.
bool keptAboveItsOwner(const QWidget* window) {
    const Qt::WindowType type = window->windowHandle() ? window->windowHandle()->type() : window->windowType();
    return type == Qt::Dialog || type == Qt::Tool;
}

QAction* menuEntry(Principal& p, const QString& name) {
    const QMap<QString, QAction*> entries = {{"menuperros", p.menuperros},       {"menuexposiciones", p.menuexposiciones},
                                             {"planificadas", p.planificadas},   {"nacidas", p.nacidas},
                                             {"consanguinidad", p.consanguinidad}, {"acercade", p.acercade},
                                             {"criadero", p.criadero},           {"certificado", p.certificado},
                                             {"celos", p.celos},                 {"agenda", p.agenda},
                                             {"cachorros", p.cachorros},
                                             {"corregirnombre", p.corregirnombre}, {"importarpedigries", p.importarpedigries},
                                             {"saludypruebas", p.saludypruebas}};
    return entries.value(name);
}

// Opens the window of the menu entry and, for the register and the litter
// windows, the pedigree of their first record. Returns the pedigree window.
Pedigree* openPedigree(MainWindow& f, const QString& menu) {
    menuEntry(f.principal, menu)->trigger();
    Form* window = f.principal.openWindow();
    if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
    QListWidget* list = window->findChild<QListWidget*>(QStringLiteral("List1"));
    QPushButton* pedigree = window->findChild<QPushButton*>(QStringLiteral("Command3"));
    if (!list || !pedigree || list->count() == 0) return nullptr;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::mouseClick(pedigree, Qt::LeftButton);
    return shownPedigree();
}

void writeManual(const QString& folder) {
    QFile file(folder + "/ayuda.html");
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the manual");
    file.write("<html><body><h2>Uno</h2><p>Ayuda</p></body></html>\n");
}

// The heading the help window shows at the top of its text, and the one that
// bears the id in the manual.
QString headingAtTop(HelpWindow* help) { return help->Texto->cursorForPosition(QPoint(20, 8)).block().text(); }
QString headingWithId(HelpWindow* help, const QString& id) {
    const QTextDocument* document = help->Texto->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(id)) return block.text();
    return {};
}

}  // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void windowsOfTheMenusAreOwnedByTheMainWindow_data() {
        QTest::addColumn<QString>("menu");
        QTest::newRow("register") << "menuperros";
        QTest::newRow("notebook") << "menuexposiciones";
        QTest::newRow("planned litters") << "planificadas";
        QTest::newRow("born litters") << "nacidas";
        QTest::newRow("inbreeding") << "consanguinidad";
        QTest::newRow("about") << "acercade";
        QTest::newRow("kennel's data") << "criadero";
        QTest::newRow("certificate") << "certificado";
        QTest::newRow("seasons") << "celos";
        QTest::newRow("agenda") << "agenda";
        QTest::newRow("puppies") << "cachorros";
        QTest::newRow("name correction") << "corregirnombre";
        QTest::newRow("health results") << "saludypruebas";
    }
    void windowsOfTheMenusAreOwnedByTheMainWindow() {
        QFETCH(QString, menu);
        MainWindow f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        menuEntry(f.principal, menu)->trigger();
        Form* window = f.principal.openWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(ownerOf(window), &f.principal);
        QCOMPARE(window->windowHandle()->transientParent(), f.principal.windowHandle());
        QVERIFY(keptAboveItsOwner(window));
        // Still no widget child of the disabled main window: it takes input.
        QVERIFY(!window->parentWidget());
        QVERIFY(window->isEnabled());
    }

    // The notebook is hidden and shown again, and stays owned.
    void notebookShownAgainIsStillOwned() {
        MainWindow f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        f.principal.menuexposiciones->trigger();
        QPointer<Form> notebook = f.principal.openWindow();
        QVERIFY(notebook);
        f.principal.hideToMain(notebook);
        f.principal.menuexposiciones->trigger();
        QCOMPARE(f.principal.openWindow(), notebook.data());
        QVERIFY(QTest::qWaitForWindowExposed(notebook));
        QCOMPARE(ownerOf(notebook), &f.principal);
    }

    void pedigreeIsOwnedByTheWindowThatOpensIt_data() {
        QTest::addColumn<QString>("menu");
        QTest::newRow("from the register") << "menuperros";
        QTest::newRow("from the planned litters") << "planificadas";
        QTest::newRow("from the born litters") << "nacidas";
    }
    void pedigreeIsOwnedByTheWindowThatOpensIt() {
        QFETCH(QString, menu);
        MainWindow f;
        writeKennel(f.app);
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        Pedigree* pedigree = openPedigree(f, menu);
        QVERIFY(pedigree);
        QVERIFY(QTest::qWaitForWindowExposed(pedigree));
        Form* opener = f.principal.openWindow();
        QCOMPARE(ownerOf(pedigree), opener);
        QCOMPARE(ownerOf(opener), &f.principal);
        QVERIFY(keptAboveItsOwner(pedigree));
        // The chain: main window, its window, the pedigree in front.
        QCOMPARE(frontOfChain(&f.principal), pedigree);
        QCOMPARE(frontOfChain(opener), pedigree);
    }

    void pictureOfTheRegisterIsOwnedByIt() {
        MainWindow f;
        f.app.writeFile("Perros.dat", kRex);
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        f.principal.menuperros->trigger();
        auto* perros = qobject_cast<Perros*>(f.principal.openWindow());
        QVERIFY(perros);
        QVERIFY(QTest::qWaitForWindowExposed(perros));
        QTest::mouseClick(perros->List1->viewport(), Qt::LeftButton, {},
                          perros->List1->visualItemRect(perros->List1->item(0)).center());
        QTest::mousePress(perros->Image1, Qt::LeftButton);
        QVERIFY(Foto::isLoaded());
        Foto& foto = Foto::instance();
        QVERIFY(foto.isVisible());
        QCOMPARE(ownerOf(&foto), perros);
        QVERIFY(keptAboveItsOwner(&foto));
        // The preview takes no keyboard: the register stays the window in front.
        QCOMPARE(frontOfChain(perros), perros);
        QTest::mouseRelease(perros->Image1, Qt::LeftButton);
        QVERIFY(!foto.isVisible());
    }

    void helpWindowIsOwnedByTheMainWindow() {
        MainWindow f;
        QTemporaryDir program;
        writeManual(program.path());
        f.tk.programFolderPath = program.path();
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        f.principal.ayuda->trigger();
        HelpWindow* help = f.principal.helpWindow();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(ownerOf(help), &f.principal);
        QVERIFY(keptAboveItsOwner(help));
        QVERIFY(!help->parentWidget());
        // Not a window of the menus: the main window stays usable.
        QVERIFY(f.principal.isEnabled());
        QCOMPARE(frontOfChain(&f.principal), help);
    }

    // The keys of each window: the windows beyond the program's original
    // layouts open the manual at their own section with F1 (and with their
    // "?" button) and close with Escape, as dialogs do; the original ones
    // keep their keys (the about window closes with Escape, as its layout says).
    void keysOfEachWindow_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("section");  // empty: F1 opens nothing
        QTest::addColumn<bool>("escapeCloses");
        QTest::newRow("register") << "menuperros" << "" << false;
        QTest::newRow("notebook") << "menuexposiciones" << "" << false;
        QTest::newRow("planned litters") << "planificadas" << "" << false;
        QTest::newRow("born litters") << "nacidas" << "" << false;
        QTest::newRow("about") << "acercade" << "" << true;
        QTest::newRow("pedigree") << "pedigree" << "" << false;
        QTest::newRow("inbreeding") << "consanguinidad" << "consanguinidad" << true;
        QTest::newRow("kennel's data") << "criadero" << "criadero" << true;
        QTest::newRow("certificate") << "certificado" << "certificado" << true;
        QTest::newRow("seasons") << "celos" << "celos" << true;
        QTest::newRow("agenda") << "agenda" << "agenda" << true;
        QTest::newRow("puppies") << "cachorros" << "cachorros" << true;
        QTest::newRow("name correction") << "corregirnombre" << "corregirnombre" << true;
        QTest::newRow("import") << "importarpedigries" << "importar" << true;
        QTest::newRow("health results") << "saludypruebas" << "salud" << true;
    }
    void keysOfEachWindow() {
        // The manual and its pictures laid out before a heading reaches the
        // top: longer than Qt's 5 s where the suites share two busy cores.
        constexpr int kHelpWait = 30000;
        QFETCH(QString, menu);
        QFETCH(QString, section);
        QFETCH(bool, escapeCloses);
        MainWindow f;
        writeKennel(f.app);
        f.tk.programFolderPath = QStringLiteral(VELMORA_PROGRAM_DIR);
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        QWidget* window = nullptr;
        if (menu == "pedigree") {
            window = openPedigree(f, "menuperros");
        } else {
            menuEntry(f.principal, menu)->trigger();
            window = f.principal.openWindow();
        }
        QVERIFY(window);
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        const auto keyboard = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : window; };

        QTest::keyClick(keyboard(), Qt::Key_F1);
        auto* button = window->findChild<QAbstractButton*>(QStringLiteral("ayuda"));
        if (section.isEmpty()) {
            QCOMPARE(f.principal.helpWindow(), nullptr);
            QVERIFY(!button);
        } else {
            HelpWindow* help = f.principal.helpWindow();
            QVERIFY(help);
            QVERIFY(QTest::qWaitForWindowExposed(help));
            QCOMPARE(help->Texto->source().fragment(), section);
            const QString heading = headingWithId(help, section);
            QVERIFY2(!heading.isEmpty(), qPrintable(section));
            QTRY_COMPARE_WITH_TIMEOUT(headingAtTop(help), heading, kHelpWait);
            // The "?" button, beside the window's own: the same section again,
            // after the user read elsewhere.
            QVERIFY(button);
            help->showAnchor(QStringLiteral("inicio"));
            QTRY_VERIFY_WITH_TIMEOUT(headingAtTop(help) != heading, kHelpWait);
            window->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), window);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(f.principal.helpWindow(), help);
            QTRY_COMPARE_WITH_TIMEOUT(headingAtTop(help), heading, kHelpWait);
            QVERIFY(f.tk.messages.isEmpty());
            window->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), window);
        }

        QPointer<QWidget> shown = window;
        QTest::keyClick(keyboard(), Qt::Key_Escape);
        if (escapeCloses) {
            QTRY_VERIFY(shown.isNull() || !shown->isVisible());
            QCOMPARE(f.principal.openWindow(), nullptr);
            QVERIFY(f.principal.isEnabled());
        } else {
            QVERIFY(shown && shown->isVisible());
        }
    }

    // Within a window beyond the original layouts, each access key shown at
    // once belongs to one control: a letter given to two makes Alt+letter
    // only move between them, and neither button is pressed nor box reached.
    // Controls of pages not shown (other tabs, other steps) do not count.
    void accessKeysOfEachWindowAreItsOwn_data() {
        QTest::addColumn<QString>("menu");
        QTest::newRow("inbreeding") << "consanguinidad";
        QTest::newRow("kennel's data") << "criadero";
        QTest::newRow("certificate") << "certificado";
        QTest::newRow("seasons") << "celos";
        QTest::newRow("agenda") << "agenda";
        QTest::newRow("puppies") << "cachorros";
        QTest::newRow("name correction") << "corregirnombre";
        QTest::newRow("import") << "importarpedigries";
        QTest::newRow("health results") << "saludypruebas";
    }
    void accessKeysOfEachWindowAreItsOwn() {
        QFETCH(QString, menu);
        MainWindow f;
        writeKennel(f.app);
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        menuEntry(f.principal, menu)->trigger();
        Form* window = f.principal.openWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto sharedKeys = [&] {
            QMap<QString, QStringList> owners;  // "Alt+L" -> the texts that take it
            const auto note = [&](const QString& text, const QWidget* widget) {
                if (!widget->isVisibleTo(window)) return;
                const QString key = QKeySequence::mnemonic(text).toString();
                if (!key.isEmpty()) owners[key] << text;
            };
            for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) note(b->text(), b);
            for (const QLabel* l : window->findChildren<QLabel*>())
                if (l->buddy()) note(l->text(), l);
            for (const QGroupBox* g : window->findChildren<QGroupBox*>()) note(g->title(), g);
            for (const QTabBar* bar : window->findChildren<QTabBar*>())
                for (int t = 0; t < bar->count(); ++t) note(bar->tabText(t), bar);
            QStringList shared;
            for (auto it = owners.cbegin(); it != owners.cend(); ++it)
                if (it.value().size() > 1) shared << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
            return shared;
        };
        QStringList shared = sharedKeys();
        // Each page of each tab or step in turn.
        for (QStackedWidget* pages : window->findChildren<QStackedWidget*>())
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                for (const QString& s : sharedKeys())
                    if (!shared.contains(s)) shared << s;
            }
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
    }

    // Escape in the help window closes its search bar, then the window; F1
    // there shows the manual's section about the help.
    void keysOfTheHelpWindow() {
        MainWindow f;
        f.tk.programFolderPath = QStringLiteral(VELMORA_PROGRAM_DIR);
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        f.principal.ayuda->trigger();
        QPointer<HelpWindow> help = f.principal.helpWindow();
        QVERIFY(help);
        help->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), help.data());
        QTest::keyClick(help->Texto, Qt::Key_F1);
        QCOMPARE(help->Texto->source().fragment(), HelpWindow::ownSection());
        QTRY_COMPARE(headingAtTop(help), headingWithId(help, HelpWindow::ownSection()));
        help->openSearch();
        QTest::keyClick(help->Buscar, Qt::Key_Escape);
        QVERIFY(!help->barraBuscar->isVisible());
        QVERIFY(help->isVisible());
        for (QWidget* where : {static_cast<QWidget*>(help->Contenido), static_cast<QWidget*>(help->Texto)}) {
            if (!help) break;
            where->setFocus();
            QTest::keyClick(where, Qt::Key_Escape);
        }
        QTRY_VERIFY(help.isNull());
        QCOMPARE(f.principal.helpWindow(), nullptr);
    }

    // The dialogs of the real toolkit are owned by the window that asks.
    void dialogsAreOwnedByTheWindowThatAsks_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("message") << "message";
        QTest::newRow("question") << "question";
        QTest::newRow("file to open") << "file";
        QTest::newRow("file to save") << "save";
        QTest::newRow("folder") << "folder";
        QTest::newRow("copies to restore") << "copies";
    }
    void dialogsAreOwnedByTheWindowThatAsks() {
        QFETCH(QString, dialog);
        MainWindow f;
        f.app.writeFile("Perros.dat", kRex);
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        f.principal.menuperros->trigger();
        Form* perros = f.principal.openWindow();
        QVERIFY(QTest::qWaitForWindowExposed(perros));
        QtToolkit real(f.app.path());
        QWidget* owner = nullptr;
        bool kept = false;
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown) return;
            seen = true;
            owner = ownerOf(shown);
            kept = keptAboveItsOwner(shown);
            if (auto* box = qobject_cast<QDialog*>(shown)) box->reject();
        });
        if (dialog == "message")
            real.message(perros, QStringLiteral("Aviso"), MessageIcon::Error);
        else if (dialog == "question")
            real.message(perros, QStringLiteral("¿Seguro?"), MessageIcon::Question, MessageButtons::YesNo);
        else if (dialog == "file")
            QCOMPARE(real.chooseFile(perros, {{QStringLiteral("Todos los archivos (*.*)"), QStringLiteral("*")}}),
                     std::nullopt);
        else if (dialog == "save")
            QCOMPARE(real.chooseSaveFile(perros, QStringLiteral("Guardar"), QStringLiteral("PDF (*.pdf)"),
                                         f.app.path() + "/a.pdf"),
                     std::nullopt);
        else if (dialog == "folder")
            QCOMPARE(real.chooseFolder(perros, QStringLiteral("Carpeta")), std::nullopt);
        else
            QCOMPARE(real.chooseCopy(perros, {}), std::nullopt);
        QVERIFY(seen);
        QCOMPARE(owner, perros);
        QVERIFY(kept);
    }

    // A click on the main window (its background or its title bar) while
    // windows opened from it are shown: the window manager raises the owned
    // windows with it, and the keyboard goes to the one that takes input.
    void bringingForwardAWaitingWindowGivesTheKeysToTheOneInFront_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("pedigree");
        QTest::addColumn<QString>("brought");  // "main" or "opener"
        QTest::newRow("main window, register open") << "menuperros" << false << "main";
        QTest::newRow("main window, notebook open") << "menuexposiciones" << false << "main";
        QTest::newRow("main window, register and pedigree") << "menuperros" << true << "main";
        QTest::newRow("main window, born litters and pedigree") << "nacidas" << true << "main";
        QTest::newRow("register while its pedigree is open") << "menuperros" << true << "opener";
        QTest::newRow("planned litters while their pedigree is open") << "planificadas" << true << "opener";
    }
    void bringingForwardAWaitingWindowGivesTheKeysToTheOneInFront() {
        QFETCH(QString, menu);
        QFETCH(bool, pedigree);
        QFETCH(QString, brought);
        MainWindow f;
        writeKennel(f.app);
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        QWidget* front = nullptr;
        if (pedigree) {
            front = openPedigree(f, menu);
        } else {
            menuEntry(f.principal, menu)->trigger();
            front = f.principal.openWindow();
        }
        QVERIFY(front);
        QVERIFY(QTest::qWaitForWindowActive(front));
        QWidget* waiting = brought == "main" ? static_cast<QWidget*>(&f.principal) : f.principal.openWindow();
        QVERIFY(!waiting->isEnabled());

        waiting->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), front);
        // The keys go there: a pedigree being modified takes what is typed.
        if (auto* p = qobject_cast<Pedigree*>(front)) {
            QTest::mouseClick(p->Command2, Qt::LeftButton);  // "&Modificar"
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == p);
            typeText(QApplication::focusWidget(), QStringLiteral("ZEUS"));
            QVERIFY(p->cells().padre[0].contains(QStringLiteral("ZEUS")));
        }
        QVERIFY(!f.principal.isEnabled());
        QCOMPARE(f.tk.endings, 0);
    }

    // The enabled main window, with no window open (the help aside), keeps the keyboard.
    void theReadyMainWindowKeepsTheKeys() {
        MainWindow f;
        QTemporaryDir program;
        writeManual(program.path());
        f.tk.programFolderPath = program.path();
        QVERIFY(QTest::qWaitForWindowExposed(&f.principal));
        f.principal.ayuda->trigger();
        QVERIFY(QTest::qWaitForWindowActive(f.principal.helpWindow()));
        f.principal.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.principal));
        QTest::qWait(50);
        QCOMPARE(QApplication::activeWindow(), &f.principal);
    }
};

QTEST_MAIN(TestWindows)
#include "test_windows.moc"
