#pragma once
// The kennel's data files taken together, as copies of them are made and
// restored: their names, how large one may be, whether its bytes read as its
// format, and a summary of what they hold, which the user compares before
// putting a copy in place of the present data.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace velmora {

// "Perros.dat", "Pedigree.dat", "Criasplanificadas.dat", "Criasnacidas.dat",
// "Expo.dat", "Criadero.dat", "Salud.dat", "Celos.dat", "Cachorros.dat",
// "Importaciones.dat" (the columns of the spreadsheets imported) and "Reglamento.dat", in that order.
const QStringList& kennelFileNames();

// No data file of a real kennel comes near this; a larger one is not ours.
inline constexpr qint64 kMaxDataFileBytes = qint64(64) << 20;

// What a set of data files holds.
struct DataSummary {
    int dogs = 0;
    int pedigrees = 0;
    int plannedLitters = 0;
    int bornLitters = 0;
    qsizetype notebookCharacters = 0;
    QString notebookFirstLine;
    QString kennelName;        // the kennel's name in "Criadero.dat"; empty when none
    int healthResults = 0;     // results in "Salud.dat" (its settings not counted)
    int seasons = 0;           // the seasons in "Celos.dat"
    int puppies = 0;           // the puppies in "Cachorros.dat"
    int ruleSets = 0;          // the rule sets in "Reglamento.dat"
    int pictures = -1;         // dogs' pictures a backup holds; -1 where that does not apply
    bool logo = false;         // a backup holds the kennel's logo
    QStringList missingFiles;  // data files not there, which read as empty

    // One Spanish line per item ("Perros: 12"), for a confirmation dialog.
    QStringList describe() const;
    bool operator==(const DataSummary&) const = default;
};

// Reads the bytes of one data file (by its name) as its format and adds what
// they hold to the summary. False, with a Spanish reason, when they are damaged.
bool readKennelFile(const QString& name, const QByteArray& bytes, DataSummary* summary, QString* problem);

// The data files of a folder (a data folder or a copy of one), read and checked.
struct KennelFiles {
    QMap<QString, QByteArray> bytes;  // the files that are there, by name
    DataSummary summary;
    QString problem;  // Spanish; empty when every file is there whole and undamaged
    bool ok() const { return problem.isEmpty(); }
};
KennelFiles readKennelFolder(const QString& folder);

// The summary of a folder's data files (a damaged file counts what was read before the damage).
DataSummary summarizeFolder(const QString& folder);

// One dog's picture line in "Perros.dat".
struct DogPicture {
    int dog = 0;  // the dog's record number, from 1, in file order
    QString name;
    QString storedPath;       // as stored: a path, "-" or empty
    qsizetype pathStart = 0;  // where the picture line starts in the decoded text
};
// The picture lines of every whole record of the dogs file's decoded text.
QList<DogPicture> dogPictures(const QString& dogsText);
// The dogs file's text with the picture lines of some dogs (by record number)
// replaced; every other character stays as it was.
QString withPicturePaths(const QString& dogsText, const QMap<int, QString>& paths);

// The logo's path in the kennel's data (the first record of "Criadero.dat",
// its decoded text) as stored: a path, "-" or empty; empty also when there is
// no whole record.
QString kennelLogoPath(const QString& kennelText);
// The kennel file's text with the kennel's logo path replaced; every other
// character stays as it was. The text as it is when there is no whole record.
QString withKennelLogoPath(const QString& kennelText, const QString& path);

// "12,5 MB" and the like.
QString sizeText(qint64 bytes);

}  // namespace velmora
