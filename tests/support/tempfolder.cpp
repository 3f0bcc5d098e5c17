/*
 * Puts data files on disk for a test and reads them back as raw bytes, with all paths built from
 * one temporary folder. A fixture that can't be prepared ends the test program through qFatal.
 */
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>

#include "store/codec.h"
#include "store/datafile.h"

namespace velmora::testing {

TempAppFolder::TempAppFolder() = default;

QString TempAppFolder::dataFolder() const { return dir_.path() + QStringLiteral("/Perros"); }
QString TempAppFolder::dataFile(const QString& name) const { return dataFolder() + u'/' + name; }

void TempAppFolder::writeFile(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(dataFolder());
    QFile file(dataFile(name));
    // WriteOnly empties an existing file first, so a shorter text leaves no old bytes behind.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write fixture");
}

QByteArray TempAppFolder::readFile(const QString& name) const {
    QFile file(dataFile(name));
    // Lets a comparison tell a file that can't be opened from an empty one, which gives no bytes.
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

bool TempAppFolder::exists(const QString& name) const { return QFile::exists(dataFile(name)); }

QStringList TempAppFolder::dataFiles() const {
    // Hidden files are listed too, and sorting by name keeps the order stable for comparisons.
    return QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray cp1252(const QString& text) {
    const auto bytes = encodeText(text);
    if (!bytes) qFatal("fixture text is not Windows-1252");
    return *bytes;
}

}  // namespace velmora::testing
