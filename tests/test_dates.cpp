/*
 * Checks how a typed date becomes the stored one: day, month and year between slashes are padded
 * or cut to two digits each, and text that is no real date passes through unchanged. One table of
 * typed and stored texts drives a single test.
 */
#include <QTest>

#include "store/dates.h"

using namespace velmora;

class TestDates : public QObject {
    Q_OBJECT
private slots:
    void normalize_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("short parts") << "7/3/83" << "07/03/83";
        QTest::newRow("four-digit year") << "07/03/1983" << "07/03/83";
        QTest::newRow("already normal") << "07/03/83" << "07/03/83";
        // The century is dropped, so 2005 is stored as 05.
        QTest::newRow("year 2005") << "1/12/2005" << "01/12/05";
        QTest::newRow("one-digit year") << "5/5/5" << "05/05/05";
        QTest::newRow("leap day") << "29/2/84" << "29/02/84";
        QTest::newRow("empty") << "" << "";
        // From here on the text comes back as typed: without two slashes, with an empty part or
        // with a day the calendar lacks, nothing is corrected.
        QTest::newRow("digits only") << "070383" << "070383";
        QTest::newRow("impossible day") << "32/1/83" << "32/1/83";
        QTest::newRow("impossible month") << "1/13/83" << "1/13/83";
        QTest::newRow("not a leap year") << "29/2/83" << "29/2/83";
        QTest::newRow("three-digit year") << "1/1/983" << "1/1/983";
        QTest::newRow("missing part") << "7//83" << "7//83";
        QTest::newRow("too many parts") << "1/2/3/4" << "1/2/3/4";
        QTest::newRow("day zero") << "0/3/83" << "0/3/83";
        QTest::newRow("text") << "ayer" << "ayer";
        QTest::newRow("slashes only") << "//" << "//";
    }
    void normalize() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(normalizeDate(typed), stored);
        QCOMPARE(normalizeDate(normalizeDate(typed)), stored);  // normalising twice changes nothing
    }
};

QTEST_GUILESS_MAIN(TestDates)
#include "test_dates.moc"
