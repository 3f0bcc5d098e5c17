#include "tests/support/writeactions.h"

#include "rules/ruleset.h"
#include "breeding/puppyfile.h"
#include "breeding/seasonfile.h"
#include "health/healthrecord.h"

#include "store/litterfile.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/importcolumnsfile.h"
#include "store/kennelfile.h"
#include "store/notebookfile.h"
#include "store/pedigreefile.h"
#include "store/pedigreerename.h"
#include "store/recordfile.h"

#include <optional>

namespace velmora::testing {

namespace {

// Every seed ends in a last line without its CR LF, as a file edited by hand
// may: the first action must not glue its record onto that line.
QString withoutLastLineEnd(const QString& text) {
    Q_ASSERT(text.endsWith(QStringLiteral("\r\n")));
    return text.chopped(2);
}

// ---- the tests' own writer ------------------------------------------------
// The expected files are built from the record values with these few lines of
// the file rules, never with the program's writer, which is what is tested.

QString line(const QString& text) { return text + QStringLiteral("\r\n"); }

// A counted text block: " n " (or bare digits, as a rewrite from the pedigree
// image writes them), then the text, then CR LF. One byte per character.
QString block(const QString& text, bool bareCount = false) {
    const QString count = QString::number(text.size());
    return line(bareCount ? count : u' ' + count + u' ') + line(text);
}

QByteArray bytesOf(const QString& text) {
    const auto bytes = encodeText(text);
    if (!bytes) qFatal("an expected file is not Windows-1252");
    return *bytes;
}

// ---- dogs ---------------------------------------------------------------

// One dog's record, which is also the form its reader's records take.
QString dogText(const DogRecord& dog) {
    return line(QStringLiteral("~~")) + line(dog.name) + line(dog.isMale ? QStringLiteral("True") : QStringLiteral("False")) +
           line(dog.tattoo) + line(dog.birthDate) + line(dog.breeder) + line(dog.owner) + line(dog.address) +
           block(dog.consanguinity) + block(dog.siblings) + block(dog.exams) + block(dog.services) +
           line(dog.photoPath);
}

QStringList dogRecords(const QList<DogRecord>& dogs) {
    QStringList records;
    for (const DogRecord& dog : dogs) records << dogText(dog);
    return records;
}


// A dog whose texts grow with n, so that records range from a few lines to
// well over a kilobyte; accents, "~~" values and blocks ending in a line break.
DogRecord sampleDog(const QString& name, int n) {
    DogRecord dog;
    dog.name = name;
    dog.isMale = n % 2 == 0;
    dog.tattoo = QStringLiteral("T-%1").arg(n);
    dog.birthDate = QStringLiteral("%1/%2/%3")
                        .arg(1 + n % 28, 2, 10, QChar(u'0'))
                        .arg(1 + n % 12, 2, 10, QChar(u'0'))
                        .arg(80 + n % 20, 2, 10, QChar(u'0'));
    dog.breeder = QStringLiteral("CRIADERO EL ÁLAMO");
    dog.owner = QStringLiteral("JOSÉ PEÑA");
    dog.address = QStringLiteral("CALLE 5, Nº 3 \"B\"");
    QStringList lines;
    for (int k = 0; k <= n % 9; ++k)
        lines << QStringLiteral("LÍNEA %1 DE LA CONSANGUINIDAD DE %2, CAMPEÓN DE ESPAÑA").arg(k).arg(name);
    dog.consanguinity = lines.join(kCrLf);
    dog.siblings = n % 3 == 0 ? QStringLiteral("~~") : QStringLiteral("HERMANOS: LUNA, SOL");
    dog.exams = n % 4 == 0 ? QString() : QStringLiteral("DISPLASIA: LIBRE\r\nOJOS: BIEN");
    dog.services = QStringLiteral("SERVICIO %1 €\r\n").arg(n);
    dog.photoPath = n % 5 == 0 ? QStringLiteral("-") : QStringLiteral("C:\\fotos\\perro %1.jpg").arg(n);
    return dog;
}

QList<DogRecord> seedDogs(int count) {
    QList<DogRecord> dogs;
    for (int n = 0; n < count; ++n) dogs << sampleDog(QStringLiteral("PERRO %1").arg(n), n);
    return dogs;
}

QString dogsText(const QList<DogRecord>& dogs) { return dogRecords(dogs).join(QString()); }

DogRecord newDog(int i) { return sampleDog(QStringLiteral("NUEVO %1 ÑANDÚ").arg(i), 100 + i); }
DogRecord changedDog(int i) { return sampleDog(QStringLiteral("CAMBIADO %1").arg(i), 200 + i); }

// Appending to a seed of 5 dogs after a stray line, its last line without CR LF.
QList<ExpectedFile> dogsAppended(int steps) {
    const QList<DogRecord> seed = seedDogs(5);
    QString text = withoutLastLineEnd(QStringLiteral("linea suelta antes del primer perro\r\n") + dogsText(seed));
    QList<ExpectedFile> files{{bytesOf(text), dogRecords(seed)}};
    QList<DogRecord> dogs = seed;
    text += QStringLiteral("\r\n");
    for (int i = 0; i < steps; ++i) {
        dogs << newDog(i);
        text += dogText(dogs.last());
        files << ExpectedFile{bytesOf(text), dogRecords(dogs)};
    }
    return files;
}

// Changing and deleting in a seed of 30 dogs after an empty line: every
// third action deletes. The first rewrite drops the empty line.
QList<ExpectedFile> dogsRewritten(int steps) {
    QList<DogRecord> dogs = seedDogs(30);
    QList<ExpectedFile> files{{bytesOf(withoutLastLineEnd(QStringLiteral("\r\n") + dogsText(dogs))), dogRecords(dogs)}};
    for (int i = 0; i < steps; ++i) {
        const int count = int(dogs.size());
        if (i % 3 == 2) dogs.removeAt((i * 5) % count);
        else dogs[(i * 7) % count] = changedDog(i);
        files << ExpectedFile{bytesOf(dogsText(dogs)), dogRecords(dogs)};
    }
    return files;
}

QList<DogRecord> dogsOf(const DogTable& table) {
    QList<DogRecord> dogs;
    for (int i = 1; i <= table.dogCount(); ++i) dogs << table.dogAt(i);
    return dogs;
}

class DogSession : public WriteSession {
public:
    using Act = std::function<IoResult(DogTable&, int)>;
    explicit DogSession(Act act) : act_(std::move(act)) {}
    IoResult open(const DataFolder& folder) override {
        table_ = DogTable(folder);
        return table_.loadDogs();
    }
    IoResult step(int index) override { return act_(table_, index); }
    QStringList memory() const override { return dogRecords(dogsOf(table_)); }

private:
    DogTable table_{DataFolder()};
    Act act_;
};

ReadOutcome readDogs(const QString& text) {
    DogTable table{DataFolder()};
    const IoResult result = table.loadDogsFromText(text);
    return {result.ok(), result.ok() ? QString() : userMessage(table.problem()), dogRecords(dogsOf(table)),
            result.line};
}

// ---- pedigrees ----------------------------------------------------------

// Cells of every size: empty ones (stored as "-"), names with accents, and
// texts of several lines, growing with n.
PedigreeEntry samplePedigree(const QString& key, int n) {
    PedigreeEntry entry;
    entry.key = key;
    for (int k = 0; k < kCellsPerSide; ++k) {
        const auto cell = [&](const QString& side) -> QString {
            if ((n + k) % 7 == 3) return QString();
            QString text = QStringLiteral("%1 %2 DE %3, CAMPEÓN Nº %4").arg(side).arg(k).arg(key).arg(n);
            for (int line = 0; line < (n + k) % 4; ++line) text += QStringLiteral("\r\nLÍNEA %1 ÑANDÚ €").arg(line);
            return text;
        };
        entry.padre[size_t(k)] = cell(QStringLiteral("PADRE"));
        entry.madre[size_t(k)] = cell(QStringLiteral("MADRE"));
    }
    return entry;
}

// Every empty cell stored as "-".
PedigreeEntry stored(PedigreeEntry entry) {
    for (QString& cell : entry.padre)
        if (cell.isEmpty()) cell = QStringLiteral("-");
    for (QString& cell : entry.madre)
        if (cell.isEmpty()) cell = QStringLiteral("-");
    return entry;
}

// A pedigree file as lines outside entries and entries, in file order.
struct PedigreePart {
    QString stray;
    std::optional<PedigreeEntry> entry;
};

QString pedigreeText(const QList<PedigreePart>& parts, bool bareCounts) {
    QString text;
    for (const PedigreePart& part : parts) {
        if (!part.entry) {
            text += line(part.stray);
            continue;
        }
        text += line(QStringLiteral("~~")) + line(part.entry->key);
        for (int k = 0; k < kCellsPerSide; ++k)
            text += block(part.entry->padre[size_t(k)], bareCounts) + block(part.entry->madre[size_t(k)], bareCounts);
    }
    return text;
}

// The pedigree image: a stray line is one item; an entry is its marker, its
// key, and a count (bare digits) and a text for each block.
QStringList pedigreeImage(const QList<PedigreePart>& parts) {
    QStringList items;
    for (const PedigreePart& part : parts) {
        if (!part.entry) {
            items << part.stray;
            continue;
        }
        items << QStringLiteral("~~") << part.entry->key;
        for (int k = 0; k < kCellsPerSide; ++k)
            for (const QString& cell : {part.entry->padre[size_t(k)], part.entry->madre[size_t(k)]})
                items << QString::number(cell.size()) << cell;
    }
    return items;
}

// Eight entries with stray lines before and among them, then "PERRO 1" again.
QList<PedigreePart> pedigreeSeed() {
    QList<PedigreePart> parts{{QStringLiteral("linea suelta antes de la primera entrada"), {}}};
    for (int n = 0; n < 8; ++n) {
        parts << PedigreePart{{}, stored(samplePedigree(QStringLiteral("PERRO %1").arg(n), n))};
        if (n == 2) parts << PedigreePart{QString(), {}} << PedigreePart{QStringLiteral("otra linea suelta"), {}};
    }
    // A key stored twice: a replace changes both entries.
    parts << PedigreePart{{}, stored(samplePedigree(QStringLiteral("PERRO 1"), 99))};
    return parts;
}

PedigreeEntry newPedigree(int i) { return samplePedigree(QStringLiteral("NUEVO %1 ÑANDÚ").arg(i), 100 + i); }
PedigreeEntry changedPedigree(int i) { return samplePedigree(QStringLiteral("PERRO %1").arg((i * 3) % 8), 200 + i); }

// Appended entries (counts " n ") after a seed whose last line lacks its CR LF.
QList<ExpectedFile> pedigreesAppended(int steps) {
    QList<PedigreePart> parts = pedigreeSeed();
    QString text = withoutLastLineEnd(pedigreeText(parts, false));
    QList<ExpectedFile> files{{bytesOf(text), pedigreeImage(parts)}};
    text += QStringLiteral("\r\n");
    for (int i = 0; i < steps; ++i) {
        const QList<PedigreePart> added{{{}, stored(newPedigree(i))}};
        parts += added;
        text += pedigreeText(added, false);
        files << ExpectedFile{bytesOf(text), pedigreeImage(parts)};
    }
    return files;
}

// Replaced entries: every entry under the key changes, and the whole file is
// written again from the image, every count as bare digits, stray lines kept.
QList<ExpectedFile> pedigreesReplaced(int steps) {
    QList<PedigreePart> parts = pedigreeSeed();
    QList<ExpectedFile> files{{bytesOf(pedigreeText(parts, false).chopped(1)), pedigreeImage(parts)}};
    for (int i = 0; i < steps; ++i) {
        const PedigreeEntry entry = stored(changedPedigree(i));
        for (PedigreePart& part : parts)
            if (part.entry && part.entry->key == entry.key) part.entry = entry;
        files << ExpectedFile{bytesOf(pedigreeText(parts, true)), pedigreeImage(parts)};
    }
    return files;
}

// Mending a name: eight dogs whose entries name one another (each its sire
// in padre(0), another as its dam's sire in madre(1) with a title on a second
// line), one of them with two entries. Action i renames dog i % 8 once more.
QString renamedDog(int dog, int times) { return QStringLiteral("PERRO %1").arg(dog) + QString(times, u'Ñ'); }

QList<PedigreePart> renameSeed() {
    QList<PedigreePart> parts{{QStringLiteral("linea suelta"), {}}};
    for (int n = 0; n < 9; ++n) {
        PedigreeEntry entry = stored(samplePedigree(renamedDog(n % 8, 0), n));
        entry.padre[0] = renamedDog((n + 1) % 8, 0);
        entry.madre[1] = renamedDog((n + 3) % 8, 0) + QStringLiteral("\r\nCAMPEÓN DE ESPAÑA");
        parts << PedigreePart{{}, entry};
        if (n == 4) parts << PedigreePart{QStringLiteral("otra linea suelta"), {}};
    }
    return parts;
}

// Every key and every cell whose first line is the old name gets the new one;
// the whole file is written again from the image, counts as bare digits.
QList<ExpectedFile> pedigreesRenamed(int steps) {
    QList<PedigreePart> parts = renameSeed();
    QList<ExpectedFile> files{{bytesOf(withoutLastLineEnd(pedigreeText(parts, false))), pedigreeImage(parts)}};
    for (int i = 0; i < steps; ++i) {
        const QString from = renamedDog(i % 8, i / 8), to = renamedDog(i % 8, i / 8 + 1);
        for (PedigreePart& part : parts) {
            if (!part.entry) continue;
            if (part.entry->key == from) part.entry->key = to;
            for (auto* side : {&part.entry->padre, &part.entry->madre})
                for (QString& cell : *side)
                    if (cell == from || cell.startsWith(from + QStringLiteral("\r\n"))) cell = to + cell.mid(from.size());
        }
        files << ExpectedFile{bytesOf(pedigreeText(parts, true)), pedigreeImage(parts)};
    }
    return files;
}

class PedigreeRenameSession : public WriteSession {
public:
    IoResult open(const DataFolder& folder) override {
        copy_ = readPedigreeFile(folder, QString(), true);
        return copy_.result;
    }
    IoResult step(int index) override {
        const PedigreeRename plan =
            planPedigreeRename(copy_, renamedDog(index % 8, index / 8), renamedDog(index % 8, index / 8 + 1));
        return applyPedigreeRename(copy_, plan);
    }
    QStringList memory() const override { return copy_.image; }

private:
    PedigreeRead copy_;
};

class PedigreeSession : public WriteSession {
public:
    using Entry = std::function<PedigreeEntry(int)>;
    explicit PedigreeSession(Entry entry) : entry_(std::move(entry)) {}
    IoResult open(const DataFolder& folder) override {
        copy_ = readPedigreeFile(folder, QString(), true);
        return copy_.result;
    }
    IoResult step(int index) override {
        PedigreeEntry entry = entry_(index);
        return savePedigreeEntry(copy_, entry);
    }
    QStringList memory() const override { return copy_.image; }

private:
    PedigreeRead copy_;
    Entry entry_;
};

ReadOutcome pedigreeOutcome(const PedigreeRead& read) {
    return {read.result.ok(), read.result.ok() ? QString() : userMessage(read.problem()), read.image, read.result.line};
}

// The file as a rewrite writes it from the image: every item, then CR LF.
QString pedigreeFromImage(const QStringList& image) {
    QString text;
    for (const QString& item : image) text += item + kCrLf.toString();
    return text;
}

// ---- litters ------------------------------------------------------------

QStringList plannedValues(int n, const QString& tag) {
    return {QStringLiteral("PADRE %1").arg(n % 5), QStringLiteral("MADRE %1 ÑANDÚ").arg(n % 3),
            QStringLiteral("%1 %2: CRUCE PARA MEJORAR LA LÍNEA, \"PRUEBA\" ~~").arg(tag).arg(n)};
}

QStringList bornValues(int n, const QString& tag) {
    return {QString(QChar(u'A' + n % 26)),
            QStringLiteral("%1 %2: CAMADA DE PRIMAVERA, Nº %2").arg(tag).arg(n),
            QStringLiteral("PADRE %1").arg(n % 5),
            QStringLiteral("MADRE %1").arg(n % 3),
            QStringLiteral("%1/%2/8%3").arg(1 + n % 28, 2, 10, QChar(u'0')).arg(1 + n % 12, 2, 10, QChar(u'0')).arg(n % 10),
            QString::number(n % 9),
            QString::number((n * 7) % 11)};
}

using LitterValues = QStringList (*)(int, const QString&);

// A litter file as its lines, with the position of each record's first value line.
struct LitterLines {
    QStringList lines;
    QList<qsizetype> records;
    void add(const QStringList& values) {
        lines << QStringLiteral("~~");
        records << lines.size();
        lines += values;
    }
    QString text() const {
        QString text;
        for (const QString& l : lines) text += line(l);
        return text;
    }
};

// Records with stray lines before and among them; the sample values are
// already in their stored form (upper case, dates as dd/mm/yy).
LitterLines litterSeed(LitterValues values, int count) {
    LitterLines file;
    file.lines << QStringLiteral("linea suelta");
    for (int n = 0; n < count; ++n) {
        file.add(values(n, QStringLiteral("SEMILLA")));
        if (n % 4 == 1) file.lines << QStringLiteral("entre registros");
    }
    return file;
}

QList<ExpectedFile> littersAppended(LitterValues values, int steps) {
    LitterLines file = litterSeed(values, 6);
    QString text = withoutLastLineEnd(file.text());
    QList<ExpectedFile> files{{bytesOf(text), file.lines}};
    text += QStringLiteral("\r\n");
    for (int i = 0; i < steps; ++i) {
        const QStringList added = values(100 + i, QStringLiteral("NUEVA"));
        file.add(added);
        text += line(QStringLiteral("~~"));
        for (const QString& value : added) text += line(value);
        files << ExpectedFile{bytesOf(text), file.lines};
    }
    return files;
}

// Every third action deletes a record, the others change one; a rewrite
// writes every line back, stray ones included.
QList<ExpectedFile> littersRewritten(LitterValues values, int steps) {
    LitterLines file = litterSeed(values, 24);
    QList<ExpectedFile> files{{bytesOf(withoutLastLineEnd(file.text())), file.lines}};
    for (int i = 0; i < steps; ++i) {
        const int count = int(file.records.size());
        if (i % 3 == 2) {
            const int r = (i * 5) % count;
            const qsizetype marker = file.records[r] - 1;
            const qsizetype size = values(0, {}).size() + 1;
            file.lines.remove(marker, size);
            file.records.removeAt(r);
            for (qsizetype j = r; j < file.records.size(); ++j) file.records[j] -= size;
        } else {
            const QStringList changed = values(200 + i, QStringLiteral("CAMBIADA"));
            const qsizetype first = file.records[(i * 7) % count];
            for (qsizetype j = 0; j < changed.size(); ++j) file.lines[first + j] = changed[j];
        }
        files << ExpectedFile{bytesOf(file.text()), file.lines};
    }
    return files;
}

class LitterSession : public WriteSession {
public:
    using Act = std::function<IoResult(LitterFile&, int)>;
    LitterSession(const LitterLayout& layout, Act act) : file_(layout, DataFolder()), act_(std::move(act)) {}
    IoResult open(const DataFolder& folder) override {
        file_ = LitterFile(file_.layout(), folder);
        return file_.load();
    }
    IoResult step(int index) override { return act_(file_, index); }
    QStringList memory() const override { return file_.lines(); }

private:
    LitterFile file_;
    Act act_;
};

ReadOutcome readLitters(const LitterLayout& layout, const QString& text) {
    LitterFile file(layout, DataFolder());
    const IoResult result = file.loadFromText(text);
    return {result.ok(), result.ok() ? QString() : userMessage(result), file.lines(), result.line};
}

void addLitterActions(QList<WriteAction>& actions, const QString& kind, const QString& reader,
                      const LitterLayout& layout, LitterValues values) {
    const QList<ExpectedFile> appended = littersAppended(values, 40);
    actions << WriteAction{kind + QStringLiteral("-append"), layout.fileName, reader, appended[0].bytes, 40,
                           [&layout, values] {
                               return std::make_unique<LitterSession>(layout, [values](LitterFile& file, int i) {
                                   return file.append(file.storedForm(values(100 + i, QStringLiteral("NUEVA"))));
                               });
                           },
                           appended};
    const QList<ExpectedFile> rewritten = littersRewritten(values, 30);
    actions << WriteAction{
        kind + QStringLiteral("-rewrite"), layout.fileName, reader, rewritten[0].bytes, 30,
        [&layout, values] {
            return std::make_unique<LitterSession>(layout, [values](LitterFile& file, int i) {
                const int count = std::max(1, file.recordCount());  // a file that failed to load refuses anyway
                if (i % 3 == 2) return file.remove((i * 5) % count);
                return file.change((i * 7) % count, file.storedForm(values(200 + i, QStringLiteral("CAMBIADA"))));
            });
        },
        rewritten};
}

// ---- shows notebook -------------------------------------------------------

QString notebookText(int n) {
    QString text = QStringLiteral("EXPOSICIÓN %1 EN SEVILLA: EXCELENTE, 1º EN SU CLASE. €%1").arg(n);
    for (int line = 0; line < (n * 5) % 23; ++line)
        text += QStringLiteral("\r\nNota %1 de la exposición %2, jueza María Núñez").arg(line).arg(n);
    if (n % 4 == 0) text += kCrLf;  // a text that ends in a line break of its own
    if (n == 5) text.clear();  // once: an empty notebook
    return text;
}

// The seed holds a text without the CR LF that saving adds; action i saves
// notebookText(i + 1).
QList<ExpectedFile> notebookSaved(int steps) {
    QList<ExpectedFile> files{{bytesOf(notebookText(1)), {notebookText(1)}}};
    for (int i = 0; i < steps; ++i) files << ExpectedFile{bytesOf(line(notebookText(i + 1))), {notebookText(i + 1)}};
    return files;
}

// The notebook window opens only when its text was read, so nothing is saved
// over a notebook that could not be read.
class NotebookSession : public WriteSession {
public:
    IoResult open(const DataFolder& folder) override {
        file_ = NotebookFile(folder);
        opened_ = file_.read(&text_);
        return opened_;
    }
    IoResult step(int index) override {
        if (!opened_.ok()) return opened_;
        const QString text = notebookText(index + 1);
        const IoResult result = file_.save(text);
        if (result.ok()) text_ = text;
        return result;
    }
    QStringList memory() const override { return {text_}; }

private:
    NotebookFile file_{DataFolder()};
    IoResult opened_;
    QString text_;
};

// ---- the kennel's data --------------------------------------------------

// One record of "Criadero.dat", which is also the form its reader's records take.
QString kennelText(const KennelRecord& k) {
    return line(QStringLiteral("~~")) + line(k.kennelName) + line(k.breederName) + block(k.address) + line(k.town) +
           line(k.phone) + line(k.email) + line(k.website) + line(k.logoPath);
}

// Texts that grow with n: an address of one to four lines (one ending in a
// line break of its own), "~~" values, accents and the euro sign.
KennelRecord sampleKennel(int n) {
    KennelRecord k;
    k.kennelName = QStringLiteral("CRIADERO Nº %1 DE LOS ÁLAMOS").arg(n);
    k.breederName = n % 4 == 1 ? QStringLiteral("~~") : QStringLiteral("María Peña %1").arg(n);
    QStringList lines;
    for (int i = 0; i <= n % 4; ++i) lines << QStringLiteral("Línea %1 de la dirección, %2 €").arg(i).arg(n);
    k.address = n % 5 == 3 ? QString() : lines.join(kCrLf);
    if (n % 6 == 2) k.address += kCrLf;
    k.town = QStringLiteral("Cazalla de la Sierra");
    k.phone = QStringLiteral("954 %1").arg(100000 + n);
    k.email = QStringLiteral("criadero%1@example.es").arg(n);
    k.website = n % 3 == 0 ? QString() : QStringLiteral("www.example.es/%1").arg(n);
    k.logoPath = n % 2 == 0 ? QStringLiteral("-") : QStringLiteral("C:\\Criadero\\logo %1.bmp").arg(n);
    return k;
}

// The seed: a stray line, the kennel's record and a second one that a file
// edited by hand may hold, its last line without CR LF. Save i writes
// sampleKennel(i + 10) in place of the first; the second is written back after
// it, and the stray line is dropped.
QList<ExpectedFile> kennelSaved(int steps) {
    const KennelRecord second = sampleKennel(99);
    QList<ExpectedFile> files{{bytesOf(withoutLastLineEnd(QStringLiteral("linea suelta\r\n") +
                                                          kennelText(sampleKennel(1)) + kennelText(second))),
                               {kennelText(sampleKennel(1)), kennelText(second)}}};
    for (int i = 0; i < steps; ++i) {
        const QString first = kennelText(sampleKennel(i + 10));
        files << ExpectedFile{bytesOf(first + kennelText(second)), {first, kennelText(second)}};
    }
    return files;
}

QStringList kennelRecords(const KennelFile& file) {
    QStringList records;
    for (const KennelRecord& k : file.records()) records << kennelText(k);
    return records;
}

class KennelSession : public WriteSession {
public:
    IoResult open(const DataFolder& folder) override {
        file_ = KennelFile(folder);
        return file_.read();
    }
    IoResult step(int index) override { return file_.save(sampleKennel(index + 10)); }
    QStringList memory() const override { return kennelRecords(file_); }

private:
    KennelFile file_{DataFolder()};
};

ReadOutcome readKennel(const QString& text) {
    KennelFile file{DataFolder()};
    const IoResult result = file.readFromText(text);
    return {result.ok(), result.ok() ? QString() : userMessage(result), kennelRecords(file), result.line};
}

// ---- the breeding year ----------------------------------------------------

QString date(const QDate& d) { return QString::asprintf("%02d/%02d/%04d", d.day(), d.month(), d.year()); }

QString level(int hundredths) {
    QString text = QString::number(hundredths / 100);
    if (const int fraction = hundredths % 100) {
        text += QString::asprintf(".%02d", fraction);
        if (text.endsWith(u'0')) text.chop(1);
    }
    return text;
}

// One record of "Celos.dat" as its lines are, which is also the form its
// reader's records take.
QString breedingText(const BreedingRecord& record) {
    static const char* const matingWords[] = {"NATURAL", "IA FRESCO", "IA REFRIGERADO", "IA CONGELADO"};
    static const char* const checkWords[] = {"ECOGRAFIA", "RADIOGRAFIA", "PALPACION", "RELAXINA", "OTRO"};
    static const char* const resultWords[] = {"POSITIVO", "NEGATIVO", "DUDOSO"};
    QString text = line(QStringLiteral("~~"));
    if (const auto* s = std::get_if<SeasonRecord>(&record))
        return text + line("CELO") + line(s->id) + line(s->female) + line(date(s->start)) + line(s->closing) +
               block(s->notes);
    if (const auto* t = std::get_if<ProgesteroneRecord>(&record))
        return text + line("PROGESTERONA") + line(t->season) + line(date(t->date)) + line(level(t->hundredths));
    if (const auto* m = std::get_if<MatingRecord>(&record))
        return text + line("CUBRICION") + line(m->season) + line(date(m->date)) + line(m->sire) +
               line(matingWords[int(m->method)]) + block(m->notes);
    const auto& c = std::get<PregnancyCheckRecord>(record);
    return text + line("DIAGNOSTICO") + line(c.season) + line(date(c.date)) + line(checkWords[int(c.method)]) +
           line(resultWords[int(c.result)]) + block(c.notes);
}

QStringList breedingRecords(const QList<BreedingRecord>& records) {
    QStringList texts;
    for (const BreedingRecord& r : records) texts << breedingText(r);
    return texts;
}

// Records whose texts grow with n: notes of several lines (one ending in a
// line break, one "~~"), accents and the euro sign, every kind and word.
BreedingRecord sampleBreeding(int n) {
    const QString season = QStringLiteral("S%1").arg(n / 4);
    const QDate day = QDate(2024, 1, 1).addDays(n * 11);
    QStringList lines;
    for (int k = 0; k <= n % 5; ++k) lines << QStringLiteral("Nota %1 del registro %2: todo en orden, 30 €").arg(k).arg(n);
    QString notes = n % 6 == 5 ? QStringLiteral("~~") : lines.join(kCrLf);
    if (n % 7 == 3) notes += kCrLf;
    switch (n % 4) {
    case 0:
        return SeasonRecord{season, QStringLiteral("HEMBRA %1 DE ÑANDÚ").arg(n % 9), day,
                            n % 8 == 4 ? QStringLiteral("B     [CAMADA %1]").arg(n) : QString(), notes};
    case 1: return ProgesteroneRecord{season, day, (n * 137) % 3000};
    case 2: return MatingRecord{season, day, QStringLiteral("MACHO %1").arg(n % 5), MatingMethod(n % 4), notes};
    default: return PregnancyCheckRecord{season, day, CheckMethod(n % 5), CheckResult(n % 3), notes};
    }
}

// Action i of a run: every third one removes a record, the others add one
// or put another in place of one (a correction).
void changeBreeding(QList<BreedingRecord>& records, int i) {
    const int count = int(records.size());
    if (i % 3 == 2 && count > 0) records.removeAt((i * 5) % count);
    else if (i % 3 == 1 && count > 0) records[(i * 7) % count] = sampleBreeding(200 + i);
    else records.append(sampleBreeding(100 + i));
}

// The seed: a stray line, 24 records, its last line without CR LF. The
// first save drops the stray line, as the list files do.
QList<ExpectedFile> breedingSaved(int steps) {
    QList<BreedingRecord> records;
    for (int n = 0; n < 24; ++n) records << sampleBreeding(n);
    QList<ExpectedFile> files{{bytesOf(withoutLastLineEnd(QStringLiteral("linea suelta\r\n") +
                                                          breedingRecords(records).join(QString()))),
                               breedingRecords(records)}};
    for (int i = 0; i < steps; ++i) {
        changeBreeding(records, i);
        files << ExpectedFile{bytesOf(breedingRecords(records).join(QString())), breedingRecords(records)};
    }
    return files;
}

class BreedingSession : public WriteSession {
public:
    IoResult open(const DataFolder& folder) override {
        file_ = SeasonFile(folder);
        return file_.read();
    }
    IoResult step(int index) override {
        QList<BreedingRecord> records = file_.records();
        changeBreeding(records, index);
        return file_.save(records);
    }
    QStringList memory() const override { return breedingRecords(file_.records()); }

private:
    SeasonFile file_{DataFolder()};
};

ReadOutcome readBreeding(const QString& text) {
    SeasonFile file{DataFolder()};
    const IoResult result = file.readFromText(text);
    return {result.ok(), result.ok() ? QString() : userMessage(result), breedingRecords(file.records()), result.line};
}

// ---- the breeding rules -----------------------------------------------------

// One record of "Reglamento.dat", which is also the form its reader's records take.
QString ruleText(const RuleRecord& r) {
    return line(QStringLiteral("~~")) + line(r.set) + line(r.word) +
           line(r.on ? QStringLiteral("True") : QStringLiteral("False")) + line(r.value) + line(r.unit) + block(r.note);
}

QStringList ruleTexts(const QList<RuleRecord>& records) {
    QStringList texts;
    for (const RuleRecord& r : records) texts << ruleText(r);
    return texts;
}

// A set's own record and its rules, texts growing with n: accents and the euro
// sign, "~~" values, notes of several lines (one ending in a line break of its
// own), a word this program does not know.
QList<RuleRecord> sampleRuleSet(const QString& set, int n, bool chosen) {
    QList<RuleRecord> records;
    QStringList note;
    for (int k = 0; k < n % 4; ++k) note << QStringLiteral("Línea %1 del reglamento «%2», 30 €").arg(k).arg(set);
    QString description = note.join(kCrLf);
    if (n % 5 == 2) description += kCrLf;
    records << RuleRecord{set, QStringLiteral("REGLAMENTO"), chosen, QString(), QString(), description};
    records << RuleRecord{set, QStringLiteral("EDAD MINIMA MADRE"), n % 2 == 0, QString::number(12 + n % 12),
                          QStringLiteral("MESES"), QString()};
    records << RuleRecord{set, QStringLiteral("COI"), true, QStringLiteral("%1.25").arg(n % 10), QStringLiteral("8"),
                          n % 3 == 0 ? QStringLiteral("~~") : QString()};
    records << RuleRecord{set, QStringLiteral("ADN"), n % 3 != 1, QStringLiteral("PRA-prcd ñ"),
                          n % 2 ? QStringLiteral("SIN ANALIZAR") : QString(), QString()};
    if (n % 4 == 3) records << RuleRecord{set, QStringLiteral("REGLA FUTURA"), true, QStringLiteral("x"), {}, {}};
    return records;
}

// The run's action i: a set added, a rule's value changed, another set chosen,
// a set removed; each changes the file (there are always three sets or more).
QList<RuleRecord> rulesStep(QList<RuleRecord> records, int i) {
    const QList<RuleSet> sets = ruleSetsOf(records);
    switch (i % 4) {
        case 0: return records + sampleRuleSet(QStringLiteral("Club Nº %1").arg(i), 100 + i, false);
        case 1:
            for (RuleRecord& r : records)
                if (r.word == u"COI") {
                    r.value = QStringLiteral("%1.5").arg(i);
                    break;
                }
            return records;
        case 2: {
            // A set that is not the chosen one becomes it.
            qsizetype at = (i * 7) % sets.size();
            if (sets[at].chosen) at = (at + 1) % sets.size();
            return withChosenSet(records, sets[at].name);
        }
        default:
            if (sets.size() > 1) return withoutRuleSet(records, sets[(i * 5) % sets.size()].name);
            return records;
    }
}

// The seed: a stray line, three sets, its last line without CR LF.
QList<ExpectedFile> rulesSaved(int steps) {
    QList<RuleRecord> records;
    for (int n = 0; n < 3; ++n) records += sampleRuleSet(QStringLiteral("Club del Álamo %1").arg(n), n, n == 1);
    QString text = QStringLiteral("linea suelta\r\n");
    for (const RuleRecord& r : records) text += ruleText(r);
    QList<ExpectedFile> files{{bytesOf(withoutLastLineEnd(text)), ruleTexts(records)}};
    for (int i = 0; i < steps; ++i) {
        records = rulesStep(records, i);
        files << ExpectedFile{bytesOf(ruleTexts(records).join(QString())), ruleTexts(records)};
    }
    return files;
}

// ---- the puppies --------------------------------------------------------

QString amount(qint64 cents) {
    if (cents < 0) return {};
    return QString::number(cents / 100) + (cents % 100 ? QString::asprintf(".%02d", int(cents % 100)) : QString());
}

QString weeks(const QList<int>& list) {
    QStringList parts;
    for (int w : list) parts << QString::number(w);
    return parts.join(u' ');
}

// One record of "Cachorros.dat" as its lines are, which is also the form its
// reader's records take.
QString puppyText(const PuppyFileRecord& record) {
    static const char* const sexes[] = {"MACHO", "HEMBRA"};
    static const char* const statuses[] = {"EN EL CRIADERO", "RESERVADO", "VENDIDO", "SE QUEDA", "FALLECIDO"};
    static const char* const kinds[] = {"DESPARASITACION", "VACUNA", "MICROCHIP", "REVISION"};
    const auto optionalDate = [](const QDate& d) { return d.isValid() ? date(d) : QString(); };
    QString text = line(QStringLiteral("~~"));
    if (const auto* p = std::get_if<PuppyRecord>(&record))
        return text + line("CACHORRO") + line(p->litter) + line(p->id) + line(p->name) + line(p->collar) +
               line(sexes[int(p->sex)]) + line(p->colour) + line(p->microchip) +
               line(p->birthGrams ? QString::number(p->birthGrams) : QString()) + line(statuses[int(p->status)]) +
               block(p->notes);
    if (const auto* w = std::get_if<WeighingRecord>(&record))
        return text + line("PESO") + line(w->litter) + line(w->puppy) + line(date(w->date)) +
               line(QString::asprintf("%02d:%02d", w->time.hour(), w->time.minute())) + line(QString::number(w->grams));
    if (const auto* t = std::get_if<TreatmentRecord>(&record))
        return text + line("TRATAMIENTO") + line(t->litter) + line(t->puppy) + line(kinds[int(t->kind)]) +
               line(date(t->date)) + line(t->product) + line(t->batch) + line(t->veterinarian) + block(t->notes);
    if (const auto* o = std::get_if<OwnerRecord>(&record))
        return text + line("PROPIETARIO") + line(o->litter) + line(o->puppy) + line(o->name) + line(o->phone) +
               line(o->email) + block(o->address) + line(optionalDate(o->reserved)) + line(amount(o->deposit)) +
               line(amount(o->price)) + line(optionalDate(o->delivered)) + block(o->notes);
    const auto& s = std::get<ScheduleRecord>(record);
    return text + line("CALENDARIO") + line(weeks(s.wormingWeeks)) + line(weeks(s.vaccinationWeeks)) +
           line(QString::number(s.homeWeek));
}

QStringList puppyRecords(const QList<PuppyFileRecord>& records) {
    QStringList texts;
    for (const PuppyFileRecord& r : records) texts << puppyText(r);
    return texts;
}

// Records whose texts grow with n: several litters, notes of several lines
// (one "~~", one ending in a line break), accents, every kind and word.
PuppyFileRecord samplePuppy(int n) {
    const QString litter = QStringLiteral("%1     [CAMADA DE ÑANDÚ %2]").arg(QChar(u'A' + n % 3)).arg(n % 3);
    const QString puppy = QString::number(1 + n % 7);
    const QDate day = QDate(2025, 12, 30).addDays(n * 3);
    QStringList lines;
    for (int k = 0; k <= n % 4; ++k) lines << QStringLiteral("Nota %1 del cachorro %2: pide más, 30 €").arg(k).arg(n);
    QString notes = n % 6 == 5 ? QStringLiteral("~~") : lines.join(kCrLf);
    if (n % 7 == 3) notes += kCrLf;
    switch (n % 5) {
    case 0:
        return PuppyRecord{litter, puppy, n % 2 ? QStringLiteral("Peña %1").arg(n) : QString(),
                           QString::fromLatin1(kCollars[n % 16].word), PuppySex(n % 2), QStringLiteral("Negro y fuego"),
                           QStringLiteral("9410000%1").arg(n, 8, 10, QChar(u'0')), n % 3 ? 300 + n : 0,
                           PuppyStatus(n % 5), notes};
    case 1: return WeighingRecord{litter, puppy, day, QTime((n * 5) % 24, (n * 7) % 60), 250 + n * 13};
    case 2:
        return TreatmentRecord{litter, puppy, TreatmentKind(n % 4), day, QStringLiteral("Milbemax"),
                               QStringLiteral("L-%1").arg(n), QStringLiteral("Dra. Núñez"), notes};
    case 3:
        return OwnerRecord{litter,
                           puppy,
                           QStringLiteral("José Peña %1").arg(n),
                           QStringLiteral("600 %1").arg(n),
                           QStringLiteral("jose%1@example.org").arg(n),
                           n % 2 ? QStringLiteral("Calle Mayor %1\r\nSegovia").arg(n) : QString(),
                           n % 4 ? day : QDate(),
                           n % 3 ? qint64(n) * 1005 : -1,
                           qint64(n) * 10000,
                           n % 2 ? day.addDays(40) : QDate(),
                           notes};
    default: return ScheduleRecord{{2, 4, 4 + 1 + n % 5}, n % 2 ? QList<int>{8, 12} : QList<int>{}, 8 + n % 3};
    }
}

void changePuppies(QList<PuppyFileRecord>& records, int i) {
    const int count = int(records.size());
    if (i % 3 == 2 && count > 0) records.removeAt((i * 5) % count);
    else if (i % 3 == 1 && count > 0) records[(i * 7) % count] = samplePuppy(200 + i);
    else records.append(samplePuppy(100 + i));
}

// The seed: a stray line, 25 records, its last line without CR LF.
QList<ExpectedFile> puppiesSaved(int steps) {
    QList<PuppyFileRecord> records;
    for (int n = 0; n < 25; ++n) records << samplePuppy(n);
    QList<ExpectedFile> files{{bytesOf(withoutLastLineEnd(QStringLiteral("linea suelta\r\n") +
                                                          puppyRecords(records).join(QString()))),
                               puppyRecords(records)}};
    for (int i = 0; i < steps; ++i) {
        changePuppies(records, i);
        files << ExpectedFile{bytesOf(puppyRecords(records).join(QString())), puppyRecords(records)};
    }
    return files;
}

class RulesSession : public WriteSession {
public:
    IoResult open(const DataFolder& folder) override {
        file_ = RulesFile(folder);
        return file_.read();
    }
    IoResult step(int index) override { return file_.save(rulesStep(file_.records(), index)); }
    QStringList memory() const override { return ruleTexts(file_.records()); }

private:
    RulesFile file_{DataFolder()};
};

ReadOutcome readRules(const QString& text) {
    RulesFile file{DataFolder()};
    const IoResult result = file.readFromText(text);
    return {result.ok(), result.ok() ? QString() : userMessage(result), ruleTexts(file.records()), result.line};
}

class PuppySession : public WriteSession {
public:
    IoResult open(const DataFolder& folder) override {
        file_ = PuppyFile(folder);
        return file_.read();
    }
    IoResult step(int index) override {
        QList<PuppyFileRecord> records = file_.records();
        changePuppies(records, index);
        return file_.save(records);
    }
    QStringList memory() const override { return puppyRecords(file_.records()); }

private:
    PuppyFile file_{DataFolder()};
};

ReadOutcome readPuppyFile(const QString& text) {
    PuppyFile file{DataFolder()};
    const IoResult result = file.readFromText(text);
    return {result.ok(), result.ok() ? QString() : userMessage(result), puppyRecords(file.records()), result.line};
}

// ---- the health results --------------------------------------------------

// One record of "Salud.dat", which is also the form its reader's records take:
// eleven value lines and the note's block.
QString healthText(const HealthRecord& r) {
    QString text = line(QStringLiteral("~~"));
    for (const QString& v : {r.dog, r.kind, r.test, r.scheme, r.left, r.right, r.result, r.date, r.examiner,
                             r.certificate, r.attachment})
        text += line(v);
    return text + block(r.note);
}

// Every kind of result in turn, texts growing with n: accents, "~~" values,
// notes of several lines (one ending in a line break of its own), attachments.
HealthRecord sampleHealth(const QString& dog, int n) {
    static const char* const kinds[] = {"HD", "ED", "OJOS", "ADN", "OTRA", "MRI"};
    HealthRecord r;
    r.dog = dog;
    r.kind = QString::fromLatin1(kinds[n % 6]);
    r.test = n % 6 == 3 ? QStringLiteral("PRA-prcd") : n % 6 == 4 ? QStringLiteral("Rótula ~~") : QString();
    r.scheme = n % 6 == 0 ? QStringLiteral("FCI") : n % 6 == 1 ? QStringLiteral("IEWG") : QString();
    r.left = n % 6 < 2 ? QString::number(n % 3) : QString();
    r.right = n % 6 < 2 ? QString::number(n % 2) : QString();
    r.result = n % 6 == 3 ? QStringLiteral("portador (N/m)") : QStringLiteral("resultado %1 €").arg(n);
    r.date = QStringLiteral("%1/%2/%3").arg(1 + n % 28, 2, 10, QChar(u'0')).arg(1 + n % 12, 2, 10, QChar(u'0')).arg(2000 + n);
    r.examiner = QStringLiteral("Laboratorio Nº %1, Córdoba").arg(n);
    r.certificate = n % 5 == 0 ? QString() : QStringLiteral("C-%1/%2").arg(n).arg(n * 7);
    r.attachment = n % 3 == 0 ? QStringLiteral("-") : QStringLiteral("C:\\Certificados\\%1 ñ.pdf").arg(n);
    QStringList lines;
    for (int k = 0; k < n % 4; ++k) lines << QStringLiteral("Línea %1 de la nota de %2").arg(k).arg(dog);
    r.note = lines.join(kCrLf);
    if (n % 7 == 2) r.note += kCrLf;
    return r;
}

HealthRecord inheritanceSetting(int generations) {
    HealthRecord r;
    r.kind = QStringLiteral("AJUSTE");
    r.test = QStringLiteral("Generaciones libre por herencia");
    r.result = QString::number(generations);
    return r;
}

QStringList healthRecords(const QList<HealthRecord>& records) {
    QStringList texts;
    for (const HealthRecord& r : records) texts << healthText(r);
    return texts;
}

// The run's action i on a list of records: every fourth adds a result, then
// one is changed, one removed, and the setting of the generations made.
void healthStep(QList<HealthRecord>& records, int i) {
    const int count = int(std::max<qsizetype>(1, records.size()));
    switch (i % 4) {
        case 0: records << sampleHealth(QStringLiteral("NUEVO %1 ÑANDÚ").arg(i), 100 + i); break;
        case 1:
            if (!records.isEmpty()) records[(i * 7) % count] = sampleHealth(QStringLiteral("CAMBIADO %1").arg(i), 200 + i);
            break;
        case 2:
            if (!records.isEmpty()) records.removeAt((i * 5) % count);
            break;
        case 3: {
            bool set = false;
            for (HealthRecord& r : records)
                if (!set && r.kind == u"AJUSTE" && r.test == u"Generaciones libre por herencia") {
                    r.result = QString::number(i % 5);
                    set = true;
                }
            if (!set) records << inheritanceSetting(i % 5);
            break;
        }
    }
}

// The seed: a stray line, 14 results of every kind, its last line without CR LF.
QList<ExpectedFile> healthSaved(int steps) {
    QList<HealthRecord> records;
    for (int n = 0; n < 14; ++n) records << sampleHealth(QStringLiteral("PERRO %1").arg(n / 3), n);
    QString text = QStringLiteral("linea suelta\r\n");
    for (const HealthRecord& r : records) text += healthText(r);
    QList<ExpectedFile> files{{bytesOf(withoutLastLineEnd(text)), healthRecords(records)}};
    for (int i = 0; i < steps; ++i) {
        healthStep(records, i);
        files << ExpectedFile{bytesOf(healthRecords(records).join(QString())), healthRecords(records)};
    }
    return files;
}

class HealthSession : public WriteSession {
public:
    IoResult open(const DataFolder& folder) override {
        file_ = HealthFile(folder);
        return file_.read();
    }
    IoResult step(int index) override {
        QList<HealthRecord> records = file_.records();
        if (index % 4 == 3) {
            records = withInheritanceGenerations(records, index % 5);
        } else {
            healthStep(records, index);
        }
        return file_.save(records);
    }
    QStringList memory() const override { return healthRecords(file_.records()); }

private:
    HealthFile file_{DataFolder()};
};

ReadOutcome readHealth(const QString& text) {
    HealthFile file{DataFolder()};
    const IoResult result = file.readFromText(text);
    return {result.ok(), result.ok() ? QString() : userMessage(result), healthRecords(file.records()), result.line};
}

// ---- the columns of the spreadsheets imported ----------------------------

// One record of "Importaciones.dat" as its lines are, which is also the form
// its reader's records take.
QString importColumnsText(const ImportColumnsRecord& r) {
    QString text = line(QStringLiteral("~~")) + line("COLUMNAS") + line(r.headerRow ? "True" : "False") +
                   line(QString::number(r.columnCount)) + block(r.headerRow ? r.names.join(QStringLiteral("\r\n")) : QString());
    for (int field : r.fields) text += line(field < 0 ? QString() : QString::number(field + 1));
    return text;
}

QStringList importColumnsRecords(const QList<ImportColumnsRecord>& records) {
    QStringList texts;
    for (const ImportColumnsRecord& r : records) texts << importColumnsText(r);
    return texts;
}

// Records whose texts grow with n: named and unnamed columns, names with the
// letters the code page holds, an empty name, fields in many columns.
ImportColumnsRecord sampleImportColumns(int n) {
    ImportColumnsRecord r;
    r.headerRow = n % 3 != 2;
    r.columnCount = 1 + n % 12;
    if (r.headerRow)
        for (int c = 0; c < r.columnCount; ++c)
            r.names << (c == 4 ? QString() : QStringLiteral("columnañ%1x%2").arg(c).arg(n));
    for (int f = 0; f < kImportColumnFields; ++f) r.fields[size_t(f)] = (f * 5 + n) % (r.columnCount + 1) - 1;  // -1: none
    return r;
}

void changeImportColumns(QList<ImportColumnsRecord>& records, int i) {
    const int count = int(records.size());
    if (i % 3 == 2 && count > 0) records.removeAt((i * 5) % count);
    else if (i % 3 == 1 && count > 0) records[(i * 7) % count] = sampleImportColumns(200 + i);
    else records.append(sampleImportColumns(100 + i));
}

// The seed: a stray line, 20 records, its last line without CR LF.
QList<ExpectedFile> importColumnsSaved(int steps) {
    QList<ImportColumnsRecord> records;
    for (int n = 0; n < 20; ++n) records << sampleImportColumns(n);
    QList<ExpectedFile> files{{bytesOf(withoutLastLineEnd(QStringLiteral("linea suelta\r\n") +
                                                          importColumnsRecords(records).join(QString()))),
                               importColumnsRecords(records)}};
    for (int i = 0; i < steps; ++i) {
        changeImportColumns(records, i);
        files << ExpectedFile{bytesOf(importColumnsRecords(records).join(QString())), importColumnsRecords(records)};
    }
    return files;
}

class ImportColumnsSession : public WriteSession {
public:
    IoResult open(const DataFolder& folder) override {
        file_ = ImportColumnsFile(folder);
        return file_.read();
    }
    IoResult step(int index) override {
        QList<ImportColumnsRecord> records = file_.records();
        changeImportColumns(records, index);
        return file_.save(records);
    }
    QStringList memory() const override { return importColumnsRecords(file_.records()); }

private:
    ImportColumnsFile file_{DataFolder()};
};

ReadOutcome readImportColumnsFile(const QString& text) {
    ImportColumnsFile file{DataFolder()};
    const IoResult result = file.readFromText(text);
    return {result.ok(), result.ok() ? QString() : userMessage(result), importColumnsRecords(file.records()),
            result.line};
}

QList<WriteAction> buildActions() {
    QList<WriteAction> actions;
    const QList<ExpectedFile> dogsAdded = dogsAppended(60);
    actions << WriteAction{QStringLiteral("dogs-append"), kDogsFile, QStringLiteral("dogs"), dogsAdded[0].bytes, 60,
                           [] {
                               return std::make_unique<DogSession>(
                                   [](DogTable& table, int i) { return table.appendDog(newDog(i)); });
                           },
                           dogsAdded};
    const QList<ExpectedFile> dogsChanged = dogsRewritten(45);
    actions << WriteAction{
        QStringLiteral("dogs-rewrite"), kDogsFile, QStringLiteral("dogs"), dogsChanged[0].bytes, 45, [] {
            return std::make_unique<DogSession>([](DogTable& table, int i) {
                const int count = std::max(1, table.dogCount());  // a table that failed to load refuses anyway
                if (i % 3 == 2) return table.deleteDog(1 + (i * 5) % count);
                return table.replaceDog(1 + (i * 7) % count, changedDog(i));
            });
        },
        dogsChanged};
    const QList<ExpectedFile> pedigreesAdded = pedigreesAppended(40);
    actions << WriteAction{QStringLiteral("pedigree-append"), kPedigreeFile, QStringLiteral("pedigree"),
                           pedigreesAdded[0].bytes, 40,
                           [] { return std::make_unique<PedigreeSession>(newPedigree); }, pedigreesAdded};
    const QList<ExpectedFile> pedigreesChanged = pedigreesReplaced(40);
    actions << WriteAction{QStringLiteral("pedigree-replace"), kPedigreeFile, QStringLiteral("pedigree"),
                           pedigreesChanged[0].bytes, 40,  // its last line lacks only the LF
                           [] { return std::make_unique<PedigreeSession>(changedPedigree); }, pedigreesChanged};
    const QList<ExpectedFile> pedigreesMended = pedigreesRenamed(24);
    actions << WriteAction{QStringLiteral("pedigree-rename"), kPedigreeFile, QStringLiteral("pedigree"),
                           pedigreesMended[0].bytes, 24, [] { return std::make_unique<PedigreeRenameSession>(); },
                           pedigreesMended};
    addLitterActions(actions, QStringLiteral("planned"), QStringLiteral("planned-litters"), plannedLitterLayout(),
                     plannedValues);
    addLitterActions(actions, QStringLiteral("born"), QStringLiteral("born-litters"), bornLitterLayout(),
                     bornValues);
    const QList<ExpectedFile> notes = notebookSaved(40);
    actions << WriteAction{QStringLiteral("notebook-save"), kNotebookFile, QStringLiteral("notebook"), notes[0].bytes,
                           40, [] { return std::make_unique<NotebookSession>(); }, notes};
    const QList<ExpectedFile> kennels = kennelSaved(30);
    actions << WriteAction{QStringLiteral("kennel-save"), kKennelFile, QStringLiteral("kennel"), kennels[0].bytes, 30,
                           [] { return std::make_unique<KennelSession>(); }, kennels};
    const QList<ExpectedFile> seasons = breedingSaved(40);
    actions << WriteAction{QStringLiteral("seasons-save"), kSeasonsFile, QStringLiteral("seasons"), seasons[0].bytes,
                           40, [] { return std::make_unique<BreedingSession>(); }, seasons};
    const QList<ExpectedFile> rules = rulesSaved(40);
    actions << WriteAction{QStringLiteral("rules-save"), kRulesFile, QStringLiteral("rules"), rules[0].bytes, 40,
                           [] { return std::make_unique<RulesSession>(); }, rules};
    const QList<ExpectedFile> puppies = puppiesSaved(40);
    actions << WriteAction{QStringLiteral("puppies-save"), kPuppiesFile, QStringLiteral("puppies"), puppies[0].bytes,
                           40, [] { return std::make_unique<PuppySession>(); }, puppies};
    const QList<ExpectedFile> health = healthSaved(40);
    actions << WriteAction{QStringLiteral("health-save"), kHealthFile, QStringLiteral("health"), health[0].bytes, 40,
                           [] { return std::make_unique<HealthSession>(); }, health};
    const QList<ExpectedFile> columns = importColumnsSaved(30);
    actions << WriteAction{QStringLiteral("import-columns-save"), kImportsFile, QStringLiteral("import-columns"),
                           columns[0].bytes, 30, [] { return std::make_unique<ImportColumnsSession>(); }, columns};
    return actions;
}

QList<FileReader> buildReaders() {
    QList<FileReader> readers;
    readers << FileReader{QStringLiteral("dogs"), kDogsFile, readDogs,
                          [](const QStringList& records) { return records.join(QString()); }};
    readers << FileReader{QStringLiteral("pedigree"), kPedigreeFile,
                          [](const QString& text) { return pedigreeOutcome(parsePedigreeText(text, QStringLiteral("REX"), true)); },
                          pedigreeFromImage};
    // The reading that takes any line where an entry may begin for its marker.
    readers << FileReader{QStringLiteral("pedigree-unchecked"), kPedigreeFile,
                          [](const QString& text) { return pedigreeOutcome(parsePedigreeText(text, QStringLiteral("REX"), false)); },
                          {}};
    // The scan that assembles a litter's pedigree from its parents' entries.
    readers << FileReader{QStringLiteral("pedigree-scan"), kPedigreeFile,
                          [](const QString& text) {
                              const LitterScan scan = scanForLitter(text, QStringLiteral("REX"), QStringLiteral("LAIKA"));
                              QStringList records = scan.image;
                              for (const QString& cell : scan.cells.padre) records << cell;
                              for (const QString& cell : scan.cells.madre) records << cell;
                              return ReadOutcome{!scan.damaged, scan.damaged ? QStringLiteral("damaged") : QString(),
                                                 records, scan.damageLine};
                          },
                          {}};
    const auto lines = [](const QStringList& records) {
        QString text;
        for (const QString& line : records) text += line + kCrLf.toString();
        return text;
    };
    readers << FileReader{QStringLiteral("planned-litters"), plannedLitterLayout().fileName,
                          [](const QString& text) { return readLitters(plannedLitterLayout(), text); }, lines};
    readers << FileReader{QStringLiteral("born-litters"), bornLitterLayout().fileName,
                          [](const QString& text) { return readLitters(bornLitterLayout(), text); }, lines};
    readers << FileReader{QStringLiteral("notebook"), kNotebookFile,
                          [](const QString& text) { return ReadOutcome{true, QString(), {notebookTextOf(text)}}; },
                          [](const QStringList& records) { return notebookFileContentOf(records.value(0)); }};
    readers << FileReader{QStringLiteral("kennel"), kKennelFile, readKennel,
                          [](const QStringList& records) { return records.join(QString()); }};
    readers << FileReader{QStringLiteral("seasons"), kSeasonsFile, readBreeding,
                          [](const QStringList& records) { return records.join(QString()); }};
    readers << FileReader{QStringLiteral("rules"), kRulesFile, readRules,
                          [](const QStringList& records) { return records.join(QString()); }};
    readers << FileReader{QStringLiteral("puppies"), kPuppiesFile, readPuppyFile,
                          [](const QStringList& records) { return records.join(QString()); }};
    readers << FileReader{QStringLiteral("health"), kHealthFile, readHealth,
                          [](const QStringList& records) { return records.join(QString()); }};
    readers << FileReader{QStringLiteral("import-columns"), kImportsFile, readImportColumnsFile,
                          [](const QStringList& records) { return records.join(QString()); }};
    return readers;
}

}  // namespace

QString dogRecordText(const DogRecord& dog) { return dogText(dog); }

const QList<FileReader>& fileReaders() {
    static const QList<FileReader> readers = buildReaders();
    return readers;
}

const FileReader& fileReader(const QString& name) {
    for (const FileReader& reader : fileReaders())
        if (reader.name == name) return reader;
    qFatal("no reader named %s", qPrintable(name));
}

const QList<WriteAction>& writeActions() {
    static const QList<WriteAction> actions = buildActions();
    return actions;
}

ReadOutcome readWithReader(const WriteAction& action, const QByteArray& bytes) {
    return fileReader(action.readerName).read(decodeText(bytes));
}

}  // namespace velmora::testing
