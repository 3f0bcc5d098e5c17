/*
 * Prepares what the program needs before its main window: built-in resources, Qt's Spanish texts,
 * the folder to work in and the right to write there. The central step is openDataFolder, which
 * tests write access, tries the lock, lets decideLock turn the attempt into a step, and carries
 * that step out, asking the user where needed. Its result tells the caller whether to go on, with
 * which folder, and with which lock to hold. The message texts are built by separate functions at
 * the end.
 */
#include "app/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>
#include <cstring>

#include "store/folderaccess.h"
#include "toolkit/toolkit.h"

// Q_INIT_RESOURCE declares an external function, so it cannot be used inside a namespace; this
// helper stays at global scope for initResources() to call.
static void initVelmoraResources() {
    Q_INIT_RESOURCE(resources);
#ifdef Q_OS_WIN
    Q_INIT_RESOURCE(windowsresources);  // the logo as a PNG (no Qt SVG there)
#endif
}

namespace velmora {

void initResources() { initVelmoraResources(); }

// Qt builds AppDataLocation from the organization and application names, so these must be set
// before this call.
QString chooseApplicationFolder() {
    return chooseApplicationFolder(executableFolder(),
                                   QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

// The first place that yields a file decides the result; later ones are not tried even if
// installing fails. Qt does not take ownership, so the translator must live as long as its texts
// are in use.
bool loadSpanishTranslations(QApplication& app, QTranslator& translator) {
    const QString exeFolder = executableFolder();
    // Beside the program, where an installed copy keeps them, then Qt's own folder.
    const QStringList places = {exeFolder + QStringLiteral("/translations"),
                                exeFolder + QStringLiteral("/../share/velmora/translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& place : places) {
        if (translator.load(QStringLiteral("qtbase_es"), place)) return app.installTranslator(&translator);
    }
    return false;
}

OpenedDataFolder openDataFolder(Toolkit& toolkit, DataFolder folder, const ThisComputer& here) {
    OpenedDataFolder opened;
    // A true start does not promise a lock: the read-only outcomes also keep it true and leave the
    // lock null.
    opened.start = true;
    // Nothing can be changed there, so no other copy can be disturbed: no lock.
    if (!folderAccess(folder).ok()) {
        opened.folder = std::move(folder);
        return opened;
    }
    auto lock = std::make_unique<DataFolderLock>(folder);
    const LockAttempt attempt = lock->attempt();
    const QString where = displayPath(folder.path());
    // Moves both folder and opened away, so callers must return its result at once. The explicit
    // move is needed because opened is captured by reference and its unique_ptr cannot be copied.
    auto readOnly = [&](IoResult::Code code, const QString& why) {
        folder.setReadOnly(IoResult::failure(code, where, why));
        opened.folder = std::move(folder);
        return std::move(opened);
    };
    const LockStep step = decideLock(attempt, here);
    // Only Proceed and a successful TakeOver leave the switch by break and reach the end, where
    // the lock is handed over; the other outcomes return earlier without one.
    switch (step) {
        case LockStep::Proceed:
            break;
        case LockStep::AlreadyRunning:
            toolkit.message(nullptr, alreadyRunningMessage(), MessageIcon::Error);
            opened.start = false;
            return opened;
        case LockStep::AskOtherComputer:
            // Any answer but Yes ends the program; Yes falls through to take the lock over.
            if (toolkit.message(nullptr, otherComputerQuestion(attempt, folder), MessageIcon::Question,
                                MessageButtons::YesNo) != MessageAnswer::Yes) {
                opened.start = false;
                return opened;
            }
            [[fallthrough]];
        case LockStep::TakeOver:
            // Taken meanwhile by a copy started at the same moment, or a lock
            // file that cannot be removed: that copy may write, this one does not.
            if (!lock->takeOver())
                return readOnly(IoResult::ReadOnlyFolder,
                                QStringLiteral("no se pudo reemplazar su archivo de bloqueo \"%1\"").arg(kLockFileName));
            break;
        case LockStep::ReadOnly:
            return readOnly(IoResult::ReadOnlyFolder, QStringLiteral("no se pueden crear archivos en ella"));
        case LockStep::DiskFull:
            return readOnly(IoResult::DiskFull, {});
        case LockStep::CannotLock:
            // strerror gives its text in the system's local encoding, hence fromLocal8Bit.
            return readOnly(IoResult::ReadOnlyFolder,
                            QStringLiteral("no se pudo crear su archivo de bloqueo: %1")
                                .arg(QString::fromLocal8Bit(strerror(attempt.createError))));
    }
    opened.folder = std::move(folder);
    opened.lock = std::move(lock);
    return opened;
}

QString alreadyRunningMessage() {
    return QStringLiteral("Velmora ya está abierto. Use la ventana que ya está abierta; "
                          "dos copias a la vez podrían deshacer los cambios de la otra.");
}

QString otherComputerQuestion(const LockAttempt& attempt, const DataFolder& folder) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    // Stays empty when the lock has no valid time, and the sentence still reads well because the
    // space is part of this piece: 14:05 local time on 19 March 2026 gives " desde el 19/03/2026 a
    // las 14:05".
    QString since;
    if (attempt.written.isValid())
        since = QStringLiteral(" desde el %1 a las %2")
                    .arg(spanish.toString(attempt.written.toLocalTime().date(), QStringLiteral("dd/MM/yyyy")),
                         spanish.toString(attempt.written.toLocalTime().time(), QStringLiteral("HH:mm")));
    // The three values go in through one arg() call, so a "%2" inside a folder name is not taken
    // for a placeholder.
    return QStringLiteral("Los datos de la carpeta «%1» están abiertos en otro equipo («%2»)%3, o Velmora "
                          "no se cerró bien allí.\n\nSi Velmora sigue abierto en ese equipo, abrir los datos "
                          "aquí también podría deshacer los cambios de una de las dos copias.\n\n"
                          "¿Abrir los datos aquí de todos modos?")
        .arg(displayPath(folder.path()), attempt.hostname, since);
}

}  // namespace velmora
