#pragma once
// The main window: its menus open the other windows one at a time; while one
// is open the main window is disabled. Starting it loads the dog table.
#include <QMainWindow>
#include <QPointer>

#include "copies/clock.h"
#include "store/dogtable.h"
#include "copies/snapshots.h"
#include "toolkit/form.h"
#include "toolkit/toolkit.h"

class QAction;
class QMenu;

namespace velmora {

class Expo;
class HelpWindow;
class LitterWindow;
class SeasonsWindow;
class PuppiesWindow;

class Principal : public QMainWindow {
    Q_OBJECT
public:
    static QString caption();

    explicit Principal(Toolkit& toolkit);
    ~Principal() override;

    // Loads the dogs, then shows the window maximized; a data folder that
    // cannot be written, and a dogs file that could not be fully loaded or
    // cannot be written, are reported.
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

    // The day copy of the data files before the first change of each day
    // (the program turns it on; tests that look at copies do too).
    void enableDailyCopies();
    // The clock of copies and backups; tests set their own.
    void setClock(Clock clock);

    Toolkit& toolkit() const { return toolkit_; }
    DogTable& dogs() { return dogs_; }
    // The window opened from the menus, if one is open.
    Form* openWindow() const { return open_.data(); }
    // The help window, if it is open.
    HelpWindow* helpWindow() const;
    // Opens the help window at a section of the manual (its top when empty),
    // or brings it forward there: F1 in the main window, and in the windows
    // that ask through Toolkit::showHelp (Form::setHelpAnchor).
    void openHelpAt(const QString& section);

    // Menus, named as the program names them.
    QMenu* menuarchivo = nullptr;  // "&Archivo"
    QAction* copiaseguridad = nullptr;  // "&Copia de seguridad..."
    QAction* restaurar = nullptr;       // "&Restaurar copia..."
    QAction* exportar = nullptr;        // "&Exportar a planilla..."
    QAction* importarpedigries = nullptr;  // "&Importar pedigríes..."
    QAction* exportarpedigries = nullptr;  // "E&xportar pedigríes..."
    QAction* corregirnombre = nullptr;  // "Corre&gir un nombre en los pedigríes..."
    QAction* sep3 = nullptr;  // a separator line
    QAction* criadero = nullptr;     // "&Datos del criadero..."
    QAction* certificado = nullptr;  // "Certificado de &pedigree..."
    QAction* sep0 = nullptr;  // a separator line
    QAction* salir = nullptr;  // "&Salir", Ctrl+S
    QAction* menuperros = nullptr;  // "&Perros"
    QAction* menuexposiciones = nullptr;  // "&Exposiciones"
    QMenu* menucrias = nullptr;  // "&Crías"
    QAction* planificadas = nullptr;  // "&Planificadas", Ctrl+P
    QAction* nacidas = nullptr;  // "&Nacidas", Ctrl+N
    QAction* sep2 = nullptr;  // a separator line
    QAction* consanguinidad = nullptr;  // "&Consanguinidad..."
    QAction* celos = nullptr;           // "C&elos y cubriciones..."
    QAction* cachorros = nullptr;       // "Cac&horros..."
    QAction* agenda = nullptr;          // "&Agenda..."
    QAction* reglamento = nullptr;      // "&Reglamento de cría..."
    QAction* diversidad = nullptr;      // "&Diversidad del criadero..."
    QMenu* menusalud = nullptr;  // "&Salud"
    QAction* saludypruebas = nullptr;  // "&Salud y pruebas..."
    QMenu* menuayuda = nullptr;  // "A&yuda"
    QAction* ayuda = nullptr;  // "&Ayuda", F1
    QAction* sep1 = nullptr;  // a separator line
    QAction* acercade = nullptr;  // "A&cerca de Velmora..."
protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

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
    void openConsanguinidad();
    void openKennel();
    void openSeasons();
    void openPuppies();
    PuppiesWindow* makePuppiesWindow();
    void openAgenda();
    void openRules();
    void openDiversity();
    // The seasons window, loaded, as the menu and the agenda open it.
    SeasonsWindow* makeSeasonsWindow();
    void openCertificate();
    void openNameCorrection();
    void openHealth();
    void makeBackup();
    void restoreCopy();
    void exportSpreadsheets();
    void openImport();
    void exportPedigreeFile();
    // The data files of records that hold text but no record, and the
    // question for each at start-up: keep it as it is, or start it again with
    // the damaged file kept beside it (app/damagedfiles.cpp).
    QStringList filesDamagedFromTheStart() const;
    void offerToStartDamagedFilesAgain();
    void beforeWrite();

    Toolkit& toolkit_;
    DogTable dogs_;
    QPointer<Form> open_;
    // The shows notebook stays loaded, hidden, after "&Volver".
    QPointer<Expo> expo_;
    // The help window while it is open.
    QPointer<HelpWindow> help_;
    Clock clock_ = systemClock();
    std::unique_ptr<DailySnapshots> snapshots_;
};

}  // namespace velmora
