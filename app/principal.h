#pragma once
// The main window: its menus open the other windows one at a time; while one
// is open the main window is disabled. Starting it loads the dog table.
#include <QMainWindow>
#include <QPointer>

#include "store/dogtable.h"
#include "toolkit/form.h"
#include "toolkit/toolkit.h"

class QAction;
class QMenu;

namespace velmora {

class Expo;
class LitterWindow;

class Principal : public QMainWindow {
    Q_OBJECT
public:
    static QString caption();

    explicit Principal(Toolkit& toolkit);
    ~Principal() override;

    // Loads the dogs, then shows the window maximized; a dogs file that could
    // not be fully loaded is reported.
    void start();
    // Removes what writes stopped halfway left in the data folder, then loads
    // the dog table from "Perros.dat" (creating it when missing). Runs once, at start-up.
    void loadData();

    // Disables the main window and shows the window (not modal).
    void openFromMain(Form* window);
    // Enables the main window and unloads the window.
    void returnToMain(Form* window);
    // Enables the main window and hides the window, which stays loaded (the notebook).
    void hideToMain(Form* window);
    void endProgram();

    Toolkit& toolkit() const { return toolkit_; }
    DogTable& dogs() { return dogs_; }
    // The window opened from the menus, if one is open.
    Form* openWindow() const { return open_.data(); }

    // Menus, named as the program names them.
    QMenu* menuarchivo = nullptr;
    QAction* salir = nullptr;
    QAction* menuperros = nullptr;
    QAction* menuexposiciones = nullptr;
    QMenu* menucrias = nullptr;
    QAction* planificadas = nullptr;
    QAction* nacidas = nullptr;
    QMenu* menuayuda = nullptr;
    QAction* ayuda = nullptr;
    QAction* sep1 = nullptr;
    QAction* acercade = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    // Runs a menu action only while no window is open from the menus.
    void whenReady(void (Principal::*action)());
    void openPerros();
    void openExpo();
    void openPlanificadas();
    void openNacidas();
    void openLitterWindow(LitterWindow* window);
    // Windows built here never outlive the main window.
    void keep(Form* window);
    void startHelp();
    void openAbout();

    Toolkit& toolkit_;
    DogTable dogs_;
    QPointer<Form> open_;
    // The shows notebook stays loaded, hidden, after "&Volver".
    QPointer<Expo> expo_;
};

}  // namespace velmora
