#pragma once
// A backup of the kennel's data in one .zip file, for another disk or another
// computer. It holds:
//  - the data files (copies/kenneldata.h), byte for byte (a file missing from the data folder
//    is stored empty, which is what the program makes of a missing file);
//  - every dog's picture that is found, and the kennel's logo named in
//    "Criadero.dat", under "Fotos/", each picture once (a logo that is also a
//    dog's picture is one entry); two different pictures with the same file
//    name become "Fotos/rex.jpg" and "Fotos/rex (2).jpg";
//  - "velmora-copia.txt", the manifest: the format, the date, for each dog
//    with a picture its record number, its picture entry, its stored path and
//    its name, and for the logo its entry and its stored path, so that a
//    restore can point every dog and the kennel's data at their pictures;
//  - "LEEME.txt", which tells in Spanish what the file holds and how to restore it.
// Reading a backup checks every entry before anything is restored: names that
// could reach outside the data folder, entries that are not part of a backup,
// sizes past sane limits (declared or actually read), damaged entries, and
// data files that do not read as their formats.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "copies/clock.h"
#include "store/durablefile.h"
#include "copies/kenneldata.h"

struct zip;

namespace velmora {

struct ZipFunctions;

inline const QString kManifestName = QStringLiteral("velmora-copia.txt");
inline const QString kReadMeName = QStringLiteral("LEEME.txt");
inline const QString kPictureEntryFolder = QStringLiteral("Fotos/");
// The manifest's format. 1: the dogs' pictures; 2: also the kennel's logo
// (a "logo" line). A backup is written in the lowest format that holds it, so
// that a backup without a logo is still restored by versions that read only
// format 1; a version that reads only format 1 says a backup with a logo
// comes from a newer version, rather than find a picture it cannot place.
inline constexpr int kBackupFormat = 2;
inline constexpr int kBackupFormatWithoutLogo = 1;

// What a backup may hold. A backup made by writeBackup never passes them.
struct BackupLimits {
    qint64 dataFile = kMaxDataFileBytes;
    qint64 textFile = qint64(1) << 20;  // the manifest and "LEEME.txt"
    qint64 picture = qint64(256) << 20;
    qint64 total = qint64(4) << 30;
    int entries = 1000;
};
inline constexpr BackupLimits kBackupLimits{};

// Told how far the writing is; returns false to cancel it.
using BackupProgress = std::function<bool(qint64 done, qint64 total)>;

struct BackupResult {
    enum Code { Written, Cancelled, Failed };
    Code code = Written;
    QString message;   // Spanish, when Failed
    int pictures = 0;  // dogs' pictures written
    bool logo = false;  // the kennel's logo is in the backup
    // "NAME: stored path" of dogs' pictures (and kLogoDescription and the
    // path of the logo) that were not found, or too large to be restored:
    // the backup was written without them.
    QStringList missingPictures;
    QStringList oversizedPictures;
    bool ok() const { return code == Written; }
};

// Writes the backup of the data folder to zipPath. The zip is written to a
// temporary file beside it and renamed into place only when whole; a
// cancelled or failed backup leaves an existing file at zipPath untouched.
BackupResult writeBackup(const QString& dataFolder, const QString& zipPath, const Clock& clock,
                         const BackupProgress& progress = {});

// How a backup's messages name the kennel's logo: "Logo del criadero: C:\logo.bmp".
inline const QString kLogoDescription = QStringLiteral("Logo del criadero");

// A dog's picture in a backup.
struct BackupPicture {
    int dog = 0;  // record number in the backup's "Perros.dat", from 1
    QString dogName;
    QString storedPath;  // the dog's picture path in the backup's "Perros.dat"
    QString entry;       // "Fotos/rex.jpg"
    qint64 size = 0;
    bool operator==(const BackupPicture&) const = default;
};

// The kennel's logo in a backup.
struct BackupLogo {
    QString storedPath;  // the logo's path in the backup's "Criadero.dat"
    QString entry;       // "Fotos/logo.png"
    qint64 size = 0;
    bool operator==(const BackupLogo&) const = default;
};

// What a backup (or a copy folder in "Copias") holds, read and checked whole.
struct BackupInfo {
    bool ok = false;
    QString problem;  // Spanish: why it cannot be restored
    bool isZip = false;
    QDateTime made;  // when the copy was made; invalid when not known
    DataSummary summary;
    QList<BackupPicture> pictures;  // one per dog with a picture in the backup
    std::optional<BackupLogo> logo;  // when the backup holds the kennel's logo
    qint64 pictureBytes = 0;         // of the distinct picture entries, the logo's included
};

// Reads and checks a backup .zip.
BackupInfo inspectBackup(const QString& zipPath);
// Reads and checks a copy folder (a day copy or a copy made before a restore).
// When it can be restored, `data` receives its data files (those the
// folder lacks as empty).
BackupInfo inspectSnapshot(const QString& folder, QMap<QString, QByteArray>* data = nullptr);

// An open backup .zip, read and checked, for a restore.
class BackupReader {
public:
    explicit BackupReader(const QString& zipPath);
    ~BackupReader();
    BackupReader(const BackupReader&) = delete;
    BackupReader& operator=(const BackupReader&) = delete;

    const BackupInfo& info() const { return info_; }
    // The data files (those the backup lacks as empty), when info().ok.
    const QMap<QString, QByteArray>& dataFiles() const { return data_; }
    // The distinct picture entries (the logo's among them) and their declared sizes.
    const QMap<QString, qint64>& pictureEntries() const { return pictureEntries_; }
    // Hands an entry's bytes to the writer as they are read, refusing more
    // bytes than its header declares. False, with a Spanish reason, on any
    // failure (or when the writer gives up: the reason is then the writer's).
    bool readEntry(const QString& entry, const ChunkWriter& write, QString* problem);

private:
    bool read();
    bool refuse(const QString& problem);

    QString path_;
    QString shownName_;
    const ZipFunctions* lib_ = nullptr;  // libzip, loaded when the first backup is read
    ::zip* zip_ = nullptr;
    BackupInfo info_;
    QMap<QString, QByteArray> data_;
    QMap<QString, qint64> pictureEntries_;
    QMap<QString, quint64> indexOf_;
};

// Entry names. A picture's file name as an entry may hold it (characters
// that mean something to some file system replaced by "_"); whether an entry
// is a picture entry ("Fotos/" and such a name); whether an entry name could
// lead outside the folder it is restored into (an absolute path, a drive
// letter, a backslash, "." or ".." parts, control characters).
QString entryFileName(const QString& fileName);
bool isPictureEntry(const QString& name);
bool isUnsafeName(const QString& name);

// The manifest's text for these pictures and this logo, and back.
QString manifestText(const QDateTime& made, const QList<BackupPicture>& pictures,
                     const std::optional<BackupLogo>& logo = std::nullopt);
struct Manifest {
    int format = 0;
    QDateTime made;
    QList<BackupPicture> pictures;  // sizes are not in the manifest
    std::optional<BackupLogo> logo;
};
// False, with a Spanish reason, when the text is not a manifest this program reads.
bool parseManifest(const QString& text, Manifest* manifest, QString* problem);

// "LEEME.txt": UTF-8 with a byte-order mark, lines ending in CR LF.
QByteArray readMeBytes(const QDateTime& made, int pictures, bool logo);

}  // namespace velmora
