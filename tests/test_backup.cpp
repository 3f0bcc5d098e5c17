// Backups in a .zip and restores: a kennel with pictures goes into a backup
// that other tools read, comes back byte for byte after it was changed (its
// dogs pointed at their restored pictures where those are not on this
// computer), with the changed data kept first; a backup that is not one of
// ours, or could write outside the data folder, or is too large or damaged,
// is refused and changes nothing.
#include <sys/stat.h>
#include <zip.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/posixonly.h"
#include "copies/backupzip.h"
#include "copies/picturelookup.h"
#include "copies/restore.h"
#include "copies/snapshots.h"
#include "store/dogtable.h"
#include "store/durablefile.h"
#include "store/filenames.h"
#include "store/kennelfile.h"
#include "store/pedigreefile.h"
#include "services/sharedlibrary.h"
#include "tests/support/kennel.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The seconds matter: the manifest must bring them back, while the read-me text shows hours and
// minutes alone.
const QDateTime kMade(QDate(2026, 12, 16), QTime(10, 30, 5));
// Two days after the backup, so the names of the copies made by a restore cannot be confused with
// the day copy of the 16th. Its time, 17:05:09, ends the folder name as "170509".
const QDateTime kRestored(QDate(2026, 12, 18), QTime(17, 5, 9));
// Captures the time by value, so the clock may outlive the caller's argument and gives the same
// instant however often it is asked.
Clock at(const QDateTime& when) {
    return [when] { return when; };
}

// The kennel of these tests. Pictures live outside the data folder, two of
// them named alike; one dog keeps the path of another computer, whose picture
// was brought into "Perros/Fotos"; one picture is lost; two dogs share one.
struct Kennel {
    // The application folder, not the data folder: "A", "B" and "C" lie directly in it, beside the
    // data folder "Perros".
    QString root;
    QList<DogRecord> dogs;
    QMap<QString, QByteArray> files;  // the data files

    explicit Kennel(const TempAppFolder& app) : root(app.path()) {
        // Two different pictures share the name "rex.jpg", so a backup has to rename one of them:
        // REX comes first and keeps the name, REX II's becomes "rex (2).jpg".
        writeBytes(root + "/A/rex.jpg", "REX-A picture");
        writeBytes(root + "/B/rex.jpg", "REX-B picture, another one");
        writeBytes(root + "/C/Laika.PNG", "LAIKA picture");
        // The dog's record says "nube.gif" and the file is "NUBE.GIF": it has to be found by its
        // name, with case ignored, because the stored Windows path leads nowhere here.
        writeBytes(app.dataFolder() + "/Fotos/NUBE.GIF", "NUBE picture");
        // Tests refer to these dogs by position, counted from 1: NUBE is 4, REX HIJO is 7. Five
        // dogs have a picture that can be found, but REX and REX HIJO share theirs, so four files
        // go into a backup. TOBI has no picture and LUNA's is lost.
        dogs = {kennelDog("REX", root + "/A/rex.jpg"),
                kennelDog("REX II", root + "/B/rex.jpg"),
                kennelDog("LAIKA", root + "/C/Laika.PNG", false),
                kennelDog("NUBE", "C:\\Criadero\\Fotos\\nube.gif", false),
                kennelDog("TOBI"),
                kennelDog("LUNA", "/en/ninguna/parte/luna.jpg", false),
                kennelDog("REX HIJO", root + "/A/rex.jpg")};
        // Kept as written, so that tests can compare bytes after a restore. The planned litters
        // begin with a stray line, which must come back too without being counted: the summary
        // gives two planned litters. The kennel's data name a logo that is not on this computer.
        files = {{"Perros.dat", dogsFile(dogs)},
                 {"Pedigree.dat", pedigreeFile({"REX", "LAIKA", "REX - LAIKA     [PLAN 1, PRIMAVERA]"})},
                 {"Criasplanificadas.dat", "linea suelta\r\n" + plannedFile(2)},
                 {"Criasnacidas.dat", bornFile(1)},
                 {"Expo.dat", notebookFile("Exposición de Madrid: Rex excelente.\r\nEntrada: 30 €")},
                 {"Criadero.dat", kennelDataFile("Criadero Peña")},
                 {"Salud.dat", healthDataFile()},
                 {"Celos.dat", seasonsDataFile("LAIKA")},
                 {"Cachorros.dat", puppiesDataFile("Luna")},
                 {"Importaciones.dat", importColumnsDataFile("perro")},
                 {"Reglamento.dat", rulesDataFile("Club del Pastor")}};
        for (auto it = files.cbegin(); it != files.cend(); ++it) app.writeFile(it.key(), it.value());
    }
};

// Changes every kind of file, as a day's work would.
QMap<QString, QByteArray> changeKennel(const TempAppFolder& app, const Kennel& kennel) {
    // Returns the data files as they are on disk afterwards, to be compared with the copy a
    // restore keeps aside. "Criasplanificadas.dat" is left as it was, and the test of stopped
    // restores has to allow for that.
    QList<DogRecord> dogs = kennel.dogs;
    // Index 4 is TOBI; the dogs before him keep their numbers.
    dogs.removeAt(4);
    dogs.append(kennelDog("NUEVO"));
    app.writeFile("Perros.dat", dogsFile(dogs));
    app.writeFile("Pedigree.dat", pedigreeFile({"REX", "NUEVO"}));
    app.writeFile("Expo.dat", notebookFile("Otra cosa"));
    app.writeFile("Criadero.dat", kennelDataFile("Otro criadero"));
    app.writeFile("Salud.dat", healthDataFile("NUEVO"));
    app.writeFile("Celos.dat", seasonsDataFile("NUBE"));
    app.writeFile("Cachorros.dat", puppiesDataFile("Nube"));
    app.writeFile("Importaciones.dat", importColumnsDataFile("ejemplar"));
    app.writeFile("Reglamento.dat", rulesDataFile("Otro club"));
    // A file that is gone, not just changed: a restore must create it again, and the map returned
    // has no entry for it.
    QFile::remove(app.dataFile("Criasnacidas.dat"));
    QMap<QString, QByteArray> changed;
    for (const QString& name : kennelFileNames())
        if (app.exists(name)) changed.insert(name, app.readFile(name));
    return changed;
}

// What Python's zipfile module makes of the file: its names, and the first bad entry.
QStringList readWithPython(const QString& zipPath) {
    // testzip() reads every entry and checks its checksum, giving the first bad name or None. That
    // result is added after the names are sorted, so it comes last, as "bad: None" for a sound
    // file. The order is by character code: "rex (2).jpg" before "rex.jpg", capitals before small
    // letters.
    QProcess python;
    python.start("python3", {"-c",
                             "import json, sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1])\n"
                             "bad = z.testzip()\n"
                             "print(json.dumps(sorted(z.namelist()) + ['bad: %s' % bad]))\n",
                             zipPath});
    // The helper returns a value, so the test macros, which leave a function with a plain return,
    // cannot be used here; a tool that fails stops the whole run.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("python3 failed: %s", python.readAllStandardError().constData());
    QStringList names;
    for (const QJsonValue& name : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        names << name.toString();
    return names;
}

// One entry's bytes as unzip reads them.
QByteArray unzipped(const QString& zipPath, const QString& entry) {
    // "-p" sends the entry's bytes to the output with nothing added. unzip takes the name as a
    // pattern, so an entry with *, ? or square brackets in its name would need care.
    QProcess unzip;
    unzip.start("unzip", {"-p", zipPath, entry});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        qFatal("unzip failed: %s", unzip.readAllStandardError().constData());
    return unzip.readAllStandardOutput();
}

// --- Zips made by hand ------------------------------------------------------

struct Entry {
    QString name;
    QByteArray bytes;
    // When set, the bytes are the path the link points to, not the content of a file.
    bool link = false;
};

// Writes the entries in the order given and with their names untouched, "../x" included, which is
// how the tests get zips that the program itself would not make. The file takes shape in
// zip_close; until then the entries are just noted.
void makeZip(const QString& path, const QList<Entry>& entries) {
    int error = 0;
#ifdef Q_OS_WIN  // libzip for Windows takes its names in UTF-8
    zip_t* zip = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
#else
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
#endif
    if (!zip) qFatal("zip_open failed");
    // libzip does not copy these buffers (the last argument, 0, says so) and reads them in
    // zip_close, so they must live until then. Growing the list moves the QByteArray objects but
    // not the bytes they point to.
    QList<QByteArray> keep;
    for (const Entry& entry : entries) {
        keep << entry.bytes;
        zip_source_t* source =
            zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        // Adding a name that is already there fails, since no overwrite flag is given. A test that
        // passed the same entry twice would therefore stop the run at the check below.
        const zip_int64_t index =
            zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) qFatal("zip_file_add failed for %s", qPrintable(entry.name));
        // A Unix mode goes into the upper 16 bits of the attributes. 0120000 marks a symbolic link
        // and 0777 is its permissions, together 0xA1FF, so the stored value is 0xA1FF0000.
        if (entry.link)  // a Unix symbolic link, as a zip records it
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(0120000 | 0777) << 16);
    }
    // The file is written here, so a failure of the disk or of a buffer shows up in this call and
    // not in the ones above.
    if (zip_close(zip) != 0) qFatal("zip_close failed: %s", zip_strerror(zip));
}

// Lowest byte first: 1 GB, 0x40000000, becomes 00 00 00 40. The four bytes must already be there;
// the array is not made longer.
void putLittleEndian32(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xff);
}
// The casts to uchar matter: where char is signed, a byte of 0x80 or more would turn negative and
// spoil the sum. Bytes 0C 00 give 12, the length of "Pedigree.dat".
quint16 littleEndian16(const QByteArray& bytes, qsizetype at) {
    return quint16(uchar(bytes[at]) | (uchar(bytes[at + 1]) << 8));
}

// Makes the headers of an entry declare another uncompressed size: in its
// local header and in the central directory, so that both agree.
void declareSize(const QString& path, const QString& entry, quint32 size) {
    // Works on the finished file, because libzip records the true sizes when it writes. The data
    // and the checksum are left alone, so afterwards the headers agree with each other but not
    // with the data.
    QByteArray bytes = readBytes(path);
    const QByteArray name = entry.toUtf8();
    int patched = 0;
    // Goes from one "PK" to the next and steps over those two letters each time, so the search
    // moves on whether or not a header was found there.
    for (qsizetype at = 0; (at = bytes.indexOf("PK", at)) >= 0; at += 2) {
        // The signature is checked first, so the length and the name are read where a header
        // really begins. Comparing the length as well keeps an entry whose name merely starts with
        // the wanted one from being changed.
        if (bytes.mid(at, 4) == QByteArray("PK\x03\x04", 4) &&
            littleEndian16(bytes, at + 26) == name.size() && bytes.mid(at + 30, name.size()) == name) {
            putLittleEndian32(bytes, at + 22, size);
            ++patched;
        } else if (bytes.mid(at, 4) == QByteArray("PK\x01\x02", 4) &&
                   littleEndian16(bytes, at + 28) == name.size() && bytes.mid(at + 46, name.size()) == name) {
            // The central directory keeps the same three things elsewhere: the name's length at
            // 28, the name at 46 and the size at 24, against 26, 30 and 22 in the local header.
            putLittleEndian32(bytes, at + 24, size);
            ++patched;
        }
    }
    // One local header and one central record make two. Another count means the entry is missing
    // or something else matched, and the test would then check the wrong thing.
    if (patched != 2) qFatal("headers of %s not found", qPrintable(entry));
    writeBytes(path, bytes);
}

// The given lines go after the heading lines of a manifest without pictures, so they must be whole
// lines with their own "\r\n". They are not checked here, which lets tests list things that are
// wrong.
QByteArray manifestWith(const QString& pictureLine = QString()) {
    return (manifestText(kMade, {}) + pictureLine).toUtf8();
}

// The data folder without "Copias".
QMap<QString, QByteArray> dataTree(const TempAppFolder& app) {
    // A restore adds its own copy under "Copias", which would make any before-and-after comparison
    // differ. Folders have keys ending in "/", so "Copias/" itself is removed along with what it
    // holds.
    QMap<QString, QByteArray> tree = treeOf(app.dataFolder());
    for (auto it = tree.begin(); it != tree.end();) it = it.key().startsWith("Copias/") ? tree.erase(it) : std::next(it);
    return tree;
}

// The temporary files a restore stopped halfway left in a folder.
QStringList temporaryFiles(const QString& folder) {
    // Hidden names are asked for too, since a listing would otherwise pass over files that begin
    // with a dot. Folders count as well: the pictures of a restore wait in one. A folder that does
    // not exist gives an empty list.
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (isTemporaryName(name)) names << folder + u'/' + name;
    return names;
}

// Random bytes hardly compress, so a picture made of them stays about as large in the zip as it is
// on disk.
QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    // A manifest with the kennel's logo is of the newer format, one without
    // it of the format older versions read.
    void manifestReadsBackWhatWasWritten_data() {
        QTest::addColumn<bool>("withLogo");
        QTest::addColumn<int>("format");
        QTest::newRow("without a logo") << false << 1;
        QTest::newRow("with a logo") << true << 2;
    }
    void manifestReadsBackWhatWasWritten() {
        QFETCH(bool, withLogo);
        QFETCH(int, format);
        // Tabs separate the fields of a manifest line, so a tab inside a name or path has to be
        // written some other way and come back as a tab. The "%09" and "100%" in the texts must
        // come back as they are, not be taken for such a code. The sizes are 0 because the list
        // does not hold them.
        const QList<BackupPicture> pictures{
            {1, "REX", "C:\\Criadero\\Fotos\\rex.jpg", "Fotos/rex.jpg", 0},
            {2, "REX\tII 100%", "/home/ana/fotos/rex\t%09.jpg", "Fotos/rex (2).jpg", 0},
        };
        std::optional<BackupLogo> logo;
        if (withLogo) logo = BackupLogo{"C:\\Criadero\\logo\t100%.bmp", "Fotos/logo 100%.bmp"};
        Manifest manifest;
        QString problem;
        // Written and read back in one go: what must hold is that the two functions agree, down to
        // the seconds of the date and the order of the pictures.
        QVERIFY(parseManifest(manifestText(kMade, pictures, logo), &manifest, &problem));
        QCOMPARE(manifest.format, format);
        QCOMPARE(manifest.made, kMade);
        QCOMPARE(manifest.pictures, pictures);
        QCOMPARE(manifest.logo, logo);
        const QString readMe = QString::fromUtf8(readMeBytes(kMade, 2, withLogo));
        // With the logo, the sentence must end in it and a line break; without, that longer text
        // must be missing, while the shorter one checked below is in both.
        QCOMPARE(readMe.contains(QStringLiteral("las fotos de los perros (2) y el logo del criadero\r\n")),
                 withLogo);
        QVERIFY(readMe.contains(QStringLiteral("las fotos de los perros (2)")));
    }

    void backupIsAZipThatOtherToolsRead() {
        VELMORA_NEEDS_LINUX_TOOLS();
        TempAppFolder app;
        const Kennel kennel(app);
        const QString zipPath = app.path() + "/copia.zip";
        const BackupResult result = writeBackup(app.dataFolder(), zipPath, at(kMade));
        QVERIFY2(result.ok(), qPrintable(result.message));
        // Four files for five dogs: REX and REX HIJO share one, and it is stored once. LUNA's lost
        // picture is reported by dog and path and does not make the backup fail.
        QCOMPARE(result.pictures, 4);
        // The kennel's logo is not on this computer: said, and the backup made without it.
        QCOMPARE(result.missingPictures, (QStringList{"LUNA: /en/ninguna/parte/luna.jpg",
                                                      "Logo del criadero: C:\\Criadero\\logo.bmp"}));
        QVERIFY(result.oversizedPictures.isEmpty());
        QVERIFY(!result.logo);

        // The last item is the verdict of Python's own checksum test. The names show the rules for
        // pictures: original spelling and case kept, and a number added where two differ in
        // content but not in name.
        QCOMPARE(readWithPython(zipPath),
                 (QStringList{"Cachorros.dat", "Celos.dat", "Criadero.dat", "Criasnacidas.dat", "Criasplanificadas.dat", "Expo.dat",
                              "Fotos/Laika.PNG",
                              "Fotos/NUBE.GIF", "Fotos/rex (2).jpg", "Fotos/rex.jpg", "Importaciones.dat", "LEEME.txt",
                              "Pedigree.dat", "Perros.dat", "Reglamento.dat", "Salud.dat", "velmora-copia.txt", "bad: None"}));
        QTemporaryDir unpacked;
        QProcess unzip;
        unzip.start("unzip", {"-q", zipPath, "-d", unpacked.path()});
        QVERIFY(unzip.waitForFinished(60000));
        QCOMPARE(unzip.exitCode(), 0);
        // Byte for byte, so changed line endings or a new encoding would show, and the stray line
        // of the planned litters must be there.
        for (auto it = kennel.files.cbegin(); it != kennel.files.cend(); ++it)
            QCOMPARE(readBytes(unpacked.path() + u'/' + it.key()), it.value());
        // The contents tell which of the two pictures kept the plain name: the first dog's.
        QCOMPARE(readBytes(unpacked.path() + "/Fotos/rex.jpg"), QByteArray("REX-A picture"));
        QCOMPARE(readBytes(unpacked.path() + "/Fotos/rex (2).jpg"), QByteArray("REX-B picture, another one"));
        QCOMPARE(readBytes(unpacked.path() + "/Fotos/NUBE.GIF"), QByteArray("NUBE picture"));

        const QByteArray readMe = readBytes(unpacked.path() + "/LEEME.txt");
        // The UTF-8 mark at the start lets Windows editors show the accents properly.
        QVERIFY(readMe.startsWith("\xEF\xBB\xBF"));
        QVERIFY(QString::fromUtf8(readMe).contains(QStringLiteral("«Archivo» → «Restaurar copia...»")));
        QVERIFY(QString::fromUtf8(readMe).contains(QStringLiteral("el 16 de diciembre de 2026 a las 10:30")));
        // Equal counts mean that no line break lacks its "\r".
        QCOMPARE(readMe.count('\n'), readMe.count("\r\n"));

        // Reads the same file with the program's own reader, after the other tools have accepted
        // it.
        const BackupInfo info = inspectBackup(zipPath);
        QVERIFY2(info.ok, qPrintable(info.problem));
        QCOMPARE(info.made, kMade);
        QCOMPARE(info.summary.dogs, 7);
        QCOMPARE(info.summary.pedigrees, 3);
        QCOMPARE(info.summary.plannedLitters, 2);
        QCOMPARE(info.summary.bornLitters, 1);
        QCOMPARE(info.summary.notebookFirstLine, QStringLiteral("Exposición de Madrid: Rex excelente."));
        QCOMPARE(info.summary.kennelName, QStringLiteral("Criadero Peña"));
        QCOMPARE(info.summary.pictures, 4);
        QCOMPARE(info.summary.healthResults, 2);
        QCOMPARE(info.summary.seasons, 2);
        // The first five lines of the description are passed over; those compared here tell of the
        // kennel, the later kinds of records and the pictures.
        QCOMPARE(info.summary.describe().mid(5),
                 (QStringList{"Criadero: Criadero Peña", "Resultados de salud: 2", "Celos: 2", "Cachorros: 2", "Reglamentos de cría: 2", "Fotos: 4"}));
        QCOMPARE(info.summary.ruleSets, 2);
        // Joins number, name and entry into one text per dog, so a picture tied to the wrong dog
        // shows. Dogs 5 and 6 are absent, TOBI having no picture and LUNA's being lost, and dogs 1
        // and 7 share an entry.
        QStringList tied;
        for (const BackupPicture& p : info.pictures)
            tied << QStringLiteral("%1 %2 %3").arg(p.dog).arg(p.dogName, p.entry);
        QCOMPARE(tied,
                 (QStringList{"1 REX Fotos/rex.jpg", "2 REX II Fotos/rex (2).jpg", "3 LAIKA Fotos/Laika.PNG",
                              "4 NUBE Fotos/NUBE.GIF", "7 REX HIJO Fotos/rex.jpg"}));
        // The zip must not leave a temporary file beside it, hidden ones included.
        QCOMPARE(QDir(app.path()).entryList({"*tmp*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // Back up, change, restore: every data file as it was in the backup, but
    // for dogs whose picture is not where it was, now pointed at the restored one.
    void roundTrip_data() {
        QTest::addColumn<QStringList>("removed");      // folders gone before the restore
        QTest::addColumn<QStringList>("fotosBefore");  // "name=bytes" put into Perros/Fotos
        QTest::addColumn<QStringList>("fotosAfter");   // "name=bytes" in Perros/Fotos after
        QTest::addColumn<QStringList>("repointed");    // "dog number=file in Perros/Fotos"
        QTest::addColumn<int>("written");              // new files in Perros/Fotos
        QTest::addColumn<bool>("changedFirst");
        // REX II's folder is gone, so he is pointed at the restored file; NUBE's path was no good
        // from the start, so she is too. REX and LAIKA keep their paths, yet their pictures are
        // also put into "Fotos". NUBE.GIF is there already, which makes three files written.
        QTest::newRow("one picture folder gone")
            << QStringList{"B"} << QStringList{}
            << QStringList{"Laika.PNG=LAIKA picture", "NUBE.GIF=NUBE picture",
                           "rex (2).jpg=REX-B picture, another one", "rex.jpg=REX-A picture"}
            << QStringList{"2=rex (2).jpg", "4=NUBE.GIF"} << 3 << true;
        // A file with other content is not overwritten. REX's picture needs a new name, and "rex
        // (2).jpg" is taken by the backup's own second picture, so it becomes "rex (3).jpg". REX's
        // own path still works, so he is not pointed at it.
        QTest::newRow("Fotos holds another rex.jpg")
            << QStringList{} << QStringList{"rex.jpg=another dog's picture"}
            << QStringList{"Laika.PNG=LAIKA picture", "NUBE.GIF=NUBE picture",
                           "rex (2).jpg=REX-B picture, another one", "rex (3).jpg=REX-A picture",
                           "rex.jpg=another dog's picture"}
            << QStringList{"4=NUBE.GIF"} << 3 << true;
        // With the data folder "Perros" gone as well there is nothing to keep first, hence false.
        // Four files are written, but five dogs are pointed at them, since REX and REX HIJO share
        // one.
        QTest::newRow("another computer")
            << QStringList{"A", "B", "C", "Perros"} << QStringList{}
            << QStringList{"Laika.PNG=LAIKA picture", "NUBE.GIF=NUBE picture",
                           "rex (2).jpg=REX-B picture, another one", "rex.jpg=REX-A picture"}
            << QStringList{"1=rex.jpg", "2=rex (2).jpg", "3=Laika.PNG", "4=NUBE.GIF", "7=rex.jpg"} << 4
            << false;
    }
    void roundTrip() {
        QFETCH(QStringList, removed);
        QFETCH(QStringList, fotosBefore);
        QFETCH(QStringList, fotosAfter);
        QFETCH(QStringList, repointed);
        QFETCH(int, written);
        QFETCH(bool, changedFirst);
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        QVERIFY(writeBackup(app.dataFolder(), zipPath, at(kMade)).ok());

        // Filled before the folders are removed; stays empty, and is not used, where the data
        // folder itself goes.
        QMap<QString, QByteArray> changed;
        if (changedFirst) changed = changeKennel(app, kennel);
        for (const QString& folder : removed) QVERIFY(QDir(app.path() + u'/' + folder).removeRecursively());
        // Split at the first "=": the name stands before it and the content is whatever follows.
        for (const QString& file : fotosBefore)
            writeBytes(app.dataFolder() + "/Fotos/" + file.section(u'=', 0, 0),
                       file.section(u'=', 1).toUtf8());

        const RestoreResult result = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(result.dogsRepointed, repointed.size());

        // Every data file as the backup holds it, picture paths excepted where said.
        QList<DogRecord> dogs = kennel.dogs;
        // Builds the expected table from the dogs of the backup, not from the changed ones.
        // Numbers count from 1, hence the subtraction, and paths are stored with the system's own
        // separators.
        for (const QString& r : repointed)
            dogs[r.section(u'=', 0, 0).toInt() - 1].photoPath =
                QDir::toNativeSeparators(app.dataFolder() + "/Fotos/" + r.section(u'=', 1));
        QMap<QString, QByteArray> expected = kennel.files;
        // The other files are expected unchanged, the kennel's data included: its logo could not
        // go into the backup, so its path stays as stored.
        expected["Perros.dat"] = dogsFile(dogs);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
#ifdef Q_OS_WIN
            // Windows' file names ignore case: a picture found under the
            // name the data give it keeps that name's spelling.
            QCOMPARE(app.readFile(it.key()).toLower(), it.value().toLower());
#else
            // Covers the file that changeKennel removed as well: it must be back with its old
            // content.
            QCOMPARE(app.readFile(it.key()), it.value());
#endif
        }

        QMap<QString, QByteArray> fotos;
        for (const QString& file : fotosAfter)
            fotos.insert(file.section(u'=', 0, 0), file.section(u'=', 1).toUtf8());
#ifdef Q_OS_WIN
        // Windows' file names ignore case: a picture already there under
        // another spelling keeps it.
        QStringList gotNames = treeOf(app.dataFolder() + "/Fotos").keys(), wantedNames = fotos.keys();
        for (QString& n : gotNames) n = n.toLower();
        for (QString& n : wantedNames) n = n.toLower();
        QCOMPARE(gotNames, wantedNames);
        QCOMPARE(treeOf(app.dataFolder() + "/Fotos").values(), fotos.values());
#else
        // Compares the whole folder, so a picture too many fails just as a missing one does.
        QCOMPARE(treeOf(app.dataFolder() + "/Fotos"), fotos);
#endif
        QCOMPARE(result.picturesWritten, written);

        // The data as they were before the restore, kept in "Copias".
        const QString before = app.dataFolder() + "/Copias/2026-12-18-antes-de-restaurar-170509";
        if (changedFirst) {
            QCOMPARE(result.beforeRestoreFolder, before);
            // The copy must hold the data as they were just before the restore and nothing more:
            // no pictures, and no entry for the file that was gone.
            QCOMPARE(treeOf(before), changed);
            QVERIFY(result.message.contains(QDir::toNativeSeparators(before)));
        } else {
            QVERIFY(result.beforeRestoreFolder.isEmpty());
            // With no data to keep, not even the empty folder may be made.
            QVERIFY(!QFileInfo::exists(app.dataFolder() + "/Copias"));
        }
        // Lists hidden names too, so a journal or temporary file left by the restore would show up
        // here.
        QStringList left =
            QDir(app.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll("Fotos");
        left.removeAll("Copias");
        QCOMPARE(left, (QStringList{"Cachorros.dat", "Celos.dat", "Criadero.dat", "Criasnacidas.dat", "Criasplanificadas.dat", "Expo.dat",
                                    "Importaciones.dat", "Pedigree.dat", "Perros.dat", "Reglamento.dat", "Salud.dat"}));

        // Restoring again finds every picture in place and writes none.
        const QMap<QString, QByteArray> data = treeOf(app.dataFolder());
        // One minute later, so its own copy gets another name, ending in "170609". The backup's
        // paths are the old ones again, so the dogs have to be pointed anew, yet at the files
        // already there.
        const RestoreResult again = restoreBackup(app.dataFolder(), zipPath, at(kRestored.addSecs(60)));
        QVERIFY2(again.ok(), qPrintable(again.message));
        // Nothing is written because the restored pictures are recognised as the same; without
        // that, each restore would add numbered duplicates.
        QCOMPARE(again.picturesWritten, 0);
        QMap<QString, QByteArray> now = treeOf(app.dataFolder());
        // The second restore's own copy of the data, and "Copias" when it made that folder.
        for (auto it = now.begin(); it != now.end();) {
            // Takes out what the second restore may add. "Copias/" itself is taken out just where
            // it did not exist before, as in the case of another computer; otherwise it must still
            // be there.
            const bool ofSecond = it.key().startsWith("Copias/2026-12-18-antes-de-restaurar-170609") ||
                                  (it.key() == "Copias/" && !data.contains("Copias/"));
            it = ofSecond ? now.erase(it) : std::next(it);
        }
        QCOMPARE(treeDifferences(now, data), QStringList());
    }

    // A day copy restored: its files as they were; a file it lacks comes back empty.
    void restoreFromADayCopy() {
        TempAppFolder app;
        const Kennel kennel(app);
        // Removed before the day copy is made, so the copy lacks this file.
        QFile::remove(app.dataFile("Criasnacidas.dat"));
        DailySnapshots snapshots(app.dataFolder(), at(kMade));
        QCOMPARE(snapshots.ensureToday().code, SnapshotResult::Made);
        const QMap<QString, QByteArray> changed = changeKennel(app, kennel);
        // Written after the copy, and after changeKennel returned its map, so the map has to be
        // completed below. Restoring must empty this file, not leave it with litters that the copy
        // does not know.
        app.writeFile("Criasnacidas.dat", bornFile(2));

        const QString day = app.dataFolder() + "/Copias/2026-12-16";
        const BackupInfo info = inspectSnapshot(day);
        QVERIFY2(info.ok, qPrintable(info.problem));
        QCOMPARE(info.summary.dogs, 7);
        // A missing file is reported but does not make the copy unfit; the same holds for a .zip.
        QCOMPARE(info.summary.missingFiles, QStringList{"Criasnacidas.dat"});
        // The folder's name holds the day alone, so the time is midnight and not the 10:30 of the
        // clock that made it.
        QCOMPARE(info.made, QDateTime(QDate(2026, 12, 16), QTime(0, 0)));

        const RestoreResult result = restoreBackup(app.dataFolder(), day, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        for (const QString& name : kennelFileNames())
            QCOMPARE(app.readFile(name), name == "Criasnacidas.dat" ? QByteArray() : kennel.files[name]);
        // A day copy has no list of pictures, so the paths in "Perros.dat" come back exactly as
        // stored.
        QCOMPARE(result.dogsRepointed, 0);
        QMap<QString, QByteArray> before = changed;
        // The file written after the change belongs to the data replaced, so the copy kept first
        // must hold it.
        before.insert("Criasnacidas.dat", bornFile(2));
        QCOMPARE(treeOf(result.beforeRestoreFolder), before);
        // The day copy and the one the restore made count alike as snapshots, so the user can go
        // back to either.
        QCOMPARE(listSnapshots(app.dataFolder()).size(), 2);
    }

    // A backup made before the kennel's data were kept lacks "Criadero.dat":
    // it restores all the same, and the kennel then has no data, as it had.
    void backupWithoutTheKennelFile() {
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        // The manifest is written by hand and lists no pictures. "Perros.dat" is put in apart,
        // with two dogs whose records need none.
        QList<Entry> entries{{kManifestName, manifestWith()}};
        for (const QString& name : kennelFileNames())
            if (name != "Criadero.dat" && name != "Perros.dat") entries << Entry{name, kennel.files[name]};
        const QByteArray dogs = dogsFile({kennelDog("REX"), kennelDog("LAIKA", "-", false)});
        entries << Entry{"Perros.dat", dogs};
        makeZip(zipPath, entries);

        const BackupInfo info = inspectBackup(zipPath);
        QVERIFY2(info.ok, qPrintable(info.problem));
        // The kennel's name is empty because there is no file to take it from; the one in the data
        // folder must not show through.
        QCOMPARE(info.summary.missingFiles, QStringList{"Criadero.dat"});
        QCOMPARE(info.summary.kennelName, QString());
        const RestoreResult result = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(app.readFile("Perros.dat"), dogs);
        // The old kennel data must not stay beside the restored dogs, so the file is emptied. Read
        // through KennelFile, an empty file is a kennel without data and not an error.
        QCOMPARE(app.readFile("Criadero.dat"), QByteArray());
        KennelFile restored(app.folder());
        QVERIFY(restored.read().ok());
        QVERIFY(restored.kennel().isEmpty());
        // The kennel's data from before are kept with the rest.
        QCOMPARE(readBytes(result.beforeRestoreFolder + "/Criadero.dat"), kennel.files["Criadero.dat"]);
    }

    // The kennel's logo goes into the backup once, as the dogs' pictures do,
    // and comes back byte for byte into "Fotos" with the rules of theirs;
    // "Criadero.dat" comes back as it was, but for the logo's path, pointed
    // at the restored file where the stored one is not on this computer.
    void logoTravelsWithTheBackup_data() {
        QTest::addColumn<QString>("logoPath");     // as stored; "{root}" and "{data}" stand for the folders
        QTest::addColumn<QString>("logoFile");     // where its bytes are; empty: at the stored path
        QTest::addColumn<QStringList>("entries");  // the backup's picture entries
        QTest::addColumn<QString>("logoEntry");
        QTest::addColumn<bool>("sameComputer");  // restored where it was made, the stored paths all there
        // Nothing to share and no name in the way: the logo keeps its name, space and accent
        // included.
        QTest::newRow("a file of its own")
            << "{root}/L/Logo Peña.png"
            << "" << QStringList{"Fotos/Logo Peña.png", "Fotos/rex.jpg"} << "Fotos/Logo Peña.png" << false;
        // The logo is REX's own picture, so one entry serves both and one file is written when it
        // is restored.
        QTest::newRow("the picture of a dog")
            << "{root}/A/rex.jpg"
            << "" << QStringList{"Fotos/rex.jpg"} << "Fotos/rex.jpg" << false;
        // Same name but other content: dogs are given their names first, so the logo takes the
        // number.
        QTest::newRow("named as a dog's picture")
            << "{root}/L/rex.jpg"
            << "" << QStringList{"Fotos/rex (2).jpg", "Fotos/rex.jpg"} << "Fotos/rex (2).jpg" << false;
        // The stored path leads nowhere on this computer, and the file is found in "Fotos" by its
        // name with case ignored, as a dog's picture is. The entry takes the spelling of the file
        // and not that of the path.
        QTest::newRow("another computer's path, found in Fotos")
            << "C:\\Criadero\\logo.bmp"
            << "{data}/Fotos/LOGO.BMP" << QStringList{"Fotos/LOGO.BMP", "Fotos/rex.jpg"} << "Fotos/LOGO.BMP"
            << false;
        // The stored path still works, so it must not be changed, although a copy of the file is
        // written into "Fotos" all the same.
        QTest::newRow("still where it was")
            << "{root}/L/logo.png"
            << "" << QStringList{"Fotos/logo.png", "Fotos/rex.jpg"} << "Fotos/logo.png" << true;
    }
    void logoTravelsWithTheBackup() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(QString, logoPath);
        QFETCH(QString, logoFile);
        QFETCH(QStringList, entries);
        QFETCH(QString, logoEntry);
        QFETCH(bool, sameComputer);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        // Held by pointer so that it can be deleted halfway through the test, which makes the
        // stored paths vanish as they would on another computer.
        auto made = std::make_unique<TempAppFolder>();
        // Takes its argument by value because replace() changes the string it is called on.
        const auto place = [&](QString path) {
            return path.replace("{root}", made->path()).replace("{data}", made->dataFolder());
        };
        logoPath = place(logoPath);
        logoFile = place(logoFile.isEmpty() ? logoPath : logoFile);
        writeBytes(made->path() + "/A/rex.jpg", "REX picture");
        // Where the logo is REX's picture the file is already there and must keep its bytes, or
        // the two would no longer be the same picture. The bytes expected later are therefore read
        // back from disk.
        if (!QFileInfo::exists(logoFile)) writeBytes(logoFile, "LOGO picture");
        const QByteArray logoBytes = readBytes(logoFile);
        const QList<DogRecord> dogs{kennelDog("REX", made->path() + "/A/rex.jpg"),
                                    kennelDog("LAIKA", "-", false)};
        const QByteArray kennelData = kennelDataFile("Criadero Peña", logoPath);
        made->writeFile("Perros.dat", dogsFile(dogs));
        made->writeFile("Criadero.dat", kennelData);

        const BackupResult written = writeBackup(made->dataFolder(), zipPath, at(kMade));
        QVERIFY2(written.ok(), qPrintable(written.message));
        QVERIFY(written.logo);
        // The logo is not counted among the dogs' pictures, even when it has an entry of its own.
        QCOMPARE(written.pictures, 1);
        QVERIFY(written.missingPictures.isEmpty());
        QStringList names = readWithPython(zipPath);
        // Leaves the picture entries and drops the data files, the texts and the final verdict
        // line.
        names.removeIf([](const QString& name) { return !name.startsWith("Fotos/"); });
        QCOMPARE(names, entries);
        QCOMPARE(unzipped(zipPath, logoEntry), logoBytes);
        QVERIFY(QString::fromUtf8(unzipped(zipPath, kReadMeName))
                    .contains(QStringLiteral("las fotos de los perros (1) y el logo del criadero")));

        const BackupInfo info = inspectBackup(zipPath);
        QVERIFY2(info.ok, qPrintable(info.problem));
        QVERIFY(info.logo);
        // The path is given as stored, also where the file was found somewhere else.
        QCOMPARE(info.logo->storedPath, logoPath);
        QCOMPARE(info.logo->entry, logoEntry);
        QCOMPARE(info.logo->size, logoBytes.size());
        QCOMPARE(info.summary.pictures, 1);
        QCOMPARE(info.summary.describe().last(), QStringLiteral("Fotos: 1 y el logo del criadero"));

        // Restored on another computer (a new data folder, the old one gone), or where it was made.
        std::unique_ptr<TempAppFolder> other;
        if (!sameComputer) {
            // Deletes the first folder before the second is made, so nothing can be found at the
            // old paths.
            made.reset();
            other = std::make_unique<TempAppFolder>();
        }
        const TempAppFolder& app = sameComputer ? *made : *other;
        const RestoreResult result = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        // One file per picture entry, on the same computer too, since "Fotos" there does not hold
        // them yet. In the case found in "Fotos" the restore goes to a new folder.
        QCOMPARE(result.picturesWritten, entries.size());
        QCOMPARE(result.logoRepointed, !sameComputer);
        // The entry's name begins with "Fotos/", the name of the folder inside the data folder, so
        // the two join into the restored file's path. No name is taken there, so it keeps the one
        // it had in the zip.
        const QString restoredPath = app.dataFolder() + u'/' + logoEntry;
        QCOMPARE(readBytes(restoredPath), logoBytes);
        // Nothing else in "Criadero.dat" changes.
        QCOMPARE(app.readFile("Criadero.dat"),
                 sameComputer ? kennelData : kennelDataFile("Criadero Peña", restoredPath));
        // Follows the path as the program does when it shows the logo: reads the file, then looks
        // for the picture.
        KennelFile kennel(app.folder());
        QVERIFY(kennel.read().ok());
        QCOMPARE(locatePicture(app.dataFolder(), kennel.kennel().logo()),
                 sameComputer ? logoPath : restoredPath);
    }

    // A restore told to leave the logo out (one that is no picture the
    // program can show) writes no file for it, unless it is a dog's picture
    // too, and "Criadero.dat" comes back as it was, its logo's path as stored.
    void restoreWithoutTheLogo_data() {
        QTest::addColumn<bool>("dogsPicture");  // the logo is REX's picture
        // Both cases expect one file written and it is REX's: the logo's own file is left out in
        // the first, and in the second the picture is needed for the dog.
        QTest::newRow("a file of its own") << false;
        QTest::newRow("the picture of a dog") << true;
    }
    void restoreWithoutTheLogo() {
        QFETCH(bool, dogsPicture);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        // Declared outside the block because it is compared after the folder that it was made in
        // is gone.
        QByteArray kennelData;
        {
            TempAppFolder made;
            writeBytes(made.path() + "/A/rex.jpg", "REX picture");
            const QString logo = dogsPicture ? made.path() + "/A/rex.jpg" : made.path() + "/L/logo.png";
            if (!dogsPicture) writeBytes(logo, "no es una imagen");
            kennelData = kennelDataFile("Criadero Peña", logo);
            made.writeFile("Perros.dat", dogsFile({kennelDog("REX", made.path() + "/A/rex.jpg")}));
            made.writeFile("Criadero.dat", kennelData);
            // The folder is deleted at the end of this block, so REX's stored path is lost and he
            // has to be pointed at the restored picture.
            QVERIFY(writeBackup(made.dataFolder(), zipPath, at(kMade)).ok());
        }
        TempAppFolder other;
        // The last argument, true, asks for the restore without the logo.
        const RestoreResult result = restoreBackup(other.dataFolder(), zipPath, at(kRestored), true);
        QVERIFY2(result.ok(), qPrintable(result.message));
        QVERIFY(!result.logoRepointed);
        QCOMPARE(result.picturesWritten, 1);
        QCOMPARE(result.dogsRepointed, 1);
        QCOMPARE(QDir(other.dataFolder() + "/Fotos").entryList(QDir::Files), QStringList{"rex.jpg"});
        // Unchanged even where the logo's picture did come back as REX's: the path is not pointed
        // at it.
        QCOMPARE(other.readFile("Criadero.dat"), kennelData);
    }

    // A logo that cannot go into the backup is reported as a dog's picture
    // is, and the backup is made without it; "Criadero.dat" comes back as it was.
    void logoLeftOutIsReported_data() {
        QTest::addColumn<QString>("logo");  // what the stored path holds
        QTest::addColumn<bool>("oversized");
        // In this case the dog's picture is sound and goes into the backup, which shows that the
        // logo alone was left out.
        QTest::newRow("not found") << "nothing" << false;
        QTest::newRow("too large") << "large" << true;
        // One file is both REX's picture and the logo, so it is reported twice, once for each use,
        // and the backup has no picture at all.
        QTest::newRow("a dog's picture too large") << "dog" << true;
    }
    void logoLeftOutIsReported() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(QString, logo);
        QFETCH(bool, oversized);
        TempAppFolder app;
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        const QString dogPicture = app.path() + "/A/rex.jpg";
        const QString logoPath = logo == "dog" ? dogPicture : app.path() + "/L/logo.png";
        writeBytes(dogPicture, "REX picture");
        if (logo != "nothing") {
            // Sparse: as large as it says without taking the disk.
            writeBytes(logoPath, "LOGO picture");
            // One byte over the limit, the smallest size that must be refused.
            QVERIFY(QFile(logoPath).resize(kBackupLimits.picture + 1));
        }
        const QByteArray kennelData = kennelDataFile("Criadero Peña", logoPath);
        app.writeFile("Perros.dat", dogsFile({kennelDog("REX", dogPicture)}));
        app.writeFile("Criadero.dat", kennelData);

        const BackupResult written = writeBackup(app.dataFolder(), zipPath, at(kMade));
        QVERIFY2(written.ok(), qPrintable(written.message));
        QVERIFY(!written.logo);
        const QString described = "Logo del criadero: " + logoPath;
        // The dogs are reported before the logo, and the lists are compared in that order.
        QStringList tooLarge;
        if (logo == "dog") tooLarge << "REX: " + dogPicture;
        if (oversized) tooLarge << described;
        QCOMPARE(written.oversizedPictures, tooLarge);
        // A picture is reported in one list or the other: a file that exists but is too large is
        // not called missing.
        QCOMPARE(written.missingPictures, oversized ? QStringList() : QStringList{described});
        QCOMPARE(written.pictures, logo == "dog" ? 0 : 1);

        const BackupInfo info = inspectBackup(zipPath);
        QVERIFY2(info.ok, qPrintable(info.problem));
        QVERIFY(!info.logo);
        QVERIFY(!info.summary.logo);
        // Without a logo the manifest keeps to format 1, even though the kennel's data name one.
        QVERIFY(unzipped(zipPath, kManifestName).contains("\r\nvelmora-copia\t1\r\n"));

        // Changed first, so that finding the old data after the restore proves they were written.
        app.writeFile("Criadero.dat", kennelDataFile("Otro criadero"));
        const RestoreResult result = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QVERIFY(!result.logoRepointed);
        QCOMPARE(app.readFile("Criadero.dat"), kennelData);
    }

    // A backup written before the logo went into backups (no "logo" line,
    // the format older versions write) restores as it always did: the
    // kennel's data byte for byte, the dogs pointed at their pictures.
    void backupWithoutTheLogoRestoresAsBefore() {
        TempAppFolder app;
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        const QByteArray dogs = dogsFile({kennelDog("REX", "C:\\Fotos\\rex.jpg")});
        const QByteArray kennelData = kennelDataFile("Criadero Peña", "C:\\Criadero\\logo.bmp");
        // The manifest is spelled out here instead of taken from manifestText(), so the test still
        // covers the old form if that function changes. A picture line holds the dog's number, the
        // entry, the stored path and the dog's name.
        makeZip(zipPath,
                {{"Perros.dat", dogs},
                 {"Criadero.dat", kennelData},
                 {kManifestName,
                  "# Copia de los datos de Velmora.\r\nvelmora-copia\t1\r\nfecha\t2026-12-16T10:30:05\r\n"
                  "foto\t1\tFotos/rex.jpg\tC:\\Fotos\\rex.jpg\tREX\r\n"},
                 {"Fotos/rex.jpg", "REX picture"}});
        const BackupInfo info = inspectBackup(zipPath);
        QVERIFY2(info.ok, qPrintable(info.problem));
        QVERIFY(!info.logo);
        QCOMPARE(info.summary.describe().last(), QStringLiteral("Fotos: 1"));
        const RestoreResult result = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        // The dog's Windows path leads nowhere here, so he is pointed at the restored file. The
        // logo's path is just as useless but stays, since the backup has no file for it.
        QCOMPARE(result.dogsRepointed, 1);
        QVERIFY(!result.logoRepointed);
        QCOMPARE(app.readFile("Criadero.dat"), kennelData);
        QCOMPARE(app.readFile("Perros.dat"),
                 dogsFile({kennelDog("REX", QDir::toNativeSeparators(app.dataFolder() + "/Fotos/rex.jpg"))}));
        QCOMPARE(treeOf(app.dataFolder() + "/Fotos"),
                 (QMap<QString, QByteArray>{{"rex.jpg", "REX picture"}}));
    }

    // A seasons file that is garbage from its first byte makes the backup one
    // that cannot be restored; a backup made before the seasons were kept
    // restores, the kennel then without seasons, and its old ones kept aside.
    void seasonsFileInBackups() {
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString damaged = elsewhere.path() + "/dañada.zip";
        // The length is given because the bytes contain zeros: without it the array would end at
        // the first one. The start of a PNG picture is garbage to every data file.
        makeZip(damaged, {{"Perros.dat", dogsFile({kennelDog("REX")})},
                          {kManifestName, manifestWith()},
                          {"Celos.dat", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}});
        // Taken of the whole application folder, so the later comparison would also show something
        // written outside the data folder.
        const QMap<QString, QByteArray> before = treeOf(app.path());
        const BackupInfo refused = inspectBackup(damaged);
        QVERIFY(!refused.ok);
        QVERIFY2(refused.problem.contains("«Celos.dat» está dañado (línea 1)"), qPrintable(refused.problem));
        // The inspection and the restore must agree: what the first turns down the second does not
        // touch.
        QCOMPARE(restoreBackup(app.dataFolder(), damaged, at(kRestored)).code, RestoreResult::Refused);
        QCOMPARE(treeDifferences(treeOf(app.path()), before), QStringList());

        const QString older = elsewhere.path() + "/antigua.zip";
        QList<Entry> entries{{kManifestName, manifestWith()}};
        // Everything but the seasons file, as a backup from before there was one.
        for (const QString& name : kennelFileNames())
            if (name != "Celos.dat") entries << Entry{name, kennel.files[name]};
        makeZip(older, entries);
        const BackupInfo info = inspectBackup(older);
        QVERIFY2(info.ok, qPrintable(info.problem));
        QCOMPARE(info.summary.missingFiles, QStringList{"Celos.dat"});
        // No seasons in the summary, although the data folder has some: the numbers describe the
        // backup.
        QCOMPARE(info.summary.seasons, 0);
        const RestoreResult result = restoreBackup(app.dataFolder(), older, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        // Emptied rather than left as it was, so that the seasons do not outlive the dogs they
        // were recorded for. The old ones are in the copy made first, as checked below.
        QCOMPARE(app.readFile("Celos.dat"), QByteArray());
        SeasonFile restored(app.folder());
        QVERIFY(restored.read().ok());
        QVERIFY(restored.records().isEmpty());
        QCOMPARE(readBytes(result.beforeRestoreFolder + "/Celos.dat"), kennel.files["Celos.dat"]);
    }

    // A rules file that holds no record (a text of another program) makes the
    // backup one that cannot be restored; a backup made before the rules were
    // kept restores, the kennel then without rules, its own kept aside.
    void rulesFileInBackups() {
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString damaged = elsewhere.path() + "/reglas-dañadas.zip";
        // Plain readable text this time: the file is refused for having no record, not for odd
        // bytes.
        makeZip(damaged, {{"Perros.dat", dogsFile({kennelDog("REX")})},
                          {kManifestName, manifestWith()},
                          {"Reglamento.dat", QByteArray("Edad minima: 18 meses\r\n")}});
        // Taken after the kennel is written and before the program is asked, so a difference can
        // come from the refused calls alone.
        const QMap<QString, QByteArray> before = treeOf(app.path());
        const BackupInfo refused = inspectBackup(damaged);
        QVERIFY(!refused.ok);
        QVERIFY2(refused.problem.contains("«Reglamento.dat» está dañado (línea 1)"), qPrintable(refused.problem));
        QCOMPARE(restoreBackup(app.dataFolder(), damaged, at(kRestored)).code, RestoreResult::Refused);
        QCOMPARE(treeDifferences(treeOf(app.path()), before), QStringList());

        const QString older = elsewhere.path() + "/sin-reglas.zip";
        QList<Entry> entries{{kManifestName, manifestWith()}};
        for (const QString& name : kennelFileNames())
            if (name != "Reglamento.dat") entries << Entry{name, kennel.files[name]};
        makeZip(older, entries);
        // Here the backup is complete but for one file, so the same function that refused above
        // has to go through.
        const RestoreResult result = restoreBackup(app.dataFolder(), older, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(app.readFile("Reglamento.dat"), QByteArray());
        RulesFile restored(app.folder());
        QVERIFY(restored.read().ok());
        // With no records no rule set is chosen, which is how the program sees a kennel without
        // rules.
        QVERIFY(!chosenRuleSet(restored.records()));
        QCOMPARE(readBytes(result.beforeRestoreFolder + "/Reglamento.dat"), kennel.files["Reglamento.dat"]);
    }

    // A puppies file that is garbage from its first byte makes the backup one
    // that cannot be restored; a good one is restored byte for byte, and the
    // puppies it held are there again.
    void puppiesFileInBackups() {
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString damaged = elsewhere.path() + "/dañada.zip";
        // The start of a .zip file stands in for garbage; as it holds zeros, its length of 10 is
        // given.
        makeZip(damaged, {{"Perros.dat", dogsFile({kennelDog("REX")})},
                          {kManifestName, manifestWith()},
                          {"Cachorros.dat", QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10)}});
        const QMap<QString, QByteArray> before = treeOf(app.path());
        const BackupInfo refused = inspectBackup(damaged);
        QVERIFY(!refused.ok);
        QVERIFY2(refused.problem.contains("«Cachorros.dat» está dañado (línea 1)"), qPrintable(refused.problem));
        QCOMPARE(restoreBackup(app.dataFolder(), damaged, at(kRestored)).code, RestoreResult::Refused);
        QCOMPARE(treeDifferences(treeOf(app.path()), before), QStringList());

        const QString good = elsewhere.path() + "/buena.zip";
        QList<Entry> entries{{kManifestName, manifestWith()}};
        // All the data files this time. The manifest has no picture lines although the dogs name
        // pictures, and the backup is accepted all the same.
        for (const QString& name : kennelFileNames()) entries << Entry{name, kennel.files[name]};
        makeZip(good, entries);
        // Makes the data differ from the backup, so an unchanged file could not pass for a
        // restored one.
        app.writeFile("Cachorros.dat", puppiesDataFile("Otra"));
        const BackupInfo info = inspectBackup(good);
        QVERIFY2(info.ok, qPrintable(info.problem));
        QCOMPARE(info.summary.puppies, 2);
        const RestoreResult result = restoreBackup(app.dataFolder(), good, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(app.readFile("Cachorros.dat"), kennel.files["Cachorros.dat"]);
        QCOMPARE(readBytes(result.beforeRestoreFolder + "/Cachorros.dat"), puppiesDataFile("Otra"));
        PuppyFile restored(app.folder());
        QVERIFY(restored.read().ok());
        // Seven records for the two puppies of the summary: the file holds further kinds of
        // records, and they must come back as well.
        QCOMPARE(restored.records().size(), 7);
    }

    // A damaged kennel file, or health results that are no file of ours,
    // make the backup one that cannot be restored.
    void damagedKennelFileIsRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        QTest::newRow("the kennel's data") << "Criadero.dat" << "«Criadero.dat» está dañado (línea 4)";
        QTest::newRow("the health results") << "Salud.dat" << "«Salud.dat» está dañado (línea 1)";
    }
    void damagedKennelFileIsRefused() {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        QByteArray damaged = kennel.files[name];
        // Puts 900 where the file has the number 29, so a file that is good at its start goes
        // wrong further on.
        if (name == "Criadero.dat") damaged.replace(" 29 \r\n", " 900 \r\n");
        else damaged = QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n");
        // Replacing a text that is not found changes nothing. Should the sample data change one
        // day, this check stops the test from going on with a sound file.
        QVERIFY(damaged != kennel.files[name]);
        makeZip(zipPath, {{"Perros.dat", dogsFile({kennelDog("REX")})},
                          {kManifestName, manifestWith()},
                          {name, damaged}});
        const QMap<QString, QByteArray> before = treeOf(app.path());
        const BackupInfo info = inspectBackup(zipPath);
        QVERIFY(!info.ok);
        QVERIFY2(info.problem.contains(problem), qPrintable(info.problem));
        QCOMPARE(restoreBackup(app.dataFolder(), zipPath, at(kRestored)).code, RestoreResult::Refused);
        QCOMPARE(treeDifferences(treeOf(app.path()), before), QStringList());
    }

    // A data file kept damaged in the data folder (read-only until the user
    // repairs it) would make a backup that no restore takes: no backup is
    // written and the user is told which file, never told it was saved.
    void damagedDataFileMakesNoBackup_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("problem");
        // The line in the message is where reading had to stop, so it differs from case to case: 1
        // for garbage at the start, more where good lines come first.
        QTest::newRow("health results, garbage from the first byte")
            << "Salud.dat" << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") << "«Salud.dat» está dañado (línea 1)";
        QTest::newRow("seasons, a record cut by garbage")
            << "Celos.dat" << QByteArray("~~\r\nCELO\r\nA1\r\nLAIKA\r\n\x89PNG\r\n") << "«Celos.dat» está dañado (línea 5)";
        QTest::newRow("puppies, an unknown word")
            << "Cachorros.dat" << QByteArray("~~\r\nGATO\r\n") << "«Cachorros.dat» está dañado (línea 2)";
        QTest::newRow("breeding rules, garbage from the first byte")
            << "Reglamento.dat" << QByteArray("hola\r\n") << "«Reglamento.dat» está dañado (línea 1)";
        QTest::newRow("import columns, garbage from the first byte")
            << "Importaciones.dat" << QByteArray("x\r\n") << "«Importaciones.dat» está dañado (línea 1)";
    }
    void damagedDataFileMakesNoBackup() {
        QFETCH(QString, name);
        QFETCH(QByteArray, damaged);
        QFETCH(QString, problem);
        TempAppFolder app;
        const Kennel kennel(app);
        // Damages one file of a kennel that is otherwise sound, so the refusal can be put down to
        // that file.
        app.writeFile(name, damaged);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        // A failed backup must not cost the user the one that was already under that name.
        writeBytes(zipPath, "an older backup");
        const QMap<QString, QByteArray> before = treeOf(app.path());
        const BackupResult result = writeBackup(app.dataFolder(), zipPath, at(kMade));
        QCOMPARE(result.code, BackupResult::Failed);
        QVERIFY2(result.message.contains(problem), qPrintable(result.message));
        // The message has to say why there is no backup, and that such a backup could not be
        // restored, besides naming the file.
        QVERIFY2(result.message.contains("no se podría restaurar"), qPrintable(result.message));
        QCOMPARE(readBytes(zipPath), QByteArray("an older backup"));
        // Hidden names are listed as well: no half-written zip may stay beside the old one.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"copia.zip"});
        QCOMPARE(treeDifferences(treeOf(app.path()), before), QStringList());
    }

    void progressAndCancel_data() {
        QTest::addColumn<int>("cancelAt");  // the progress call that answers "cancel"; -1 for none
        // -1 is no index of a call, so the callback goes on answering "continue".
        QTest::newRow("not cancelled") << -1;
        QTest::newRow("cancelled at once") << 0;
        QTest::newRow("cancelled while writing") << 2;
    }
    void progressAndCancel() {
        QFETCH(int, cancelAt);
        TempAppFolder app;
        const Kennel kennel(app);
        // 3 MB that do not compress, so that writing takes several steps and there is a call to
        // cancel halfway.
        writeBytes(kennel.root + "/A/rex.jpg", randomBytes(3 << 20));
        QTemporaryDir target;
        const QString zipPath = target.path() + "/copia.zip";
        writeBytes(zipPath, "an older backup");

        QList<QPair<qint64, qint64>> calls;
        const BackupResult result =
            writeBackup(app.dataFolder(), zipPath, at(kMade), [&](qint64 done, qint64 total) {
                calls.append({done, total});
                // The index of the current call is the size of the list less one, the call having
                // just been added. Returning false asks for the backup to stop.
                return int(calls.size()) - 1 != cancelAt;
            });
        QVERIFY(!calls.isEmpty());
        // A progress bar relies on these rules: done stays between 0 and the total, the total is
        // the same from first to last, and done does not go back.
        for (qsizetype i = 0; i < calls.size(); ++i) {
            QVERIFY(calls[i].first >= 0 && calls[i].first <= calls[i].second);
            QCOMPARE(calls[i].second, calls[0].second);
            if (i > 0) QVERIFY(calls[i].first >= calls[i - 1].first);
        }
        // Holds for the finished and for the cancelled backup: one file under the chosen name and
        // no temporary one.
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"copia.zip"});
        if (cancelAt < 0) {
            QVERIFY2(result.ok(), qPrintable(result.message));
            // More than two calls, so the row that cancels at index 2 really does so during the
            // work.
            QVERIFY(calls.size() > 2);
            // The last call must report the work as complete, or a progress bar would stop short
            // of its end.
            QCOMPARE(calls.last().first, calls.last().second);
            QVERIFY(calls.last().second > 3 << 20);
            QVERIFY(inspectBackup(zipPath).ok);
        } else {
            QCOMPARE(result.code, BackupResult::Cancelled);
            // No call may follow the one that cancelled: one call when cancelled at index 0, three
            // at index 2.
            QCOMPARE(calls.size(), cancelAt + 1);
            QCOMPARE(readBytes(zipPath), QByteArray("an older backup"));
        }
    }

    // Each refused with its reason; the data folder stays byte for byte as it was.
    void refusals_data() {
        // Either one of the words the test builds a special zip for or, where it is none of them,
        // the name of an entry to add to a good backup.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("parent folder") << "../x"
                                       << "un nombre de archivo no permitido («../x»)";
        // Begins with the folder that pictures may be in, so checking just the start of the name
        // would let it pass, although it leads out of the data folder.
        QTest::newRow("parent folder inside") << "Fotos/../../x"
                                              << "no permitido («Fotos/../../x»)";
        QTest::newRow("absolute path") << "/etc/x"
                                       << "no permitido («/etc/x»)";
        QTest::newRow("drive letter") << "C:/x.dat"
                                      << "no permitido («C:/x.dat»)";
        // On Windows this means a file in the current folder of drive C, although there is no
        // slash after the colon.
        QTest::newRow("drive letter alone") << "C:x.dat"
                                            << "no permitido («C:x.dat»)";
        // Windows takes the backslash as a separator, so such a name is refused as it stands and
        // is not read as the picture it resembles.
        QTest::newRow("backslash") << "Fotos\\rex.jpg"
                                   << "no permitido («Fotos\\rex.jpg»)";
        QTest::newRow("leading backslash") << "\\x.dat"
                                           << "no permitido";
        QTest::newRow("link") << "link"
                              << "contiene un enlace («Fotos/rex.jpg»)";
        QTest::newRow("foreign entry") << "programa.exe"
                                       << "contiene «programa.exe», que no forma parte de una copia";
        // Leads nowhere outside, but pictures lie directly in "Fotos", so it is no part of a
        // backup.
        QTest::newRow("picture in a subfolder") << "Fotos/sub/rex.jpg"
                                                << "«Fotos/sub/rex.jpg», que no forma parte";
        QTest::newRow("picture not listed") << "unlisted"
                                            << "«Fotos/rex.jpg», que no forma parte";
        QTest::newRow("no dogs file") << "no dogs"
                                      << "no es una copia de seguridad de Velmora: le falta «Perros.dat»";
        QTest::newRow("no manifest") << "no manifest"
                                     << "le falta «velmora-copia.txt»";
        QTest::newRow("foreign manifest") << "foreign manifest"
                                          << "su lista «velmora-copia.txt» no es de Velmora";
        // A file that is ours but newer gets a message of its own, so that the user does not take
        // it for damaged.
        QTest::newRow("newer format") << "newer"
                                      << "la hizo una versión más nueva de Velmora";
        QTest::newRow("list and dogs disagree") << "disagree"
                                                << "su lista de fotos no coincide con «Perros.dat»";
        QTest::newRow("random bytes") << "random"
                                      << "no es un archivo .zip válido";
        QTest::newRow("empty file") << "empty"
                                    << "no es un archivo .zip válido";
        // The limit applies to the size the header declares, before the data are unpacked: this
        // entry is really a small one.
        QTest::newRow("declares 1 GB") << "1 GB"
                                       << "«Pedigree.dat» es demasiado grande (1,0 GB; el máximo es 64,0 MB)";
        // Here the declared size is true. Zeros shrink to very little, so the size of the zip on
        // disk says nothing about what it unpacks to.
        QTest::newRow("zeros past the limit") << "zeros"
                                              << "«Pedigree.dat» es demasiado grande (65,0 MB";
        QTest::newRow("more than declared") << "lying"
                                            << "«Pedigree.dat» tiene más datos de los que declara";
        // The data end before the declared size is reached, which is told as damage to the zip and
        // not to the data file in it.
        QTest::newRow("less than declared") << "short"
                                            << "«copia.zip» está dañado";
        QTest::newRow("damaged dogs file") << "damaged"
                                           << "«Perros.dat» está dañado (línea";
        QTest::newRow("damaged pedigree file") << "damaged pedigree"
                                               << "«Pedigree.dat» está dañado (línea";
        // The kennel's logo: its entry is a picture entry, with every check of one.
        QTest::newRow("logo not in the backup") << "logo missing"
                                                << "su lista de fotos no coincide con «Criadero.dat»";
        // The list and "Criadero.dat" must name the same stored path for the logo; one without the
        // other would tie the picture to the wrong thing.
        QTest::newRow("logo and kennel file disagree") << "logo disagrees"
                                                       << "su lista de fotos no coincide con «Criadero.dat»";
        QTest::newRow("logo listed twice") << "logo twice"
                                           << "su lista «velmora-copia.txt» está dañada";
        QTest::newRow("logo outside Fotos") << "logo outside"
                                            << "contiene «logo.bmp», que no forma parte de una copia";
        QTest::newRow("logo a link") << "logo link"
                                     << "contiene un enlace («Fotos/logo.bmp»)";
        // A picture has a larger limit, 256 MB, than the 64 MB of the data file above.
        QTest::newRow("logo declares 1 GB")
            << "logo 1 GB"
            << "«Fotos/logo.bmp» es demasiado grande (1,0 GB; el máximo es 256,0 MB)";
        QTest::newRow("logo holds more than declared")
            << "logo lying"
            << "«Fotos/logo.bmp» tiene más datos de los que declara";
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TempAppFolder app;
        const Kennel kennel(app);
        // Makes a day copy first, so the comparison at the end also shows whether a refused
        // restore adds to the copies or removes one.
        QVERIFY(DailySnapshots(app.dataFolder(), at(kMade)).ensureToday().code == SnapshotResult::Made);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";

        const QByteArray dogs = dogsFile({kennelDog("REX", "C:\\Fotos\\rex.jpg")});
        const QString pictureLine = "foto\t1\tFotos/rex.jpg\tC:\\Fotos\\rex.jpg\tREX\r\n";
        // The branches below rely on this order: the dogs come first and the manifest last, and
        // they replace or remove one or the other by that place.
        QList<Entry> entries{{"Perros.dat", dogs}, {kManifestName, manifestWith()}};
        // These two files are no zips at all, so they are written as they are and makeZip is
        // passed over.
        if (kind == "random") {
            writeBytes(zipPath, randomBytes(5000));
        } else if (kind == "empty") {
            writeBytes(zipPath, {});
        } else {
            if (kind == "link") {
                // The picture is listed and belongs to REX, so that being a link is the one thing
                // wrong with it.
                entries = {{"Perros.dat", dogs},
                           {kManifestName, manifestWith(pictureLine)},
                           {"Fotos/rex.jpg", "/etc/passwd", true}};
            } else if (kind == "unlisted") {
                // The manifest stays without a picture line, so the file in "Fotos" belongs to no
                // dog.
                entries << Entry{"Fotos/rex.jpg", "picture"};
            } else if (kind == "no dogs") {
                entries.removeFirst();
                entries << Entry{"Pedigree.dat", pedigreeFile({"REX"})};
            } else if (kind == "no manifest") {
                entries.removeLast();
                entries << Entry{"LEEME.txt", "hola"};
            } else if (kind == "foreign manifest") {
                entries.last().bytes = "hola\r\n";
            } else if (kind == "newer") {
                // One above the newest format the program knows, so the case stays right when that
                // number goes up.
                entries.last().bytes = "velmora-copia\t" + QByteArray::number(kBackupFormat + 1) + "\r\n";
            } else if (kind.startsWith("logo")) {
                // One entry and one path serve for all the logo cases, and each case spoils one
                // thing: the listed path, the number of lines, the place, the kind of entry or its
                // presence. The two about size are spoiled after the zip is made.
                const QString stored = "C:\\Criadero\\logo.bmp";
                const QString entry = kind == "logo outside" ? "logo.bmp" : "Fotos/logo.bmp";
                QString lines =
                    "logo\t" + entry + "\t" + (kind == "logo disagrees" ? "C:\\otro.bmp" : stored) + "\r\n";
                // The list alone is doubled. The entry goes in once, as makeZip does not take a
                // name twice.
                if (kind == "logo twice") lines += lines;
                entries.last().bytes = manifestWith(lines);
                entries << Entry{"Criadero.dat", kennelDataFile("Criadero Peña", stored)};
                if (kind != "logo missing")
                    entries << Entry{entry, kind == "logo link" ? "/etc/passwd" : "LOGO picture",
                                     kind == "logo link"};
            } else if (kind == "disagree") {
                // Number 2 is beyond the single dog in "Perros.dat", though name, path and entry
                // are right.
                entries.last().bytes = manifestWith("foto\t2\tFotos/rex.jpg\tC:\\Fotos\\rex.jpg\tREX\r\n");
                entries << Entry{"Fotos/rex.jpg", "picture"};
            } else if (kind == "1 GB" || kind == "lying" || kind == "short") {
                // A good file for now. With four dogs it is more than the 100 bytes that one case
                // declares, and less than the 1 MB of another.
                entries << Entry{"Pedigree.dat", pedigreeFile({"REX", "LAIKA", "NUBE", "TOBI"})};
            } else if (kind == "zeros") {
                entries << Entry{"Pedigree.dat", QByteArray(65 << 20, '\0')};
            } else if (kind == "damaged") {
                // The last text block loses its text: its count passes the end of the file.
                entries.first().bytes.truncate(dogs.lastIndexOf(" 1 \r\n") + 5);
            } else if (kind == "damaged pedigree") {
                // The count is raised to 600000, far more than there is to read.
                entries << Entry{"Pedigree.dat",
                                 pedigreeFile({"REX", "LAIKA"}).replace(" 1 \r\n", " 600000 \r\n")};
            } else {
                // For the remaining rows the kind is itself the entry's name.
                entries << Entry{kind, "x"};
            }
            makeZip(zipPath, entries);
            // Sizes are changed last, when the zip is complete: 1 GB is over the limit, 100 bytes
            // are fewer than the file has and 1 MB is more.
            if (kind == "1 GB") declareSize(zipPath, "Pedigree.dat", 1u << 30);
            if (kind == "lying") declareSize(zipPath, "Pedigree.dat", 100);
            if (kind == "short") declareSize(zipPath, "Pedigree.dat", 1 << 20);
            if (kind == "logo 1 GB") declareSize(zipPath, "Fotos/logo.bmp", 1u << 30);
            // The logo's text has 12 bytes, so 4 are too few.
            if (kind == "logo lying") declareSize(zipPath, "Fotos/logo.bmp", 4);
        }
        // Taken after the day copy, so that copy counts among the things that must not change.
        const QMap<QString, QByteArray> before = treeOf(app.path());

        const BackupInfo info = inspectBackup(zipPath);
        QVERIFY(!info.ok);
        QVERIFY2(info.problem.contains(reason), qPrintable(info.problem));
        QVERIFY2(info.problem.contains("«copia.zip»"), qPrintable(info.problem));
        const RestoreResult result = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        QCOMPARE(result.code, RestoreResult::Refused);
        // The reason shown on choosing the file and the one given by the restore are the same
        // text, so the two cannot drift apart.
        QCOMPARE(result.message, info.problem);
        QCOMPARE(treeDifferences(treeOf(app.path()), before), QStringList());
    }

    void refusedSnapshotFolders_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << "missing"
                                        << "no existe";
        QTest::newRow("a folder without data files") << "empty"
                                                     << "no contiene ninguno de sus archivos";
        QTest::newRow("damaged dogs file") << "damaged"
                                           << "«Perros.dat» está dañado (línea";
    }
    void refusedSnapshotFolders() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TempAppFolder app;
        const Kennel kennel(app);
        // An earlier day, put there by hand, not by the program.
        const QString folder = app.dataFolder() + "/Copias/2026-12-10";
        // For "missing" nothing is created, so the path leads nowhere; an empty folder is a case
        // of its own.
        if (kind == "empty") QVERIFY(QDir().mkpath(folder));
        const QByteArray dogs = kennel.files["Perros.dat"];
        // Keeps the last count line, whose five characters are " 1 " and the line break, and cuts
        // the text it announces.
        if (kind == "damaged") writeBytes(folder + "/Perros.dat", dogs.left(dogs.lastIndexOf(" 1 \r\n") + 5));
        const QMap<QString, QByteArray> before = treeOf(app.path());
        const RestoreResult result = restoreBackup(app.dataFolder(), folder, at(kRestored));
        QCOMPARE(result.code, RestoreResult::Refused);
        QVERIFY2(result.message.contains(reason), qPrintable(result.message));
        QCOMPARE(treeDifferences(treeOf(app.path()), before), QStringList());
    }

    // Something in the way of the restore: the data files stay as they were,
    // and nothing the restore wrote is left behind.
    void failuresChangeNoData_data() {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("copiedFirst");  // whether the data were copied into "Copias" first
        // The copy of the data is made before the pictures are written, so here it is already
        // there when the restore fails, and it may stay.
        QTest::newRow("Fotos is a file") << "Fotos"
                                         << "No se restauró la copia: no se pudo crear la carpeta" << true;
        QTest::newRow("a data file is a folder") << "Expo.dat"
                                                 << "no es un archivo, y Velmora no lo reemplaza" << false;
    }
    void failuresChangeNoData() {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        QFETCH(bool, copiedFirst);
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        QVERIFY(writeBackup(app.dataFolder(), zipPath, at(kMade)).ok());
        changeKennel(app, kennel);
        const QString path = app.dataFolder() + u'/' + obstacle;
        // Whichever is there goes: the first call removes a file and the second a folder with its
        // content.
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (obstacle == "Fotos")
            writeBytes(path, "a file");
        else
            QVERIFY(QDir().mkpath(path + "/inside"));
        const QMap<QString, QByteArray> before = treeOf(app.dataFolder());

        const RestoreResult result = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        QCOMPARE(result.code, RestoreResult::Failed);
        QVERIFY2(result.message.contains(reason), qPrintable(result.message));
        // The promise in the message is what the comparison below checks.
        QVERIFY(result.message.endsWith("Los datos no se han modificado."));
        QMap<QString, QByteArray> after = treeOf(app.dataFolder());
        const QString copy = "Copias/2026-12-18-antes-de-restaurar-170509/";
        QCOMPARE(after.contains(copy), copiedFirst);
        // Sets aside the copy made first, the one thing a failed restore may leave behind.
        for (auto it = after.begin(); it != after.end();)
            it = it.key().startsWith(copy) ? after.erase(it) : std::next(it);
        // "Copias" itself may be new as well; if it was there before, it has to stay in the
        // comparison.
        if (copiedFirst && !before.contains("Copias/")) after.remove("Copias/");
        QCOMPARE(treeDifferences(after, before), QStringList());
    }

    // A data folder that cannot be written: the restore fails before it
    // changes anything, and says so.
#ifdef Q_OS_WIN
    VELMORA_POSIX_ONLY_CASE(readOnlyDataFolderIsNotRestored, "a folder without write bits: the read-only mark of a folder means nothing to Windows")
#else
    void readOnlyDataFolderIsNotRestored() {
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        QVERIFY(writeBackup(app.dataFolder(), zipPath, at(kMade)).ok());
        changeKennel(app, kennel);
        const QMap<QString, QByteArray> before = treeOf(app.path());
        const QByteArray folder = QFile::encodeName(app.dataFolder());
        // 0555 lets the folder be read and entered, but no file can be made, renamed or removed in
        // it.
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
        // The mode is put back before the result is checked, because a failed check leaves the
        // function at once and the temporary folder could then not be cleared.
        const RestoreResult result = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        ::chmod(folder.constData(), 0755);
        QCOMPARE(result.code, RestoreResult::Failed);
        QVERIFY2(result.message.contains("es de solo lectura. Los datos no se han modificado."),
                 qPrintable(result.message));
        QCOMPARE(treeDifferences(treeOf(app.path()), before), QStringList());
    }
#endif

    // A restore stopped after its journal was written (the program killed,
    // the power cut) is finished at the next start when every file it names
    // is whole, and undone otherwise; the user is told which, and nothing the
    // restore wrote is left over.
    void stoppedRestoreIsFinishedOrUndone_data() {
        QTest::addColumn<int>("renames");   // renames done before the stop
        QTest::addColumn<QString>("harm");  // what happened to the files meanwhile
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("told");
        QTest::newRow("no rename done") << 0 << "" << int(InterruptedRestore::Finished) << "Se terminó ahora";
        QTest::newRow("pictures in place") << 2 << "" << int(InterruptedRestore::Finished) << "Se terminó ahora";
        QTest::newRow("two data files in place")
            << 3 << "" << int(InterruptedRestore::Finished) << "Se terminó ahora";
        QTest::newRow("every rename done") << 6 << "" << int(InterruptedRestore::Finished) << "Se terminó ahora";
        // Three renames are done by then, so undoing means bringing back files already replaced
        // and not just dropping the waiting ones.
        QTest::newRow("a waiting data file lost")
            << 3 << "lose" << int(InterruptedRestore::Undone) << "así que se deshizo";
        // The file is still there but shorter, so it is not enough for settling to see that a file
        // exists.
        QTest::newRow("a waiting data file cut short")
            << 3 << "cut" << int(InterruptedRestore::Undone) << "así que se deshizo";
        // Stops before the first rename, while the pictures are still in their temporary folder;
        // later they would no longer be waiting.
        QTest::newRow("a waiting picture lost")
            << 0 << "lose picture" << int(InterruptedRestore::Undone) << "así que se deshizo";
        // Without a readable journal it cannot be known what to finish or undo, so the test
        // expects the failure to be told and does not compare the data.
        QTest::newRow("the journal damaged") << 3 << "journal" << int(InterruptedRestore::Failed) << "está dañado";
    }
    void stoppedRestoreIsFinishedOrUndone() {
        QFETCH(int, renames);
        QFETCH(QString, harm);
        QFETCH(int, outcome);
        QFETCH(QString, told);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        // The same restore undisturbed, in a twin kennel that lost its picture folders.
        TempAppFolder twin;
        {
            const Kennel kennel(twin);
            // Both kennels are restored from this one backup. Its picture paths lead to the twin's
            // folders, which are removed below, so neither kennel finds a picture at its old
            // place.
            QVERIFY(writeBackup(twin.dataFolder(), zipPath, at(kMade)).ok());
            changeKennel(twin, kennel);
            for (const QString& folder : {"A", "B", "C", "Perros/Fotos"})
                QVERIFY(QDir(twin.path() + u'/' + folder).removeRecursively());
        }
        TempAppFolder app;
        {
            const Kennel kennel(app);
            changeKennel(app, kennel);
            for (const QString& folder : {"A", "B", "C", "Perros/Fotos"})
                QVERIFY(QDir(app.path() + u'/' + folder).removeRecursively());
        }
        // What an undone restore must lead back to: the changed data, not those of the backup.
        const QMap<QString, QByteArray> before = dataTree(app);
        const RestoreResult undisturbed = restoreBackup(twin.dataFolder(), zipPath, at(kRestored));
        QVERIFY2(undisturbed.ok(), qPrintable(undisturbed.message));
        // The picture folders are gone, so all four files have to be written; a smaller number
        // would mean that the setting up went wrong.
        QCOMPARE(undisturbed.picturesWritten, 4);
        // The dogs are pointed at their pictures in the twin's folder.
        QMap<QString, QByteArray> restored = dataTree(twin);
        restored["Perros.dat"].replace(QFile::encodeName(QDir::toNativeSeparators(twin.dataFolder())),
                                       QFile::encodeName(QDir::toNativeSeparators(app.dataFolder())));

        // The stop applies to the restores that follow and not to one call, so it is lifted with
        // -1 before anything is checked, or a later restore would stop as well.
        stopRestoresAfterRenames(renames);
        const RestoreResult stopped = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        stopRestoresAfterRenames(-1);
        QCOMPARE(stopped.code, RestoreResult::Failed);
        const QString journal = app.dataFolder() + u'/' + kRestoreJournal;
        // The journal is what tells the next start that a restore was cut off, so it has to
        // outlive the stop.
        QVERIFY(QFileInfo::exists(journal));
        // While the journal is there, no other restore begins.
        const QMap<QString, QByteArray> stoppedTree = treeOf(app.path());
        // Another restore now could overwrite the waiting files that settling needs. It is refused
        // with a message and the folder stays exactly as it was.
        const RestoreResult refused = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        QVERIFY2(refused.message.contains("la restauración anterior no terminó"), qPrintable(refused.message));
        QCOMPARE(treeDifferences(treeOf(app.path()), stoppedTree), QStringList());

        // The files that were written but not yet renamed into place, with their full paths.
        QStringList waiting = temporaryFiles(app.dataFolder());
        if (harm == "lose" || harm == "cut") {
            // A waiting file whose bytes the data folder does not hold yet: one
            // equal to its present file (a file the day did not change) is no
            // loss, and the restore would rightly be finished.
            QByteArrayList present;
            for (const QString& name : kennelFileNames())
                if (app.exists(name)) present << app.readFile(name);
            const auto known = std::find_if(waiting.cbegin(), waiting.cend(), [&](const QString& path) {
                return QFileInfo(path).isFile() && !present.contains(readBytes(path));
            });
            // Without such a file the case would harm nothing and prove nothing.
            QVERIFY(known != waiting.cend());
            QFile file(*known);
            // Either way the restore can no longer be finished from what is on disk.
            QVERIFY(harm == "lose" ? file.remove() : file.resize(file.size() / 2));
        } else if (harm == "lose picture") {
            // The pictures wait in a temporary folder that becomes "Fotos".
            QCOMPARE(waiting.size(), 1 + kennelFileNames().size());  // that folder and the data files
            QStringList folders;
            for (const QString& path : waiting)
                if (QFileInfo(path).isDir()) folders << path;
            // One folder waits and holds the pictures; the other waiting names are files.
            QCOMPARE(folders.size(), 1);
            QVERIFY(QFile::remove(folders.first() + "/rex.jpg"));
        } else if (harm == "journal") {
            // The start of a JSON text that breaks off.
            writeBytes(journal, "{ cortado");
        }

        // Does what the program's next start does, before the data are read. It must end the
        // matter whatever it finds: the journal is gone afterwards in the failed case too.
        const InterruptedRestore settled = settleInterruptedRestore(app.dataFolder());
        QCOMPARE(int(settled.outcome), outcome);
        QVERIFY2(settled.message.contains(told), qPrintable(settled.message));
        QVERIFY(!QFileInfo::exists(journal));
        // Clears away temporary files, after settling, which may still need them to finish the
        // restore.
        removeLeftovers(app.dataFolder());
        if (outcome == InterruptedRestore::Finished) {
            // A finished restore must give the same data and pictures as the one that was never
            // stopped.
            QCOMPARE(treeDifferences(dataTree(app), restored), QStringList());
            QVERIFY(!stopped.beforeRestoreFolder.isEmpty());
            // The user is told where the data from before the restore are kept, since the stopped
            // call had no chance to tell him.
            QVERIFY2(settled.message.contains(QDir::toNativeSeparators(stopped.beforeRestoreFolder)), qPrintable(settled.message));
        } else if (outcome == InterruptedRestore::Undone) {
            // Renames already done have to be taken back, so a mixture of old and new files would
            // show here.
            QCOMPARE(treeDifferences(dataTree(app), before), QStringList());
        }
        // Nothing may be left in either folder, in the failed case too.
        QCOMPARE(temporaryFiles(app.dataFolder()), QStringList());
        QCOMPARE(temporaryFiles(app.dataFolder() + "/Fotos"), QStringList());
        // The next start has nothing left to do.
        QCOMPARE(settleInterruptedRestore(app.dataFolder()).outcome, InterruptedRestore::None);
    }

    // Data files kept elsewhere through symbolic links (on another disk, in a
    // synchronised folder): a change, a day copy and a restore write the
    // targets, keep the links and the targets' modes, and leave nothing
    // beside either.
    void linkedDataFilesStayLinks_data() {
        QTest::addColumn<bool>("relative");
        QTest::newRow("relative links") << true;
        QTest::newRow("absolute links") << false;
    }
#ifdef Q_OS_WIN
    VELMORA_POSIX_ONLY_CASE(linkedDataFilesStayLinks, "symbolic links and permission bits")
#else
    void linkedDataFilesStayLinks() {
        QFETCH(bool, relative);
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString zipPath = elsewhere.path() + "/copia.zip";
        // Made while the data files are still plain, so the links play no part until the restore.
        QVERIFY(writeBackup(app.dataFolder(), zipPath, at(kMade)).ok());
        const QString synced = app.path() + "/Sincronizada";
        QVERIFY(QDir().mkpath(synced));
        const QStringList linked{kDogsFile, kPedigreeFile};
        QMap<QString, QByteArray> links;  // name -> the link's text
        for (const QString& name : linked) {
            const QString target = synced + u'/' + name;
            QVERIFY(QFile::rename(app.dataFile(name), target));
            // 0640 is not the usual mode of a new file, so a target that was replaced by a fresh
            // file would give itself away.
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
            // A relative link is read from the folder it lies in, the data folder, so it goes up
            // one level first. The text is kept to be compared later.
            links.insert(name, QFile::encodeName(relative ? "../Sincronizada/" + name : target));
            QCOMPARE(::symlink(links[name].constData(), QFile::encodeName(app.dataFile(name)).constData()), 0);
        }
        // Returns an empty text when all is well and otherwise says after which step and for which
        // file it is not. The test macros cannot be used in a lambda that returns a value.
        const auto linksHold = [&](const QString& after) -> QString {
            for (const QString& name : linked) {
                char text[4096];
                const ssize_t size = ::readlink(QFile::encodeName(app.dataFile(name)).constData(), text, sizeof text);
                // readlink puts no zero at the end, so the text is built with the length it
                // returned. A negative length means that the name is no longer a link, as when a
                // rename has replaced it by a file.
                if (size < 0 || QByteArray(text, size) != links[name])
                    return after + ": " + name + " is no longer the link it was";
                struct stat info {};
                // Asks about the target itself; 07777 leaves the permission bits and drops the
                // kind of file.
                if (::stat(QFile::encodeName(synced + u'/' + name).constData(), &info) != 0 ||
                    (info.st_mode & 07777) != 0640)
                    return after + ": the target of " + name + " lost its mode";
            }
            QStringList here = QDir(app.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            here.removeAll("Copias");
            here.removeAll("Fotos");
            // Apart from the copies and the pictures, the data folder may hold the data files
            // alone, so a temporary file beside a link is found.
            for (const QString& name : here)
                if (!kennelFileNames().contains(name)) return after + ": the data folder holds " + name;
            const QStringList there =
                QDir(synced).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            // The folder of the targets must hold the two files, here in order of name, and no
            // temporary one beside them.
            if (there != QStringList{kPedigreeFile, kDogsFile}) return after + ": beside the targets: " + there.join(u' ');
            return {};
        };
        QCOMPARE(linksHold("at first"), QString());

        // A change of each linked file, by the program's own file classes.
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        // Changes the table that was loaded from the file, writing through the link.
        QVERIFY(dogs.appendDog(kennelDog("NUEVO")).ok());
        PedigreeRead copy = readPedigreeFile(app.folder(), "REX", true);
        // "wanted" is the entry asked for by name. A copy of it is changed and handed back
        // together with the file as it was read.
        PedigreeEntry entry = *copy.wanted;
        entry.padre[0] = "OTRO PADRE";
        QVERIFY(replacePedigreeEntry(copy, entry).ok());
        // Read at the target's own path: the change must have arrived there and not in a new file
        // in the data folder.
        QVERIFY(readBytes(synced + "/Perros.dat").contains("NUEVO"));
        QVERIFY(readBytes(synced + "/Pedigree.dat").contains("OTRO PADRE"));
        QCOMPARE(linksHold("after a change"), QString());
        const QByteArray changedDogs = readBytes(synced + "/Perros.dat");

        // The day copy holds the targets' bytes, as plain files.
        const SnapshotResult day = DailySnapshots(app.dataFolder(), at(kRestored)).ensureToday();
        QCOMPARE(day.code, SnapshotResult::Made);
        QCOMPARE(readBytes(day.folder + "/Perros.dat"), changedDogs);
        // A link in the copy would lead to the live file and change with it, so it would be no
        // copy.
        QVERIFY(!QFileInfo(day.folder + "/Perros.dat").isSymLink());
        QCOMPARE(linksHold("after the day copy"), QString());

        // The restore writes the backup's files into the targets.
        const RestoreResult result = restoreBackup(app.dataFolder(), zipPath, at(kRestored));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(readBytes(synced + "/Pedigree.dat"), kennel.files["Pedigree.dat"]);
        // Not compared byte for byte, unlike the pedigrees: NUBE is pointed at her picture in
        // "Fotos", so the table differs from the one in the backup.
        QVERIFY(!readBytes(synced + "/Perros.dat").contains("NUEVO"));
        QCOMPARE(readBytes(result.beforeRestoreFolder + "/Perros.dat"), changedDogs);
        QCOMPARE(app.readFile("Expo.dat"), kennel.files["Expo.dat"]);
        // Rules out that the restore put its files in place of the links.
        QCOMPARE(linksHold("after the restore"), QString());
        // The clearing up at the next start must not take the links or their targets for
        // leftovers.
        removeLeftovers(app.dataFolder());
        QCOMPARE(linksHold("after the next start"), QString());
    }
#endif

    // The backup reader's fuzz seeds, read as their names say: real backups
    // (also stored uncompressed or in another compression) are accepted, every
    // hostile shape is refused with a reason. The fuzz target starts from them.
    void fuzzSeedsReadAsTheirNamesSay_data() {
        QTest::addColumn<QString>("path");
        const QDir corpus(VELMORA_BACKUP_CORPUS);
        // A wrong or nearly empty folder would give few rows or none, and the test would pass
        // without having read much.
        QVERIFY(corpus.entryList(QDir::Files).size() > 20);
        for (const QString& name : corpus.entryList(QDir::Files))
            QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    }
    void fuzzSeedsReadAsTheirNamesSay() {
        QFETCH(QString, path);
        const QString name = QFileInfo(path).fileName();
        // Uses the reader itself and not inspectBackup, so that the data files it hands out can be
        // checked too.
        BackupReader reader(path);
        const BackupInfo& info = reader.info();
        if (name.startsWith("copia-") || name == "guardado.zip") {
            QVERIFY2(info.ok, qPrintable(info.problem));
            // A good seed is a complete backup, with all the data files.
            QCOMPARE(reader.dataFiles().size(), kennelFileNames().size());
        } else if (name == "bzip2.zip" || name == "lzma.zip") {
            // As the zip library on this computer knows the compression.
            QVERIFY2(info.ok || info.problem.contains("comprimido de una forma que Velmora no conoce"),
                     qPrintable(info.problem));
        } else {
            QVERIFY(!info.ok);
            // The message names the file, so a user with several backups knows which one is meant.
            QVERIFY2(info.problem.contains(u'«' + name + u'»'), qPrintable(info.problem));
            // A refused backup hands out no data at all, not even the files read before the
            // problem was found.
            QVERIFY(reader.dataFiles().isEmpty());
        }
    }

    // libzip is loaded when the first backup is made or read. Where it cannot
    // be loaded (not installed), making a backup and restoring one fail with
    // a message that names it and its package; nothing is written, and the
    // data stay as they were.
    void withoutLibzip() {
        TempAppFolder app;
        const Kennel kennel(app);
        QTemporaryDir elsewhere;
        const QString made = elsewhere.path() + "/hecha.zip";
        // Made while the library can be loaded: it provides a sound backup, so that the refusals
        // below come from the library and not from the file. The library is then already in use,
        // and the refusal has to work in spite of that.
        QVERIFY(writeBackup(app.dataFolder(), made, at(kMade)).ok());
#ifdef Q_OS_WIN  // the library comes with the program there
        const QString missing =
            QStringLiteral("falta la biblioteca libzip («libzip.dll»), que se instala con Velmora; instale Velmora de nuevo.");
#else
        const QString missing =
            QStringLiteral("falta la biblioteca libzip («libzip.so.4»), que instala el paquete «libzip4».");
#endif
        const QMap<QString, QByteArray> before = treeOf(app.path());
        {
            // Holds until the end of the block and no longer, hence the extra braces.
            const ScopedLibraryRefusal refusal({QStringLiteral("libzip")});
            const QString zipPath = elsewhere.path() + "/copia.zip";
            const BackupResult backup = writeBackup(app.dataFolder(), zipPath, at(kMade));
            QCOMPARE(backup.code, BackupResult::Failed);
            QCOMPARE(
                backup.message,
                QStringLiteral("No se pudo hacer la copia de seguridad en «%1»: ").arg(QDir::toNativeSeparators(zipPath)) +
                    missing);
            // Not even an empty file may appear under the chosen name, and no temporary one beside
            // it.
            QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"hecha.zip"});

            const BackupInfo info = inspectBackup(made);
            QVERIFY(!info.ok);
            QCOMPARE(info.problem,
                     QStringLiteral("No se puede restaurar el archivo «hecha.zip»: ") + missing);
            const RestoreResult restored = restoreBackup(app.dataFolder(), made, at(kRestored));
            // To the user the backup is refused, with the missing library as the reason, and not
            // called damaged.
            QCOMPARE(restored.code, RestoreResult::Refused);
            QVERIFY2(restored.message.contains(missing), qPrintable(restored.message));
            QCOMPARE(treeDifferences(treeOf(app.path()), before), QStringList());
        }
        // The refusal must not be remembered: as soon as the library can be loaded, the same file
        // reads well.
        QVERIFY(inspectBackup(made).ok);  // loaded once it can be
    }
};

// Runs with a QCoreApplication, without windows, so these tests need no display.
QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
