// The main window: start-up, menus, shortcuts, and the main window staying
// disabled while a window opened from it is shown.
#include <QLockFile>
#include <QMenuBar>
#include <QTest>

#include "app/principal.h"
#include "app/startup.h"
#include "tests/support/guitest.h"
#include "tests/support/tempfolder.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;
using velmora::testing::TempAppFolder;

class TestPrincipal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::initGuiTest(); }

    void firstStartInAnEmptyFolder() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal principal(tk);
        principal.start();
        QVERIFY(app.exists("Perros.dat"));
        QCOMPARE(app.readFile("Perros.dat"), QByteArray());
        QVERIFY(principal.isMaximized());
        QVERIFY(principal.windowTitle().startsWith("Software gentileza de "));
        QVERIFY(tk.messages.isEmpty());
        QVERIFY(principal.isEnabled());
    }

    // The temporary files of writes stopped halfway go at start-up; every
    // other file in the data folder stays.
    void startRemovesWhatStoppedWritesLeft() {
        TempAppFolder app;
        app.writeFile("Perros.dat", "");
        const QStringList leftovers{".Perros.dat.velmora-aB3xY9", ".Pedigree.dat.velmora-000000",
                                    ".Expo.dat.velmora-ZZZZZZ", ".Criasnacidas.dat.velmora-q1w2e3"};
        const QStringList kept{"Pedigree.dat", "notas.txt", ".Perros.dat.velmora-abc", ".Perros.dat.velmora-abcdefg",
                               "Perros.dat.velmora-abcdef", ".Otro.dat.velmora-abcdef", ".Perros.dat.velmora-ab.def",
                               ".Perros.dat.tmp"};
        for (const QString& name : leftovers + kept) app.writeFile(name, "x");
        ScriptedToolkit tk(app.path());
        Principal principal(tk);
        principal.start();
        QStringList expected = kept + QStringList{"Perros.dat"};
        expected.sort();
        QCOMPARE(app.dataFiles(), expected);
        QVERIFY(tk.messages.isEmpty());
    }

    void programIconIsBuiltIn() {
        const QIcon icon(QStringLiteral(":/velmora.svg"));
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.pixmap(32, 32).isNull());
    }

    void menus_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("salir") << "salir" << "&Salir" << "Ctrl+S";
        QTest::newRow("menuperros") << "menuperros" << "&Perros" << "";
        QTest::newRow("menuexposiciones") << "menuexposiciones" << "&Exposiciones" << "";
        QTest::newRow("planificadas") << "planificadas" << "&Planificadas" << "Ctrl+P";
        QTest::newRow("nacidas") << "nacidas" << "&Nacidas" << "Ctrl+N";
        QTest::newRow("ayuda") << "ayuda" << "&Ayuda" << "F1";
        QTest::newRow("acercade") << "acercade" << "Acerca de Velmora..." << "";
    }
    void menus() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        const QMap<QString, QAction*> actions = {{"salir", p.salir},           {"menuperros", p.menuperros},
                                                 {"menuexposiciones", p.menuexposiciones},
                                                 {"planificadas", p.planificadas}, {"nacidas", p.nacidas},
                                                 {"ayuda", p.ayuda},           {"acercade", p.acercade}};
        QAction* action = actions.value(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut().toString(), shortcut);
    }

    void menuBarOrder() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        QStringList top;
        for (QAction* a : p.menuBar()->actions()) top << a->text();
        QCOMPARE(top, (QStringList{"&Archivo", "&Perros", "&Exposiciones", "&Crías", "A&yuda"}));
        QStringList help;
        for (QAction* a : p.menuayuda->actions()) help << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(help, (QStringList{"&Ayuda", "-", "Acerca de Velmora..."}));
        QCOMPARE(p.menucrias->actions().size(), 2);
        QCOMPARE(p.menuarchivo->actions().size(), 1);
    }

    void ctrlSEndsAtOnce() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QTest::keyClick(&p, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(tk.endings, 1);
        QVERIFY(tk.messages.isEmpty());  // no question
    }

    void closingTheMainWindowEndsTheProgram() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        p.close();
        QCOMPARE(tk.endings, 1);
    }

    // While a window opened from the menus is shown, the main window's close
    // box does nothing: the window and what is typed in it stay.
    void closeBoxDoesNothingWhileAWindowIsOpen_data() {
        QTest::addColumn<QString>("menu");
        QTest::newRow("register") << "menuperros";
        QTest::newRow("planned litters") << "planificadas";
        QTest::newRow("born litters") << "nacidas";
        QTest::newRow("notebook") << "menuexposiciones";
        QTest::newRow("about") << "acercade";
    }
    void closeBoxDoesNothingWhileAWindowIsOpen() {
        QFETCH(QString, menu);
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        const QMap<QString, QAction*> actions = {{"menuperros", p.menuperros},
                                                 {"planificadas", p.planificadas},
                                                 {"nacidas", p.nacidas},
                                                 {"menuexposiciones", p.menuexposiciones},
                                                 {"acercade", p.acercade}};
        actions[menu]->trigger();
        QPointer<Form> window = p.openWindow();
        QVERIFY(window);
        QVERIFY(!p.close());
        QCOMPARE(tk.endings, 0);
        QVERIFY(window && window->isVisible());
        QVERIFY(p.isVisible());
        QVERIFY(!p.isEnabled());
        QCOMPARE(p.openWindow(), window.data());
        window->close();  // the window's own return
        QTRY_COMPARE(p.openWindow(), nullptr);
        p.close();
        QCOMPARE(tk.endings, 1);
    }

    void disabledWhileAWindowIsOpen() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        auto* window = new Form(tk, "Prueba", 3000, 2000);
        p.openFromMain(window);
        QVERIFY(window->isVisible());
        QVERIFY(!p.isEnabled());
        QCOMPARE(p.openWindow(), window);
        // Menus and shortcuts do nothing meanwhile.
        QTest::keyClick(&p, Qt::Key_S, Qt::ControlModifier);
        p.salir->trigger();
        QCOMPARE(tk.endings, 0);

        QPointer<Form> watch = window;
        p.returnToMain(window);
        QVERIFY(p.isEnabled());
        QVERIFY(!window->isVisible());
        QTRY_VERIFY(watch.isNull());  // unloaded
        QCOMPARE(p.openWindow(), nullptr);
        p.salir->trigger();
        QCOMPARE(tk.endings, 1);
    }

    void titleBarCloseOfAWindowRunsItsReturn() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        auto* window = new Form(tk, "Prueba", 3000, 2000);
        p.openFromMain(window);
        window->close();  // a plain Form just unloads; main stays as the window's return decides
        QTRY_COMPARE(p.openWindow(), nullptr);
    }

    void damagedDogsFileIsReportedAtStart() {
        TempAppFolder app;
        app.writeFile("Perros.dat", "~~\r\nREX\r\nQuizas\r\n");
        ScriptedToolkit tk(app.path());
        Principal p(tk);
        p.start();
        QCOMPARE(tk.messages.size(), 1);
        QVERIFY(tk.messages[0].text.contains("\"Perros.dat\" está dañado"));
        QCOMPARE(tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(app.readFile("Perros.dat"), QByteArray("~~\r\nREX\r\nQuizas\r\n"));
    }

    void secondCopyCannotTakeTheLock() {
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        auto first = lockDataFolder(app.dataFolder());
        QVERIFY(first);
        QVERIFY(!lockDataFolder(app.dataFolder()));
        QVERIFY(alreadyRunningMessage().contains("ya está abierto"));
        first.reset();
        QVERIFY(lockDataFolder(app.dataFolder()));  // free again once the first copy ends
    }
};

QTEST_MAIN(TestPrincipal)
#include "test_principal.moc"
