/*
 * Converts between QDate and the day/month/year texts that people type, the files hold and the
 * windows show. The readers split a text at its separator, turn each part into a number where -1
 * means "not digits", and leave the last word on the calendar to QDate. Typed text takes the
 * longest path, because each refusal carries its own sentence, while file lines just come back
 * invalid or empty. The current day is passed in, so results depend on the arguments alone.
 */
#include "breeding/fulldates.h"

#include <QLocale>
#include <QStringList>

namespace velmora {

namespace {

// Built once and shared, so day and month names stay Spanish whatever language the system uses.
const QLocale& spanish() {
    static const QLocale locale(QLocale::Spanish, QLocale::Spain);
    return locale;
}

// A whole number written with `sizes` ASCII digits (one of them), or -1.
int digitsValue(QStringView part, std::initializer_list<int> sizes) {
    // The callers allow six digits at most, so the sum below fits an int.
    bool sized = false;
    for (int size : sizes) sized = sized || part.size() == size;
    if (!sized) return -1;
    int n = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QString example() { return QStringLiteral("por ejemplo, 07/03/2026"); }

}  // namespace

// The length check comes first and bounds the sum: up to 18 digits fit in a qint64.
qint64 asciiNumber(QStringView text, int least, int most) {
    if (text.size() < least || text.size() > most) return -1;
    qint64 n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QDate dateOfFileLine(const QString& line) {
    const QStringList parts = line.split(u'/');
    if (parts.size() != 3) return {};
    const qint64 day = asciiNumber(parts[0], 1, 2), month = asciiNumber(parts[1], 1, 2),
                 year = asciiNumber(parts[2], 4, 4);
    // A day or month of 0 passes here, and so does 31/02; QDate then makes the result invalid.
    if (day < 0 || month < 0 || year < kFirstYear || year > kLastYear) return {};
    return QDate(int(year), int(month), int(day));
}

QString fullDateText(const QDate& date) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.year(), 4, 10, QChar(u'0'));
}

QString longDateText(const QDate& date) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1, %2 de %3 de %4")
        .arg(spanish().dayName(date.dayOfWeek(), QLocale::LongFormat))
        .arg(date.day())
        .arg(spanish().monthName(date.month(), QLocale::LongFormat))
        .arg(date.year());
}

QString shortDayText(const QDate& date) {
    if (!date.isValid()) return {};
    QString day = spanish().dayName(date.dayOfWeek(), QLocale::ShortFormat);
    // Locale data may abbreviate with a full stop ("sáb."), which is dropped to give "sáb 07/03".
    if (day.endsWith(u'.')) day.chop(1);
    return QStringLiteral("%1 %2/%3").arg(day).arg(date.day(), 2, 10, QChar(u'0')).arg(date.month(), 2, 10, QChar(u'0'));
}

DateReading readTypedDate(const QString& typed) {
    DateReading reading;
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        reading.isEmpty = true;
        return reading;
    }
    QChar separator;
    // The first separator found in this order splits the whole text, so 07/03.2026 is cut at "/"
    // into two parts and refused.
    for (QChar c : {QChar(u'/'), QChar(u'-'), QChar(u'.')})
        if (text.contains(c)) {
            separator = c;
            break;
        }
    const QStringList parts = separator.isNull() ? QStringList{text} : text.split(separator);
    const auto notADate = [&] {
        // Both texts go into one arg call, so a "%2" typed by the user is not taken for a
        // placeholder.
        reading.problem =
            QStringLiteral("«%1» no es una fecha: escríbala como día/mes/año, con el año de cuatro cifras (%2).")
                .arg(text, example());
        return reading;
    };
    if (parts.size() != 3) return notADate();
    const int day = digitsValue(parts[0], {1, 2});
    const int month = digitsValue(parts[1], {1, 2});
    // Other year lengths are read too, so that 07/03/26 is told to use four digits instead of
    // being called no date.
    const int anyYear = digitsValue(parts[2], {1, 2, 3, 4, 5, 6});
    if (day < 0 || month < 0 || anyYear < 0) return notADate();
    if (parts[2].size() != 4) {
        reading.problem = QStringLiteral("Escriba el año de «%1» con cuatro cifras (%2).").arg(text, example());
        return reading;
    }
    const int year = anyYear;
    if (year < kFirstYear || year > kLastYear) {
        reading.problem = QStringLiteral("«%1» no es una fecha posible: el año va de %2 a %3.")
                              .arg(text)
                              .arg(kFirstYear)
                              .arg(kLastYear);
        return reading;
    }
    // The month must be in range before daysInMonth is asked, which gives 0 for an invalid date.
    if (month < 1 || month > 12) {
        reading.problem = QStringLiteral("«%1» no es una fecha: el mes va del 1 al 12.").arg(text);
        return reading;
    }
    const int days = QDate(year, month, 1).daysInMonth();
    if (day < 1 || day > days) {
        reading.problem = QStringLiteral("«%1» no es una fecha: %2 de %3 tiene %4 días.")
                              .arg(text, spanish().monthName(month, QLocale::LongFormat))
                              .arg(year)
                              .arg(days);
        return reading;
    }
    reading.date = QDate(year, month, day);
    return reading;
}

// With today in 2026, present is 26 and century 2000: 26 gives 2026, and 27 gives 2000 - 100 + 27
// = 1927.
int fullYearOf(int twoDigitYear, const QDate& today) {
    const int present = today.year() % 100;
    const int century = today.year() - present;
    return twoDigitYear <= present ? century + twoDigitYear : century - 100 + twoDigitYear;
}

std::optional<QDate> dateOfRecordedText(const QString& recorded, const QDate& today) {
    const QStringList parts = recorded.trimmed().split(u'/');
    if (parts.size() != 3) return std::nullopt;
    const int day = digitsValue(parts[0], {1, 2});
    const int month = digitsValue(parts[1], {1, 2});
    int year = digitsValue(parts[2], {1, 2, 4});
    if (day < 0 || month < 0 || year < 0) return std::nullopt;
    // The number of digits decides, not the value: "7" and "07" go through the century rule, while
    // four digits stand as written.
    if (parts[2].size() <= 2) year = fullYearOf(year, today);
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so Sunday 8 March 2026 goes back six days to 2
// March.
QDate mondayOf(const QDate& date) { return date.addDays(1 - date.dayOfWeek()); }

}  // namespace velmora
