#include "app/principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "app/about.h"
#include "app/help.h"
#include "certificate/certificatewindow.h"
#include "certificate/kennelwindow.h"
#include "dogs/perros.h"
#include "litters/consanguinidad.h"
#include "litters/criasn.h"
#include "litters/criasp.h"
#include "pedigree/pedigree.h"
#include "shows/expo.h"
#include "store/folderaccess.h"

namespace velmora {

QString Principal::caption() { return QStringLiteral("Software gentileza de www.velmora.example"); }

Principal::Principal(Toolkit& toolkit)
    : QMainWindow(nullptr), toolkit_(toolkit), dogs_(toolkit.dataFolder()) {
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(caption());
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
    copiaseguridad = menuarchivo->addAction(QStringLiteral("&Copia de seguridad..."));
    connect(copiaseguridad, &QAction::triggered, this, [this] { whenReady(&Principal::makeBackup); });
    restaurar = menuarchivo->addAction(QStringLiteral("&Restaurar copia..."));
    connect(restaurar, &QAction::triggered, this, [this] { whenReady(&Principal::restoreCopy); });
    exportar = menuarchivo->addAction(QStringLiteral("&Exportar a planilla..."));
    connect(exportar, &QAction::triggered, this, [this] { whenReady(&Principal::exportSpreadsheets); });
    sep3 = menuarchivo->addSeparator();
    criadero = menuarchivo->addAction(QStringLiteral("Datos del &criadero..."));
    connect(criadero, &QAction::triggered, this, [this] { whenReady(&Principal::openKennel); });
    certificado = menuarchivo->addAction(QStringLiteral("Certificado de &pedigree..."));
    connect(certificado, &QAction::triggered, this, [this] { whenReady(&Principal::openCertificate); });
    sep0 = menuarchivo->addSeparator();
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
    sep2 = menucrias->addSeparator();
    consanguinidad = menucrias->addAction(QStringLiteral("&Consanguinidad..."));
    connect(consanguinidad, &QAction::triggered, this, [this] { whenReady(&Principal::openConsanguinidad); });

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

Principal::~Principal() {
    if (snapshots_) setBeforeWrite({});
    delete open_.data();
    delete expo_.data();
}

void Principal::setClock(Clock clock) {
    clock_ = std::move(clock);
    if (snapshots_) enableDailyCopies();
}

void Principal::enableDailyCopies() {
    snapshots_ = std::make_unique<DailySnapshots>(DataFolder(toolkit_.applicationFolder()).path(), clock_);
    setBeforeWrite([this](const DataFolder&) { beforeWrite(); });
}

void Principal::beforeWrite() {
    // A copy that cannot be made is told once a day; the change goes on.
    const SnapshotResult made = snapshots_->ensureToday();
    if (made.failed()) toolkit_.message(QApplication::activeWindow(), made.userMessage(), MessageIcon::Error);
}

void Principal::loadData() {
    // Temporary files of writes that a killed program or a power cut stopped
    // halfway: the data files themselves are whole, old or new.
    (void)removeWriteLeftovers(DataFolder(toolkit_.applicationFolder()));
    (void)dogs_.loadDogs();
}

void Principal::start() {
    loadData();
    showMaximized();
    // A data folder that cannot be written is told once, here; the windows
    // then show everything and refuse each change with the same words.
    const IoResult folder = folderAccess(toolkit_.dataFolder());
    if (!folder.ok())
        toolkit_.message(this, userMessage(folder),
                         folder.code == IoResult::DiskFull ? MessageIcon::Error : MessageIcon::Information);
    if (dogs_.isReadOnly() && !concernsWholeFolder(dogs_.problem()))
        toolkit_.message(this, userMessage(dogs_.problem()), MessageIcon::Error);
}

void Principal::whenReady(void (Principal::*action)()) {
    // A disabled main window takes no input: menus and shortcuts do nothing.
    if (!isEnabled() || open_) return;
    (this->*action)();
}

void Principal::openFromMain(Form* window) {
    setEnabled(false);
    open_ = window;
    // The notebook is opened again and again: one connection each.
    disconnect(window, &Form::unloaded, this, nullptr);
    disconnect(window, &Form::returned, this, nullptr);
    connect(window, &Form::unloaded, this, [this, window] {
        if (open_ == window) open_ = nullptr;
    });
    connect(window, &Form::returned, this, [this, window] { returnToMain(window); });
    window->show();
}

void Principal::keep(Form* window) {
    connect(this, &QObject::destroyed, window, [window] { delete window; });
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

void Principal::closeEvent(QCloseEvent* event) {
    event->ignore();
    // While a window opened from the menus is shown the main window takes no
    // input, its close box included: only the ready main window ends the program.
    // The window manager may have raised the main window over the open one: put
    // that one back in front, where the user can go on.
    if (open_) {
        open_->raise();
        open_->activateWindow();
        return;
    }
    endProgram();
}

void Principal::openPerros() {
    // The register lists the dogs of the file as it is now, also after
    // another program changed it while the main window waited.
    if (dogs_.changedOutside()) (void)dogs_.load();
    auto* perros = new Perros(toolkit_, dogs_);
    connect(perros, &Perros::pedigreeRequested, perros, [this, perros](const QString& name) {
        auto* pedigree = new Pedigree(toolkit_);
        keep(pedigree);
        pedigree->openForDog(perros, name);
    });
    openFromMain(perros);
    perros->warnIfReadOnly();
}

// The windows of the menus are added as they are built.
void Principal::openExpo() {
    // A hidden notebook is shown again as it was left; an unloaded one is built afresh.
    if (!expo_ || expo_->isUnloading()) {
        expo_ = new Expo(toolkit_);
        connect(expo_, &Expo::hidden, this, [this] { hideToMain(expo_); });
    }
    if (!expo_->loadText(this)) return;
    openFromMain(expo_);
}

void Principal::openPlanificadas() { openLitterWindow(new Criasp(toolkit_)); }
void Principal::openNacidas() { openLitterWindow(new Criasn(toolkit_)); }

void Principal::openLitterWindow(LitterWindow* window) {
    connect(window, &LitterWindow::pedigreeRequested, window,
            [this, window](const QString& listText, const QString& sire, const QString& dam) {
                auto* pedigree = new Pedigree(toolkit_);
                keep(pedigree);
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

void Principal::openAbout() { openFromMain(new frmAbout(toolkit_)); }

void Principal::openConsanguinidad() { openFromMain(new Consanguinidad(toolkit_, dogs_)); }

void Principal::openCertificate() {
    // The dogs of the file as it is now, also after another program changed it.
    if (dogs_.changedOutside()) (void)dogs_.load();
    auto* window = new CertificateWindow(toolkit_, dogs_, clock_);
    openFromMain(window);
    window->warnAboutFiles();
}

void Principal::openKennel() {
    auto* window = new KennelWindow(toolkit_);
    openFromMain(window);
    window->load();
}

}  // namespace velmora
