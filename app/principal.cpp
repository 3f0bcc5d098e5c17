#include "app/principal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "app/about.h"
#include "app/help.h"
#include "app/helpwindow.h"
#include "breedingui/agendawindow.h"
#include "breeding/puppiesagenda.h"
#include "breedingui/puppieswindow.h"
#include "breedingui/seasonswindow.h"
#include "copies/restore.h"
#include "certificate/certificatewindow.h"
#include "certificate/kennelwindow.h"
#include "dogs/perros.h"
#include "healthui/healthwindow.h"
#include "exchangeui/importwindow.h"
#include "litters/consanguinidad.h"
#include "litters/criasn.h"
#include "litters/criasp.h"
#include "pedigree/namecorrectionwindow.h"
#include "pedigree/pedigree.h"
#include "rules/kennelrules.h"
#include "rulesui/diversitywindow.h"
#include "rulesui/ruleswindow.h"
#include "shows/expo.h"
#include "store/folderaccess.h"
#include "toolkit/ownership.h"

namespace velmora {

QString Principal::caption() { return QStringLiteral("Software gentileza de www.velmora.example"); }

Principal::Principal(Toolkit& toolkit)
    : QMainWindow(nullptr), toolkit_(toolkit), dogs_(toolkit.dataFolder()) {
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(caption());
    buildMenus();
    toolkit_.setHelpOpener([this](QWidget*, const QString& section) { openHelpAt(section); });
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
    importarpedigries = menuarchivo->addAction(QStringLiteral("&Importar pedigríes..."));
    connect(importarpedigries, &QAction::triggered, this, [this] { whenReady(&Principal::openImport); });
    exportarpedigries = menuarchivo->addAction(QStringLiteral("E&xportar pedigríes..."));
    connect(exportarpedigries, &QAction::triggered, this, [this] { whenReady(&Principal::exportPedigreeFile); });
    corregirnombre = menuarchivo->addAction(QStringLiteral("Corre&gir un nombre en los pedigríes..."));
    connect(corregirnombre, &QAction::triggered, this, [this] { whenReady(&Principal::openNameCorrection); });
    sep3 = menuarchivo->addSeparator();
    criadero = menuarchivo->addAction(QStringLiteral("&Datos del criadero..."));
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
    celos = menucrias->addAction(QStringLiteral("C&elos y cubriciones..."));
    connect(celos, &QAction::triggered, this, [this] { whenReady(&Principal::openSeasons); });
    cachorros = menucrias->addAction(QStringLiteral("Cac&horros..."));
    connect(cachorros, &QAction::triggered, this, [this] { whenReady(&Principal::openPuppies); });
    agenda = menucrias->addAction(QStringLiteral("&Agenda..."));
    connect(agenda, &QAction::triggered, this, [this] { whenReady(&Principal::openAgenda); });
    reglamento = menucrias->addAction(QStringLiteral("&Reglamento de cría..."));
    connect(reglamento, &QAction::triggered, this, [this] { whenReady(&Principal::openRules); });
    diversidad = menucrias->addAction(QStringLiteral("&Diversidad del criadero..."));
    connect(diversidad, &QAction::triggered, this, [this] { whenReady(&Principal::openDiversity); });

    menusalud = bar->addMenu(QStringLiteral("&Salud"));
    saludypruebas = menusalud->addAction(QStringLiteral("&Salud y pruebas..."));
    connect(saludypruebas, &QAction::triggered, this, [this] { whenReady(&Principal::openHealth); });

    menuayuda = bar->addMenu(QStringLiteral("A&yuda"));
    ayuda = menuayuda->addAction(QStringLiteral("&Ayuda"));
    ayuda->setShortcut(QKeySequence(Qt::Key_F1));
    connect(ayuda, &QAction::triggered, this, [this] { whenReady(&Principal::startHelp); });
    sep1 = menuayuda->addSeparator();
    acercade = menuayuda->addAction(QStringLiteral("A&cerca de Velmora..."));
    connect(acercade, &QAction::triggered, this, [this] { whenReady(&Principal::openAbout); });

    for (QAction* action : {salir, planificadas, nacidas, ayuda})
        action->setShortcutContext(Qt::WindowShortcut);
}

Principal::~Principal() {
    toolkit_.setHelpOpener({});
    if (snapshots_) setBeforeWrite({});
    delete open_.data();
    delete expo_.data();
    delete help_.data();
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
    // Temporary files of writes, copies and restores that a killed program or
    // a power cut stopped halfway: the data files themselves are whole, old or new.
    removeLeftovers(toolkit_.dataFolder().path());
    (void)dogs_.loadDogs();
}

void Principal::start() {
    // A restore stopped halfway is finished or undone before anything is read.
    InterruptedRestore interrupted;
    if (folderAccess(toolkit_.dataFolder()).ok()) interrupted = settleInterruptedRestore(toolkit_.dataFolder().path());
    loadData();
    showMaximized();
    if (interrupted.outcome != InterruptedRestore::None)
        toolkit_.message(this, interrupted.message,
                         interrupted.outcome == InterruptedRestore::Finished ? MessageIcon::Information
                                                                             : MessageIcon::Error);
    // A data folder that cannot be written is told once, here; the windows
    // then show everything and refuse each change with the same words.
    const IoResult folder = folderAccess(toolkit_.dataFolder());
    if (!folder.ok())
        toolkit_.message(this, userMessage(folder),
                         folder.code == IoResult::DiskFull ? MessageIcon::Error : MessageIcon::Information);
    // A file damaged from its start waits for the user's word before anything reads it as empty.
    offerToStartDamagedFilesAgain();
    if (dogs_.isReadOnly() && !concernsWholeFolder(dogs_.problem()) && dogs_.problem().code != IoResult::NoRecord)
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
    window->showOwnedBy(this);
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
    // Put the open window (or the one it waits on) in front, where the user can go on.
    if (open_) {
        bringChainForward(open_);
        return;
    }
    endProgram();
}

void Principal::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !open_ || !isActiveWindow()) return;
    // Brought forward while a window opened from the menus is shown (a click
    // on its background or title bar, Alt+Tab): the window manager raised the
    // windows it owns with it; the keyboard goes to the one that takes input.
    QTimer::singleShot(0, this, [this] {
        if (open_ && isActiveWindow()) bringChainForward(open_);
    });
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
void Principal::startHelp() { openHelpAt({}); }

void Principal::openHelpAt(const QString& section) {
    // The manual in the program's own window, not modal: the main window stays
    // usable. A second F1 brings the open help window forward (at the section
    // asked for, if any).
    if (help_) {
        if (help_->isMinimized()) help_->showNormal();
        if (!section.isEmpty()) help_->showAnchor(section);
        help_->show();
        help_->raise();
        help_->activateWindow();
        return;
    }
    const QString manual = helpFilePath(toolkit_.programFolder());
    auto help = std::make_unique<HelpWindow>(toolkit_);
    if (!help->openManual(manual)) {
        QWidget* asking = QApplication::activeWindow();
        toolkit_.message(asking ? asking : this, helpFailureMessage(manual), MessageIcon::Error);
        return;
    }
    if (!section.isEmpty()) help->showAnchor(section);
    help_ = help.release();
    setOwner(help_, this);
    help_->show();
    help_->activateWindow();
}

HelpWindow* Principal::helpWindow() const { return help_.data(); }

void Principal::openAbout() { openFromMain(new frmAbout(toolkit_)); }

void Principal::openConsanguinidad() { openFromMain(new Consanguinidad(toolkit_, dogs_, clock_().date())); }

void Principal::openNameCorrection() {
    // The register's names as they are now, also after another program changed the file.
    if (dogs_.changedOutside()) (void)dogs_.load();
    auto* window = new NameCorrectionWindow(toolkit_, dogs_);
    openFromMain(window);
    window->load();
}

void Principal::openCertificate() {
    // The dogs of the file as it is now, also after another program changed it.
    if (dogs_.changedOutside()) (void)dogs_.load();
    auto* window = new CertificateWindow(toolkit_, dogs_, clock_);
    openFromMain(window);
    window->warnAboutFiles();
}

void Principal::openHealth() {
    // The register's dogs as the file holds them now, also after another program changed it.
    if (dogs_.changedOutside()) (void)dogs_.load();
    auto* window = new HealthWindow(toolkit_, dogs_);
    openFromMain(window);
    window->load();
}

void Principal::openImport() {
    if (dogs_.changedOutside()) (void)dogs_.load();
    openFromMain(new ImportWindow(toolkit_, dogs_, clock_));
}

void Principal::exportPedigreeFile() { exportPedigrees(toolkit_, this, dogs_); }

void Principal::openKennel() {
    auto* window = new KennelWindow(toolkit_);
    openFromMain(window);
    window->load();
}

SeasonsWindow* Principal::makeSeasonsWindow() {
    // The register's females as the file holds them now.
    if (dogs_.changedOutside()) (void)dogs_.load();
    auto* window = new SeasonsWindow(toolkit_, dogs_, clock_);
    // Before a mating is saved: the kennel's breeding rules, read as they are then.
    window->setMatingCheck([this](const MatingProposal& mating) {
        return KennelRules::read(toolkit_.dataFolder(), dogs_, clock_().date()).warningFor(mating);
    });
    return window;
}

void Principal::openSeasons() {
    SeasonsWindow* window = makeSeasonsWindow();
    openFromMain(window);
    window->load();
}

PuppiesWindow* Principal::makePuppiesWindow() {
    auto* window = new PuppiesWindow(toolkit_, clock_);
    window->setCertificateOpener([this](const PuppyForCertificate& puppy) -> Form* {
        if (dogs_.changedOutside()) (void)dogs_.load();
        auto* certificate = new CertificateWindow(toolkit_, dogs_, clock_);
        keep(certificate);
        certificate->certifyPuppy(puppy.litter, puppy.name, puppy.male, puppy.colour, puppy.microchip, puppy.owner);
        return certificate;
    });
    return window;
}

void Principal::openPuppies() {
    PuppiesWindow* window = makePuppiesWindow();
    openFromMain(window);
    window->load();
}

void Principal::openRules() {
    auto* window = new RulesWindow(toolkit_);
    openFromMain(window);
    window->load();
}

void Principal::openDiversity() {
    // The register's dogs as the file holds them now.
    if (dogs_.changedOutside()) (void)dogs_.load();
    openFromMain(new DiversityWindow(toolkit_, dogs_));
}

void Principal::openAgenda() {
    auto* window = new AgendaWindow(toolkit_, clock_);
    window->setOpener(kSeasonsWindow, [this](const AgendaOrigin& origin) -> Form* {
        SeasonsWindow* seasons = makeSeasonsWindow();
        keep(seasons);
        seasons->load();
        seasons->showFemale(origin.key, origin.detail);
        return seasons;
    });
    window->setOpener(kPuppiesWindow, [this](const AgendaOrigin& origin) -> Form* {
        PuppiesWindow* puppies = makePuppiesWindow();
        keep(puppies);
        puppies->load();
        puppies->showLitter(origin.key, origin.detail);
        return puppies;
    });
    openFromMain(window);
    window->load();
}

}  // namespace velmora
