/*
 * Finds the file for a stored picture path, first where the path says and then by its bare name in
 * the data folder's places.
 */
#include "copies/picturelookup.h"

#include <QDir>
#include <QFileInfo>

#include "store/dogtable.h"

namespace velmora {

namespace {
QString findIn(const QString& folder, const QString& name) {
    const QString exact = folder + u'/' + name;
    if (QFileInfo(exact).isFile()) return exact;
    // Listing the folder finds "REX.JPG" for "rex.jpg" on case-sensitive file systems; sorting by
    // name settles which of several matches wins.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + u'/' + entry;
    return {};
}
}  // namespace

QString picturesFolder(const QString& dataFolder) { return dataFolder + QStringLiteral("/Fotos"); }

QString pictureFileName(const QString& storedPath) {
    // With no separator both searches give -1, so the whole text is the name.
    const qsizetype cut = std::max(storedPath.lastIndexOf(u'/'), storedPath.lastIndexOf(u'\\'));
    return storedPath.mid(cut + 1);
}

QString locatePicture(const QString& dataFolder, const QString& storedPath) {
    if (isNoPhoto(storedPath)) return {};
    if (QFileInfo(storedPath).isFile()) return storedPath;
    const QString name = pictureFileName(storedPath);
    if (name.isEmpty() || name == u"." || name == u"..") return {};
    if (QString found = findIn(picturesFolder(dataFolder), name); !found.isEmpty()) return found;
    return findIn(dataFolder, name);
}

}  // namespace velmora
