// "Celos.dat": each kind of record written and read as its lines say, the
// words and dates it allows, and damage (an unknown kind, a day that does not
// exist, a level that is no number, a file that is garbage from its first
// byte) kept read-only and never written over.
#include <QTest>

#include "breeding/seasonfile.h"
#include "breeding/seasons.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::cp1252;
using velmora::testing::TempAppFolder;

namespace {

const QString kCelos = QStringLiteral("Celos.dat");

// Notes as the file holds them: a line with their length between blanks, then the text. The length
// counts characters and includes the line breaks inside, so "Flujo abundante\r\nmuy tranquila" is
// 15 + 2 + 13 = 30, and empty notes give " 0 " and an empty line. The number is filled in first,
// so a percent sign in the text is not taken for a place to fill.
QString block(const QString& text) { return QStringLiteral(" %1 \r\n%2\r\n").arg(text.size()).arg(text); }

// The closing line has three meanings: empty while the season is open, "-" when it ended without a
// litter, otherwise the name of the litter.
QString seasonText(const QString& id, const QString& female, const QString& start, const QString& closing,
                   const QString& notes) {
    return QStringLiteral("~~\r\nCELO\r\n%1\r\n%2\r\n%3\r\n%4\r\n").arg(id, female, start, closing) + block(notes);
}
// The level is passed as text, not as a number, so that the damage rows can put words or a comma
// there.
QString testText(const QString& id, const QString& date, const QString& level) {
    return QStringLiteral("~~\r\nPROGESTERONA\r\n%1\r\n%2\r\n%3\r\n").arg(id, date, level);
}
QString matingText(const QString& id, const QString& date, const QString& sire, const QString& method,
                   const QString& notes) {
    return QStringLiteral("~~\r\nCUBRICION\r\n%1\r\n%2\r\n%3\r\n%4\r\n").arg(id, date, sire, method) + block(notes);
}
QString checkText(const QString& id, const QString& date, const QString& method, const QString& result,
                  const QString& notes) {
    return QStringLiteral("~~\r\nDIAGNOSTICO\r\n%1\r\n%2\r\n%3\r\n%4\r\n").arg(id, date, method, result) +
           block(notes);
}

// The expected records are written out by hand, as is their text in fourKinds. Neither is made
// from the other, so a mistake shared by reader and writer would still show.
const SeasonRecord kLuna{QStringLiteral("C1A2B3"), QStringLiteral("LUNA DE ÑANDÚ"), QDate(2026, 1, 3), QString(),
                         QStringLiteral("Flujo abundante\r\nmuy tranquila")};
// Levels are whole hundredths: 520 stands for 5.2. Integers compare exactly, with no rounding
// between file and record.
const ProgesteroneRecord kTest{QStringLiteral("C1A2B3"), QDate(2026, 1, 12), 520};
const MatingRecord kMating{QStringLiteral("C1A2B3"), QDate(2026, 1, 14), QStringLiteral("REX"),
                           MatingMethod::ChilledAi, QStringLiteral("Semen de Francia")};
const PregnancyCheckRecord kCheck{QStringLiteral("C1A2B3"), QDate(2026, 2, 12), CheckMethod::Ultrasound,
                                  CheckResult::Positive, QStringLiteral("5 fetos")};

// The records follow each other in the order in which the test saves them, because the comparison
// is byte for byte.
QString fourKinds() {
    return seasonText("C1A2B3", "LUNA DE ÑANDÚ", "03/01/2026", "", "Flujo abundante\r\nmuy tranquila") +
           testText("C1A2B3", "12/01/2026", "5.2") +
           matingText("C1A2B3", "14/01/2026", "REX", "IA REFRIGERADO", "Semen de Francia") +
           checkText("C1A2B3", "12/02/2026", "ECOGRAFIA", "POSITIVO", "5 fetos");
}

}  // namespace

// One column type for the four kinds of record, declared so that the data table can store it.
Q_DECLARE_METATYPE(velmora::BreedingRecord)

class TestSeasonFile : public QObject {
    Q_OBJECT
private slots:
    void everyKindWrittenAsItsLinesSay() {
        TempAppFolder app;
        SeasonFile file(app.folder());
        // Reading where no file exists yet succeeds with no error, and the next line checks that
        // it does not create one.
        QVERIFY(file.read().ok());
        QVERIFY(!app.exists(kCelos));
        QVERIFY(file.save({kLuna, kTest, kMating, kCheck}).ok());
        // Compared in the file's code page, where Ñ and Ú take one byte each.
        QCOMPARE(app.readFile(kCelos), cp1252(fourKinds()));
        // A second object has nothing in memory, so what it returns has come from the disk.
        SeasonFile again(app.folder());
        QVERIFY(again.read().ok());
        QCOMPARE(again.records(), (QList<BreedingRecord>{kLuna, kTest, kMating, kCheck}));
    }

    // What the file may hold, read as the program holds it.
    void linesRead_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<BreedingRecord>("record");
        QTest::newRow("one-digit day and month")
            << testText("X", "2/1/2026", "5.2") << BreedingRecord(ProgesteroneRecord{"X", QDate(2026, 1, 2), 520});
        // Text to hundredths: "12" is 1200 and, in the next row, "0.05" is 5.
        QTest::newRow("a whole level") << testText("X", "02/01/2026", "12")
                                       << BreedingRecord(ProgesteroneRecord{"X", QDate(2026, 1, 2), 1200});
        QTest::newRow("two decimals") << testText("X", "02/01/2026", "0.05")
                                      << BreedingRecord(ProgesteroneRecord{"X", QDate(2026, 1, 2), 5});
        // 2028 is a leap year, so 29 February is a real date here and must be accepted.
        QTest::newRow("closed without a litter")
            << seasonText("X", "LUNA", "29/02/2028", "-", "")
            << BreedingRecord(SeasonRecord{"X", "LUNA", QDate(2028, 2, 29), "-", ""});
        // The notes are the record marker itself. Their length, 2, tells the reader to take them
        // as text and not as the start of a new record.
        QTest::newRow("closed with a litter")
            << seasonText("X", "LUNA", "01/03/2026", "A     [PRIMAVERA]", "~~")
            << BreedingRecord(SeasonRecord{"X", "LUNA", QDate(2026, 3, 1), "A     [PRIMAVERA]", "~~"});
        // The same for a sire named "~~": within a record the lines are taken by position, so a
        // marker there is a plain name.
        QTest::newRow("frozen semen")
            << matingText("X", "01/03/2026", "~~", "IA CONGELADO", "")
            << BreedingRecord(MatingRecord{"X", QDate(2026, 3, 1), "~~", MatingMethod::FrozenAi, ""});
        QTest::newRow("a doubtful palpation")
            << checkText("X", "01/03/2026", "PALPACION", "DUDOSO", "")
            << BreedingRecord(PregnancyCheckRecord{"X", QDate(2026, 3, 1), CheckMethod::Palpation,
                                                   CheckResult::Doubtful, ""});
    }
    void linesRead() {
        QFETCH(QString, text);
        QFETCH(BreedingRecord, record);
        // The text is handed over directly, so the file object needs no real folder.
        SeasonFile file{DataFolder()};
        QVERIFY(file.readFromText(text).ok());
        QCOMPARE(file.records(), QList<BreedingRecord>{record});
    }

    // The records before the damage are kept; the file is read-only and
    // stays exactly as it was.
    void damageIsKeptAndTold_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("line");
        const QString one = seasonText("C1", "LUNA", "03/01/2026", "", "");  // 8 lines
        QTest::newRow("an unknown kind") << cp1252(one + "~~\r\nVACUNA\r\nC1\r\n") << 1 << 10;
        QTest::newRow("a kind in lower case") << cp1252(one + "~~\r\ncelo\r\nC2\r\n") << 1 << 10;
        QTest::newRow("31 February") << cp1252(one + seasonText("C2", "SOL", "31/02/2026", "", "")) << 1 << 13;
        QTest::newRow("a two-digit year") << cp1252(one + testText("C1", "12/01/26", "5.2")) << 1 << 12;
        QTest::newRow("no date") << cp1252(one + testText("C1", "", "5.2")) << 1 << 12;
        QTest::newRow("a level in words") << cp1252(one + testText("C1", "12/01/2026", "cinco")) << 1 << 13;
        // The comma belongs to what the user sees and types; the file takes a point.
        QTest::newRow("a level with a comma") << cp1252(one + testText("C1", "12/01/2026", "5,2")) << 1 << 13;
        // A third decimal cannot be held in hundredths, so it is refused and not rounded.
        QTest::newRow("three decimals") << cp1252(one + testText("C1", "12/01/2026", "5.125")) << 1 << 13;
        QTest::newRow("a negative level") << cp1252(one + testText("C1", "12/01/2026", "-1")) << 1 << 13;
        QTest::newRow("an unknown method")
            << cp1252(one + matingText("C1", "14/01/2026", "REX", "IA", "")) << 1 << 14;
        QTest::newRow("an unknown result")
            << cp1252(one + checkText("C1", "12/02/2026", "ECOGRAFIA", "SI", "")) << 1 << 14;
        QTest::newRow("cut short") << cp1252(one + "~~\r\nCUBRICION\r\nC1\r\n14/01/2026\r\n") << 1 << 13;
        QTest::newRow("notes past the end") << cp1252(one.chopped(7) + " 40 \r\nnotas\r\n") << 0 << 7;
        // The size is given because the bytes contain zeros, at which a plain C string would end:
        // 8 + 4 + 4 = 16.
        QTest::newRow("garbage from the first byte") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 0 << 1;
        // The lines of a season are all there, but without "~~" before them no record begins.
        QTest::newRow("records without markers") << cp1252("CELO\r\nC1\r\nLUNA\r\n03/01/2026\r\n\r\n 0 \r\n\r\n") << 0
                                                 << 1;
    }
    void damageIsKeptAndTold() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(int, line);
        TempAppFolder app;
        app.writeFile(kCelos, bytes);
        SeasonFile file(app.folder());
        const IoResult read = file.read();
        // A file holding no record at all is damaged from its start.
        QCOMPARE(read.code, kept == 0 && line == 1 ? IoResult::NoRecord : IoResult::Damaged);
        QCOMPARE(read.line, line);
        QCOMPARE(file.records().size(), kept);
        QVERIFY(file.isReadOnly());
        QVERIFY(userMessage(file.problem()).contains(kCelos));
        QCOMPARE(file.save({kLuna}).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile(kCelos), bytes);
        // Refusing to save must not leave a copy or a half-written file beside the original
        // either.
        QCOMPARE(app.dataFiles(), QStringList{kCelos});
    }

    // A record naming no season of the file is kept and written back, and
    // makes no season.
    void recordOfNoSeasonIsKept() {
        TempAppFolder app;
        // The stray test stands first, before any season, so keeping its place in the file is
        // checked as well.
        const QString text = testText("PERDIDO", "12/01/2026", "3") + fourKinds();
        app.writeFile(kCelos, cp1252(text));
        SeasonFile file(app.folder());
        QVERIFY(file.read().ok());
        QCOMPARE(file.records().size(), 5);
        const QList<Season> seasons = seasonsOf(file.records());
        QCOMPARE(seasons.size(), 1);
        // Just the test with the season's own identifier is attached to it; the stray one is not
        // given to the nearest season.
        QCOMPARE(seasons[0].tests, QList<ProgesteroneRecord>{kTest});
        QVERIFY(file.save(file.records()).ok());
        QCOMPARE(app.readFile(kCelos), cp1252(text));
    }

    void levels_data() {
        // A value of -1 means that the text is refused; the last two columns are then empty and
        // not compared.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "12" << 1200 << "12" << "12";
        QTest::newRow("one decimal") << "5.2" << 520 << "5.2" << "5,2";
        // The trailing zero is lost on writing: "5.20" and "5.2" are both 520 and come back as
        // "5.2".
        QTest::newRow("a trailing zero") << "5.20" << 520 << "5.2" << "5,2";
        QTest::newRow("hundredths") << "0.05" << 5 << "0.05" << "0,05";
        QTest::newRow("zero") << "0" << 0 << "0" << "0";
        QTest::newRow("no digit before the point") << ".5" << -1 << "" << "";
        QTest::newRow("a point without decimals") << "5." << -1 << "" << "";
        // Three digits before the point are the most that is accepted.
        QTest::newRow("four digits") << "1000" << -1 << "" << "";
    }
    void levels() {
        QFETCH(QString, text);
        QFETCH(int, hundredths);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        QCOMPARE(levelOfText(text), hundredths);
        if (hundredths >= 0) {
            QCOMPARE(levelText(hundredths), written);
            QCOMPARE(shownLevel(hundredths), shown);
            // Writing and reading again must give the same number, even where the text has become
            // shorter.
            QCOMPARE(levelOfText(levelText(hundredths)), hundredths);
        }
    }
};

QTEST_GUILESS_MAIN(TestSeasonFile)
#include "test_seasonfile.moc"
