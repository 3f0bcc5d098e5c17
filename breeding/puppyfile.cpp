/*
 * Reads and writes the puppies' records line by line, and turns their values between the file's
 * text, the text shown and the text typed. PuppyFormat::read takes the kind word and then that
 * kind's lines in a fixed order; write puts them out in the same order, so a change to one needs
 * the same change in the other. The small readers pass each line to a parser and reject what it
 * refuses; once the reader is damaged they return neutral values and judge nothing more. The
 * parsers for the file's own text are strict, while moneyTyped allows for the ways people write
 * amounts.
 */
#include "breeding/puppyfile.h"

#include <QLocale>
#include <QStringList>

#include "breeding/fulldates.h"

namespace velmora {

namespace {

// read() picks the record's kind by these words and write() puts them out, so changing one makes
// the records already written with it unreadable.
const QString kPuppyWord = QStringLiteral("CACHORRO");
const QString kWeighingWord = QStringLiteral("PESO");
const QString kTreatmentWord = QStringLiteral("TRATAMIENTO");
const QString kOwnerWord = QStringLiteral("PROPIETARIO");
const QString kScheduleWord = QStringLiteral("CALENDARIO");

// Each reads a line and checks it against its rule; a line that breaks it is damage there.
QDate readDate(RecordReader& reader, bool mayBeEmpty) {
    const QString line = reader.readValue();
    // A damaged reader has no line worth judging, so that test comes before the others. An empty
    // line gives an invalid date, which the owner's optional dates use for "not given".
    if (reader.damaged() || (mayBeEmpty && line.isEmpty())) return {};
    const QDate date = dateOfFileLine(line);
    if (!date.isValid()) reader.rejectLastLine();
    return date;
}

QTime readTime(RecordReader& reader) {
    const QString line = reader.readValue();
    if (reader.damaged()) return {};
    const QTime time = timeOfText(line);
    if (!time.isValid()) reader.rejectLastLine();
    return time;
}

int readGrams(RecordReader& reader, bool mayBeEmpty) {
    const QString line = reader.readValue();
    if (reader.damaged() || (mayBeEmpty && line.isEmpty())) return 0;
    // The limit of five digits keeps the number within kMostGrams and within an int. Text that is
    // no number comes back negative, so one test refuses both that and a written 0.
    const qint64 grams = asciiNumber(line, 1, 5);
    if (grams < 1) {
        reader.rejectLastLine();
        return 0;
    }
    return int(grams);
}

qint64 readMoney(RecordReader& reader) {
    const QString line = reader.readValue();
    // An empty line means the amount was not given, which is also -1; only a line with text that
    // does not parse is rejected.
    if (reader.damaged() || line.isEmpty()) return -1;
    const qint64 cents = moneyOfText(line);
    if (cents < 0) reader.rejectLastLine();
    return cents;
}

QList<int> readWeeks(RecordReader& reader) {
    const QString line = reader.readValue();
    if (reader.damaged()) return {};
    // An empty line is a valid, empty list here, meaning no such treatment; only a missing value
    // from weeksOfText is damage.
    const std::optional<QList<int>> weeks = weeksOfText(line);
    if (!weeks) reader.rejectLastLine();
    return weeks.value_or(QList<int>());
}

int readWeek(RecordReader& reader) {
    const QString line = reader.readValue();
    if (reader.damaged()) return 0;
    const std::optional<QList<int>> weeks = weeksOfText(line);
    // Exactly one week is wanted: an empty line parses as a list of none and "8 9" as a list of
    // two, and both are rejected.
    if (!weeks || weeks->size() != 1) {
        reader.rejectLastLine();
        return 0;
    }
    return weeks->first();
}

QString collarLine(RecordReader& reader) {
    const QString line = reader.readValue();
    // A puppy may have no collar, but a word outside kCollars is damage. The match is exact, so
    // "Rojo" is rejected where "ROJO" is read.
    if (!reader.damaged() && !line.isEmpty() && !collarOf(line)) reader.rejectLastLine();
    return line;
}

// One name for the three word functions, so that readWord can find the right one from the type of
// its values.
QString wordOf(PuppySex v) { return sexWord(v); }
QString wordOf(PuppyStatus v) { return statusWord(v); }
QString wordOf(TreatmentKind v) { return treatmentWord(v); }

template <typename Value, size_t N>
Value readWord(RecordReader& reader, const Value (&values)[N]) {
    const QString line = reader.readValue();
    if (reader.damaged()) return values[0];
    // Compares with the very words write() puts out, so the two cannot drift apart. A value left
    // out of the array can be written but not read back.
    for (Value v : values)
        if (wordOf(v) == line) return v;
    reader.rejectLastLine();
    // Only fills the return value after a rejection; it is not a reading of the line.
    return values[0];
}

}  // namespace

QString litterOf(const PuppyFileRecord& record) {
    return std::visit(
        [](const auto& r) -> QString {
            // The schedule has no litter member, so the other branch must be discarded while
            // compiling, not skipped at run time.
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, ScheduleRecord>) return {};
            else return r.litter;
        },
        record);
}

QString puppyOf(const PuppyFileRecord& record) {
    return std::visit(
        [](const auto& r) -> QString {
            using R = std::decay_t<decltype(r)>;
            // A puppy's own record keeps its number in `id`, the records about it in `puppy`; this
            // gives both under one name, so callers can match them alike.
            if constexpr (std::is_same_v<R, ScheduleRecord>) return {};
            else if constexpr (std::is_same_v<R, PuppyRecord>) return r.id;
            else return r.puppy;
        },
        record);
}

// The pointer leads into the constant table, so it stays valid and belongs to nobody. An empty
// word matches no entry and gives nullptr.
const Collar* collarOf(const QString& word) {
    for (const Collar& c : kCollars)
        if (word == QLatin1String(c.word)) return &c;
    return nullptr;
}

unsigned puppyRgb(const QString& collar, int place) {
    if (const Collar* c = collarOf(collar)) return c->rgb;
    constexpr int count = int(std::size(kCollars));
    // Wraps any place into the 16 colours, negative ones too: 17 gives entry 1, and -1 gives a
    // remainder of -1, then 15. Adding a colour or changing the order of the table changes what
    // puppies without a collar are drawn in.
    return kCollars[((place % count) + count) % count].rgb;
}

QString sexWord(PuppySex sex) { return sex == PuppySex::Male ? QStringLiteral("MACHO") : QStringLiteral("HEMBRA"); }
QString sexName(PuppySex sex) { return sex == PuppySex::Male ? QStringLiteral("Macho") : QStringLiteral("Hembra"); }

// A new status needs a case here and an entry in kPuppyStatuses: without the case it is written as
// an empty line, without the entry readWord rejects its word.
QString statusWord(PuppyStatus status) {
    switch (status) {
    case PuppyStatus::AtKennel: return QStringLiteral("EN EL CRIADERO");
    case PuppyStatus::Reserved: return QStringLiteral("RESERVADO");
    case PuppyStatus::Sold: return QStringLiteral("VENDIDO");
    case PuppyStatus::Staying: return QStringLiteral("SE QUEDA");
    case PuppyStatus::Died: return QStringLiteral("FALLECIDO");
    }
    return {};
}

QString statusName(PuppyStatus status) {
    switch (status) {
    case PuppyStatus::AtKennel: return QStringLiteral("En el criadero");
    case PuppyStatus::Reserved: return QStringLiteral("Reservado");
    case PuppyStatus::Sold: return QStringLiteral("Vendido");
    case PuppyStatus::Staying: return QStringLiteral("Se queda");
    case PuppyStatus::Died: return QStringLiteral("Fallecido");
    }
    return {};
}

// The file's words carry no accents while the names shown do, so treatmentName cannot stand in for
// this one in the file.
QString treatmentWord(TreatmentKind kind) {
    switch (kind) {
    case TreatmentKind::Worming: return QStringLiteral("DESPARASITACION");
    case TreatmentKind::Vaccination: return QStringLiteral("VACUNA");
    case TreatmentKind::Microchip: return QStringLiteral("MICROCHIP");
    case TreatmentKind::Check: return QStringLiteral("REVISION");
    }
    return {};
}

QString treatmentName(TreatmentKind kind) {
    switch (kind) {
    case TreatmentKind::Worming: return QStringLiteral("Desparasitación");
    case TreatmentKind::Vaccination: return QStringLiteral("Vacuna");
    case TreatmentKind::Microchip: return QStringLiteral("Microchip");
    case TreatmentKind::Check: return QStringLiteral("Revisión veterinaria");
    }
    return {};
}

// Amounts are whole cents: 15000 gives "150", 15050 gives "150.50". Any negative amount gives an
// empty line, which readMoney reads back as -1.
QString moneyText(qint64 cents) {
    if (cents < 0) return {};
    QString text = QString::number(cents / 100);
    // The fraction is padded to two digits, so 15005 is "150.05"; unpadded it would be "150.5",
    // which moneyOfText does not accept.
    if (const qint64 fraction = cents % 100) text += QStringLiteral(".%1").arg(fraction, 2, 10, QChar(u'0'));
    return text;
}

QString shownMoney(qint64 cents) {
    if (cents < 0) return {};
    // The locale is named outright, so the decimal comma does not depend on the computer's
    // settings.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    return spanish.toString(double(cents) / 100.0, 'f', cents % 100 ? 2 : 0) + QStringLiteral(" €");
}

qint64 moneyOfText(const QString& text) {
    const qsizetype point = text.indexOf(u'.');
    // Without a point the whole text is the euros, otherwise the part before it. "150.50" gives
    // 150 and 50, so 15050 cents; a point needs exactly two digits after it.
    const qint64 units = asciiNumber(QStringView(text).left(point < 0 ? text.size() : point), 1, 7);
    if (units < 0) return -1;
    if (point < 0) return units * 100;
    const qint64 fraction = asciiNumber(QStringView(text).mid(point + 1), 2, 2);
    if (fraction < 0) return -1;
    return units * 100 + fraction;
}

// An empty text and an unreadable one both give -1, so a caller that must tell them apart has to
// look at the text itself.
qint64 moneyTyped(const QString& typed) {
    QString text = typed.trimmed();
    if (text.endsWith(u'€')) text.chop(1);
    text = text.trimmed();
    if (text.isEmpty()) return -1;
    // The last "," or "." followed by one or two digits is the decimal mark;
    // any other is a thousands separator.
    qsizetype mark = -1;
    // Looks at the last three characters only, which leaves at most two digits behind a mark. In
    // "1.500,00" it finds the comma; in "1.500" the point lies too far left, so the amount is 1500
    // euros.
    for (qsizetype i = text.size() - 1; i >= 0 && i >= text.size() - 3; --i)
        if (text[i] == u',' || text[i] == u'.') {
            mark = i;
            break;
        }
    QString whole = mark < 0 ? text : text.left(mark);
    QString decimals = mark < 0 ? QString() : text.mid(mark + 1);
    // A mark with nothing after it, as in "150,", is refused rather than read as whole euros.
    if (mark >= 0 && decimals.isEmpty()) return -1;
    whole.remove(u'.');
    whole.remove(u' ');
    // One decimal means tenths: the 5 of "150,5" becomes 50 cents.
    if (decimals.size() == 1) decimals += u'0';
    const qint64 units = asciiNumber(whole, 1, 7);
    const qint64 fraction = decimals.isEmpty() ? 0 : asciiNumber(decimals, 2, 2);
    if (units < 0 || fraction < 0) return -1;
    return units * 100 + fraction;
}

// Writes the list as it stands, without checking it; weeks out of order or outside 1 to 52 would
// be damage when read back.
QString weeksText(const QList<int>& weeks) {
    QStringList parts;
    for (int w : weeks) parts << QString::number(w);
    return parts.join(u' ');
}

std::optional<QList<int>> weeksOfText(const QString& text) {
    QList<int> weeks;
    // Splitting an empty text would give one empty part, which is no number, so the empty list has
    // to be answered first.
    if (text.isEmpty()) return weeks;
    for (const QString& part : text.split(u' ')) {
        const qint64 week = asciiNumber(part, 1, 2);
        // Each week must be above the one before, so "2 4 4" and "4 2" both fail. A doubled blank
        // leaves an empty part and fails too.
        if (week < 1 || week > kMostWeeks || (!weeks.isEmpty() && week <= weeks.last())) return std::nullopt;
        weeks << int(week);
    }
    return weeks;
}

QString timeText(const QTime& time) {
    if (!time.isValid()) return {};
    // Both parts are padded to two digits, and seconds are dropped: five past eight is "08:05".
    return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QChar(u'0')).arg(time.minute(), 2, 10, QChar(u'0'));
}

QTime timeOfText(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) return {};
    const qint64 hours = asciiNumber(QStringView(text).left(colon), 1, 2);
    // The hour may have one digit, the minutes must have two: "8:30" is read, "8:5" is not. The
    // range test then refuses "24:00".
    const qint64 minutes = asciiNumber(QStringView(text).mid(colon + 1), 2, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return {};
    return QTime(int(hours), int(minutes));
}

// Begins at the kind word, so the marker line must already have been passed. Something has to be
// returned even on damage, and an empty PuppyRecord serves for that; it is not a record of the
// file.
PuppyFileRecord PuppyFormat::read(RecordReader& reader) {
    const QString kind = reader.readValue();
    if (reader.damaged()) return PuppyRecord{};
    if (kind == kPuppyWord) {
        PuppyRecord r;
        r.litter = reader.readValue();
        r.id = reader.readValue();
        r.name = reader.readValue();
        r.collar = collarLine(reader);
        r.sex = readWord(reader, kPuppySexes);
        r.colour = reader.readValue();
        r.microchip = reader.readValue();
        // The birth weight may be empty and is then 0, unlike the grams of a weighing, which must
        // be there.
        r.birthGrams = readGrams(reader, true);
        r.status = readWord(reader, kPuppyStatuses);
        r.notes = reader.readBlock();
        return r;
    }
    if (kind == kWeighingWord) {
        WeighingRecord r;
        r.litter = reader.readValue();
        r.puppy = reader.readValue();
        r.date = readDate(reader, false);
        r.time = readTime(reader);
        r.grams = readGrams(reader, false);
        return r;
    }
    if (kind == kTreatmentWord) {
        TreatmentRecord r;
        r.litter = reader.readValue();
        r.puppy = reader.readValue();
        r.kind = readWord(reader, kTreatmentKinds);
        r.date = readDate(reader, false);
        r.product = reader.readValue();
        r.batch = reader.readValue();
        r.veterinarian = reader.readValue();
        r.notes = reader.readBlock();
        return r;
    }
    if (kind == kOwnerWord) {
        OwnerRecord r;
        r.litter = reader.readValue();
        r.puppy = reader.readValue();
        r.name = reader.readValue();
        r.phone = reader.readValue();
        r.email = reader.readValue();
        r.address = reader.readBlock();
        // Both owner dates may be empty: a puppy can be reserved with no delivery date yet.
        r.reserved = readDate(reader, true);
        r.deposit = readMoney(reader);
        r.price = readMoney(reader);
        r.delivered = readDate(reader, true);
        r.notes = reader.readBlock();
        return r;
    }
    if (kind == kScheduleWord) {
        ScheduleRecord r;
        r.wormingWeeks = readWeeks(reader);
        r.vaccinationWeeks = readWeeks(reader);
        r.homeWeek = readWeek(reader);
        return r;
    }
    // The lines after an unknown word cannot be assigned to fields, so the word itself is marked
    // as the damage and none of them is read.
    reader.rejectLastLine();
    return PuppyRecord{};
}

void PuppyFormat::write(RecordWriter& writer, const PuppyFileRecord& record) {
    // write() puts out the marker itself, although read() does not take it in.
    writer.writeMarker();
    std::visit(
        [&writer](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, PuppyRecord>) {
                writer.writeValue(kPuppyWord);
                writer.writeValue(r.litter);
                writer.writeValue(r.id);
                writer.writeValue(r.name);
                writer.writeValue(r.collar);
                writer.writeValue(sexWord(r.sex));
                writer.writeValue(r.colour);
                writer.writeValue(r.microchip);
                // An unknown birth weight has to be an empty line, because readGrams rejects a
                // written "0".
                writer.writeValue(r.birthGrams > 0 ? QString::number(r.birthGrams) : QString());
                writer.writeValue(statusWord(r.status));
                writer.writeBlock(r.notes);
            } else if constexpr (std::is_same_v<R, WeighingRecord>) {
                writer.writeValue(kWeighingWord);
                writer.writeValue(r.litter);
                writer.writeValue(r.puppy);
                writer.writeValue(fullDateText(r.date));
                writer.writeValue(timeText(r.time));
                // Written without a check, so a weighing must hold at least 1 gram by now;
                // setWeighings sees to that for those it adds or changes.
                writer.writeValue(QString::number(r.grams));
            } else if constexpr (std::is_same_v<R, TreatmentRecord>) {
                writer.writeValue(kTreatmentWord);
                writer.writeValue(r.litter);
                writer.writeValue(r.puppy);
                writer.writeValue(treatmentWord(r.kind));
                writer.writeValue(fullDateText(r.date));
                writer.writeValue(r.product);
                writer.writeValue(r.batch);
                writer.writeValue(r.veterinarian);
                writer.writeBlock(r.notes);
            } else if constexpr (std::is_same_v<R, OwnerRecord>) {
                writer.writeValue(kOwnerWord);
                writer.writeValue(r.litter);
                writer.writeValue(r.puppy);
                writer.writeValue(r.name);
                writer.writeValue(r.phone);
                writer.writeValue(r.email);
                writer.writeBlock(r.address);
                writer.writeValue(fullDateText(r.reserved));
                // An amount not given is -1 and becomes an empty line, which keeps the number of
                // lines fixed.
                writer.writeValue(moneyText(r.deposit));
                writer.writeValue(moneyText(r.price));
                writer.writeValue(fullDateText(r.delivered));
                writer.writeBlock(r.notes);
            } else {
                // This last branch takes whatever type is left, today just the schedule; a new
                // kind of record needs its own branch before it. The home week must be from 1 to
                // 52, or readWeek rejects it.
                writer.writeValue(kScheduleWord);
                writer.writeValue(weeksText(r.wormingWeeks));
                writer.writeValue(weeksText(r.vaccinationWeeks));
                writer.writeValue(QString::number(r.homeWeek));
            }
        },
        record);
}

}  // namespace velmora
