#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTranslator>

static void initVelmoraResources() { Q_INIT_RESOURCE(resources); }

namespace velmora {

void initResources() { initVelmoraResources(); }

QString chooseApplicationFolder() {
    const QString exeFolder = QCoreApplication::applicationDirPath();
    if (QFileInfo(exeFolder).isWritable()) return exeFolder;
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(userFolder);
    return userFolder;
}

bool loadSpanishTranslations(QApplication& app, QTranslator& translator) {
    const QString exeFolder = QCoreApplication::applicationDirPath();
    // Beside the program, where an installed copy keeps them, then Qt's own folder.
    const QStringList places = {exeFolder + QStringLiteral("/translations"),
                                exeFolder + QStringLiteral("/../share/velmora/translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& place : places) {
        if (translator.load(QStringLiteral("qtbase_es"), place)) return app.installTranslator(&translator);
    }
    return false;
}

std::unique_ptr<QLockFile> lockDataFolder(const QString& dataFolder) {
    auto lock = std::make_unique<QLockFile>(dataFolder + QStringLiteral("/.velmora.lock"));
    lock->setStaleLockTime(0);  // a lock left by a crashed copy is recognised by its dead process
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

QString alreadyRunningMessage() {
    return QStringLiteral("Velmora ya está abierto. Use la ventana que ya está abierta; "
                          "dos copias a la vez podrían deshacer los cambios de la otra.");
}

}  // namespace velmora
