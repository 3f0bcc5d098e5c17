#include "app/principal.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "app/about.h"
#include "app/help.h"
#include "dogs/perros.h"
#include "litters/criasn.h"
#include "litters/criasp.h"
#include "pedigree/opener.h"
#include "pedigree/pedigree.h"
#include "shows/expo.h"

namespace velmora {

QString Principal::caption() { return QStringLiteral("Software gentileza de www.velmora.example"); }

Principal::Principal(Toolkit& toolkit) : QMainWindow(nullptr), toolkit_(toolkit) {
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(caption());
    dogs_.loadDogs();
    buildMenus();
    // Normal size 9990 x 7515 twips, centred, for when the user restores the window.
    const QSize normal(toolkit_.twipsToPixelsX(9990), toolkit_.twipsToPixelsY(7515));
    QRect area(QPoint(0, 0), normal);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        area.moveCenter(screen->availableGeometry().center());
    setGeometry(area);
}

void Principal::buildMenus() {
    QMenuBar* bar = menuBar();
    menuarchivo = bar->addMenu(QStringLiteral("&Archivo"));
    salir = menuarchivo->addAction(QStringLiteral("&Salir"));
    salir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(salir, &QAction::triggered, this, [this] { whenReady(&Principal::endProgram); });

    menuperros = bar->addAction(QStringLiteral("&Perros"));
    connect(menuperros, &QAction::triggered, this, [this] { whenReady(&Principal::openPerros); });
    menuexposiciones = bar->addAction(QStringLiteral("&Exposiciones"));
    connect(menuexposiciones, &QAction::triggered, this, [this] { whenReady(&Principal::openExpo); });

    menucrias = bar->addMenu(QStringLiteral("&Crías"));
    planificadas = menucrias->addAction(QStringLiteral("&Planificadas"));
    planificadas->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(planificadas, &QAction::triggered, this, [this] { whenReady(&Principal::openPlanificadas); });
    nacidas = menucrias->addAction(QStringLiteral("&Nacidas"));
    nacidas->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(nacidas, &QAction::triggered, this, [this] { whenReady(&Principal::openNacidas); });

    menuayuda = bar->addMenu(QStringLiteral("A&yuda"));
    ayuda = menuayuda->addAction(QStringLiteral("&Ayuda"));
    ayuda->setShortcut(QKeySequence(Qt::Key_F1));
    connect(ayuda, &QAction::triggered, this, [this] { whenReady(&Principal::startHelp); });
    sep1 = menuayuda->addSeparator();
    acercade = menuayuda->addAction(QStringLiteral("Acerca de Velmora..."));
    connect(acercade, &QAction::triggered, this, [this] { whenReady(&Principal::openAbout); });

    for (QAction* action : {salir, planificadas, nacidas, ayuda})
        action->setShortcutContext(Qt::WindowShortcut);
}

void Principal::start() {
    showMaximized();
    if (dogs_.isReadOnly()) toolkit_.message(this, dogs_.readOnlyMessage(), MessageIcon::Error);
}

void Principal::whenReady(void (Principal::*action)()) {
    // A disabled main window takes no input: menus and shortcuts do nothing.
    if (!isEnabled() || open_) return;
    (this->*action)();
}

void Principal::openFromMain(Form* window) {
    setEnabled(false);
    open_ = window;
    connect(window, &Form::unloaded, this, [this, window] {
        if (open_ == window) open_ = nullptr;
    });
    window->show();
}

void Principal::returnToMain(Form* window) {
    setEnabled(true);
    if (window) window->unload();
    open_ = nullptr;
}

void Principal::hideToMain(Form* window) {
    setEnabled(true);
    if (window) window->hide();
    open_ = nullptr;
}

void Principal::endProgram() { toolkit_.endProgram(); }

PedigreeOpener* Principal::shownPedigreeOpener() const {
    auto* opener = dynamic_cast<PedigreeOpener*>(open_.data());
    return opener && open_->isVisible() ? opener : nullptr;
}

void Principal::closeEvent(QCloseEvent* event) {
    event->ignore();
    // While a window opened from the menus is shown the main window takes no
    // input, its close box included: only the ready main window ends the program.
    if (open_) return;
    endProgram();
}

void Principal::openPerros() {
    auto* perros = new Perros(*this);
    connect(perros, &Perros::pedigreeRequested, perros, [this, perros](const QString& name) {
        auto* pedigree = new Pedigree(*this);
        pedigree->openForDog(perros, name);
    });
    openFromMain(perros);
    perros->warnIfReadOnly();
}

// The windows of the menus are added as they are built.
void Principal::openExpo() {
    // A hidden notebook is shown again as it was left; an unloaded one is built afresh.
    if (!expo_ || expo_->isUnloading()) expo_ = new Expo(*this);
    if (!expo_->loadText()) return;
    openFromMain(expo_);
}

void Principal::openPlanificadas() { openLitterWindow(new Criasp(*this)); }
void Principal::openNacidas() { openLitterWindow(new Criasn(*this)); }

void Principal::openLitterWindow(LitterWindow* window) {
    connect(window, &LitterWindow::pedigreeRequested, window,
            [this, window](const QString& listText, const QString& sire, const QString& dam) {
                auto* pedigree = new Pedigree(*this);
                pedigree->openForLitter(window, listText, sire, dam);
            });
    openFromMain(window);
}
void Principal::startHelp() {
    // The viewer runs on its own; the main window stays usable.
    const QString manual = helpFilePath(toolkit_.programFolder());
    if (!QFileInfo(manual).isFile() || !toolkit_.openDocument(manual))
        toolkit_.message(this, helpFailureMessage(manual), MessageIcon::Error);
}

void Principal::openAbout() { openFromMain(new frmAbout(*this)); }

}  // namespace velmora
