#include "tests/support/referencereaders.h"

#include <functional>
#include <optional>

namespace velmora::testing {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kMark = QStringLiteral("~~");

// The text of a file read line by line, as the rules say: a line is what
// comes before the next CR LF; the last line may lack it. Lines are numbered
// from 1; a block's text adds the line breaks (CR LF) it holds.
class Cursor {
public:
    explicit Cursor(const QString& text) : text_(text) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    int line() const { return line_; }
    qsizetype left() const { return text_.size() - pos_; }

    std::optional<QString> value() {
        if (atEnd()) return std::nullopt;
        const qsizetype end = text_.indexOf(kCrLf, pos_);
        QString value = text_.mid(pos_, end < 0 ? -1 : end - pos_);
        pos_ = end < 0 ? text_.size() : end + 2;
        ++line_;
        return value;
    }
    QString take(qsizetype n) {
        QString taken = text_.mid(pos_, n);
        pos_ += n;
        line_ += int(taken.count(kCrLf));
        return taken;
    }
    QStringView rest() const { return QStringView(text_).mid(pos_); }
    // Drops the rest of the line, whatever it holds. The line counts even
    // when the file ends before it does: a block's text takes its own lines.
    void endLine() {
        if (!value()) ++line_;
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

struct Damage {
    int line = 0;
};

// A count line: digits with blanks around them, at most what is left of the file.
std::optional<qsizetype> count(Cursor& in, Damage* damage) {
    const int at = in.line();
    const std::optional<QString> text = in.value();
    if (!text) {
        damage->line = at;
        return std::nullopt;
    }
    QString digits = *text;
    while (digits.startsWith(u' ')) digits.remove(0, 1);
    while (digits.endsWith(u' ')) digits.chop(1);
    qsizetype n = 0;
    bool number = !digits.isEmpty();
    for (QChar c : digits) {
        if (!number || c < u'0' || c > u'9' || n > in.left()) {
            number = false;
            break;
        }
        n = n * 10 + (c.unicode() - u'0');
    }
    if (!number || n > in.left()) {
        damage->line = at;
        return std::nullopt;
    }
    return n;
}

// A block as the dogs file reads it: the count, the text, and the rest of the
// line dropped, whatever it holds.
std::optional<QString> looseBlock(Cursor& in, Damage* damage) {
    const std::optional<qsizetype> n = count(in, damage);
    if (!n) return std::nullopt;
    QString text = in.take(*n);
    in.endLine();
    return text;
}

// A block whose text must end its line: CR LF right after it, or the end of
// the file (a lone CR there being a line break cut short). Damage is on the
// count line.
std::optional<QString> strictBlock(Cursor& in, Damage* damage, QString* bareCount) {
    const int at = in.line();
    const std::optional<qsizetype> n = count(in, damage);
    if (!n) return std::nullopt;
    QString text = in.take(*n);
    const QStringView rest = in.rest();
    if (rest.startsWith(kCrLf) || rest.isEmpty() || rest == u"\r") {
        in.endLine();  // the empty rest of the text's last line, its line break perhaps cut
    } else {
        damage->line = at;
        return std::nullopt;
    }
    *bareCount = QString::number(*n);
    return text;
}

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Day/month/year with "/" between becomes dd/mm/yy: day and month of one or
// two digits, the year of one, two or four; years of two digits or fewer are
// 1930 to 2029. Anything else, or a day the calendar lacks, stays as it is.
QString normalizedDate(const QString& text) {
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3) return text;
    const auto number = [](const QString& digits, QList<int> sizes) {
        if (!sizes.contains(int(digits.size()))) return -1;
        int n = 0;
        for (QChar c : digits) {
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    };
    const int day = number(parts[0], {1, 2});
    const int month = number(parts[1], {1, 2});
    int year = number(parts[2], {1, 2, 4});
    if (day < 0 || month < 0 || year < 0) return text;
    if (parts[2].size() <= 2) year += year < 30 ? 2000 : 1900;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year == 0 || month < 1 || month > 12 || day < 1) return text;
    if (day > days[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0)) return text;
    return QStringLiteral("%1/%2/%3")
        .arg(day, 2, 10, QChar(u'0'))
        .arg(month, 2, 10, QChar(u'0'))
        .arg(year % 100, 2, 10, QChar(u'0'));
}

ReadOutcome damaged(QStringList records, int line) { return {false, QStringLiteral("damaged"), records, line}; }

// A file of records that gave none while it holds something besides blanks,
// tabs and line breaks is damaged from its start, at the line of its first
// such text. Anything read stays as read.
ReadOutcome unlessRecordless(ReadOutcome outcome, int wholeRecords, const QString& text) {
    if (!outcome.ok || wholeRecords > 0) return outcome;
    const QStringList lines = text.split(kCrLf);
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const QChar c : lines[i])
            if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return damaged(outcome.records, int(i) + 1);
    return outcome;
}

// The lines of one record, one after another: once a line is missing or
// damaged, nothing more is read and `damage` holds where.
struct RecordLines {
    Cursor& in;
    Damage& damage;
    bool whole = true;
    void value(QString* field) {
        if (!whole) return;
        const int at = in.line();
        const std::optional<QString> v = in.value();
        if (!v) {
            damage.line = at;
            whole = false;
            return;
        }
        *field = *v;
    }
    void block(QString* field) {
        if (!whole) return;
        const std::optional<QString> b = looseBlock(in, &damage);
        if (!b) whole = false;
        else *field = *b;
    }
};

ReadOutcome readDogs(const QString& text) {
    Cursor in(text);
    QStringList records;
    Damage damage;
    while (!in.atEnd()) {
        if (*in.value() != kMark) continue;
        DogRecord dog;
        RecordLines lines{in, damage};
        lines.value(&dog.name);
        const int booleanLine = in.line();
        QString male;
        lines.value(&male);
        if (lines.whole && male != u"True" && male != u"False") {
            damage.line = booleanLine;
            lines.whole = false;
        }
        dog.isMale = male == u"True";
        lines.value(&dog.tattoo);
        lines.value(&dog.birthDate);
        dog.birthDate = normalizedDate(dog.birthDate);
        lines.value(&dog.breeder);
        lines.value(&dog.owner);
        lines.value(&dog.address);
        lines.block(&dog.consanguinity);
        lines.block(&dog.siblings);
        lines.block(&dog.exams);
        lines.block(&dog.services);
        lines.value(&dog.photoPath);
        if (!lines.whole) return damaged(records, damage.line);
        if (records.size() == MAX_DOGS) return {false, QStringLiteral("too many"), records, 0};
        records << dogRecordText(dog);
    }
    return unlessRecordless({true, {}, records, 0}, int(records.size()), text);
}

// "Criadero.dat": after a marker, two values, a block, five values.
ReadOutcome readKennel(const QString& text) {
    Cursor in(text);
    QStringList records;
    Damage damage;
    while (!in.atEnd()) {
        if (*in.value() != kMark) continue;
        RecordLines lines{in, damage};
        QString name, breeder, address, town, phone, email, website, logo;
        lines.value(&name);
        lines.value(&breeder);
        lines.block(&address);
        for (QString* field : {&town, &phone, &email, &website, &logo}) lines.value(field);
        if (!lines.whole) return damaged(records, damage.line);
        QString record = kMark + kCrLf;
        for (const QString& v : {name, breeder}) record += v + kCrLf;
        record += QStringLiteral(" %1 ").arg(address.size()) + kCrLf + address + kCrLf;
        for (const QString& v : {town, phone, email, website, logo}) record += v + kCrLf;
        records << record;
    }
    return unlessRecordless({true, {}, records, 0}, int(records.size()), text);
}

// "Celos.dat": after a marker, a word saying the kind, then its lines. A date
// is day/month/year: day and month of one or two digits, the year of four,
// from 1900 to 2199, a day the calendar has; a level is one to three digits,
// then perhaps a point and one or two more; the methods and results are
// words of their lists. A line that breaks these is damage on that line.
// Dates are written back dd/mm/yyyy, levels without trailing zeros. A file
// of text in which no record stands whole is damage at its first line that
// is not blank.
ReadOutcome readSeasons(const QString& text) {
    Cursor in(text);
    QStringList records;
    Damage damage;
    const auto digits = [](const QString& part, int least, int most) {
        if (part.size() < least || part.size() > most) return -1;
        int n = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    };
    const auto dateText = [&](const QString& value) -> std::optional<QString> {
        const QStringList parts = value.split(u'/');
        if (parts.size() != 3) return std::nullopt;
        const int d = digits(parts[0], 1, 2), m = digits(parts[1], 1, 2), y = digits(parts[2], 4, 4);
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (d < 1 || m < 1 || m > 12 || y < 1900 || y > 2199) return std::nullopt;
        if (d > days[m - 1] + (m == 2 && isLeapYear(y) ? 1 : 0)) return std::nullopt;
        return QString::asprintf("%02d/%02d/%04d", d, m, y);
    };
    const auto levelText = [&](const QString& value) -> std::optional<QString> {
        const qsizetype point = value.indexOf(u'.');
        const int units = digits(value.left(point < 0 ? value.size() : point), 1, 3);
        if (units < 0) return std::nullopt;
        if (point < 0) return QString::number(units);
        const QString decimals = value.mid(point + 1);
        int fraction = digits(decimals, 1, 2);
        if (fraction < 0) return std::nullopt;
        if (decimals.size() == 1) fraction *= 10;
        QString t = QString::number(units);
        if (fraction) {
            t += QString::asprintf(".%02d", fraction);
            if (t.endsWith(u'0')) t.chop(1);
        }
        return t;
    };
    const QStringList matingWords{"NATURAL", "IA FRESCO", "IA REFRIGERADO", "IA CONGELADO"};
    const QStringList checkWords{"ECOGRAFIA", "RADIOGRAFIA", "PALPACION", "RELAXINA", "OTRO"};
    const QStringList resultWords{"POSITIVO", "NEGATIVO", "DUDOSO"};
    while (!in.atEnd()) {
        if (*in.value() != kMark) continue;
        RecordLines lines{in, damage};
        QString record = kMark + kCrLf;
        // One line checked (or rewritten) by `form`: nothing means damage there.
        const auto checked = [&](const std::function<std::optional<QString>(const QString&)>& form) {
            if (!lines.whole) return;
            const int at = in.line();
            QString value;
            lines.value(&value);
            if (!lines.whole) return;
            const std::optional<QString> kept = form ? form(value) : std::optional<QString>(value);
            if (!kept) {
                damage.line = at;
                lines.whole = false;
                return;
            }
            record += *kept + kCrLf;
        };
        const auto word = [](const QStringList& words) {
            return [words](const QString& v) { return words.contains(v) ? std::optional<QString>(v) : std::nullopt; };
        };
        const auto notes = [&] {
            QString text;
            lines.block(&text);
            if (lines.whole) record += QStringLiteral(" %1 ").arg(text.size()) + kCrLf + text + kCrLf;
        };
        QString kind;
        const int kindLine = in.line();
        lines.value(&kind);
        if (lines.whole) {
            if (kind == u"CELO") {
                record += kind + kCrLf;
                checked({});
                checked({});
                checked(dateText);
                checked({});
                notes();
            } else if (kind == u"PROGESTERONA") {
                record += kind + kCrLf;
                checked({});
                checked(dateText);
                checked(levelText);
            } else if (kind == u"CUBRICION") {
                record += kind + kCrLf;
                checked({});
                checked(dateText);
                checked({});
                checked(word(matingWords));
                notes();
            } else if (kind == u"DIAGNOSTICO") {
                record += kind + kCrLf;
                checked({});
                checked(dateText);
                checked(word(checkWords));
                checked(word(resultWords));
                notes();
            } else {
                damage.line = kindLine;
                lines.whole = false;
            }
        }
        if (!lines.whole) return damaged(records, damage.line);
        records << record;
    }
    return unlessRecordless({true, {}, records, 0}, int(records.size()), text);
}

// "Reglamento.dat": after a marker, two values, a Boolean ("True" or "False",
// any other word is damage on its line), two values and a block. A file in
// which no record stands whole but that holds more than blanks, tabs and line
// breaks is damaged at its first line of such text.
ReadOutcome readRules(const QString& text) {
    Cursor in(text);
    QStringList records;
    Damage damage;
    while (!in.atEnd()) {
        if (*in.value() != kMark) continue;
        RecordLines lines{in, damage};
        QString set, word, on, value, unit, note;
        lines.value(&set);
        lines.value(&word);
        const int booleanLine = in.line();
        lines.value(&on);
        if (lines.whole && on != u"True" && on != u"False") {
            damage.line = booleanLine;
            lines.whole = false;
        }
        lines.value(&value);
        lines.value(&unit);
        lines.block(&note);
        if (!lines.whole) return damaged(records, damage.line);
        QString record = kMark + kCrLf;
        for (const QString& v : {set, word, on, value, unit}) record += v + kCrLf;
        record += QStringLiteral(" %1 ").arg(note.size()) + kCrLf + note + kCrLf;
        records << record;
    }
    return unlessRecordless({true, {}, records, 0}, int(records.size()), text);
}

// "Cachorros.dat": after a marker, a word saying the kind, then its lines.
// Dates as in "Celos.dat" (an owner's may be empty); a time is hours of one
// or two digits up to 23, ":", minutes of two up to 59; grams are one to five
// digits, not zero (a birth weight may be empty); an amount is one to seven
// digits, then perhaps a point and exactly two; weeks are numbers of one or
// two digits from 1 to 52, one blank between, each greater than the one
// before (the home week exactly one of them); a collar is empty or one of
// its words. A line that breaks these is damage on that line. Written back:
// dates dd/mm/yyyy, times hh:mm, numbers without leading zeros, amounts
// without ".00". A file in which no record stands whole but that holds more
// than blanks, tabs and line breaks is damaged at its first line of such text.
ReadOutcome readPuppies(const QString& text) {
    Cursor in(text);
    QStringList records;
    Damage damage;
    const auto digits = [](const QString& part, int least, int most) -> qint64 {
        if (part.size() < least || part.size() > most) return -1;
        qint64 n = 0;
        for (QChar c : part) {
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    };
    using Form = std::function<std::optional<QString>(const QString&)>;
    const Form dateText = [&](const QString& value) -> std::optional<QString> {
        const QStringList parts = value.split(u'/');
        if (parts.size() != 3) return std::nullopt;
        const qint64 d = digits(parts[0], 1, 2), m = digits(parts[1], 1, 2), y = digits(parts[2], 4, 4);
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (d < 1 || m < 1 || m > 12 || y < 1900 || y > 2199) return std::nullopt;
        if (d > days[m - 1] + (m == 2 && isLeapYear(int(y)) ? 1 : 0)) return std::nullopt;
        return QString::asprintf("%02d/%02d/%04d", int(d), int(m), int(y));
    };
    const auto orEmpty = [](const Form& form) -> Form {
        return [form](const QString& v) { return v.isEmpty() ? std::optional<QString>(v) : form(v); };
    };
    const Form timeText = [&](const QString& value) -> std::optional<QString> {
        const qsizetype colon = value.indexOf(u':');
        if (colon < 0) return std::nullopt;
        const qint64 h = digits(value.left(colon), 1, 2), m = digits(value.mid(colon + 1), 2, 2);
        if (h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
        return QString::asprintf("%02d:%02d", int(h), int(m));
    };
    const Form gramsText = [&](const QString& value) -> std::optional<QString> {
        const qint64 g = digits(value, 1, 5);
        if (g < 1) return std::nullopt;
        return QString::number(g);
    };
    const Form moneyText = [&](const QString& value) -> std::optional<QString> {
        const qsizetype point = value.indexOf(u'.');
        const qint64 units = digits(value.left(point < 0 ? value.size() : point), 1, 7);
        if (units < 0) return std::nullopt;
        if (point < 0) return QString::number(units);
        const qint64 cents = digits(value.mid(point + 1), 2, 2);
        if (cents < 0) return std::nullopt;
        return QString::number(units) + (cents ? QString::asprintf(".%02d", int(cents)) : QString());
    };
    const auto weeksText = [&](bool single) -> Form {
        return [&digits, single](const QString& value) -> std::optional<QString> {
            if (value.isEmpty()) return single ? std::nullopt : std::optional<QString>(value);
            QStringList out;
            qint64 last = 0;
            const QStringList parts = value.split(u' ');
            if (single && parts.size() != 1) return std::nullopt;
            for (const QString& part : parts) {
                const qint64 w = digits(part, 1, 2);
                if (w < 1 || w > 52 || w <= last) return std::nullopt;
                last = w;
                out << QString::number(w);
            }
            return out.join(u' ');
        };
    };
    const auto word = [](const QStringList& words) -> Form {
        return [words](const QString& v) { return words.contains(v) ? std::optional<QString>(v) : std::nullopt; };
    };
    const QStringList collars{"",        "ROJO",  "AZUL",   "VERDE", "AMARILLO", "NARANJA",  "MORADO",  "ROSA", "CELESTE",
                              "LIMA",    "MARRON", "NEGRO", "GRIS",  "BLANCO",   "TURQUESA", "GRANATE", "FUCSIA"};
    const QStringList sexes{"MACHO", "HEMBRA"};
    const QStringList statuses{"EN EL CRIADERO", "RESERVADO", "VENDIDO", "SE QUEDA", "FALLECIDO"};
    const QStringList treatments{"DESPARASITACION", "VACUNA", "MICROCHIP", "REVISION"};
    while (!in.atEnd()) {
        if (*in.value() != kMark) continue;
        RecordLines lines{in, damage};
        QString record = kMark + kCrLf;
        const auto checked = [&](const Form& form) {
            if (!lines.whole) return;
            const int at = in.line();
            QString value;
            lines.value(&value);
            if (!lines.whole) return;
            const std::optional<QString> kept = form ? form(value) : std::optional<QString>(value);
            if (!kept) {
                damage.line = at;
                lines.whole = false;
                return;
            }
            record += *kept + kCrLf;
        };
        const auto plain = [&](int n) {
            for (int i = 0; i < n; ++i) checked({});
        };
        const auto notes = [&] {
            QString text;
            lines.block(&text);
            if (lines.whole) record += QStringLiteral(" %1 ").arg(text.size()) + kCrLf + text + kCrLf;
        };
        QString kind;
        const int kindLine = in.line();
        lines.value(&kind);
        if (lines.whole) {
            record += kind + kCrLf;
            if (kind == u"CACHORRO") {
                plain(3);  // litter, id, name
                checked(word(collars));
                checked(word(sexes));
                plain(2);  // colour, microchip
                checked(orEmpty(gramsText));
                checked(word(statuses));
                notes();
            } else if (kind == u"PESO") {
                plain(2);
                checked(dateText);
                checked(timeText);
                checked(gramsText);
            } else if (kind == u"TRATAMIENTO") {
                plain(2);
                checked(word(treatments));
                checked(dateText);
                plain(3);  // product, batch, veterinarian
                notes();
            } else if (kind == u"PROPIETARIO") {
                plain(5);  // litter, id, name, phone, e-mail
                notes();   // address
                checked(orEmpty(dateText));
                checked(orEmpty(moneyText));
                checked(orEmpty(moneyText));
                checked(orEmpty(dateText));
                notes();
            } else if (kind == u"CALENDARIO") {
                checked(weeksText(false));
                checked(weeksText(false));
                checked(weeksText(true));
            } else {
                damage.line = kindLine;
                lines.whole = false;
            }
        }
        if (!lines.whole) return damaged(records, damage.line);
        records << record;
    }
    return unlessRecordless({true, {}, records, 0}, int(records.size()), text);
}

// "Salud.dat": after a marker, eleven values and a block.
ReadOutcome readHealth(const QString& text) {
    Cursor in(text);
    QStringList records;
    Damage damage;
    while (!in.atEnd()) {
        if (*in.value() != kMark) continue;
        RecordLines lines{in, damage};
        QStringList values(11);
        for (QString& v : values) lines.value(&v);
        QString note;
        lines.block(&note);
        if (!lines.whole) return damaged(records, damage.line);
        QString record = kMark + kCrLf;
        for (const QString& v : values) record += v + kCrLf;
        record += QStringLiteral(" %1 ").arg(note.size()) + kCrLf + note + kCrLf;
        records << record;
    }
    return unlessRecordless({true, {}, records, 0}, int(records.size()), text);
}

// "Importaciones.dat": after a marker, the word COLUMNAS, a Boolean (the
// first row names the columns), the number of columns (one to three digits,
// 1 to 999), a block of the names (one line each, as many as the columns when
// the Boolean is True, empty when it is False; damage on the block's last
// line), then nine lines, each empty or a column from 1 to that number. Written
// back: numbers without leading zeros.
ReadOutcome readImportColumns(const QString& text) {
    Cursor in(text);
    QStringList records;
    Damage damage;
    const auto number = [](const QString& value) -> int {
        if (value.isEmpty() || value.size() > 3) return -1;
        int n = 0;
        for (QChar c : value) {
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    };
    while (!in.atEnd()) {
        if (*in.value() != kMark) continue;
        RecordLines lines{in, damage};
        const auto fail = [&](int at) {
            if (!lines.whole) return;
            damage.line = at;
            lines.whole = false;
        };
        QString record = kMark + kCrLf;
        QString word, header, count, names;
        int at = in.line();
        lines.value(&word);
        if (lines.whole && word != u"COLUMNAS") fail(at);
        at = in.line();
        lines.value(&header);
        if (lines.whole && header != u"True" && header != u"False") fail(at);
        at = in.line();
        lines.value(&count);
        const int columns = number(count);
        if (lines.whole && columns < 1) fail(at);
        lines.block(&names);
        if (lines.whole) {
            const bool named = header == u"True";
            if (named ? names.split(kCrLf).size() != columns : !names.isEmpty()) fail(in.line() - 1);
        }
        record += word + kCrLf + header + kCrLf + QString::number(columns) + kCrLf +
                  QStringLiteral(" %1 ").arg(names.size()) + kCrLf + names + kCrLf;
        for (int f = 0; f < 9 && lines.whole; ++f) {
            at = in.line();
            QString field;
            lines.value(&field);
            if (!lines.whole) break;
            const int column = field.isEmpty() ? 0 : number(field);
            if (!field.isEmpty() && (column < 1 || column > columns)) fail(at);
            record += (column ? QString::number(column) : QString()) + kCrLf;
        }
        if (!lines.whole) return damaged(records, damage.line);
        records << record;
    }
    return unlessRecordless({true, {}, records, 0}, int(records.size()), text);
}

ReadOutcome readPedigree(const QString& text, bool checkMarkers) {
    Cursor in(text);
    QStringList items;
    Damage damage;
    int entries = 0;
    while (!in.atEnd()) {
        const qsizetype start = items.size();
        const QString marker = *in.value();
        items << marker;
        if (checkMarkers && marker != kMark) continue;
        const int keyLine = in.line();
        const std::optional<QString> key = in.value();
        if (!key) {
            items.resize(start);
            return damaged(items, keyLine);
        }
        items << *key;
        for (int block = 0; block < 30; ++block) {
            QString bare;
            const std::optional<QString> cell = strictBlock(in, &damage, &bare);
            if (!cell) {
                items.resize(start);
                return damaged(items, damage.line);
            }
            items << bare << *cell;
        }
        ++entries;
    }
    return unlessRecordless({true, {}, items, 0}, entries, text);
}

// Where cell k of a parent's side goes in the litter's side whose cell 0 is
// that parent: the parent's padre(0) is the litter's cell 1, its madre(0)
// cell 2, and on each side the sire and dam of a cell c are 2c+1 and 2c+2.
int litterCell(bool fromPadre, int k) {
    if (k == 0) return fromPadre ? 1 : 2;
    const int parent = litterCell(fromPadre, (k - 1) / 2);
    return 2 * parent + 1 + (k - 1) % 2;
}

ReadOutcome readScan(const QString& text) {
    const QString sire = QStringLiteral("REX");
    const QString dam = QStringLiteral("LAIKA");
    Cursor in(text);
    QStringList items;
    QStringList padre(15), madre(15);
    Damage damage;
    const auto outcome = [&](bool ok) {
        return ReadOutcome{ok, ok ? QString() : QStringLiteral("damaged"), items + padre + madre, ok ? 0 : damage.line};
    };
    while (!in.atEnd()) {
        const qsizetype start = items.size();
        const QString first = *in.value();
        items << first;
        if (first != kMark) continue;
        const int keyLine = in.line();
        const std::optional<QString> key = in.value();
        if (!key) {
            items.resize(start);
            damage.line = keyLine;
            return outcome(false);
        }
        items << *key;
        if (*key != sire && *key != dam) continue;
        QStringList parentPadre, parentMadre;
        for (int block = 0; block < 14; ++block) {
            QString bare;
            const std::optional<QString> cell = strictBlock(in, &damage, &bare);
            if (!cell) {
                items.resize(start);
                return outcome(false);
            }
            items << bare << *cell;
            (block % 2 == 0 ? parentPadre : parentMadre) << *cell;
        }
        QStringList& side = *key == sire ? padre : madre;
        for (int k = 0; k < 7; ++k) {
            side[litterCell(true, k)] = parentPadre[k];
            side[litterCell(false, k)] = parentMadre[k];
        }
    }
    return outcome(true);
}

ReadOutcome readLitters(const QString& text, int valueLines, int dateLine) {
    Cursor in(text);
    QStringList lines;
    int records = 0;
    while (!in.atEnd()) {
        const QString first = *in.value();
        lines << first;
        if (first != kMark) continue;
        for (int i = 0; i < valueLines; ++i) {
            const int at = in.line();
            const std::optional<QString> value = in.value();
            if (!value) return damaged(lines, at);
            lines << (i == dateLine ? normalizedDate(*value) : *value);
        }
        ++records;
    }
    return unlessRecordless({true, {}, lines, 0}, records, text);
}

}  // namespace

ReadOutcome referenceRead(const QString& reader, const QString& text) {
    if (reader == u"dogs") return readDogs(text);
    if (reader == u"pedigree") return readPedigree(text, true);
    if (reader == u"pedigree-unchecked") return readPedigree(text, false);
    if (reader == u"pedigree-scan") return readScan(text);
    if (reader == u"planned-litters") return readLitters(text, 3, -1);
    if (reader == u"born-litters") return readLitters(text, 7, 4);
    if (reader == u"notebook") return {true, {}, {text.endsWith(kCrLf) ? text.chopped(2) : text}, 0};
    if (reader == u"kennel") return readKennel(text);
    if (reader == u"seasons") return readSeasons(text);
    if (reader == u"health") return readHealth(text);
    if (reader == u"rules") return readRules(text);
    if (reader == u"puppies") return readPuppies(text);
    if (reader == u"import-columns") return readImportColumns(text);
    qFatal("no reference reader named %s", qPrintable(reader));
}

QString outcomeDifference(const ReadOutcome& program, const ReadOutcome& reference) {
    if (program.ok != reference.ok)
        return QStringLiteral("the program reads %1, the reference %2")
            .arg(program.ok ? "no damage" : "damage", reference.ok ? "no damage" : "damage");
    if (program.damageLine != reference.damageLine)
        return QStringLiteral("damage on line %1 for the program, %2 for the reference")
            .arg(program.damageLine)
            .arg(reference.damageLine);
    if (program.records.size() != reference.records.size())
        return QStringLiteral("%1 records for the program, %2 for the reference")
            .arg(program.records.size())
            .arg(reference.records.size());
    for (qsizetype i = 0; i < program.records.size(); ++i)
        if (program.records[i] != reference.records[i]) return QStringLiteral("record %1 differs").arg(i);
    return {};
}

}  // namespace velmora::testing
