#pragma once
// Full dates of the breeding year: real calendar days with four-digit years.
//
// - Typed dates (the seasons window, the agenda): day, month and a year of
//   four digits, "/" between (also "-" or "."), checked against the calendar:
//   31/02/2026 and 29/02/2027 are refused with a Spanish sentence saying why.
// - Dates of the older files, whose years have two digits (a dog's birth date
//   in "Perros.dat", a born litter's in "Criasnacidas.dat"), are read with one
//   century rule, relative to the day it is applied (today, given, so that
//   the same file reads the same in a test on any day):
//       a year yy not later than the present year's last two digits is 20yy,
//       a later one is 19yy.
//   In 2026: 07/03/26 is 7 March 2026, 07/03/27 is 7 March 1927, 15/06/98 is
//   1998. Those files keep their dates exactly as they are.
// - Arithmetic is QDate's: days across months, years and 29 February;
//   months keep the day of the month where it exists and take the month's
//   last day where it does not (31 August plus six months is 28 or 29 February).
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace velmora {

// A date as the new windows and "Celos.dat" write it: "07/03/2026".
QString fullDateText(const QDate& date);
// "sábado, 7 de marzo de 2026".
QString longDateText(const QDate& date);
// "sáb 07/03".
QString shortDayText(const QDate& date);

// What a typed date reads as: the day, or why it is no date.
struct DateReading {
    std::optional<QDate> date;
    QString problem;  // Spanish, one sentence; empty when the text is a date (or empty)
    bool isEmpty = false;
};

// Reads a typed date (blanks around it are ignored). An empty text is no
// date and no problem (isEmpty); whether one is needed is the caller's.
DateReading readTypedDate(const QString& text);

// The years a typed date may have: the breeding records of a kennel.
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2199;

// A whole number written with `least` to `most` ASCII digits (no sign, no
// blanks), or -1.
qint64 asciiNumber(QStringView text, int least, int most);

// A date line of the breeding files ("Celos.dat", "Cachorros.dat"): day and
// month of one or two digits, a year of four from kFirstYear to kLastYear,
// "/" between, a real day; an invalid date otherwise.
QDate dateOfFileLine(const QString& line);

// The century rule: the four-digit year of the two-digit year yy (0..99) on the day `today`.
int fullYearOf(int twoDigitYear, const QDate& today);

// A date of the older files (day/month/year as their own rules write it, a
// year of two digits or four) as a full date by the century rule; nothing
// when the text is no real date.
std::optional<QDate> dateOfRecordedText(const QString& text, const QDate& today);

// Days from `from` to `to` (negative when `to` comes first).
inline qint64 daysFrom(const QDate& from, const QDate& to) { return from.daysTo(to); }

// The Monday of the ISO week holding the day.
QDate mondayOf(const QDate& date);

}  // namespace velmora
