#pragma once
// The user manual, "ayuda.html", opened with the desktop's viewer. It lies
// beside the executable, or in ../share/velmora for an installed copy; the
// data folder may be somewhere else altogether.
#include <QString>
#include <QStringList>

namespace velmora {

// Where the manual is looked for, in order, given the executable's folder.
QStringList helpFileCandidates(const QString& programFolder);
// The first of those that exists; the first one when none does.
QString helpFilePath(const QString& programFolder);
// What the user reads when the manual is missing or no viewer could open it.
QString helpFailureMessage(const QString& path);

}  // namespace velmora
