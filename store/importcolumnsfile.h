#pragma once
// "Importaciones.dat": the columns of the spreadsheets imported before, and
// which field of a dog each column held, so that the next import from a
// spreadsheet with the same columns starts from the same choices.
//
// The file is a list of records in the program's line rules (store/recordfile.h,
// store/recordset.h). Each record says what it is on the line after its marker:
//
//   ~~
//   COLUMNAS
//   True            the first row names the columns (Boolean line)
//   3               how many columns the rows have (1 to 999)
//   <block>         the column names, one line each, as the import compares
//                   them (letters and digits, lower case, no accents); empty
//                   when the first row names no columns
//   1               the column of the name, from 1; empty for none
//   2               of the sire
//   3               of the dam
//                   of the sex
//                   of the date of birth
//                   of the registration number
//                   of the colour
//                   of the titles
//                   of the breeder
//
// A spreadsheet whose first row names its columns is known again by those
// names; one whose first row is already a dog, by its number of columns alone
// (no cell of a row is kept here). The newest choice comes last; a file holds
// at most kMostRememberedColumns records, the oldest going first.
//
// A line that breaks these rules (another word, a count that is no number, a
// column past the count, names that are not one per column) is damage: the
// file keeps the records before it and becomes read-only, as every data file
// does.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "store/filenames.h"
#include "store/recordset.h"

namespace velmora {

// The fields a column may hold, in the order of the record's lines.
inline constexpr int kImportColumnFields = 9;
inline constexpr int kMostImportColumns = 999;
inline constexpr int kMostRememberedColumns = 100;

struct ImportColumnsRecord {
    bool headerRow = true;
    int columnCount = 0;
    QStringList names;  // one per column when headerRow; empty otherwise
    // The column of each field, from 0; -1 for none.
    std::array<int, kImportColumnFields> fields{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool operator==(const ImportColumnsRecord&) const = default;
};

struct ImportColumnsFormat {
    using Record = ImportColumnsRecord;
    static const QString& fileName() { return kImportsFile; }
    static Record read(RecordReader& reader);
    static void write(RecordWriter& writer, const Record& record);
};

using ImportColumnsFile = RecordSetFile<ImportColumnsFormat>;

}  // namespace velmora
