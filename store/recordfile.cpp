#include "store/recordfile.h"

#include <QStringList>

#include "store/datafile.h"

namespace velmora {

void RecordWriter::writeMarker() { writeValue(kMarker.toString()); }

void RecordWriter::writeValue(const QString& text) {
    buffer_ += text;
    buffer_ += kCrLf;
}

void RecordWriter::writeBoolean(bool flag) { writeValue(flag ? QStringLiteral("True") : QStringLiteral("False")); }

void RecordWriter::writeBlock(const QString& text) {
    buffer_ += u' ';
    buffer_ += QString::number(text.size());
    buffer_ += u' ';
    buffer_ += kCrLf;
    buffer_ += text;
    buffer_ += kCrLf;
}

RecordReader::RecordReader(QString text) : text_(std::move(text)) {}

void RecordReader::markDamaged() {
    if (!damaged_) {
        damaged_ = true;
        damageLine_ = line_ + 1;
    }
    pos_ = text_.size();
}

void RecordReader::rejectLastLine() {
    if (damaged_) return;
    --line_;
    markDamaged();
}

QString RecordReader::readValue() {
    if (damaged_) return {};
    if (atEnd()) {  // a line that should be there is missing: the record was cut short
        markDamaged();
        return {};
    }
    const qsizetype end = QStringView(text_).indexOf(kCrLf, pos_);
    QString line;
    if (end < 0) {
        line = text_.mid(pos_);
        pos_ = text_.size();
    } else {
        line = text_.mid(pos_, end - pos_);
        pos_ = end + 2;
    }
    ++line_;
    return line;
}

bool RecordReader::readBoolean() {
    const QString word = readValue();
    if (damaged_) return false;
    if (word == u"True") return true;
    if (word == u"False") return false;
    --line_;
    markDamaged();
    return false;
}

bool RecordReader::readCount(qsizetype* count) {
    const QString line = readValue();
    if (damaged_) return false;
    QStringView digits = QStringView(line);
    while (!digits.isEmpty() && digits.front() == u' ') digits = digits.mid(1);
    while (!digits.isEmpty() && digits.back() == u' ') digits.chop(1);
    // Digits only, leading zeros allowed; a count past what is left of the
    // file is damage, however many digits it has (and the sum never grows
    // past that, so it cannot overflow).
    const qsizetype left = text_.size() - pos_;
    qsizetype n = 0;
    bool number = !digits.isEmpty();
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') {
            number = false;
            break;
        }
        if (n <= left) n = n * 10 + (c.unicode() - u'0');
    }
    if (!number || n > left) {  // not a number, or the block would run past the end of the file
        --line_;
        markDamaged();
        return false;
    }
    *count = n;
    return true;
}

bool RecordReader::readBlockParts(QString* count, QString* text) {
    qsizetype n = 0;
    if (!readCount(&n)) return false;
    *text = text_.mid(pos_, n);
    pos_ += n;
    // The text's own line breaks are lines of the file; a lone LF is not one.
    line_ += int(text->count(kCrLf));
    if (count) *count = QString::number(n);
    // The rest of the line after the text: empty in a file written by writeBlock.
    // A file that ends right after the text has only lost that CR LF; the
    // text's last line is a line of the file all the same.
    if (!atEnd()) readValue();
    else ++line_;
    return !damaged_;
}

QString RecordReader::readBlock() {
    QString text;
    if (!readBlockParts(nullptr, &text)) return {};
    return text;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    RecordReader reader(text);
    while (!reader.atEnd()) lines.append(reader.readValue());
    return lines;
}

namespace {

bool isBlankLine(QStringView line) {
    for (const QChar c : line)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
    return true;
}

// Calls `visit` with each line of the text (as readValue reads them) and its
// 1-based number, until it returns true; false when none did.
template <typename Visit>
bool anyLine(const QString& text, Visit visit) {
    qsizetype start = 0;
    for (int number = 1; start < text.size(); ++number) {
        qsizetype end = text.indexOf(kCrLf, start);
        if (end < 0) end = text.size();
        if (visit(QStringView(text).mid(start, end - start), number)) return true;
        start = end + 2;
    }
    return false;
}

}  // namespace

bool holdsTextButNoRecord(const QString& text) {
    bool holdsText = false;
    const bool marker = anyLine(text, [&](QStringView line, int) {
        holdsText = holdsText || !isBlankLine(line);
        return line == kMarker;
    });
    return !marker && holdsText;
}

int firstTextLine(const QString& text) {
    int found = 0;
    anyLine(text, [&](QStringView line, int number) {
        if (isBlankLine(line)) return false;
        found = number;
        return true;
    });
    return found;
}

IoResult recordlessDamage(const QString& fileName, const QString& text) {
    if (!holdsTextButNoRecord(text)) return IoResult::success();
    IoResult damage = IoResult::failure(IoResult::NoRecord, fileName);
    damage.line = firstTextLine(text);
    return damage;
}

}  // namespace velmora
