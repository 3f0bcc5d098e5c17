#include "tests/support/writeactions.h"

#include "store/codec.h"
#include "store/dogtable.h"
#include "store/recordfile.h"

namespace velmora::testing {

namespace {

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
    IoResult open() override { return table_.loadDogs(); }
    IoResult step(int index) override { return act_(table_, index); }
    QStringList memory() const override { return dogRecords(table_); }

private:
    DogTable table_;
    Act act_;
};

ReadOutcome readDogs(const QString& text) {
    DogTable table;
    const IoResult result = table.loadDogsFromText(text);
    return {result.ok(), table.readOnlyMessage(), dogRecords(table)};
}

QList<WriteAction> buildActions() {
    QList<WriteAction> actions;
    actions << WriteAction{
        QStringLiteral("dogs-append"), kDogsFile, QStringLiteral("dogs"),
        dogSeed(5, "linea suelta antes del primer perro\r\n"), 60, [] {
            return std::make_unique<DogSession>([](DogTable& table, int i) {
                return table.appendDog(sampleDog(QStringLiteral("NUEVO %1 ÑANDÚ").arg(i), 100 + i));
            });
        }};
    actions << WriteAction{
        QStringLiteral("dogs-rewrite"), kDogsFile, QStringLiteral("dogs"), dogSeed(30, "\r\n"), 45, [] {
            return std::make_unique<DogSession>([](DogTable& table, int i) {
                const int count = std::max(1, table.dogCount());  // a table that failed to load refuses anyway
                if (i % 3 == 2) return table.deleteDog(1 + (i * 5) % count);
                return table.replaceDog(1 + (i * 7) % count,
                                        sampleDog(QStringLiteral("CAMBIADO %1").arg(i), 200 + i));
            });
        }};
    return actions;
}

QList<FileReader> buildReaders() {
    QList<FileReader> readers;
    readers << FileReader{QStringLiteral("dogs"), kDogsFile, readDogs,
                          [](const QStringList& records) { return records.join(QString()); }};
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
