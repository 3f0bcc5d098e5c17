// A kennel folder and its backups carried between Debian and Windows: the
// same program built for both reads what the other wrote, byte for byte.
// tools/test-windows runs its three steps in turn, the first and the last
// with the Debian build, the middle one with the Windows build under Wine:
//
//   kennel_interchange hacer CARPETA
//       CARPETA/Perros with every data file as the program writes them, dogs
//       whose pictures are stored as "C:\CRIADERO\FOTOS\rex.jpg" and as
//       "/home/ana/fotos/laika.png" (found by name in Perros/Fotos), and its
//       backup CARPETA/copia.zip.
//   kennel_interchange cambiar CARPETA ORIGINAL
//       CARPETA is a copy of ORIGINAL made by the other system: every file is
//       read (and left as it was, byte for byte), the pictures found, the
//       backup read and restored into CARPETA/restaurada (the same data
//       files); then a dog and its pedigree are added, and CARPETA/copia.zip
//       is made again, by this system.
//   kennel_interchange comprobar CARPETA ORIGINAL
//       the folder changed by the other system is read, and is byte for byte
//       what this system makes of ORIGINAL with the same change; its backup
//       is restored here into CARPETA/restaurada and holds the same files.
//
// Each step prints what it found wrong and ends with a non-zero status.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>
#include <cstdio>

#include "copies/backupzip.h"
#include "copies/kenneldata.h"
#include "copies/picturelookup.h"
#include "copies/restore.h"
#include "store/dogtable.h"
#include "store/pedigreefile.h"
#include "tests/support/kennel.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

int failures = 0;

void check(bool ok, const QString& what) {
    if (ok) return;
    ++failures;
    std::fprintf(stderr, "FALLO: %s\n", qPrintable(what));
}

const QString kRexPicture = QStringLiteral("C:\\CRIADERO\\FOTOS\\rex.jpg");
const QString kLaikaPicture = QStringLiteral("/home/ana/fotos/laika.png");

// A picture of the size in the format ("JPEG", "PNG"): red on the left, blue on the right.
QByteArray pictureBytes(QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) qFatal("cannot encode %s", format);
    return buffer.data();
}

QString dataOf(const QString& folder) { return folder + QStringLiteral("/Perros"); }

// The kennel as the program writes it: three dogs (two with pictures kept in
// "Fotos"), their pedigrees, planned and born litters, the shows notebook,
// the kennel's data (its logo stored as "C:\Criadero\logo.bmp", in "Fotos"
// too), health results, seasons, puppies, the columns of a spreadsheet
// imported and the breeding rules (the example and the club's own set).
void makeKennel(const QString& folder) {
    const QString data = dataOf(folder);
    writeBytes(data + QStringLiteral("/Perros.dat"),
               dogsFile({kennelDog(QStringLiteral("REX"), kRexPicture),
                         kennelDog(QStringLiteral("LAIKA"), kLaikaPicture, false),
                         kennelDog(QStringLiteral("ÑANDÚ"))}));
    writeBytes(data + QStringLiteral("/Pedigree.dat"), pedigreeFile({QStringLiteral("REX"), QStringLiteral("LAIKA")}));
    writeBytes(data + QStringLiteral("/Criasplanificadas.dat"), plannedFile(2));
    writeBytes(data + QStringLiteral("/Criasnacidas.dat"), bornFile(2));
    writeBytes(data + QStringLiteral("/Expo.dat"),
               notebookFile(QStringLiteral("Exposición de Sevilla: REX, excelente.\r\nLAIKA, muy buena.")));
    writeBytes(data + QStringLiteral("/Criadero.dat"), kennelDataFile(QStringLiteral("CRIADERO PEÑA")));
    writeBytes(data + QStringLiteral("/Salud.dat"), healthDataFile());
    writeBytes(data + QStringLiteral("/Celos.dat"), seasonsDataFile(QStringLiteral("LAIKA")));
    writeBytes(data + QStringLiteral("/Cachorros.dat"), puppiesDataFile(QStringLiteral("LUNA")));
    writeBytes(data + QStringLiteral("/Importaciones.dat"), importColumnsDataFile(QStringLiteral("nombre")));
    writeBytes(data + QStringLiteral("/Reglamento.dat"), rulesDataFile(QStringLiteral("CLUB DEL PASTOR ESPAÑOL")));
    writeBytes(data + QStringLiteral("/Fotos/rex.jpg"), pictureBytes({80, 60}, "JPEG"));
    writeBytes(data + QStringLiteral("/Fotos/laika.png"), pictureBytes({60, 80}, "PNG"));
    writeBytes(data + QStringLiteral("/Fotos/logo.bmp"), pictureBytes({32, 32}, "BMP"));  // "C:\Criadero\logo.bmp"
}

// Every data file read by the program's readers, whole and writable; both
// pictures found by name, whatever system stored their paths.
void readKennel(const QString& folder, int dogs) {
    const QString data = dataOf(folder);
    const KennelFiles files = readKennelFolder(data);
    check(files.ok(), QStringLiteral("los archivos de %1 no se leen: %2").arg(data, files.problem));
    check(files.bytes.size() == kennelFileNames().size(),
          QStringLiteral("%1 archivos de datos en %2, no %3")
              .arg(files.bytes.size())
              .arg(data)
              .arg(kennelFileNames().size()));
    check(files.summary.dogs == dogs, QStringLiteral("%1 perros, no %2").arg(files.summary.dogs).arg(dogs));
    check(files.summary.healthResults == 2 && files.summary.seasons == 2 && files.summary.puppies == 2 &&
              files.summary.ruleSets == 2 &&
              files.summary.kennelName == QStringLiteral("CRIADERO PEÑA"),
          QStringLiteral("lo que dicen los archivos: %1").arg(files.summary.describe().join(u", ")));
    DogTable table(DataFolder::fromPath(data));
    const IoResult loaded = table.load();
    check(loaded.ok() && !table.isReadOnly(), QStringLiteral("Perros.dat: %1").arg(userMessage(loaded)));
    const PedigreeRead pedigrees = readPedigreeFile(DataFolder::fromPath(data), QString(), true);
    check(pedigrees.saveAllowed(), QStringLiteral("Pedigree.dat: %1").arg(userMessage(pedigrees.problem())));
    for (const auto& [stored, name] : {std::pair{kRexPicture, QStringLiteral("rex.jpg")},
                                       std::pair{kLaikaPicture, QStringLiteral("laika.png")}}) {
        const QString found = locatePicture(data, stored);
        check(!found.isEmpty() && readBytes(found) == readBytes(data + QStringLiteral("/Fotos/") + name),
              QStringLiteral("la foto «%1» no se encuentra (%2)").arg(stored, found));
    }
}

// The same change on either system: a dog added to the register and its pedigree.
void changeKennel(const QString& folder) {
    const DataFolder data = DataFolder::fromPath(dataOf(folder));
    DogTable table(data);
    check(table.load().ok(), QStringLiteral("Perros.dat no se carga para cambiarlo"));
    const IoResult added = table.appendDog(kennelDog(QStringLiteral("BRUMA DEL RÍO"), QStringLiteral("-"), false));
    check(added.ok(), QStringLiteral("BRUMA no se agrega: %1").arg(userMessage(added)));
    PedigreeRead pedigrees = readPedigreeFile(data, QString(), true);
    PedigreeEntry entry;
    entry.key = QStringLiteral("BRUMA DEL RÍO");
    entry.padre[0] = QStringLiteral("REX");
    entry.madre[0] = QStringLiteral("LAIKA");
    applyEmptyCellRule(entry);
    const IoResult saved = appendPedigreeEntry(pedigrees, entry);
    check(saved.ok(), QStringLiteral("el pedigree de BRUMA no se guarda: %1").arg(userMessage(saved)));
}

// The data files and pictures of a folder, by name.
QMap<QString, QByteArray> dataFilesOf(const QString& data) {
    QMap<QString, QByteArray> files;
    for (const QString& name : kennelFileNames()) files.insert(name, readBytes(data + u'/' + name));
    return files;
}

// A backup restored into a new folder: its data files are those of the
// folder it was made from. Only the dogs' picture lines may differ: a dog
// whose stored path does not exist on this computer is pointed at its
// restored picture, which must hold the same bytes.
void restoreAndCompare(const QString& zip, const QString& into, const QString& from) {
    const BackupInfo info = inspectBackup(zip);
    check(info.ok && info.pictures.size() == 2 && info.logo,
          QStringLiteral("la copia %1 no se lee: %2 (%3 fotos)").arg(zip, info.problem).arg(info.pictures.size()));
    QDir(into).removeRecursively();
    QDir().mkpath(into);
    const RestoreResult restored = restoreBackup(into, zip, systemClock());
    check(restored.ok(), QStringLiteral("la copia %1 no se restaura: %2").arg(zip, restored.message));
    const QMap<QString, QByteArray> want = dataFilesOf(from);
    const QMap<QString, QByteArray> got = dataFilesOf(into);
    for (const QString& name : kennelFileNames()) {
        if (name == QStringLiteral("Perros.dat")) continue;
        if (name == QStringLiteral("Criadero.dat")) {  // the logo's path may be pointed at the restored logo
            const QString gotKennel = decodeText(got.value(name));
            const QString logo = kennelLogoPath(gotKennel);
            check(encodeText(withKennelLogoPath(decodeText(want.value(name)), logo)) == got.value(name),
                  QStringLiteral("Criadero.dat restaurado difiere en algo más que la ruta del logo"));
            check(readBytes(locatePicture(into, logo)) == readBytes(from + QStringLiteral("/Fotos/logo.bmp")),
                  QStringLiteral("el logo restaurado («%1») no es el de la copia").arg(logo));
            continue;
        }
        check(got.value(name) == want.value(name), QStringLiteral("%1 restaurado no es igual byte por byte").arg(name));
    }
    const QString gotDogs = decodeText(got.value(QStringLiteral("Perros.dat")));
    const QString wantDogs = decodeText(want.value(QStringLiteral("Perros.dat")));
    QMap<int, QString> paths;
    for (const DogPicture& picture : dogPictures(gotDogs)) {
        paths.insert(picture.dog, picture.storedPath);
        for (const DogPicture& original : dogPictures(wantDogs)) {
            if (original.dog != picture.dog || original.storedPath == picture.storedPath) continue;
            const QString was = locatePicture(from, original.storedPath);
            check(readBytes(picture.storedPath) == readBytes(was),
                  QStringLiteral("la foto de %1 restaurada en «%2» no es la de «%3»")
                      .arg(picture.name, picture.storedPath, original.storedPath));
        }
    }
    check(encodeText(withPicturePaths(wantDogs, paths)) == got.value(QStringLiteral("Perros.dat")),
          QStringLiteral("Perros.dat restaurado difiere en algo más que las rutas de las fotos"));
}

int make(const QString& folder) {
    QDir(folder).removeRecursively();
    makeKennel(folder);
    readKennel(folder, 3);
    const BackupResult backup = writeBackup(dataOf(folder), folder + QStringLiteral("/copia.zip"), systemClock());
    check(backup.ok() && backup.pictures == 2 && backup.logo && backup.missingPictures.isEmpty(),
          QStringLiteral("la copia no se hace: %1 (%2 fotos)").arg(backup.message).arg(backup.pictures));
    return failures;
}

int change(const QString& folder, const QString& original) {
    readKennel(folder, 3);
    const QStringList untouched = treeDifferences(treeOf(dataOf(folder)), treeOf(dataOf(original)));
    check(untouched.isEmpty(), QStringLiteral("leer la carpeta cambió: %1").arg(untouched.join(u", ")));
    restoreAndCompare(folder + QStringLiteral("/copia.zip"), folder + QStringLiteral("/restaurada/Perros"),
                      dataOf(original));
    changeKennel(folder);
    readKennel(folder, 4);
    QFile::remove(folder + QStringLiteral("/copia.zip"));
    const BackupResult backup = writeBackup(dataOf(folder), folder + QStringLiteral("/copia.zip"), systemClock());
    check(backup.ok() && backup.pictures == 2 && backup.logo && backup.missingPictures.isEmpty(),
          QStringLiteral("la copia no se hace: %1 (%2 fotos)").arg(backup.message).arg(backup.pictures));
    return failures;
}

int verify(const QString& folder, const QString& original) {
    readKennel(folder, 4);
    // What this system makes of the original with the same change.
    const QString here = folder + QStringLiteral("/hecho-aqui");
    QDir(here).removeRecursively();
    QDir().mkpath(dataOf(here));
    for (const QString& name : QDir(dataOf(original)).entryList(QDir::Files))
        QFile::copy(dataOf(original) + u'/' + name, dataOf(here) + u'/' + name);
    QDir().mkpath(dataOf(here) + QStringLiteral("/Fotos"));
    for (const QString& name : QDir(dataOf(original) + QStringLiteral("/Fotos")).entryList(QDir::Files))
        QFile::copy(dataOf(original) + QStringLiteral("/Fotos/") + name, dataOf(here) + QStringLiteral("/Fotos/") + name);
    changeKennel(here);
    const QStringList differences = treeDifferences(treeOf(dataOf(folder)), treeOf(dataOf(here)));
    check(differences.isEmpty(),
          QStringLiteral("la carpeta cambiada por el otro sistema difiere en: %1").arg(differences.join(u", ")));
    restoreAndCompare(folder + QStringLiteral("/copia.zip"), folder + QStringLiteral("/restaurada/Perros"),
                      dataOf(folder));
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int result = 2;
    if (args.size() == 3 && args[1] == u"hacer")
        result = make(QDir::cleanPath(args[2]));
    else if (args.size() == 4 && args[1] == u"cambiar")
        result = change(QDir::cleanPath(args[2]), QDir::cleanPath(args[3]));
    else if (args.size() == 4 && args[1] == u"comprobar")
        result = verify(QDir::cleanPath(args[2]), QDir::cleanPath(args[3]));
    else
        std::fprintf(stderr, "uso: kennel_interchange hacer CARPETA | cambiar|comprobar CARPETA ORIGINAL\n");
    if (result == 0) std::printf("bien: %s\n", qPrintable(args.value(1)));
    return result == 0 ? 0 : 1;
}
