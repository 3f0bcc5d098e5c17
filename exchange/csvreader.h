#pragma once
// Spreadsheets saved as CSV: rows of fields, parsed by libcsv (loaded when
// first used) as RFC 4180 writes them: a field in double quotes may hold the
// delimiter, line breaks and doubled quotes; blanks around unquoted fields are
// dropped; blank lines are no rows. The delimiter is ";", "," or a tab, found
// out from the first lines or chosen by the user. Then the columns are mapped
// to what they hold, and the rows become dogs (exchange/importsource.h).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "exchange/importsource.h"
#include "store/importcolumnsfile.h"

namespace velmora {

struct CsvRow {
    int line = 0;  // where the row begins, from 1
    QStringList fields;
    bool operator==(const CsvRow&) const = default;
};

struct CsvTable {
    QList<CsvRow> rows;
    QList<ReadProblem> problems;
    QString refusal;  // Spanish: why the file cannot be read; empty when it was
    bool cancelled = false;
    bool truncated = false;  // stopped after the rows asked for (a preview)
};

struct CsvOptions {
    QByteArray codec = "UTF-8";
    char delimiter = ';';
    int maxRows = -1;  // a preview reads only the first rows; -1 for all
    // A line that holds no quote, read between rows, is split by the reader
    // itself exactly as libcsv splits it, many times faster; false gives
    // every line to libcsv (the tests compare the two).
    bool splitPlainLines = true;
};

// The delimiter the first lines use most evenly: ';', ',' or '\t'.
char detectDelimiter(const QString& firstLines);
QString delimiterLabel(char delimiter);

// Reads the rows. A file past kMaxImportBytes, or with more than
// kMaxImportedDogs rows, is refused with the reason; so is one that libcsv
// (not installed) cannot read.
CsvTable readCsv(const QByteArray& bytes, const CsvOptions& options, const ReadProgress& progress = {});

// What a column holds.
enum class ImportField { Name, Sire, Dam, Sex, BirthDate, Registration, Colour, Titles, Breeder };
inline constexpr int kImportFieldCount = 9;
static_assert(kImportFieldCount == kImportColumnFields);
QString fieldLabel(ImportField field);

// Which column holds each field (-1: none), and whether the first row names the columns.
struct ColumnMapping {
    std::array<int, kImportFieldCount> column{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool headerRow = true;
    int& operator[](ImportField f) { return column[size_t(f)]; }
    int operator[](ImportField f) const { return column[size_t(f)]; }
    bool operator==(const ColumnMapping&) const = default;
};

// The mapping the column names suggest ("Nombre", "Padre", "Sire", "Fecha de
// nacimiento", ...), or, when no name is known, name, sire and dam in the
// first three columns and no header row.
ColumnMapping guessMapping(const QStringList& firstRow);
// The mapping chosen last for a spreadsheet with this first row, among those
// remembered in "Importaciones.dat" (store/importcolumnsfile.h): the one for
// the same column names, or, when the guess finds no column names, the one
// for a spreadsheet without them of as many columns; else the guess.
ColumnMapping mappingFor(const QStringList& firstRow, const QList<ImportColumnsRecord>& remembered);
// The records remembered with this choice for this first row in place of the
// one for the same columns, newest last, at most kMostRememberedColumns.
QList<ImportColumnsRecord> rememberMapping(QList<ImportColumnsRecord> remembered, const QStringList& firstRow,
                                           const ColumnMapping& mapping);

// The dogs of the rows: one for each row with a name, and one for each parent
// named that has no row of its own. A row without a name, or whose name holds a
// line break, is not read; a row repeated is told and read once; a name given
// two rows with other data keeps the first, and that is told.
ImportSource dogsFromRows(const CsvTable& table, const ColumnMapping& mapping);

// The same dogs as dogsFromRows(readCsv(bytes, options, progress), mapping),
// each row made into its dog as it is read, so that a whole book is never
// held as a table of texts. *firstRow, when given, receives the first row's
// fields (the column names), or nothing when the file is refused.
ImportSource readCsvDogs(const QByteArray& bytes, const CsvOptions& options, const ColumnMapping& mapping,
                         const ReadProgress& progress = {}, QStringList* firstRow = nullptr);

// The sex a cell says: "M", "macho", "male", "Masculino", "H", "hembra", "F", ...
DogSex sexFromText(const QString& text);

}  // namespace velmora
