// Full dates: typed dates checked against the calendar with four-digit
// years, the century rule for the two-digit years of the older files, and
// the Spanish texts of days and weeks.
#include <QTest>

#include "breeding/agenda.h"
#include "breeding/fulldates.h"

using namespace velmora;

// Runs the date and week functions over fixed tables: each slot ending in _data fills the rows,
// and the slot of the same name fetches one row at a time and compares. Reading and writing are
// checked against each other, since a typed date that is accepted must survive being written out
// and read again. The century rule takes its present day as a parameter, so the rows give a fixed
// day and the results do not depend on when the tests run. The slots share no state and can run
// alone or in any order.
class TestFullDates : public QObject {
    Q_OBJECT
private slots:
    void typedDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("problem");  // a part of the message; empty when it is a date
        QTest::newRow("two-digit day and month") << "07/03/2026" << QDate(2026, 3, 7) << "";
        QTest::newRow("one digit, dashes") << "7-3-2026" << QDate(2026, 3, 7) << "";
        QTest::newRow("points and blanks") << " 7.3.2026 " << QDate(2026, 3, 7) << "";
        QTest::newRow("29 February of a leap year") << "29/02/2028" << QDate(2028, 2, 29) << "";
        QTest::newRow("29 February of 2000") << "29/02/2000" << QDate(2000, 2, 29) << "";
        // 2100 divides by 100 but not by 400, so its February has 28 days; 2000 in the row above
        // divides by 400 and keeps its 29th.
        QTest::newRow("29 February of 2100, no leap year")
            << "29/02/2100" << QDate() << "febrero de 2100 tiene 28 días";
        QTest::newRow("29 February of a common year") << "29/02/2027" << QDate() << "febrero de 2027 tiene 28 días";
        QTest::newRow("31 February") << "31/02/2026" << QDate() << "febrero de 2026 tiene 28 días";
        QTest::newRow("31 April") << "31/4/2026" << QDate() << "abril de 2026 tiene 30 días";
        // A day too low gets the same answer as a day too high: the length of the month, which is
        // why March's 31 days are named here.
        QTest::newRow("day 0") << "0/3/2026" << QDate() << "marzo de 2026 tiene 31 días";
        QTest::newRow("month 13") << "07/13/2026" << QDate() << "el mes va del 1 al 12";
        QTest::newRow("two-digit year") << "07/03/26" << QDate() << "con cuatro cifras";
        QTest::newRow("three-digit year") << "07/03/202" << QDate() << "con cuatro cifras";
        // Four digits are present, so the complaint is about the range 1900 to 2199 and not about
        // missing digits as for "07/03/26".
        QTest::newRow("year out of range") << "07/03/0026" << QDate() << "el año va de 1900 a 2199";
        // Either separator would do alone; the same one has to stand in both places.
        QTest::newRow("two separators mixed") << "07/03-2026" << QDate() << "no es una fecha";
        QTest::newRow("four parts") << "1/2/3/2026" << QDate() << "no es una fecha";
        QTest::newRow("words") << "ayer" << QDate() << "no es una fecha";
        QTest::newRow("digits only") << "07032026" << QDate() << "no es una fecha";
    }
    void typedDate() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, problem);
        const DateReading reading = readTypedDate(typed);
        QVERIFY(!reading.isEmpty);
        // An invalid QDate in the row marks a text that must be refused.
        if (date.isValid()) {
            QCOMPARE(reading.date, std::optional<QDate>(date));
            QVERIFY(reading.problem.isEmpty());
            // The round trip: " 7.3.2026 " is read, written as "07/03/2026", and must be read as
            // the same day again.
            QCOMPARE(readTypedDate(fullDateText(date)).date, std::optional<QDate>(date));
        } else {
            QVERIFY(!reading.date);
            QVERIFY2(reading.problem.contains(problem), qPrintable(reading.problem));
            // The message quotes what was typed, without the blanks around it, so the user can see
            // which text was refused.
            QVERIFY(reading.problem.contains(typed.trimmed()));
        }
    }

    void emptyIsNoProblem() {
        const DateReading reading = readTypedDate(QStringLiteral("   "));
        QVERIFY(reading.isEmpty);
        QVERIFY(!reading.date);
        QVERIFY(reading.problem.isEmpty());
    }

    // The rule: yy not later than the present year's two digits is 20yy,
    // a later yy is 19yy; relative to the day given.
    void centuryRule_data() {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("full");
        const QDate in2026(2026, 6, 15);
        QTest::newRow("this year") << "07/03/26" << in2026 << QDate(2026, 3, 7);
        // Only the year's digits are compared, not the whole date: 26 is not later than 26, so 31
        // December is still 2026 although the day given is 1 January.
        QTest::newRow("later this year is still this year") << "31/12/26" << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        // 27 is later than 26, so the year is 1927; a day of next year cannot be recorded with two
        // digits.
        QTest::newRow("next year's digits are last century") << "07/03/27" << in2026 << QDate(1927, 3, 7);
        QTest::newRow("1998") << "15/06/98" << in2026 << QDate(1998, 6, 15);
        QTest::newRow("2000, a leap year") << "29/02/00" << in2026 << QDate(2000, 2, 29);
        QTest::newRow("one-digit parts") << "7/3/5" << in2026 << QDate(2005, 3, 7);
        QTest::newRow("a four-digit year stays") << "07/03/1983" << in2026 << QDate(1983, 3, 7);
        QTest::newRow("the same text a year later") << "07/03/27" << QDate(2027, 1, 1) << QDate(2027, 3, 7);
        // The centuries move with the day given: in 2101 the present digits are 01, 99 is later,
        // and the century before gives 2099.
        QTest::newRow("after a century's turn") << "07/03/99" << QDate(2101, 1, 1) << QDate(2099, 3, 7);
        QTest::newRow("no such day") << "31/02/83" << in2026 << QDate();
        // The century is settled before the day is checked: 27 becomes 1927, which is no leap
        // year, so there is no date.
        QTest::newRow("29 February of 1927") << "29/02/27" << in2026 << QDate();
        QTest::newRow("no date") << "ayer" << in2026 << QDate();
        QTest::newRow("empty") << "" << in2026 << QDate();
    }
    void centuryRule() {
        QFETCH(QString, recorded);
        QFETCH(QDate, today);
        QFETCH(QDate, full);
        const std::optional<QDate> read = dateOfRecordedText(recorded, today);
        // An empty optional becomes an invalid QDate, the value the rows use for "no date".
        QCOMPARE(read.value_or(QDate()), full);
    }

    void fullYearOfEveryTwoDigits() {
        const QDate today(2026, 3, 1);
        for (int yy = 0; yy < 100; ++yy) {
            const int year = fullYearOf(yy, today);
            QCOMPARE(year % 100, yy);
            // The border lies between 26 and 27: fullYearOf gives 2026 for the first and 1927 for
            // the second.
            QCOMPARE(year, yy <= 26 ? 2000 + yy : 1900 + yy);
        }
    }

    void texts_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("longText");
        QTest::addColumn<QString>("shortText");
        QTest::newRow("a Saturday") << QDate(2026, 3, 7) << "07/03/2026" << "sábado, 7 de marzo de 2026" << "sáb 07/03";
        // "mar" is short for martes, not marzo: the short form has the weekday in letters and the
        // month only in digits.
        QTest::newRow("leap day") << QDate(2028, 2, 29) << "29/02/2028" << "martes, 29 de febrero de 2028" << "mar 29/02";
    }
    void texts() {
        QFETCH(QDate, date);
        QFETCH(QString, full);
        QFETCH(QString, longText);
        QFETCH(QString, shortText);
        QCOMPARE(fullDateText(date), full);
        QCOMPARE(longDateText(date), longText);
        QCOMPARE(shortDayText(date), shortText);
    }

    // ISO weeks, Monday first, across months and years (2026 has 53 weeks).
    void weeks_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<QString>("heading");
        QTest::newRow("inside a month") << QDate(2026, 3, 19) << QDate(2026, 3, 16)
                                        << "Semana 12 de 2026: del lunes 16 al domingo 22 de marzo";
        QTest::newRow("a Monday itself") << QDate(2026, 3, 16) << QDate(2026, 3, 16)
                                         << "Semana 12 de 2026: del lunes 16 al domingo 22 de marzo";
        QTest::newRow("a Sunday") << QDate(2026, 3, 22) << QDate(2026, 3, 16)
                                  << "Semana 12 de 2026: del lunes 16 al domingo 22 de marzo";
        // The month is named at both ends only when they differ, and the year at both ends only
        // when the week crosses into another year.
        QTest::newRow("across months") << QDate(2026, 4, 2) << QDate(2026, 3, 30)
                                       << "Semana 14 de 2026: del lunes 30 de marzo al domingo 5 de abril";
        // An ISO week belongs to the year of its Thursday. Here that is 1 January 2026 itself, so
        // the Monday in December 2025 already opens week 1 of 2026.
        QTest::newRow("week 1 begins in December")
            << QDate(2026, 1, 1) << QDate(2025, 12, 29)
            << "Semana 1 de 2026: del lunes 29 de diciembre de 2025 al domingo 4 de enero de 2026";
        // 1 January 2027 is a Friday; the Thursday of its week is 31 December 2026, so the week
        // still counts as the 53rd of 2026.
        QTest::newRow("week 53 ends in January")
            << QDate(2027, 1, 1) << QDate(2026, 12, 28)
            << "Semana 53 de 2026: del lunes 28 de diciembre de 2026 al domingo 3 de enero de 2027";
    }
    void weeks() {
        QFETCH(QDate, day);
        QFETCH(QDate, monday);
        QFETCH(QString, heading);
        QCOMPARE(mondayOf(day), monday);
        QCOMPARE(weekHeading(mondayOf(day)), heading);
    }
};

QTEST_GUILESS_MAIN(TestFullDates)
#include "test_fulldates.moc"
