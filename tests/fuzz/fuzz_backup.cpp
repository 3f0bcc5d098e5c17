// libFuzzer target for the backup reader: any bytes are taken as a backup
// .zip that the user chose to restore (it came from another computer, a
// download, a stranger's pendrive), read by libzip and checked by the program
// as a restore checks it. Beyond not crashing (the address and
// undefined-behaviour sanitizers watch every read of our code), a refused
// backup says why and hands over nothing, and an accepted one holds what a
// restore relies on: every data file of the kennel, each reading as its
// format; picture entries only, each read whole at its declared size, and the
// manifest's pictures and logo among them, with no other.
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "copies/backupzip.h"
#include "copies/kenneldata.h"

using namespace velmora;

namespace {

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_backup: %s\n", what);
    std::abort();
}

// The reader opens a file by its path, as a restore does.
const QString& zipPath() {
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("copia.zip"));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        QFile file(zipPath());
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input's file");
        check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
              "cannot write the input's file");
    }
    BackupReader reader(zipPath());
    const BackupInfo& info = reader.info();
    if (!info.ok) {
        check(!info.problem.isEmpty(), "a backup refused without a reason");
        check(reader.dataFiles().isEmpty(), "a refused backup hands over data files");
        return 0;
    }
    check(info.problem.isEmpty(), "an accepted backup with a reason to refuse it");
    check(QSet<QString>(reader.dataFiles().keyBegin(), reader.dataFiles().keyEnd()) ==
              QSet<QString>(kennelFileNames().cbegin(), kennelFileNames().cend()),
          "an accepted backup without every data file, or with another file");
    for (auto it = reader.dataFiles().cbegin(); it != reader.dataFiles().cend(); ++it) {
        check(it.value().size() <= kBackupLimits.dataFile, "a data file past its limit");
        DataSummary summary;
        QString problem;
        check(readKennelFile(it.key(), it.value(), &summary, &problem), "an accepted data file that is damaged");
    }
    qint64 bytes = 0;
    for (auto it = reader.pictureEntries().cbegin(); it != reader.pictureEntries().cend(); ++it) {
        check(isPictureEntry(it.key()) && !isUnsafeName(it.key()), "a picture entry with a name not allowed");
        check(it.value() >= 0 && it.value() <= kBackupLimits.picture, "a picture past its limit");
        qint64 read = 0;
        QString problem;
        check(reader.readEntry(
                  it.key(),
                  [&](const char*, qint64 chunk) {
                      read += chunk;
                      return true;
                  },
                  &problem),
              "an accepted picture that cannot be read");
        check(read == it.value(), "a picture read at another size than declared");
        bytes += read;
    }
    check(bytes == info.pictureBytes, "the pictures' bytes do not add up");
    QSet<QString> listed;
    for (const BackupPicture& picture : info.pictures) {
        check(reader.pictureEntries().contains(picture.entry), "a dog's picture that is not in the backup");
        check(picture.dog >= 1 && picture.dog <= info.summary.dogs, "a picture of a dog that is not there");
        listed.insert(picture.entry);
    }
    check(info.summary.pictures == listed.size(), "the summary counts other pictures");
    check(info.summary.logo == info.logo.has_value(), "the summary and the logo disagree");
    if (info.logo) {
        check(reader.pictureEntries().value(info.logo->entry, -1) == info.logo->size,
              "a logo that is not in the backup, or of another size");
        listed.insert(info.logo->entry);
    }
    check(listed.size() == reader.pictureEntries().size(),
          "a picture entry that nothing in the backup names");
    return 0;
}
