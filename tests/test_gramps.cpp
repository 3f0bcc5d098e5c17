// The GEDCOM file the export writes, opened by an existing genealogy program:
// Debian's Gramps imports it from its command line into a new family tree
// (no display needed) and exports that tree as CSV, whose people, marriages
// and children are counted and named here. They must be the dogs, the pairs of
// parents and the litters of the merged family tree.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "exchange/pedigreeexport.h"
#include "store/codec.h"
#include "tests/support/family.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

struct GrampsTree {
    QStringList people;    // the names Gramps gives each person ("" for one without)
    int marriages = 0;     // families
    int children = 0;      // family-child links
    QString log;
};

// "Person,Surname,Given,...": Gramps's CSV export, one section after another.
GrampsTree importIntoGramps(const QString& gedcom, const QString& home) {
    GrampsTree tree;
    const QString out = home + QStringLiteral("/arbol.csv");
    QProcess gramps;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GRAMPSHOME"), home);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("DISPLAY"));
    gramps.setProcessEnvironment(env);
    gramps.start(QStringLiteral("gramps"), {"-y", "-C", "perros", "-i", gedcom, "-e", out});
    if (!gramps.waitForFinished(120000)) gramps.kill();
    tree.log = QString::fromUtf8(gramps.readAllStandardOutput() + gramps.readAllStandardError());
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) return tree;
    QString section;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString row = QString(line).remove(u'\r');
        if (row.isEmpty()) {
            section.clear();
            continue;
        }
        if (section.isEmpty()) {
            section = row.section(u',', 0, 0);
            continue;
        }
        const QStringList fields = row.split(u',');
        if (section == u"Person") tree.people << fields.value(2);  // Given: the dog's whole name
        else if (section == u"Marriage") ++tree.marriages;
        else if (section == u"Family") ++tree.children;
    }
    return tree;
}

}  // namespace

class TestGramps : public QObject {
    Q_OBJECT
private slots:
    void grampsReadsTheExportAsFamilies() {
        if (QStandardPaths::findExecutable(QStringLiteral("gramps")).isEmpty())
            QFAIL("gramps is missing (tools/setup installs it)");
        // Full siblings S and D of A x B, their litter L of S x D (a dog with a
        // title under its name), a half-sibling H of A x C; and an unknown sire
        // of X whose own parents are known (a person without a name).
        TempAppFolder app;
        const Family family = familyFrom(QStringLiteral("S:A/B, D:A/B, L:S/D, H:A/C"));
        QString text = pedigreeText(family);
        PedigreeEntry x;
        x.key = QStringLiteral("EQUIS ÑANDÚ");
        x.padre.fill(QStringLiteral("-"));
        x.madre.fill(QStringLiteral("-"));
        x.padre[1] = QStringLiteral("ABUELO");
        x.padre[2] = QStringLiteral("ABUELA");
        x.madre[0] = QStringLiteral("D\r\nCH. ESP");
        text += pedigreeEntryText(x);
        app.writeFile(QStringLiteral("Pedigree.dat"), *encodeText(text));
        const PedigreeRead read = readPedigreeFile(app.folder(), QString(), true);
        const KinshipPedigree tree = KinshipPedigree::fromRead(read);
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const QList<ImportedDog> exported = familyOf(read, tree, dogs);
        const QString gedcom = app.path() + QStringLiteral("/perros.ged");
        QFile file(gedcom);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gedcomExport(exported, QStringLiteral("Criadero")));
        file.close();

        QTemporaryDir home;
        const GrampsTree gramps = importIntoGramps(gedcom, home.path());
        QVERIFY2(gramps.log.contains(QStringLiteral("No errors detected")), qPrintable(gramps.log));
        QStringList expected;
        QSet<QPair<int, int>> pairs;
        int children = 0;
        for (const ImportedDog& d : exported) {
            expected << d.name;
            if (d.sire >= 0 || d.dam >= 0) {
                pairs.insert({d.sire, d.dam});
                ++children;
            }
        }
        QStringList got = gramps.people;
        got.sort();
        expected.sort();
        QCOMPARE(got, expected);
        // A, B, C, S, D, L, H, EQUIS ÑANDÚ, ABUELO, ABUELA and the sire without a name.
        QCOMPARE(gramps.people.size(), 11);
        QCOMPARE(gramps.marriages, int(pairs.size()));
        QCOMPARE(gramps.children, children);
    }
};

QTEST_GUILESS_MAIN(TestGramps)
#include "test_gramps.moc"
