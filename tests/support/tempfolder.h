#pragma once
// A fresh application folder for one test: the program's data folder is
// "Perros" inside it. Helpers read and write data files as raw bytes.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "store/datafile.h"

namespace velmora::testing {

class TempAppFolder {
public:
    TempAppFolder();
    QString path() const { return dir_.path(); }
    // The program's data folder in it, as the file classes are handed it.
    DataFolder folder() const { return DataFolder(dir_.path()); }
    QString dataFolder() const;
    QString dataFile(const QString& name) const;
    // Creates the data folder (unless told not to) and writes the file's bytes.
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;
    bool exists(const QString& name) const;
    // Every file name in the data folder (to see that no temporary file is left).
    QStringList dataFiles() const;

private:
    QTemporaryDir dir_;
};

// Windows-1252 bytes of a text written with C++ escapes, "\r\n" kept as is.
QByteArray cp1252(const QString& text);

}  // namespace velmora::testing
