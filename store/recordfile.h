#pragma once
// The line kinds every data file is made of: record markers "~~", value lines,
// Boolean lines ("True"/"False") and counted text blocks, all ending in CR LF.
// Files are read whole and decoded once; the reader walks the decoded text.
#include <QString>
#include <QStringView>

namespace velmora {

struct IoResult;

inline constexpr QStringView kMarker = u"~~";
inline constexpr QStringView kCrLf = u"\r\n";

// Builds the text of a file (or of one record to append) in memory.
class RecordWriter {
public:
    void writeMarker();
    void writeValue(const QString& text);
    void writeBoolean(bool flag);
    void writeBlock(const QString& text);  // " n " count line, the text, CR LF
    const QString& text() const { return buffer_; }
    void clear() { buffer_.clear(); }

private:
    QString buffer_;
};

// Reads the lines of a decoded file. A read that meets damage (a record cut
// short, a count that is not a number or passes the end, a Boolean of another
// word) marks the reader damaged; the caller drops the record it was reading.
class RecordReader {
public:
    explicit RecordReader(QString text);

    bool atEnd() const { return pos_ >= text_.size(); }
    QString readValue();
    bool readBoolean();
    QString readBlock();
    // The count of a block as bare digits, then its text (pedigree image items).
    bool readBlockParts(QString* count, QString* text);

    // For a file's own rules about what a line may hold (a word it does not
    // know, a date that is no date): the line just read is damage.
    void rejectLastLine();

    bool damaged() const { return damaged_; }
    int damageLine() const { return damageLine_; }  // 1-based line where damage was met
    int lineNumber() const { return line_ + 1; }     // line the next read starts on
    qsizetype position() const { return pos_; }
    const QString& text() const { return text_; }

private:
    void markDamaged();
    bool readCount(qsizetype* count);

    QString text_;
    qsizetype pos_ = 0;
    int line_ = 0;
    bool damaged_ = false;
    int damageLine_ = 0;
};

// Splits a text into its lines the way readValue would read them one by one.
QStringList splitLines(const QString& text);

// The rule for a file of records that gives no record at all. A file in
// which no record begins (no line is the marker "~~") but which holds more
// than blank lines (lines of blanks, tabs and stray CR or LF) is not an
// empty file: its first marker was lost to garbage, or it is no data file at
// all. It is damaged from its start (IoResult::NoRecord): kept as it is,
// read-only, and the user told, never taken for empty and written over.
// A file with records keeps the rule for lines outside them: they are skipped.
// For the readers that test each line where a record may begin for the marker
// this is the same as "no whole record read and no damage met". Every file of
// records calls it once its read found no record (recordlessDamage).
bool holdsTextButNoRecord(const QString& text);
// The 1-based line of the first text of a file (a line that is not blank);
// 0 when every line is blank.
int firstTextLine(const QString& text);
// NoRecord for the file, with the line of its first text, when the text holds
// text but no record; Ok otherwise.
IoResult recordlessDamage(const QString& fileName, const QString& text);

}  // namespace velmora
