#include "tests/support/writeactions.h"

#include "store/litterfile.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/notebookfile.h"
#include "store/pedigreefile.h"
#include "store/recordfile.h"

namespace velmora::testing {

namespace {

// Every seed ends in a last line without its CR LF, as a file edited by hand
// may: the first action must not glue its record onto that line.
QByteArray withoutLastLineEnd(const QByteArray& bytes) {
    Q_ASSERT(bytes.endsWith("\r\n"));
    return bytes.chopped(2);
}

// ---- dogs ---------------------------------------------------------------

QString dogText(const DogRecord& dog) {
    RecordWriter writer;
    DogTable::writeRecord(writer, dog);
    return writer.text();
}

QStringList dogRecords(const DogTable& table) {
    QStringList records;
    for (int i = 1; i <= table.dogCount(); ++i) records << dogText(table.dogAt(i));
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

QByteArray dogSeed(int count, const QByteArray& strayLine) {
    RecordWriter writer;
    for (int n = 0; n < count; ++n) DogTable::writeRecord(writer, sampleDog(QStringLiteral("PERRO %1").arg(n), n));
    return strayLine + *encodeText(writer.text());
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
    QStringList memory() const override { return dogRecords(table_); }

private:
    DogTable table_{DataFolder()};
    Act act_;
};

ReadOutcome readDogs(const QString& text) {
    DogTable table{DataFolder()};
    const IoResult result = table.loadDogsFromText(text);
    return {result.ok(), result.ok() ? QString() : userMessage(table.problem()), dogRecords(table)};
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

QByteArray pedigreeSeed(int count) {
    QString text = QStringLiteral("linea suelta antes de la primera entrada\r\n");
    for (int n = 0; n < count; ++n) {
        PedigreeEntry entry = samplePedigree(QStringLiteral("PERRO %1").arg(n), n);
        applyEmptyCellRule(entry);
        text += pedigreeEntryText(entry);
        if (n == 2) text += QStringLiteral("\r\notra linea suelta\r\n");
    }
    // A key stored twice: a replace changes both entries.
    PedigreeEntry twice = samplePedigree(QStringLiteral("PERRO 1"), 99);
    applyEmptyCellRule(twice);
    text += pedigreeEntryText(twice);
    return *encodeText(text);
}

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
    return {read.result.ok(), read.result.ok() ? QString() : userMessage(read.problem()), read.image};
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

QByteArray litterSeed(const LitterLayout& layout, LitterValues values, int count) {
    LitterFile file(layout, DataFolder());
    QString text = QStringLiteral("linea suelta\r\n");
    for (int n = 0; n < count; ++n) {
        text += kMarker.toString() + kCrLf.toString();
        for (const QString& v : file.storedForm(values(n, QStringLiteral("SEMILLA")))) text += v + kCrLf.toString();
        if (n % 4 == 1) text += QStringLiteral("entre registros\r\n");
    }
    return *encodeText(text);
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
    return {result.ok(), result.ok() ? QString() : userMessage(result), file.lines()};
}

void addLitterActions(QList<WriteAction>& actions, const QString& kind, const QString& reader,
                      const LitterLayout& layout, LitterValues values) {
    actions << WriteAction{kind + QStringLiteral("-append"), layout.fileName, reader,
                           withoutLastLineEnd(litterSeed(layout, values, 6)), 40,
                           [&layout, values] {
                               return std::make_unique<LitterSession>(layout, [values](LitterFile& file, int i) {
                                   return file.append(file.storedForm(values(100 + i, QStringLiteral("NUEVA"))));
                               });
                           }};
    actions << WriteAction{
        kind + QStringLiteral("-rewrite"), layout.fileName, reader,
        withoutLastLineEnd(litterSeed(layout, values, 24)), 30,
        [&layout, values] {
            return std::make_unique<LitterSession>(layout, [values](LitterFile& file, int i) {
                const int count = std::max(1, file.recordCount());  // a file that failed to load refuses anyway
                if (i % 3 == 2) return file.remove((i * 5) % count);
                return file.change((i * 7) % count, file.storedForm(values(200 + i, QStringLiteral("CAMBIADA"))));
            });
        }};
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

// The notebook window opens only when its text was read, so nothing is saved
// over a notebook that could not be read.
class NotebookSession : public WriteSession {
public:
    IoResult open(const DataFolder& folder) override {
        folder_ = folder;
        opened_ = readNotebook(folder, &text_);
        return opened_;
    }
    IoResult step(int index) override {
        if (!opened_.ok()) return opened_;
        const QString text = notebookText(index + 1);
        const IoResult result = saveNotebook(folder_, text);
        if (result.ok()) text_ = text;
        return result;
    }
    QStringList memory() const override { return {text_}; }

private:
    DataFolder folder_;
    IoResult opened_;
    QString text_;
};

QList<WriteAction> buildActions() {
    QList<WriteAction> actions;
    actions << WriteAction{
        QStringLiteral("dogs-append"), kDogsFile, QStringLiteral("dogs"),
        withoutLastLineEnd(dogSeed(5, "linea suelta antes del primer perro\r\n")), 60, [] {
            return std::make_unique<DogSession>([](DogTable& table, int i) {
                return table.appendDog(sampleDog(QStringLiteral("NUEVO %1 ÑANDÚ").arg(i), 100 + i));
            });
        }};
    actions << WriteAction{
        QStringLiteral("dogs-rewrite"), kDogsFile, QStringLiteral("dogs"), withoutLastLineEnd(dogSeed(30, "\r\n")), 45, [] {
            return std::make_unique<DogSession>([](DogTable& table, int i) {
                const int count = std::max(1, table.dogCount());  // a table that failed to load refuses anyway
                if (i % 3 == 2) return table.deleteDog(1 + (i * 5) % count);
                return table.replaceDog(1 + (i * 7) % count,
                                        sampleDog(QStringLiteral("CAMBIADO %1").arg(i), 200 + i));
            });
        }};
    actions << WriteAction{QStringLiteral("pedigree-append"), kPedigreeFile, QStringLiteral("pedigree"),
                           withoutLastLineEnd(pedigreeSeed(8)), 40, [] {
                               return std::make_unique<PedigreeSession>([](int i) {
                                   return samplePedigree(QStringLiteral("NUEVO %1 ÑANDÚ").arg(i), 100 + i);
                               });
                           }};
    actions << WriteAction{QStringLiteral("pedigree-replace"), kPedigreeFile, QStringLiteral("pedigree"),
                           pedigreeSeed(8).chopped(1), 40, [] {  // its last line lacks only the LF
                               return std::make_unique<PedigreeSession>([](int i) {
                                   return samplePedigree(QStringLiteral("PERRO %1").arg((i * 3) % 8), 200 + i);
                               });
                           }};
    addLitterActions(actions, QStringLiteral("planned"), QStringLiteral("planned-litters"), plannedLitterLayout(),
                     plannedValues);
    addLitterActions(actions, QStringLiteral("born"), QStringLiteral("born-litters"), bornLitterLayout(),
                     bornValues);
    actions << WriteAction{QStringLiteral("notebook-save"), kNotebookFile, QStringLiteral("notebook"),
                           *encodeText(notebookText(1)), 40,  // a text without the CR LF that saving adds
                           [] { return std::make_unique<NotebookSession>(); }};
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
                              return ReadOutcome{!scan.damaged, scan.damaged ? QStringLiteral("damaged") : QString(), records};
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
    return readers;
}

}  // namespace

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
