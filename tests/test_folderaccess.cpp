// Where the data live and whether they may be written: folders and files
// that cannot be written, folders whose names are not UTF-8, the choice of
// the application folder, and the lock that keeps two copies apart.
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/codec.h"
#include "store/dogtable.h"
#include "store/folderaccess.h"
#include "store/folderlock.h"
#include "store/litterfile.h"
#include "store/notebookfile.h"
#include "store/pedigreefile.h"
#include "store/recordfile.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::TempAppFolder;

namespace {

// The other five text fields get the same filler, so equal names make equal records.
// folderNamedInLatin1 relies on this: it appends dogNamed("NUEVO") and expects the very bytes that
// dogsFileOf gives for that name.
DogRecord dogNamed(const QString& name) {
    DogRecord dog;
    dog.name = name;
    dog.tattoo = dog.birthDate = dog.breeder = dog.owner = dog.address = QStringLiteral("X");
    return dog;
}

// Builds the expected file with the same record writer and text encoding as the store code. The
// encoded result is dereferenced without a check, so the names passed in must be ones that
// encodeText can encode.
QByteArray dogsFileOf(const QStringList& names) {
    RecordWriter writer;
    for (const QString& name : names) DogTable::writeRecord(writer, dogNamed(name));
    return *encodeText(writer.text());
}

// Removes a folder whose name Qt cannot spell (QTemporaryDir cannot either).
void removeRaw(const QByteArray& native) {
    // A folder that cannot be opened is passed over in silence, so one that is already gone does
    // no harm. The write bits come back first because removing entries needs them, and a case may
    // have left the folder at 0555.
    if (DIR* dir = ::opendir(native.constData())) {
        ::chmod(native.constData(), 0755);
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            // Without this the recursion would enter the folder itself again, and then climb into
            // its parent.
            if (name == "." || name == "..") continue;
            const QByteArray path = native + '/' + name;
            struct stat st {};
            // lstat does not follow links, so a symbolic link to a folder is unlinked as a link
            // and what it points to is left alone.
            if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
                removeRaw(path);
            else
                ::unlink(path.constData());
        }
        ::closedir(dir);
        ::rmdir(native.constData());
    }
}

// A folder of this name made through the C library, removed at the end of the scope.
class RawFolder {
public:
    // Only the parent goes through Qt's encoding. The name is appended byte for byte, which is
    // what lets it be something other than UTF-8.
    RawFolder(const QString& parent, const QByteArray& name) : native_(QFile::encodeName(parent) + '/' + name) {
        if (::mkdir(native_.constData(), 0755) != 0) qFatal("cannot make %s", native_.constData());
    }
    ~RawFolder() { removeRaw(native_); }
    const QByteArray& native() const { return native_; }

private:
    // Kept as bytes and not as a QString, since decoding the name would lose the byte that makes
    // it special.
    QByteArray native_;
};

// Sets a file's or folder's permission bits, and puts the old ones back at
// the end of the scope so that the temporary folder can be removed.
class Mode {
public:
    // The path must exist already, or the run is aborted. stat comes first in the condition, so
    // the old bits are read before chmod replaces them.
    Mode(const QString& path, mode_t mode) : path_(QFile::encodeName(path)) {
        struct stat st {};
        if (::stat(path_.constData(), &st) != 0 || ::chmod(path_.constData(), mode) != 0)
            qFatal("cannot change the mode of %s", path_.constData());
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky: 0100644 becomes 0644, which chmod can be given back.
        old_ = st.st_mode & 07777;
    }
    ~Mode() { ::chmod(path_.constData(), old_); }

private:
    QByteArray path_;
    mode_t old_ = 0;
};

// Every file of the folder with its bytes and inode, to see that nothing was
// written (a file replaced by the same bytes has another inode).
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden files are listed too, so a leftover whose name starts with a dot shows up as a
    // difference. Subfolders are not entered.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(folder + u'/' + name);
        // Zeroed first, so a file whose stat fails gets inode 0 and not a random number that would
        // differ between two snapshots.
        struct stat st {};
        ::stat(QFile::encodeName(file.fileName()).constData(), &st);
        // The inode follows the bytes in one value, as in "Palermo\r\n#inode 12", so a single map
        // comparison shows added, removed, changed and replaced files.
        files[name] = (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>")) + "#inode " +
                      QByteArray::number(qulonglong(st.st_ino));
    }
    return files;
}

// Opening for writing truncates, so older content does not survive. A failure ends the whole run,
// as a case without its fixture would prove nothing.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write fixture");
}

// A file that cannot be opened gives a marker instead of empty bytes, so a lock file that has
// vanished is not mistaken for one that is there and empty.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// "Criadero Peña" as a Windows archive unpacked by a tool that keeps its
// Latin-1 bytes: the name is not UTF-8.
const QByteArray kLatin1Name("Criadero Pe\xF1" "a");

// A pid no process has: above the system's limit.
qint64 deadPid() {
    QFile file(QStringLiteral("/proc/sys/kernel/pid_max"));
    // Used when the system's limit cannot be read; the result is then 4194304 + 7 = 4194311.
    qint64 max = 4194304;
    if (file.open(QIODevice::ReadOnly)) max = file.readAll().trimmed().toLongLong();
    return max + 7;
}

// A lock file as QLockFile writes it: the process number, the name of the
// process's program, the computer's name, then what a newer writer adds.
QByteArray lockBytes(qint64 pid, const QString& host, const QByteArray& tail = {}) {
    // QLockFile also compares the program name with that of the process holding the number, so a
    // lock under this process's own pid must carry this program's name to look alive.
    const QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    // For 4242 and "oficina-pc" this gives the lines "4242", the program's name and "oficina-pc",
    // each ended by a newline. The tail must bring its own newlines.
    return QByteArray::number(pid) + '\n' + program + '\n' + host.toUtf8() + '\n' + tail;
}

}  // namespace

// Qt Test runs each private slot as a case, once for each row of the slot with the same name plus
// "_data". The cases make their own temporary folders, so they share nothing but mounts_, which
// initTestCase sets before the first of them.
class TestFolderAccess : public QObject {
    Q_OBJECT
    bool mounts_ = false;  // whether this run may mount file systems of its own

    // A small file system of its own mounted on the folder, in this test's
    // own mount namespace; false when the system does not allow it.
    bool mountTmpfs(const QString& folder, const char* options) {
        // mounts_ is tested first, so mount is not even tried in the namespace shared with the
        // rest of the system. Size and read-only state are asked for through the options text, as
        // the flags stay 0.
        return mounts_ && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) == 0;
    }

private slots:
    // A new namespace may still pass its mounts on to the old one, so the whole tree is made
    // private as well. The && keeps that second call from touching the system's own mounts when
    // unshare has failed.
    void initTestCase() {
        // A mount namespace of this process alone: whatever it mounts goes
        // with it. Without the right to do so, the cases on mounts are skipped.
        mounts_ = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }

    // ----- writable or not -----

    void writability_data() {
        // The modes are octal permission bits. The two bool columns are the answers for folder and
        // file taken separately, and access is the verdict of writeAccess on both together.
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");  // 0: no file
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<int>("access");
        QTest::newRow("both writable") << 0755 << 0644 << true << true << int(IoResult::Ok);
        // A missing file does not count as writable, yet access is Ok, because a writable folder
        // lets it be created.
        QTest::newRow("no file yet") << 0755 << 0 << true << false << int(IoResult::Ok);
        // No write bit for anyone: read-only even for root, whom the system lets write.
        QTest::newRow("read-only folder") << 0555 << 0644 << false << true << int(IoResult::ReadOnlyFolder);
        // Without a file the folder alone decides. In the row before, it also outweighs a file
        // whose own bits allow writing.
        QTest::newRow("read-only folder, no file") << 0555 << 0 << false << false << int(IoResult::ReadOnlyFolder);
        QTest::newRow("read-only file") << 0755 << 0444 << true << false << int(IoResult::ReadOnlyFile);
        // The owner's write bit is enough; group and others have none here.
        QTest::newRow("owner may write the file") << 0755 << 0600 << true << true << int(IoResult::Ok);
    }
    void writability() {
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        QFETCH(bool, folderWritable);
        QFETCH(bool, fileWritable);
        QFETCH(int, access);
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        if (fileMode) app.writeFile("Perros.dat", "x");
        // Optional because Mode aborts on a path that does not exist, and some rows have no file.
        std::optional<Mode> file;
        if (fileMode) file.emplace(app.dataFile("Perros.dat"), mode_t(fileMode));
        // Set last, once the file has been made, since a folder at 0555 would refuse new files.
        // Being the last one declared, it is also the first to be undone.
        Mode folder(app.dataFolder(), mode_t(folderMode));
        QCOMPARE(isWritableFolder(app.dataFolder()), folderWritable);
        QCOMPARE(isWritableFile(app.dataFile("Perros.dat")), fileWritable);
        const IoResult result = writeAccess(app.folder(), "Perros.dat");
        QCOMPARE(int(result.code), access);
        // The folder is named by its path, the file by its name.
        if (access == IoResult::ReadOnlyFolder) QCOMPARE(result.fileName, app.dataFolder());
        if (access == IoResult::ReadOnlyFile) QCOMPARE(result.fileName, "Perros.dat");
        // Both read-only codes count as read-only access, but only the folder's code concerns the
        // whole folder.
        QCOMPARE(isReadOnlyAccess(result), access != IoResult::Ok);
        QCOMPARE(concernsWholeFolder(result), access == IoResult::ReadOnlyFolder);
    }

    // Here the mount forbids writing, whatever the permission bits say, so a test of the bits
    // alone would not be enough.
    void readOnlyMount() {
        QTemporaryDir dir;
        if (!mountTmpfs(dir.path(), "ro,size=64k")) QSKIP("this run may not mount file systems");
        QVERIFY(!isWritableFolder(dir.path()));
        // The new file system is empty, so the data folder inside it does not exist. A folder that
        // is absent is not reported as read-only, even on a read-only mount.
        QCOMPARE(writeAccess(DataFolder(dir.path()), "Perros.dat").code, IoResult::Ok);  // no "Perros" there
        // The parent of the mount point lies outside the read-only file system.
        QCOMPARE(folderAccess(DataFolder(QDir(dir.path()).absoluteFilePath(".."))).code, IoResult::Ok);
        ::umount(QFile::encodeName(dir.path()).constData());
    }

    // The folder on disk stays writable throughout, so a DiskFull answer can only come from the
    // reason stored in the DataFolder object. The first check shows that the disk itself gives Ok.
    void reasonGivenAtStartUpWins() {
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        DataFolder folder = app.folder();
        QVERIFY(writeAccess(folder, "Perros.dat").ok());
        folder.setReadOnly(IoResult::failure(IoResult::DiskFull, app.dataFolder()));
        QCOMPARE(writeAccess(folder, "Perros.dat").code, IoResult::DiskFull);
        QCOMPARE(folderAccess(folder).code, IoResult::DiskFull);
        QVERIFY(userMessage(folderAccess(folder)).contains(QStringLiteral("está lleno")));
        // Copies keep it; the folder made again from its path does not.
        const DataFolder copy = folder;
        // Another file name gets the same answer, since the stored reason holds for the whole
        // folder and not for one file.
        QCOMPARE(writeAccess(copy, "Expo.dat").code, IoResult::DiskFull);
        QVERIFY(writeAccess(app.folder(), "Perros.dat").ok());
    }

    // Every file class, in a data folder that cannot be written, reads what
    // is there, creates nothing, refuses every change and writes nothing.
    void fileClassesInAReadOnlyFolder_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("present");
        QTest::newRow("dogs") << "Perros.dat" << true;
        QTest::newRow("dogs, no file") << "Perros.dat" << false;
        QTest::newRow("planned litters") << "Criasplanificadas.dat" << true;
        QTest::newRow("born litters, no file") << "Criasnacidas.dat" << false;
        QTest::newRow("pedigree") << "Pedigree.dat" << true;
        QTest::newRow("pedigree, no file") << "Pedigree.dat" << false;
        QTest::newRow("notebook") << "Expo.dat" << true;
        QTest::newRow("notebook, no file") << "Expo.dat" << false;
    }
    void fileClassesInAReadOnlyFolder() {
        QFETCH(QString, file);
        QFETCH(bool, present);
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        const QMap<QString, QByteArray> contents = {
            {"Perros.dat", dogsFileOf({"REX", "LAIKA"})},
            {"Criasplanificadas.dat", "~~\r\nREX\r\nLAIKA\r\nPRIMERA\r\n"},
            {"Criasnacidas.dat", "~~\r\nA\r\nPRIMERA\r\nREX\r\nLAIKA\r\n07/03/83\r\n3\r\n2\r\n"},
            {"Pedigree.dat", *encodeText(pedigreeEntryText({"REX", {"P"}, {"M"}}))},
            {"Expo.dat", "Palermo\r\n"}};
        // Must come before the folder loses its write bits, and before the snapshot that serves as
        // the reference.
        if (present) app.writeFile(file, contents[file]);
        const auto before = snapshot(app.dataFolder());
        Mode folderMode(app.dataFolder(), 0555);
        const DataFolder folder = app.folder();
        const QString whole = app.dataFolder();

        // A failed QCOMPARE returns from the lambda only. The failure is still recorded, but the
        // case goes on after the call.
        auto checkProblem = [&](const IoResult& problem) {
            QCOMPARE(problem.code, IoResult::ReadOnlyFolder);
            QCOMPARE(problem.fileName, whole);
        };
        if (file == "Perros.dat") {
            DogTable dogs(folder);
            QVERIFY(dogs.load().ok());
            // A missing file in a read-only folder loads without error as an empty table; "REX"
            // and "LAIKA" give 2.
            QCOMPARE(dogs.dogCount(), present ? 2 : 0);
            QVERIFY(dogs.isReadOnly());
            checkProblem(dogs.problem());
            DogRecord dog;
            dog.name = "NUEVO";
            QVERIFY(!dogs.appendDog(dog).ok());
            // Tried only when dog 1 exists, so the refusal is not down to a wrong number.
            if (present) QVERIFY(!dogs.deleteDog(1).ok());
        } else if (file.startsWith("Crias")) {
            LitterFile litters(file == kPlannedLittersFile ? plannedLitterLayout() : bornLitterLayout(), folder);
            QVERIFY(litters.load().ok());
            QCOMPARE(litters.recordCount(), present ? 1 : 0);
            checkProblem(litters.problem());
            // Gives as many values as the layout asks for, so the refusal cannot be blamed on
            // their count.
            QVERIFY(!litters.append(QStringList(litters.layout().valueLines, "N")).ok());
        } else if (file == "Pedigree.dat") {
            PedigreeRead read = readPedigreeFile(folder, "REX", true);
            QVERIFY(read.result.ok());
            QCOMPARE(read.wanted.has_value(), present);
            QVERIFY(!read.saveAllowed());
            checkProblem(read.problem());
            PedigreeEntry entry{"REX", {"OTRO"}, {}};
            // The entry read earlier is handed back for saving. The refusal carries the general
            // ReadOnly code and the file's name, while problem() on the same read gives
            // ReadOnlyFolder and the folder's path.
            const IoResult refused = savePedigreeEntry(read, entry);
            QCOMPARE(refused.code, IoResult::ReadOnly);
            QCOMPARE(refused.fileName, "Pedigree.dat");
            LitterPedigree litter = readLitterPedigree(folder, "A     [X]", "REX", "LAIKA");
            QVERIFY(!litter.read.saveAllowed());
            checkProblem(litter.read.problem());
        } else {
            // Starts with a text that is in no file, so the empty result expected for a missing
            // notebook shows that readNotebook has set it.
            QString text = "sin leer";
            IoResult access;
            QVERIFY(readNotebook(folder, &text, &access).ok());
            // The file holds "Palermo\r\n"; the line end at its close is not part of the text.
            QCOMPARE(text, present ? QStringLiteral("Palermo") : QString());
            checkProblem(access);
        }
        // Equal contents and equal inodes: the refused changes neither touched a file, nor
        // replaced it with the same bytes, nor left a new one behind.
        QCOMPARE(snapshot(app.dataFolder()), before);
    }

    // One file that cannot be written: that file alone is read-only.
    void singleReadOnlyFile() {
        TempAppFolder app;
        app.writeFile("Criasplanificadas.dat", "~~\r\nREX\r\nLAIKA\r\nPRIMERA\r\n");
        app.writeFile("Perros.dat", dogsFileOf({"REX"}));
        // Only this file loses its write bits. The folder keeps them, which is why the code below
        // is ReadOnlyFile and why the other two tables stay writable.
        Mode mode(app.dataFile("Criasplanificadas.dat"), 0444);
        LitterFile planned(plannedLitterLayout(), app.folder());
        QVERIFY(planned.load().ok());
        QCOMPARE(planned.problem().code, IoResult::ReadOnlyFile);
        QCOMPARE(planned.problem().fileName, "Criasplanificadas.dat");
        // Three values, as many as the record in the fixture has after its "~~" line.
        QVERIFY(!planned.append({"A", "B", "C"}).ok());
        QCOMPARE(app.readFile("Criasplanificadas.dat"), QByteArray("~~\r\nREX\r\nLAIKA\r\nPRIMERA\r\n"));
        LitterFile born(bornLitterLayout(), app.folder());
        QVERIFY(born.load().ok());
        QVERIFY(!born.isReadOnly());  // created, and writable
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        QVERIFY(!dogs.isReadOnly());
    }

    // Damage says more than a file that cannot be written.
    void damageIsToldBeforeReadOnly() {
        TempAppFolder app;
        // The record stops after one value where a whole one has three, as in "REX", "LAIKA",
        // "PRIMERA".
        app.writeFile("Criasplanificadas.dat", "~~\r\nREX\r\n");
        Mode mode(app.dataFolder(), 0555);
        LitterFile planned(plannedLitterLayout(), app.folder());
        QCOMPARE(planned.load().code, IoResult::Damaged);
        // The folder is read-only as well, so both troubles apply at once; problem() has to keep
        // the damage that load() returned.
        QCOMPARE(planned.problem().code, IoResult::Damaged);
    }

    // ----- folder names that are not UTF-8 -----

    void folderNamedInLatin1() {
        QTemporaryDir dir;
        const QByteArray parent = QFile::encodeName(dir.path());
        // Declared after dir and so destroyed before it. The odd folder is gone by the time
        // QTemporaryDir, which cannot remove it, clears up.
        const RawFolder folder(dir.path(), kLatin1Name);
        const QByteArray& native = folder.native();
        QCOMPARE(::mkdir((native + "/Perros").constData(), 0755), 0);
        {
            // Written through the C library, because QFile takes its names as QString and could
            // not spell this path.
            const int fd = ::open((native + "/Perros/Perros.dat").constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY(fd >= 0);
            const QByteArray bytes = dogsFileOf({"PEÑA"});
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
        }
        // Decoded as text, the name loses its byte: that folder does not exist.
        QVERIFY(!QFileInfo::exists(QFile::decodeName(native)));

        // From here on Qt code works with a path it can spell, which leads to the same folder as
        // the raw bytes.
        const QString usable = usableFolderPath(native);
        QVERIFY(!usable.isEmpty());
        QVERIFY(QFileInfo(usable).isDir());
        QCOMPARE(usableFolderPath(native), usable);  // opened once
        // For display the raw name is read as Latin-1, where the byte F1 is "ñ". What follows the
        // folder in the path is kept, as the next check shows.
        QCOMPARE(displayPath(usable), dir.path() + QStringLiteral("/Criadero Peña"));
        QCOMPARE(displayPath(usable + "/Perros"), dir.path() + QStringLiteral("/Criadero Peña/Perros"));
        QCOMPARE(usableFolderPath(parent), dir.path());  // a UTF-8 name is kept as it is

        // Its "Perros" is the one used, and what it holds is read and written there.
        QCOMPARE(chooseApplicationFolder(usable, dir.path() + "/usuario"), usable);
        // The user's folder is only a second choice, and it must not be created when the program's
        // own folder is taken.
        QVERIFY(!QFileInfo::exists(dir.path() + "/usuario"));
        // The braces matter: with round brackets this line would declare a function named dogs
        // that takes a DataFolder.
        DogTable dogs{DataFolder(usable)};
        QVERIFY(dogs.load().ok());
        QCOMPARE(dogs.dogCount(), 1);
        QCOMPARE(dogs.dogAt(1).name, QStringLiteral("PEÑA"));
        QVERIFY(dogs.appendDog(dogNamed("NUEVO")).ok());
        QFile real;
        // Opened by its raw name, so the bytes read come from the folder itself and not from
        // another one made under a decoded name.
        const int fd = ::open((native + "/Perros/Perros.dat").constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        // AutoCloseHandle hands the descriptor over to the QFile, which closes it; closing it here
        // too would be wrong.
        QVERIFY(real.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(real.readAll(), dogsFileOf({"PEÑA", "NUEVO"}));
    }

    // The program itself, copied into folders whose names are not UTF-8,
    // finds its folder from its own executable.
    void programCopiedIntoALatin1Folder_data() {
        QTest::addColumn<bool>("withData");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("expected");  // "program" or "user"
        QTest::newRow("with Perros") << true << false << "program";
        QTest::newRow("with Perros, read-only") << true << true << "program";
        QTest::newRow("no Perros, writable") << false << false << "program";
        // The one row that falls back to the user's folder: there are no data to read in the
        // program's folder and no right to create them.
        QTest::newRow("no Perros, read-only") << false << true << "user";
    }
    void programCopiedIntoALatin1Folder() {
        QFETCH(bool, withData);
        QFETCH(bool, readOnly);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const RawFolder folder(dir.path(), kLatin1Name);
        const QByteArray& native = folder.native();
        const QByteArray probe = native + "/folderprobe";
        // A copy of the program, made through the C library with the raw name.
        {
            const QByteArray bytes = readBytes(QStringLiteral(FOLDERPROBE_PATH));
            // readBytes gives the 9 bytes of "<missing>" when the program is not there, so the
            // size check stops the case before that text is copied as a program.
            QVERIFY(bytes.size() > 1000);
            // Made with the execute bits. The descriptor has to be closed before the start below,
            // since Linux refuses to run a file that is still open for writing.
            const int fd = ::open(probe.constData(), O_CREAT | O_WRONLY, 0755);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
        }
        if (withData) {
            QCOMPARE(::mkdir((native + "/Perros").constData(), 0755), 0);
            const int fd = ::open((native + "/Perros/Perros.dat").constData(), O_CREAT | O_WRONLY, 0644);
            const QByteArray bytes = dogsFileOf({"PEÑA", "TOBI"});
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
        }
        if (readOnly) {
            // Without data there is no "Perros", so chmod has to fail with -1. That also confirms
            // that nothing has created the folder yet.
            QCOMPARE(::chmod((native + "/Perros").constData(), 0555), withData ? 0 : -1);
            QCOMPARE(::chmod(native.constData(), 0555), 0);
        }
        // Started through a link of a plain name, the program still sees the raw one.
        const QString link = dir.path() + "/velmora";
        // QProcess takes the program's name as a QString, which cannot hold the raw bytes; the
        // link gives it a name it can spell.
        QCOMPARE(::symlink(probe.constData(), QFile::encodeName(link).constData()), 0);
        QProcess run;
        run.start(link, {dir.path() + "/usuario"});
        // Also false when the program could not be started at all, not just after 30 seconds.
        QVERIFY(run.waitForFinished(30000));
        const QByteArray errors = run.readAllStandardError();
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, errors.constData());
        // The output is the chosen folder, then "writable" or "read-only", then one dog's name on
        // each line.
        const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // The bits are put back before the checks that follow, since a failed check leaves the
        // function at once.
        if (readOnly) {
            ::chmod(native.constData(), 0755);
            ::chmod((native + "/Perros").constData(), 0755);
        }
        QVERIFY(lines.size() >= 2);
        const QString shown = dir.path() + QStringLiteral("/Criadero Peña");
        if (expected == "program") {
            QCOMPARE(lines[0], shown);
            QCOMPARE(lines[1], readOnly ? "read-only" : "writable");
            QCOMPARE(lines.mid(2), withData ? (QStringList{"PEÑA", "TOBI"}) : QStringList());
            struct stat st {};
            // With no data to begin with, only the started program can have made this file, so the
            // check covers its creation under the raw name too.
            QCOMPARE(::stat((native + "/Perros/Perros.dat").constData(), &st), 0);
            QVERIFY(!QFileInfo::exists(dir.path() + "/usuario"));
        } else {
            QCOMPARE(lines[0], dir.path() + "/usuario");
            QCOMPARE(lines[1], "writable");
            QVERIFY(QFileInfo::exists(dir.path() + "/usuario/Perros/Perros.dat"));
            struct stat st {};
            // The fallback must leave no "Perros" behind in the program's folder, not even when
            // the tests run as root, whom 0555 does not stop.
            QVERIFY(::stat((native + "/Perros").constData(), &st) != 0);
        }
    }

    // ----- the application folder -----

    void applicationFolder_data() {
        QTest::addColumn<bool>("withData");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("installed");  // ../share/velmora beside it
        QTest::addColumn<QString>("expected");
        QTest::newRow("unpacked copy") << false << 0755 << false << "program";
        QTest::newRow("unpacked copy with data") << true << 0755 << false << "program";
        // Existing data keep the program's folder chosen even though nothing can be written there;
        // the next row differs only in having no data.
        QTest::newRow("read-only medium with data") << true << 0555 << false << "program";
        QTest::newRow("read-only, no data") << false << 0555 << false << "user";
        QTest::newRow("installed copy") << false << 0755 << true << "user";
        // Data beside the program outweigh the sign of an installed copy, which alone sends the
        // row above to the user's folder.
        QTest::newRow("installed copy with data beside it") << true << 0755 << true << "program";
    }
    void applicationFolder() {
        QFETCH(bool, withData);
        QFETCH(int, mode);
        QFETCH(bool, installed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString program = dir.path() + "/bin";
        QVERIFY(QDir().mkpath(program));
        if (withData) QVERIFY(QDir().mkpath(program + "/Perros"));
        if (installed) QVERIFY(QDir().mkpath(dir.path() + "/share/velmora"));
        // None of these folders exists yet, so choosing this path has to create the whole chain,
        // and choosing the other must create none of it.
        const QString user = dir.path() + "/home/.local/share/Velmora";
        Mode programMode(program, mode_t(mode));
        const QString chosen = chooseApplicationFolder(program, user);
        QCOMPARE(chosen, expected == "program" ? program : user);
        QCOMPARE(QFileInfo(user).isDir(), expected == "user");
        // Making the choice does not create "Perros" in the program's folder; it is there only if
        // the case put it there.
        QCOMPARE(QFileInfo::exists(program + "/Perros"), withData);
    }

    // ----- the lock -----

    void decision_data() {
        // Each row is a LockAttempt filled in by hand plus the step it must lead to, so error
        // codes and foreign computers can be tried without meeting them. The computer deciding is
        // "cria", "m1", "b1".
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("boot");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("createError");
        QTest::addColumn<int>("step");
        using R = LockAttempt::Result;
        const int held = int(R::Held);
        QTest::newRow("free") << int(R::Taken) << false << "" << "" << "" << false << 0 << int(LockStep::Proceed);
        QTest::newRow("running copy here")
            << held << true << "cria" << "m1" << "b1" << true << 0 << int(LockStep::AlreadyRunning);
        // With no machine or boot number in the lock, the host name alone decides, and "CRIA"
        // matches "cria".
        QTest::newRow("host written in other case")
            << held << true << "CRIA" << "" << "" << true << 0 << int(LockStep::AlreadyRunning);
        QTest::newRow("dead process here") << held << true << "cria" << "m1" << "b1" << false << 0
                                           << int(LockStep::TakeOver);
        // The holder seems to be running, but boot "b0" is not the present "b1": the number now
        // belongs to some later process, so the lock is dead.
        QTest::newRow("written before a restart")
            << held << true << "cria" << "m1" << "b0" << true << 0 << int(LockStep::TakeOver);
        QTest::newRow("empty lock file") << held << false << "" << "" << "" << false << 0 << int(LockStep::TakeOver);
        QTest::newRow("other computer") << held << true << "oficina" << "m2" << "b7" << true << 0
                                        << int(LockStep::AskOtherComputer);
        // Whether the number is in use here says nothing about another computer, so the user is
        // asked instead of the lock being taken over.
        QTest::newRow("other computer, its process number free here")
            << held << true << "oficina" << "" << "" << false << 0 << int(LockStep::AskOtherComputer);
        // The machine number outranks the name: "cria" matches, but "m2" is not "m1".
        QTest::newRow("other computer of the same name")
            << held << true << "cria" << "m2" << "b7" << true << 0 << int(LockStep::AskOtherComputer);
        QTest::newRow("read-only medium") << int(R::NotCreated) << false << "" << "" << "" << false << EROFS
                                          << int(LockStep::ReadOnly);
        QTest::newRow("no permission") << int(R::NotCreated) << false << "" << "" << "" << false << EACCES
                                       << int(LockStep::ReadOnly);
        QTest::newRow("full disk") << int(R::NotCreated) << false << "" << "" << "" << false << ENOSPC
                                   << int(LockStep::DiskFull);
        QTest::newRow("quota") << int(R::NotCreated) << false << "" << "" << "" << false << EDQUOT
                               << int(LockStep::DiskFull);
        QTest::newRow("input/output error") << int(R::NotCreated) << false << "" << "" << "" << false << EIO
                                            << int(LockStep::CannotLock);
        // An error number of 0, like one with no step of its own such as EIO, ends as CannotLock
        // and not as a read-only folder.
        QTest::newRow("unknown") << int(R::NotCreated) << false << "" << "" << "" << false << 0
                                 << int(LockStep::CannotLock);
    }
    void decision() {
        QFETCH(int, result);
        QFETCH(bool, readable);
        QFETCH(QString, host);
        QFETCH(QString, machine);
        QFETCH(QString, boot);
        QFETCH(bool, running);
        QFETCH(int, createError);
        QFETCH(int, step);
        LockAttempt attempt;
        attempt.result = LockAttempt::Result(result);
        attempt.readable = readable;
        // The same in all the rows, so the outcome rests on the other fields.
        attempt.pid = 4321;
        attempt.hostname = host;
        attempt.machineId = machine;
        attempt.bootId = boot;
        attempt.holderRunning = running;
        attempt.createError = createError;
        const ThisComputer here{"cria", "m1", "b1"};
        QCOMPARE(int(decideLock(attempt, here)), step);
    }

    // Lock files as QLockFile writes them, made by hand: what an attempt
    // meets, what is decided, and what taking over leaves.
    void lockFiles_data() {
        QTest::addColumn<QByteArray>("content");  // "<none>": no lock file
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("host");
        // The real name of this computer, because these rows go through a real attempt that
        // compares it with the running system.
        const QString here = ThisComputer::current().hostname;
        using R = LockAttempt::Result;
        QTest::newRow("none") << QByteArray("<none>") << int(R::Taken) << int(LockStep::Proceed) << "";
        // The attempt clears such a lock by itself and reports Taken, unlike the unreadable files
        // below, which stay Held until takeOver() is called.
        QTest::newRow("dead process here") << lockBytes(deadPid(), here) << int(R::Taken) << int(LockStep::Proceed)
                                           << "";
        QTest::newRow("empty") << QByteArray() << int(R::Held) << int(LockStep::TakeOver) << "";
        QTest::newRow("garbage") << QByteArray("\x01\x02zz\xff\n\n") << int(R::Held) << int(LockStep::TakeOver)
                                 << "";
        QTest::newRow("other computer") << lockBytes(4242, "oficina-pc") << int(R::Held)
                                        << int(LockStep::AskOtherComputer) << "oficina-pc";
        // The number of a running process of this program, in a lock written
        // before the computer restarted.
        QTest::newRow("before a restart")
            << lockBytes(QCoreApplication::applicationPid(), here,
                         ThisComputer::current().machineId.toLatin1() + "\n00000000-0000-0000-0000-000000000000\n")
            << int(R::Taken) << int(LockStep::Proceed) << "";
    }
    void lockFiles() {
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QFETCH(int, step);
        QFETCH(QString, host);
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        const QString lockPath = app.dataFile(kLockFileName);
        if (content != "<none>") writeBytes(lockPath, content);
        // Read before the attempt, so that the time reported later can be seen to be that of the
        // file found.
        const QDateTime written = QFileInfo(lockPath).lastModified();

        DataFolderLock lock(app.folder());
        const LockAttempt attempt = lock.attempt();
        QCOMPARE(int(attempt.result), result);
        QCOMPARE(int(decideLock(attempt, ThisComputer::current())), step);
        if (step == int(LockStep::AskOtherComputer)) {
            QCOMPARE(attempt.hostname, host);
            QCOMPARE(attempt.pid, 4242);
            QCOMPARE(attempt.written, written);
        }
        // In these two steps the attempt has left the lock with its holder; in the other rows it
        // is taken already, and takeOver() is not called.
        if (step == int(LockStep::TakeOver) || step == int(LockStep::AskOtherComputer)) {
            QVERIFY(!lock.isLocked());
            QCOMPARE(readBytes(lockPath), content);  // untouched until taken over
            QVERIFY(lock.takeOver());
        }
        QVERIFY(lock.isLocked());
        // The lock is this process's now: a second one here is refused as a running copy.
        QVERIFY(readBytes(lockPath).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        // Made while the first lock is still alive. The file now names this very process, which is
        // running, so the second attempt is Held and gets the answer a second copy would get.
        DataFolderLock second(app.folder());
        const LockAttempt again = second.attempt();
        QCOMPARE(again.result, LockAttempt::Result::Held);
        QVERIFY(again.readable);
        QVERIFY(again.holderRunning);
        QCOMPARE(decideLock(again, ThisComputer::current()), LockStep::AlreadyRunning);
    }

    void lockFreedWhenItsHolderEnds() {
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        {
            // The inner scope destroys the first lock, which must both release it and delete its
            // file.
            DataFolderLock first(app.folder());
            QCOMPARE(first.attempt().result, LockAttempt::Result::Taken);
        }
        QVERIFY(!QFileInfo::exists(app.dataFile(kLockFileName)));
        DataFolderLock next(app.folder());
        QCOMPARE(next.attempt().result, LockAttempt::Result::Taken);
    }

    void lockOnAFullDisk() {
        QTemporaryDir dir;
        if (!mountTmpfs(dir.path(), "size=64k")) QSKIP("this run may not mount file systems");
        const DataFolder folder(dir.path());
        // Made while there is still room, before the filler takes the space.
        QVERIFY(QDir().mkpath(folder.path()));
        {
            // Lies beside the data folder and not in it, so the check for an empty folder at the
            // end sees only what the lock might have left.
            QFile filler(dir.path() + "/relleno");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // QFile buffers its writes, so flush() is what makes a full disk show. At most 16
            // blocks of 4096 bytes fit into 64k, which ends the loop soon.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        DataFolderLock lock(folder);
        const LockAttempt attempt = lock.attempt();
        QCOMPARE(attempt.result, LockAttempt::Result::NotCreated);
        QCOMPARE(attempt.createError, ENOSPC);
        QCOMPARE(decideLock(attempt, ThisComputer::current()), LockStep::DiskFull);
        // A failed attempt must not leave a half-written lock file, hidden or not, for the next
        // start to trip over.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        ::umount(QFile::encodeName(dir.path()).constData());
    }
};

// Creates a QCoreApplication without a display. lockBytes needs it, as the path of the running
// program is asked from it.
QTEST_GUILESS_MAIN(TestFolderAccess)
#include "test_folderaccess.moc"
