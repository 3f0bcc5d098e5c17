#include "store/dates.h"

#include <QDate>
#include <QStringList>

namespace velmora {

namespace {
// A whole number of 1 to maxDigits ASCII digits, or -1.
int number(const QString& part, int maxDigits) {
    if (part.isEmpty() || part.size() > maxDigits) return -1;
    int n = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}
}  // namespace

QString normalizeDate(const QString& text) {
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3) return text;
    const int day = number(parts[0], 2);
    const int month = number(parts[1], 2);
    const QString& yearText = parts[2];
    if (yearText.size() == 3) return text;
    int year = number(yearText, 4);
    if (day < 0 || month < 0 || year < 0) return text;
    // Two-digit years fall in 1930..2029, as the breeders' old records use them.
    if (yearText.size() <= 2) year += year < 30 ? 2000 : 1900;
    if (!QDate(year, month, day).isValid()) return text;
    return QStringLiteral("%1/%2/%3")
        .arg(day, 2, 10, QChar(u'0'))
        .arg(month, 2, 10, QChar(u'0'))
        .arg(year % 100, 2, 10, QChar(u'0'));
}

}  // namespace velmora
