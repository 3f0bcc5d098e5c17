// Mending a name in "Pedigree.dat": the cells and keys that change, the bytes
// of the rewrite (counts made again, further lines of a cell kept, lines
// outside entries and every other entry as they were), two entries under the
// two spellings, what the other files hold, and the writes that are refused.
#include <QFile>
#include <QTest>

#include "store/dogtable.h"
#include "store/litterfile.h"
#include "store/pedigreerename.h"
#include "store/recordfile.h"
#include "tests/support/outsideedit.h"
#include "tests/support/pedigreefixture.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kWrong = QStringLiteral("CAPITAN DEL VALE DORADO");
const QString kRight = QStringLiteral("CAPITÁN DEL VALLE DORADO");

PedigreeEntry with(PedigreeEntry e, bool sire, int k, const QString& text) {
    (sire ? e.padre : e.madre)[size_t(k)] = text;
    return e;
}

// RAYO names the dog as his sire; the dog's own entry is stored under the
// wrong spelling; ALBA names it twice, once with a title on a second line and
// once typed in lower case with blanks around; OTRO already writes it right.
struct Kennel {
    PedigreeEntry rayo = with(named("RAYO", "r"), true, 0, kWrong);
    PedigreeEntry own = named(kWrong, "c");
    PedigreeEntry alba = with(with(named("ALBA", "a"), true, 0, kWrong + "\r\nCAMPEÓN DE ESPAÑA"), false, 3,
                              "  capitan del vale  dorado ");
    PedigreeEntry otro = with(named("OTRO", "o"), true, 0, kRight);

    QByteArray bytes(bool blanks) const {
        return cp1252("linea suelta\r\n") + entryBytes(rayo, blanks) + entryBytes(own, blanks) +
               cp1252("\r\n") + entryBytes(alba, blanks) + entryBytes(otro, blanks);
    }
    // The same kennel mended.
    Kennel mended() const {
        Kennel k = *this;
        k.rayo.padre[0] = kRight;
        k.own.key = kRight;
        k.alba.padre[0] = kRight + "\r\nCAMPEÓN DE ESPAÑA";
        k.alba.madre[3] = kRight;
        return k;
    }
};

}  // namespace

class PedigreeRenameTest : public QObject {
    Q_OBJECT
private slots:
    // Every cell that names the dog and the key of its entry change; the
    // file is written again from the image, counts as bare digits.
    void cellsAndKeysAreRewritten_data() {
        QTest::addColumn<bool>("blanks");
        QTest::newRow("a file rewritten before (bare counts)") << false;
        QTest::newRow("appended entries (counts with blanks)") << true;
    }
    void cellsAndKeysAreRewritten() {
        QFETCH(bool, blanks);
        TempAppFolder app;
        const Kennel kennel;
        app.writeFile("Pedigree.dat", kennel.bytes(blanks));
        PedigreeRead copy = readPedigreeFile(app.folder(), QString(), true);
        QVERIFY(copy.result.ok());

        // Typed as a user types them: lower case, blanks.
        const PedigreeRename plan = planPedigreeRename(copy, " capitan del vale dorado", "Capitán del Valle Dorado");
        QCOMPARE(plan.from, kWrong);
        QCOMPARE(plan.to, kRight);
        QCOMPARE(plan.keys, QList<qsizetype>{1});
        QVERIFY(!plan.keyUnderBoth());
        const QList<PedigreeRenameCell> cells{
            {0, 0, kWrong, kRight},
            {2, 0, kWrong + "\r\nCAMPEÓN DE ESPAÑA", kRight + "\r\nCAMPEÓN DE ESPAÑA"},
            {2, 7, "  capitan del vale  dorado ", kRight},  // madre(3)
        };
        QCOMPARE(plan.cells, cells);
        QCOMPARE(plan.entriesChanged(), 3);

        QVERIFY(applyPedigreeRename(copy, plan).ok());
        QCOMPARE(app.readFile("Pedigree.dat"), kennel.mended().bytes(false));
        QCOMPARE(copy.entryNames, (QStringList{"RAYO", kRight, "ALBA", "OTRO"}));
        const PedigreeRead again = readPedigreeFile(app.folder(), kRight, true);
        QCOMPARE(again.image, copy.image);
        QCOMPARE(again.wanted->padre[0], kennel.own.padre[0]);
        // Nothing left to mend.
        QVERIFY(planPedigreeRename(again, kWrong, kRight).isEmpty());
        QCOMPARE(app.dataFiles(), QStringList{"Pedigree.dat"});
    }

    // An entry under each spelling: both are kept, neither key changes (two
    // entries under one key would leave one unread); the cells change.
    void aKeyUnderBothSpellingsKeepsBothEntries() {
        TempAppFolder app;
        const PedigreeEntry wrong = named(kWrong, "w"), right = named(kRight, "k");
        const PedigreeEntry rayo = with(named("RAYO", "r"), false, 1, kWrong);
        app.writeFile("Pedigree.dat", entryBytes(wrong, false) + entryBytes(rayo, false) + entryBytes(right, false));
        PedigreeRead copy = readPedigreeFile(app.folder(), QString(), true);

        const PedigreeRename plan = planPedigreeRename(copy, kWrong, kRight);
        QVERIFY(plan.keys.isEmpty());
        QCOMPARE(plan.keptKeys, QList<qsizetype>{0});
        QCOMPARE(plan.toEntries, QList<qsizetype>{2});
        QVERIFY(plan.keyUnderBoth());
        QCOMPARE(plan.cells.size(), 1);
        QVERIFY(applyPedigreeRename(copy, plan).ok());
        QCOMPARE(app.readFile("Pedigree.dat"),
                 entryBytes(wrong, false) + entryBytes(with(rayo, false, 1, kRight), false) + entryBytes(right, false));

        // The other way round, the same.
        const PedigreeRename back = planPedigreeRename(copy, kRight, kWrong);
        QVERIFY(back.keys.isEmpty());
        QCOMPARE(back.keptKeys, QList<qsizetype>{2});
    }

    // Nothing to change: the same name twice, a name nobody stands for, "-".
    void plansThatChangeNothing_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("the same name") << kWrong << " capitan  del vale dorado";
        QTest::newRow("a name no pedigree writes") << "LAIKA" << kRight;
        QTest::newRow("nobody") << "-" << kRight;
        QTest::newRow("to nobody") << kWrong << "";
    }
    void plansThatChangeNothing() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TempAppFolder app;
        app.writeFile("Pedigree.dat", Kennel().bytes(true));
        const PedigreeRead copy = readPedigreeFile(app.folder(), QString(), true);
        const PedigreeRename plan = planPedigreeRename(copy, from, to);
        QVERIFY(plan.isEmpty());
        QVERIFY(plan.keptKeys.isEmpty());
    }

    // A file another program changed after it was read, a damaged file and a
    // file that cannot be written: nothing is written, the copy stays as read.
    void refusedWrites_data() {
        QTest::addColumn<QString>("what");
        for (const Outside change : kOutsideChanges) QTest::newRow(outsideName(change)) << outsideName(change);
        QTest::newRow("damaged") << "damaged";
        QTest::newRow("read-only file") << "read-only";
    }
    void refusedWrites() {
        QFETCH(QString, what);
        TempAppFolder app;
        QByteArray bytes = Kennel().bytes(true);
        if (what == "damaged") bytes += cp1252("~~\r\nCORTADO\r\n 99 \r\nPOCO\r\n");
        app.writeFile("Pedigree.dat", bytes);
        if (what == "read-only") QFile::setPermissions(app.dataFile("Pedigree.dat"), QFile::ReadOwner);
        PedigreeRead copy = readPedigreeFile(app.folder(), QString(), true);
        for (const Outside change : kOutsideChanges)
            if (what == outsideName(change)) bytes = changeBehind(app, "Pedigree.dat", change);
        const PedigreeImage image = copy.image;
        const QStringList keys = copy.entryNames;

        const PedigreeRename plan = planPedigreeRename(copy, kWrong, kRight);
        QVERIFY(!plan.isEmpty());
        const IoResult result = applyPedigreeRename(copy, plan);
        const IoResult::Code expected = what == "damaged"     ? IoResult::Damaged
                                        : what == "read-only" ? IoResult::ReadOnly
                                                              : IoResult::ChangedOutside;
        QCOMPARE(result.code, expected);
        QCOMPARE(app.readFile("Pedigree.dat"), bytes);
        QCOMPARE(copy.image, image);
        QCOMPARE(copy.entryNames, keys);
        if (what == "read-only") QCOMPARE(copy.problem().code, IoResult::ReadOnlyFile);
    }

    // The register and the litters keep their names; what they hold under
    // the spelling replaced is found, in any letter case.
    void otherFilesNamingTheSpelling() {
        TempAppFolder app;
        RecordWriter dogs;
        for (const auto& [name, male] : {std::pair{kWrong, true}, {QStringLiteral("LUNA"), false}}) {
            DogRecord dog;
            dog.name = name;
            dog.isMale = male;
            DogTable::writeRecord(dogs, dog);
        }
        DogTable table{app.folder()};
        QVERIFY(table.loadDogsFromText(dogs.text()).ok());
        LitterFile planned(plannedLitterLayout(), app.folder()), born(bornLitterLayout(), app.folder());
        QVERIFY(planned.loadFromText("~~\r\ncapitan del vale dorado\r\nLUNA\r\nPRIMERA\r\n~~\r\nREX\r\nLUNA\r\nOTRA\r\n").ok());
        QVERIFY(born.loadFromText("~~\r\nA\r\nPRIMAVERA\r\nREX\r\nCAPITAN DEL VALE DORADO\r\n01/02/25\r\n3\r\n2\r\n").ok());
        const RenameMentions found = renameMentions(kWrong, table, planned, born);
        QCOMPARE(found.dogs, QStringList{kWrong});
        QCOMPARE(found.plannedLitters, QStringList{planned.listText(0)});
        QCOMPARE(found.bornLitters, QStringList{born.listText(0)});
        QVERIFY(renameMentions(kRight, table, planned, born).isEmpty());
    }

    // Which spelling stays: the register's, then the one with a pedigree of
    // its own, then the one more cells write, then the accented one.
    void theSpellingKept_data() {
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QString>("keyed");  // the spelling with an entry of its own; "" for none
        QTest::addColumn<int>("wrongCells");
        QTest::addColumn<int>("rightCells");
        QTest::addColumn<QString>("kept");
        QTest::newRow("the register's") << QStringList{kWrong} << kRight << 1 << 3 << kWrong;
        QTest::newRow("both registered: the own pedigree's") << QStringList{kWrong, kRight} << kWrong << 1 << 3 << kWrong;
        QTest::newRow("the own pedigree's") << QStringList{} << kWrong << 1 << 3 << kWrong;
        QTest::newRow("the one more cells write") << QStringList{} << "" << 3 << 1 << kWrong;
        QTest::newRow("the accented one") << QStringList{} << "" << 2 << 2 << kRight;
    }
    void theSpellingKept() {
        QFETCH(QStringList, registered);
        QFETCH(QString, keyed);
        QFETCH(int, wrongCells);
        QFETCH(int, rightCells);
        QFETCH(QString, kept);
        TempAppFolder app;
        PedigreeEntry cells = named("CAMADA", "x");
        for (int k = 0; k < wrongCells; ++k) cells.padre[size_t(k)] = kWrong;
        for (int k = 0; k < rightCells; ++k) cells.madre[size_t(k)] = kRight;
        QByteArray bytes = entryBytes(cells);
        if (!keyed.isEmpty()) bytes += entryBytes(named(keyed, "o"));
        app.writeFile("Pedigree.dat", bytes);
        RecordWriter dogs;
        for (const QString& name : registered) {
            DogRecord dog;
            dog.name = name;
            DogTable::writeRecord(dogs, dog);
        }
        DogTable table{app.folder()};
        QVERIFY(table.loadDogsFromText(dogs.text()).ok());
        const PedigreeRead copy = readPedigreeFile(app.folder(), QString(), true);
        QCOMPARE(preferredSpelling(copy, table, kWrong, kRight), kept);
        QCOMPARE(preferredSpelling(copy, table, kRight, kWrong), kept);
    }
};

QTEST_GUILESS_MAIN(PedigreeRenameTest)
#include "test_pedigreerename.moc"
