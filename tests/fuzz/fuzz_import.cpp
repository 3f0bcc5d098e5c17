// libFuzzer targets for the readers of pedigrees brought in from outside: the
// spreadsheet reader (fuzz_csv: encodings, delimiters and rows through libcsv)
// and the genealogy reader (fuzz_gedcom: GEDCOM in every encoding it declares,
// ANSEL included). VELMORA_IMPORT_READER says which.
//
// Beyond not crashing or hanging (the sanitizers and the time limit watch):
// - rows stand on lines that rise and lie inside the file;
// - the dogs a reader makes point at dogs of the list, never at themselves;
// - CSV: a table built from the input, written as RFC 4180 writes it (the
//   program's own CSV writer), reads back through libcsv as the same table;
// - GEDCOM: the dogs written back as GEDCOM read again as the same dogs;
// - the import plan made from the dogs against an empty kennel holds only
//   entries the data files can store, under distinct keys, each read back as
//   itself from the text the import would write into "Pedigree.dat".
#include <QSet>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "copies/csvexport.h"
#include "exchange/csvreader.h"
#include "exchange/gedcom.h"
#include "exchange/importplan.h"
#include "exchange/textdecoding.h"
#include "store/codec.h"

using namespace velmora;

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_%s: %s\n", VELMORA_IMPORT_READER, what);
    std::abort();
}

void checkDogs(const ImportSource& source) {
    const qsizetype n = source.dogs.size();
    for (qsizetype d = 0; d < n; ++d) {
        const ImportedDog& dog = source.dogs[d];
        if (dog.sire < -1 || dog.sire >= n || dog.dam < -1 || dog.dam >= n) fail("a parent outside the list");
        if (dog.sire == d || dog.dam == d) fail("a dog its own parent");
    }
}

void checkPlan(const ImportSource& source) {
    if (!source.ok()) return;
    static const DogTable none{DataFolder()};
    const ImportPlan plan = buildImportPlan(source, parsePedigreeText(QString(), QString(), true), none, false);
    if (!plan.ok()) fail("a plan refused against an empty kennel");
    QSet<QString> keys;
    QString text;
    for (const PedigreeEntry& e : plan.newEntries) {
        if (keys.contains(e.key)) fail("two entries under one key");
        keys.insert(e.key);
        if (!isStorable(e.key) || e.key.isEmpty()) fail("a key the files cannot hold");
        for (int k = 0; k < kCellsPerSide; ++k)
            if (e.padre[size_t(k)].isEmpty() || e.madre[size_t(k)].isEmpty() || !isStorable(e.padre[size_t(k)]) ||
                !isStorable(e.madre[size_t(k)]))
                fail("a cell the files cannot hold");
        text += pedigreeEntryText(e);
    }
    const PedigreeRead read = parsePedigreeText(text, QString(), true);
    if (!read.result.ok() || read.entryNames.size() != plan.newEntries.size()) fail("the entries do not read back");
    for (qsizetype i = 0; i < plan.newEntries.size(); ++i) {
        const PedigreeEntry& e = plan.newEntries[i];
        if (read.entryNames[i] != e.key) fail("a key reads back as another");
        const qsizetype at = read.keyPositions[i];
        for (int k = 0; k < kCellsPerSide; ++k)
            if (read.image[at + 4 * k + 2] != e.padre[size_t(k)] || read.image[at + 4 * k + 4] != e.madre[size_t(k)])
                fail("a cell reads back as another");
    }
}

void checkRows(const CsvTable& table, const QByteArray& bytes) {
    int last = 0;
    const int lines = int(bytes.count('\n') + bytes.count('\r')) + 1;
    for (const CsvRow& row : table.rows) {
        if (row.line <= last || row.line > lines) fail("a row on a line out of order");
        last = row.line;
    }
}

// A table from the input: rows split at 0xFF, fields at 0xFE; blanks at
// either end of a field are not kept, as no spreadsheet relies on them.
QList<QStringList> tableFrom(const QByteArray& bytes) {
    QList<QStringList> rows;
    for (const QByteArray& row : bytes.split('\xFF')) {
        QStringList fields;
        for (const QByteArray& field : row.split('\xFE')) fields << QString::fromLatin1(field).trimmed();
        rows << fields;
    }
    return rows;
}

void fuzzCsv(const QByteArray& bytes) {
    const DetectedEncoding found = detectEncoding(bytes);
    QString why;
    (void)looksBinary(bytes, found.codec, &why);
    const char delimiter = detectDelimiter(decodeBytes(bytes.left(4096), found.codec));
    for (const char d : {delimiter, ';', '\t'}) {
        CsvOptions options;
        options.codec = found.codec;
        options.delimiter = d;
        const CsvTable table = readCsv(bytes, options);
        if (!table.refusal.isEmpty()) fail("a small file refused");
        checkRows(table, bytes);
        // The lines the reader splits itself are split as libcsv splits them.
        CsvOptions libcsvOnly = options;
        libcsvOnly.splitPlainLines = false;
        const CsvTable reference = readCsv(bytes, libcsvOnly);
        if (table.rows != reference.rows || table.problems != reference.problems || table.truncated != reference.truncated)
            fail("a line split otherwise than libcsv splits it");
        const ColumnMapping mapping = guessMapping(table.rows.value(0).fields);
        const ImportSource source = dogsFromRows(table, mapping);
        checkDogs(source);
        // Made into dogs as it is read, the file gives what its table gives.
        const ImportSource whole = readCsvDogs(bytes, options, mapping);
        if (whole.dogs != source.dogs || whole.problems != source.problems || whole.notes != source.notes ||
            whole.refusal != source.refusal)
            fail("the file read whole gives other dogs than its table");
        if (d == delimiter) checkPlan(source);
    }
    // Written as RFC 4180 writes it, read back the same.
    const QList<QStringList> table = tableFrom(bytes);
    QString text;
    for (const QStringList& row : table) text += csvRow(row);
    CsvOptions options;
    options.codec = "UTF-8";
    options.delimiter = ';';
    const CsvTable back = readCsv(text.toUtf8(), options);
    QList<QStringList> expected;
    for (const QStringList& row : table)
        if (!(row.size() == 1 && row[0].isEmpty())) expected << row;  // a blank line is no row
    QList<QStringList> got;
    for (const CsvRow& row : back.rows) {
        QStringList fields;
        for (QString f : row.fields) fields << f.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        got << fields;
    }
    for (QStringList& row : expected)
        for (QString& f : row) f.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (got != expected) fail("a table written as CSV reads back otherwise");
}

void fuzzGedcom(const QByteArray& bytes) {
    (void)decodeAnsel(bytes);
    const ImportSource source = readGedcom(bytes);
    checkDogs(source);
    if (!source.ok()) return;
    checkPlan(source);
    const ImportSource back = readGedcom(writeGedcom(source.dogs, QStringLiteral("X")));
    if (!back.problems.isEmpty() || back.dogs.size() != source.dogs.size()) fail("written dogs read back otherwise");
    for (qsizetype d = 0; d < source.dogs.size(); ++d) {
        const ImportedDog& a = source.dogs[d];
        const ImportedDog& b = back.dogs[d];
        QString name = a.name;
        name.replace(u'/', u' ');
        if (b.name != name.simplified() || b.sire != a.sire || b.dam != a.dam || b.sex != a.sex) {
            std::fprintf(stderr, "[%s]\n[%s]\n", qPrintable(name.simplified()), qPrintable(b.name));
            fail("a dog written as GEDCOM reads back as another");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (QByteArrayView(VELMORA_IMPORT_READER) == "csv") fuzzCsv(bytes);
    else fuzzGedcom(bytes);
    return 0;
}
