/*
 * Reads the kennel's data files as bytes, checks each against its format and counts what they
 * hold. readKennelFolder goes through the known names, reads each file within the size limit and
 * hands its bytes to readKennelFile, which fills in one shared DataSummary; describe turns that
 * summary into Spanish lines. Separately, walkDogs and findLogoLine step through the decoded text
 * record by record to find where picture paths start, so that the functions replacing paths can
 * change those characters and no others.
 */
#include "copies/kenneldata.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

#include "health/healthrecord.h"
#include "breeding/puppyfile.h"
#include "breeding/seasonfile.h"
#include "rules/ruleset.h"
#include "store/litterfile.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/importcolumnsfile.h"
#include "store/kennelfile.h"
#include "store/notebookfile.h"
#include "store/pedigreefile.h"
#include "store/recordfile.h"

namespace velmora {

namespace {

// The longest first line shown, in characters, the ellipsis included.
constexpr qsizetype kFirstLineShown = 60;

// Holds the whole records found before any damage. damageLine has a meaning only when damaged is
// true and is otherwise 0.
struct DogWalk {
    QList<DogPicture> dogs;
    bool damaged = false;
    int damageLine = 0;
};

// Walks the records of the dogs file in the order DogTable::writeRecord
// writes their lines, keeping where each picture line starts.
DogWalk walkDogs(const QString& text) {
    DogWalk walk;
    RecordReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readValue() != kMarker) continue;  // a line outside any record
        DogPicture dog;
        dog.name = reader.readValue();
        // The sex is read only to move the reader on. Every read up to the picture must match the
        // written order, or pathStart would point into another field.
        reader.readBoolean();
        for (int i = 0; i < 5; ++i) reader.readValue();  // tattoo, birth date, breeder, owner, address
        for (int i = 0; i < 4; ++i) reader.readBlock();  // the four texts
        // The position is taken before the value is read, because reading moves the reader past
        // the line.
        dog.pathStart = reader.position();
        dog.storedPath = reader.readValue();
        // Tested before the record is kept, so a record cut short is not counted: damage in the
        // third record leaves two dogs.
        if (reader.damaged()) {
            walk.damaged = true;
            walk.damageLine = reader.damageLine();
            break;
        }
        // The list's size before appending, plus one, gives the record number: the first dog gets
        // 1. withPicturePaths looks up its new paths by this number.
        dog.dog = int(walk.dogs.size()) + 1;
        walk.dogs.append(std::move(dog));
    }
    return walk;
}

// Where the logo line of the kennel's data (the first record of the kennel
// file) starts, walking its lines in the order KennelFile::writeRecord writes
// them; a negative start when there is no whole first record.
struct LogoLine {
    // May be empty in a whole record, so start is what tells whether a record was found.
    QString storedPath;
    qsizetype start = -1;
};
LogoLine findLogoLine(const QString& text) {
    RecordReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readValue() != kMarker) continue;     // a line outside any record
        reader.readValue();                              // kennel
        reader.readValue();                              // breeder
        reader.readBlock();                              // address
        for (int i = 0; i < 4; ++i) reader.readValue();  // town, phone, e-mail, website
        LogoLine line;
        line.start = reader.position();
        line.storedPath = reader.readValue();
        // A record that breaks off yields the default, with start at -1, so that no path is
        // written into damaged text.
        if (reader.damaged()) return {};
        return line;
    }
    return {};
}

// A line of 0 or less means that the place is not known, and the message leaves it out.
QString damagedText(const QString& name, int line) {
    if (line > 0) return QStringLiteral("«%1» está dañado (línea %2)").arg(name).arg(line);
    return QStringLiteral("«%1» está dañado").arg(name);
}

QString firstLineOf(const QString& text) {
    QString line = text.section(u'\n', 0, 0);
    if (line.endsWith(u'\r')) line.chop(1);
    line = line.trimmed();
    // A line of exactly 60 characters stays whole. One of 61 is cut to 59 and gets the ellipsis,
    // and the trim keeps a space from standing before it.
    if (line.size() > kFirstLineShown) line = line.left(kFirstLineShown - 1).trimmed() + QChar(0x2026);
    return line;
}

}  // namespace

const QStringList& kennelFileNames() { return kDataFiles; }

QStringList DataSummary::describe() const {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    // These four counts are listed even when zero, unlike most of the later ones. The Spanish
    // locale groups digits with a point, as in "12.345".
    QStringList lines{
        QStringLiteral("Perros: %1").arg(spanish.toString(dogs)),
        QStringLiteral("Pedigríes: %1").arg(spanish.toString(pedigrees)),
        QStringLiteral("Crías planificadas: %1").arg(spanish.toString(plannedLitters)),
        QStringLiteral("Crías nacidas: %1").arg(spanish.toString(bornLitters)),
    };
    if (notebookCharacters == 0) {
        lines << QStringLiteral("Libreta de exposiciones: vacía");
    } else {
        QString line =
            QStringLiteral("Libreta de exposiciones: %1 %2")
                .arg(spanish.toString(qint64(notebookCharacters)),
                     notebookCharacters == 1 ? QStringLiteral("carácter") : QStringLiteral("caracteres"));
        // The first line may be blank although the notebook is not empty; then only the length is
        // given.
        if (!notebookFirstLine.isEmpty()) line += QStringLiteral(", empieza con «%1»").arg(notebookFirstLine);
        lines << line;
    }
    if (!kennelName.isEmpty()) lines << QStringLiteral("Criadero: %1").arg(kennelName);
    if (healthResults > 0) lines << QStringLiteral("Resultados de salud: %1").arg(spanish.toString(healthResults));
    if (seasons > 0) lines << QStringLiteral("Celos: %1").arg(spanish.toString(seasons));
    if (puppies > 0) lines << QStringLiteral("Cachorros: %1").arg(spanish.toString(puppies));
    if (ruleSets > 0) lines << QStringLiteral("Reglamentos de cría: %1").arg(spanish.toString(ruleSets));
    // Zero pictures are still listed, while -1 leaves out the line and with it any mention of the
    // logo.
    if (pictures >= 0)
        lines << (logo ? QStringLiteral("Fotos: %1 y el logo del criadero") : QStringLiteral("Fotos: %1"))
                     .arg(spanish.toString(pictures));
    return lines;
}

// The name picks the format. Counts go into the summary before damage is reported, so a damaged
// file still shows what was read. The summary should start fresh: seasons and puppies are added
// to, while the other counts are overwritten. On success problem is left untouched, and
// readKennelFolder relies on that.
bool readKennelFile(const QString& name, const QByteArray& bytes, DataSummary* summary, QString* problem) {
    const QString text = decodeText(bytes);
    if (name == kDogsFile) {
        // The text is read twice: the walk counts whole records without the table's limit and
        // knows the damaged line, while the table applies the program's own reading. Damage seen
        // only by the table is reported without a line number.
        const DogWalk walk = walkDogs(text);
        summary->dogs = int(walk.dogs.size());
        DogTable table{DataFolder()};
        const IoResult read = table.loadDogsFromText(text);
        // More dogs than the table holds is not damage: the program shows the
        // first ones and keeps the file as it is.
        if (walk.damaged || read.isDamage()) {
            *problem = damagedText(name, walk.damageLine);
            return false;
        }
        return true;
    }
    if (name == kPedigreeFile) {
        const PedigreeRead read = parsePedigreeText(text, QString(), true);
        summary->pedigrees = int(read.entryNames.size());
        if (read.damaged()) {
            *problem = damagedText(name, read.result.line);
            return false;
        }
        return true;
    }
    // Both litter files share one reader and differ in layout. The layout's address then decides
    // which count is filled in.
    for (const LitterLayout* layout : {&plannedLitterLayout(), &bornLitterLayout()}) {
        if (name != layout->fileName) continue;
        LitterFile file(*layout, DataFolder());
        const IoResult read = file.loadFromText(text);
        (layout == &plannedLitterLayout() ? summary->plannedLitters : summary->bornLitters) =
            file.recordCount();
        if (!read.ok()) {
            *problem = damagedText(name, read.line);
            return false;
        }
        return true;
    }
    if (name == kNotebookFile) {
        const QString notebook = notebookTextOf(text);
        // The size counts UTF-16 units, so a character outside the basic plane, such as an emoji,
        // counts as two.
        summary->notebookCharacters = notebook.size();
        summary->notebookFirstLine = firstLineOf(notebook);
        return true;
    }
    if (name == kKennelFile) {
        KennelFile file{DataFolder()};
        const IoResult read = file.readFromText(text);
        summary->kennelName = file.kennel().kennelName;
        if (!read.ok()) {
            *problem = damagedText(name, read.line);
            return false;
        }
        return true;
    }
    if (name == kHealthFile) {
        HealthFile file{DataFolder()};
        const IoResult read = file.readFromText(text);
        // Settings share the file with the results and are left out here, as they are in the CSV
        // export.
        summary->healthResults = int(std::count_if(file.records().cbegin(), file.records().cend(),
                                                   [](const HealthRecord& r) { return !r.isSetting(); }));
        if (!read.ok()) {
            *problem = damagedText(name, read.line);
            return false;
        }
        return true;
    }
    if (name == kRulesFile) {
        RulesFile file{DataFolder()};
        const IoResult read = file.readFromText(text);
        // Counts the sets that the records make up, not the records themselves.
        summary->ruleSets = int(ruleSetsOf(file.records()).size());
        if (!read.ok()) {
            *problem = damagedText(name, read.line);
            return false;
        }
        return true;
    }
    if (name == kSeasonsFile) {
        SeasonFile file{DataFolder()};
        const IoResult read = file.readFromText(text);
        // Only records holding the variant's first alternative count as seasons, so reordering its
        // alternatives would change this number.
        for (const BreedingRecord& record : file.records()) summary->seasons += record.index() == 0 ? 1 : 0;
        if (!read.ok()) {
            *problem = damagedText(name, read.line);
            return false;
        }
        return true;
    }
    if (name == kPuppiesFile) {
        PuppyFile file{DataFolder()};
        const IoResult read = file.readFromText(text);
        // The file mixes several kinds of record, and only the puppies themselves are counted.
        for (const PuppyFileRecord& record : file.records())
            summary->puppies += std::holds_alternative<PuppyRecord>(record) ? 1 : 0;
        if (!read.ok()) {
            *problem = damagedText(name, read.line);
            return false;
        }
        return true;
    }
    // The summary has no field for these columns, so the file is only checked for damage.
    if (name == kImportsFile) {
        ImportColumnsFile file{DataFolder()};
        const IoResult read = file.readFromText(text);
        if (!read.ok()) {
            *problem = damagedText(name, read.line);
            return false;
        }
        return true;
    }
    *problem = QStringLiteral("«%1» no es un archivo de datos").arg(name);
    return false;
}

// Goes on after a problem, so that the summary covers all the files it can. A missing file is only
// noted in missingFiles and does not make ok() false.
KennelFiles readKennelFolder(const QString& folder) {
    KennelFiles files;
    for (const QString& name : kennelFileNames()) {
        const QString path = folder + u'/' + name;
        const QFileInfo info(path);
        if (!info.exists()) {
            files.summary.missingFiles << name;
            continue;
        }
        QString problem;
        QByteArray bytes;
        if (!info.isFile()) {
            problem = QStringLiteral("«%1» no es un archivo").arg(name);
        } else if (info.size() > kMaxDataFileBytes) {
            // The size is tested before opening, so that a huge file is not loaded just to be
            // refused.
            problem = QStringLiteral("«%1» es demasiado grande (%2)").arg(name, sizeText(info.size()));
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                problem = QStringLiteral("no se pudo leer «%1»").arg(name);
            } else {
                // The file may have grown since its size was asked, so one byte past the limit is
                // read to notice it.
                bytes = file.read(kMaxDataFileBytes + 1);
                if (file.error() != QFileDevice::NoError)
                    problem = QStringLiteral("no se pudo leer «%1»").arg(name);
                else if (bytes.size() > kMaxDataFileBytes)
                    problem = QStringLiteral("«%1» es demasiado grande").arg(name);
            }
        }
        if (problem.isEmpty()) readKennelFile(name, bytes, &files.summary, &problem);
        // Only the first problem is kept, in the order of kennelFileNames.
        if (!problem.isEmpty() && files.problem.isEmpty()) files.problem = problem;
        // Entered even when there was a problem, with empty bytes if the file was never read.
        // Check ok() before using them as a copy.
        files.bytes.insert(name, bytes);
    }
    return files;
}

DataSummary summarizeFolder(const QString& folder) { return readKennelFolder(folder).summary; }

QList<DogPicture> dogPictures(const QString& dogsText) { return walkDogs(dogsText).dogs; }

QString withPicturePaths(const QString& dogsText, const QMap<int, QString>& paths) {
    QString text = dogsText;
    // The positions refer to the original text. If dog 1's path starts at 100 and grows by 5
    // characters, dog 2's path moves from 200 to 205, which is why the replacing runs backwards.
    const QList<DogPicture> dogs = walkDogs(dogsText).dogs;
    // From the end, so that the earlier positions still hold.
    for (auto it = dogs.crbegin(); it != dogs.crend(); ++it)
        if (paths.contains(it->dog)) text.replace(it->pathStart, it->storedPath.size(), paths.value(it->dog));
    return text;
}

QString kennelLogoPath(const QString& kennelText) { return findLogoLine(kennelText).storedPath; }

QString withKennelLogoPath(const QString& kennelText, const QString& path) {
    const LogoLine line = findLogoLine(kennelText);
    // The test is on start and not on the path, since an empty path is a valid place: replacing
    // zero characters there inserts the new one.
    if (line.start < 0) return kennelText;
    return QString(kennelText).replace(line.start, line.storedPath.size(), path);
}

// Units are steps of 1024, and the locale supplies the decimal comma: 13107200 bytes give "12,5
// MB". Kilobytes are shown without decimals.
QString sizeText(qint64 bytes) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    constexpr qint64 kKilo = 1024, kMega = kKilo * 1024, kGiga = kMega * 1024;
    if (bytes < kKilo) return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < kMega) return QStringLiteral("%1 KB").arg(spanish.toString(double(bytes) / kKilo, 'f', 0));
    if (bytes < kGiga) return QStringLiteral("%1 MB").arg(spanish.toString(double(bytes) / kMega, 'f', 1));
    return QStringLiteral("%1 GB").arg(spanish.toString(double(bytes) / kGiga, 'f', 1));
}

}  // namespace velmora
