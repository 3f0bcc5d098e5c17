/*
 * Turns breeding records into the lines of the seasons file and back, and supplies the words and
 * names that go with their enum values. Reading takes the kind word first and then that kind's
 * fields in a fixed order, which writing repeats exactly, so the two must change together. Trouble
 * in a line is reported through the reader's damage state, not through the returned value: the
 * helpers then give back a harmless filler. Levels are kept as whole hundredths, so no
 * floating-point rounding enters between file and record.
 */
#include "breeding/seasonfile.h"

#include <QStringList>

#include "breeding/fulldates.h"

namespace velmora {

namespace {

// kindWord writes these and BreedingFormat::read compares against them, so changing one makes
// files already written unreadable at that record.
const QString kSeasonWord = QStringLiteral("CELO");
const QString kTestWord = QStringLiteral("PROGESTERONA");
const QString kMatingWord = QStringLiteral("CUBRICION");
const QString kCheckWord = QStringLiteral("DIAGNOSTICO");

// A line that could not be read is not judged again; one that was read but holds no real day is
// rejected here. In both cases the date returned is invalid.
QDate readDate(RecordReader& reader) {
    const QString line = reader.readValue();
    if (reader.damaged()) return {};
    const QDate date = dateOfFileLine(line);
    if (!date.isValid()) reader.rejectLastLine();
    return date;
}

}  // namespace

// These words are file format: readWord accepts exactly what is returned here. The switch has no
// default, so a compiler can warn when a new enumerator lacks its word.
QString methodWord(MatingMethod method) {
    switch (method) {
    case MatingMethod::Natural: return QStringLiteral("NATURAL");
    case MatingMethod::FreshAi: return QStringLiteral("IA FRESCO");
    case MatingMethod::ChilledAi: return QStringLiteral("IA REFRIGERADO");
    case MatingMethod::FrozenAi: return QStringLiteral("IA CONGELADO");
    }
    return {};
}

QString methodWord(CheckMethod method) {
    switch (method) {
    case CheckMethod::Ultrasound: return QStringLiteral("ECOGRAFIA");
    case CheckMethod::Radiograph: return QStringLiteral("RADIOGRAFIA");
    case CheckMethod::Palpation: return QStringLiteral("PALPACION");
    case CheckMethod::Relaxin: return QStringLiteral("RELAXINA");
    case CheckMethod::Other: return QStringLiteral("OTRO");
    }
    return {};
}

QString resultWord(CheckResult result) {
    switch (result) {
    case CheckResult::Positive: return QStringLiteral("POSITIVO");
    case CheckResult::Negative: return QStringLiteral("NEGATIVO");
    case CheckResult::Doubtful: return QStringLiteral("DUDOSO");
    }
    return {};
}

// Text for people only. BreedingFormat neither writes nor reads it, so it can be reworded without
// touching stored files.
QString methodName(MatingMethod method) {
    switch (method) {
    case MatingMethod::Natural: return QStringLiteral("Natural");
    case MatingMethod::FreshAi: return QStringLiteral("IA con semen fresco");
    case MatingMethod::ChilledAi: return QStringLiteral("IA con semen refrigerado");
    case MatingMethod::FrozenAi: return QStringLiteral("IA con semen congelado");
    }
    return {};
}

QString methodName(CheckMethod method) {
    switch (method) {
    case CheckMethod::Ultrasound: return QStringLiteral("Ecografía");
    case CheckMethod::Radiograph: return QStringLiteral("Radiografía");
    case CheckMethod::Palpation: return QStringLiteral("Palpación");
    case CheckMethod::Relaxin: return QStringLiteral("Análisis de relaxina");
    case CheckMethod::Other: return QStringLiteral("Otro");
    }
    return {};
}

QString resultName(CheckResult result) {
    switch (result) {
    case CheckResult::Positive: return QStringLiteral("Positivo: preñada");
    case CheckResult::Negative: return QStringLiteral("Negativo: vacía");
    case CheckResult::Doubtful: return QStringLiteral("Dudoso");
    }
    return {};
}

// Every kind other than SeasonRecord must have a field called season, or the generic lambda does
// not compile.
QString seasonIdOf(const BreedingRecord& record) {
    return std::visit(
        [](const auto& r) -> QString {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, SeasonRecord>) return r.id;
            else return r.season;
        },
        record);
}

QString kindWord(const BreedingRecord& record) {
    // The numbers are positions in the BreedingRecord variant. Reordering its alternatives would
    // write the wrong word over a record's fields, and a kind added at the end would fall into the
    // default.
    switch (record.index()) {
    case 0: return kSeasonWord;
    case 1: return kTestWord;
    case 2: return kMatingWord;
    default: return kCheckWord;
    }
}

// 520 gives "5", then "5.20", then "5.2"; 1200 stops early as "12"; 5 gives "0.05", where the
// padding to two digits keeps it from reading as five tenths.
QString levelText(int hundredths) {
    QString text = QString::number(hundredths / 100);
    const int fraction = hundredths % 100;
    if (fraction == 0) return text;
    text += u'.';
    text += QStringLiteral("%1").arg(fraction, 2, 10, QChar(u'0'));
    // One chop is enough: a fraction of two zeros has already returned above.
    if (text.endsWith(u'0')) text.chop(1);
    return text;
}

QString shownLevel(int hundredths) { return levelText(hundredths).replace(u'.', u','); }

// The inverse of levelText. Only a point separates the decimals, so the comma form of shownLevel
// is not meant to be read here.
int levelOfText(const QString& text) {
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(text) : QStringView(text).left(point);
    const int units = int(asciiNumber(whole, 1, 3));
    if (units < 0) return -1;
    if (point < 0) return units * 100;
    const QStringView decimals = QStringView(text).mid(point + 1);
    const int fraction = int(asciiNumber(decimals, 1, 2));
    if (fraction < 0) return -1;
    // A single decimal counts tenths: "5.2" is 5 * 100 + 2 * 10 = 520, while "0.05" is 0 + 5 = 5.
    return units * 100 + (decimals.size() == 1 ? fraction * 10 : fraction);
}

namespace {

// One name for three enums, so that readWord can be a single template over methods and results.
QString wordOf(MatingMethod v) { return methodWord(v); }
QString wordOf(CheckMethod v) { return methodWord(v); }
QString wordOf(CheckResult v) { return resultWord(v); }

// One of the words of `values`, or damage.
template <typename Value, size_t N>
Value readWord(RecordReader& reader, const Value (&values)[N]) {
    // The first value is returned as a filler after damage, so it must not be taken for something
    // the file said.
    const QString line = reader.readValue();
    if (reader.damaged()) return values[0];
    // The whole line must match, upper case and accents included: "ECOGRAFIA" is read, "Ecografía"
    // is damage.
    for (Value v : values)
        if (wordOf(v) == line) return v;
    reader.rejectLastLine();
    return values[0];
}

int readLevel(RecordReader& reader) {
    const QString line = reader.readValue();
    if (reader.damaged()) return 0;
    const int level = levelOfText(line);
    if (level < 0) reader.rejectLastLine();
    // Keeps the -1 that marks a bad level out of the record; the damage has been noted by then.
    return std::max(level, 0);
}

}  // namespace

// Fields are read without a check between them. That works because readDate, readLevel and
// readWord return early once the reader is damaged, so the caller has to look at the reader before
// using the record.
BreedingRecord BreedingFormat::read(RecordReader& reader) {
    const QString kind = reader.readValue();
    if (reader.damaged()) return SeasonRecord{};
    if (kind == kSeasonWord) {
        SeasonRecord r;
        r.id = reader.readValue();
        r.female = reader.readValue();
        r.start = readDate(reader);
        r.closing = reader.readValue();
        r.notes = reader.readBlock();
        return r;
    }
    if (kind == kTestWord) {
        ProgesteroneRecord r;
        r.season = reader.readValue();
        r.date = readDate(reader);
        r.hundredths = readLevel(reader);
        return r;
    }
    if (kind == kMatingWord) {
        MatingRecord r;
        r.season = reader.readValue();
        r.date = readDate(reader);
        r.sire = reader.readValue();
        r.method = readWord(reader, kMatingMethods);
        r.notes = reader.readBlock();
        return r;
    }
    if (kind == kCheckWord) {
        PregnancyCheckRecord r;
        r.season = reader.readValue();
        r.date = readDate(reader);
        r.method = readWord(reader, kCheckMethods);
        r.result = readWord(reader, kCheckResults);
        r.notes = reader.readBlock();
        return r;
    }
    // Nothing has been read since the kind line, so that is the line rejected.
    reader.rejectLastLine();
    return SeasonRecord{};
}

// The order of the calls is the file format and mirrors read. The last branch takes whatever is
// not named above it, so a new record kind needs its own branch here as well as its word in
// kindWord and its case in read.
void BreedingFormat::write(RecordWriter& writer, const BreedingRecord& record) {
    writer.writeMarker();
    writer.writeValue(kindWord(record));
    std::visit(
        [&writer](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, SeasonRecord>) {
                writer.writeValue(r.id);
                writer.writeValue(r.female);
                // Dates are written with the same function that fills the messages on screen, so
                // its form must remain one that dateOfFileLine can read.
                writer.writeValue(fullDateText(r.start));
                writer.writeValue(r.closing);
                writer.writeBlock(r.notes);
            } else if constexpr (std::is_same_v<R, ProgesteroneRecord>) {
                writer.writeValue(r.season);
                writer.writeValue(fullDateText(r.date));
                writer.writeValue(levelText(r.hundredths));
            } else if constexpr (std::is_same_v<R, MatingRecord>) {
                writer.writeValue(r.season);
                writer.writeValue(fullDateText(r.date));
                writer.writeValue(r.sire);
                writer.writeValue(methodWord(r.method));
                writer.writeBlock(r.notes);
            } else {
                writer.writeValue(r.season);
                writer.writeValue(fullDateText(r.date));
                writer.writeValue(methodWord(r.method));
                writer.writeValue(resultWord(r.result));
                writer.writeBlock(r.notes);
            }
        },
        record);
}

}  // namespace velmora
