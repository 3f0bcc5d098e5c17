/*
 * Turns one remembered choice of import columns into record lines and back. write puts out the
 * marker itself, while read starts on the line after it. Both follow the same order (word, heading
 * flag, count, names block, one line per field), so a change to one must be matched in the other.
 */
#include "store/importcolumnsfile.h"

#include "store/recordfile.h"

namespace velmora {

namespace {

const QString kColumnsWord = QStringLiteral("COLUMNAS");

// The number written in one to three ASCII digits, or -1.
int smallNumber(const QString& line) {
    // At most three digits keep the result within 999, and an empty line gives -1 rather than 0.
    if (line.isEmpty() || line.size() > 3) return -1;
    int n = 0;
    for (QChar c : line) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

}  // namespace

ImportColumnsRecord ImportColumnsFormat::read(RecordReader& reader) {
    ImportColumnsRecord r;
    if (reader.readValue() != kColumnsWord) {
        if (!reader.damaged()) reader.rejectLastLine();
        return r;
    }
    r.headerRow = reader.readBoolean();
    if (reader.damaged()) return r;
    r.columnCount = smallNumber(reader.readValue());
    if (reader.damaged()) return r;
    if (r.columnCount < 1) {
        reader.rejectLastLine();
        return r;
    }
    const QString names = reader.readBlock();
    if (reader.damaged()) return r;
    if (r.headerRow) r.names = names.split(kCrLf.toString());
    // Splitting an empty block still gives one empty name, so a single column with a blank heading
    // passes.
    if (r.headerRow ? r.names.size() != r.columnCount : !names.isEmpty()) {
        reader.rejectLastLine();
        return r;
    }
    for (int& field : r.fields) {
        const QString line = reader.readValue();
        if (reader.damaged()) return r;
        if (line.isEmpty()) continue;
        const int column = smallNumber(line);
        // With a count of 3, "3" is stored as 2, while "0", "4" and "x" are rejected.
        if (column < 1 || column > r.columnCount) {
            reader.rejectLastLine();
            return r;
        }
        field = column - 1;
    }
    return r;
}

void ImportColumnsFormat::write(RecordWriter& writer, const ImportColumnsRecord& record) {
    writer.writeMarker();
    writer.writeValue(kColumnsWord);
    writer.writeBoolean(record.headerRow);
    writer.writeValue(QString::number(record.columnCount));
    writer.writeBlock(record.headerRow ? record.names.join(kCrLf.toString()) : QString());
    // -1 goes out as an empty line, which read leaves at -1.
    for (int field : record.fields) writer.writeValue(field < 0 ? QString() : QString::number(field + 1));
}

}  // namespace velmora
