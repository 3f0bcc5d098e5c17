/*
 * Finds the manual by testing two fixed places in order, and words the message for when it cannot
 * be opened.
 */
#include "app/help.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

QStringList helpFileCandidates(const QString& programFolder) {
    const QString manual = QStringLiteral("ayuda.html");
    return {QDir::cleanPath(programFolder + u'/' + manual),
            QDir::cleanPath(programFolder + QStringLiteral("/../share/velmora/") + manual)};
}

QString helpFilePath(const QString& programFolder) {
    const QStringList candidates = helpFileCandidates(programFolder);
    for (const QString& path : candidates) {
        if (QFileInfo(path).isFile()) return path;
    }
    // The result may therefore name no file: Principal::startHelp tests it again and shows this
    // path in its message.
    return candidates.first();
}

QString helpFailureMessage(const QString& path) {
    return QStringLiteral("No se pudo abrir la ayuda.\n%1").arg(QDir::toNativeSeparators(path));
}

}  // namespace velmora
