// The durable write and the restore on Windows, ended at each of their file
// calls as a crash would end them: a copy of this program is started for each
// call with the number of the call to end at (its file calls counted through
// the store's tap), does the write and is ended there with TerminateProcess.
// Then the start-up clean-up runs (the restore's journal settled, leftovers
// removed) and the folder must hold the whole old data or the whole new data,
// byte for byte, and nothing else.
#include <windows.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "copies/backupzip.h"
#include "copies/restore.h"
#include "store/datafile.h"
#include "store/durablefile.h"
#include "store/faults.h"
#include "tests/support/kennel.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

constexpr char kChildSwitch[] = "--cortar-en";
constexpr int kKilled = 9;
const QDateTime kRestored(QDate(2026, 12, 18), QTime(17, 5, 9));

int g_callsLeft = 0;
void endAtCall(const char*) {
    if (--g_callsLeft == 0) TerminateProcess(GetCurrentProcess(), kKilled);
}

QByteArray newDogs() {
    return dogsFile({kennelDog(QStringLiteral("REX")), kennelDog(QStringLiteral("ÑANDÚ")),
                     kennelDog(QStringLiteral("LAIKA"), QStringLiteral("-"), false)});
}

// The kennel the writes change: "A", in Windows-1252 with accents.
void writeKennelA(const QString& data) {
    writeBytes(data + "/Perros.dat", dogsFile({kennelDog(QStringLiteral("REX"))}));
    writeBytes(data + "/Pedigree.dat", pedigreeFile({QStringLiteral("REX")}));
    writeBytes(data + "/Expo.dat", notebookFile(QStringLiteral("Palermo, 1.º premio")));
}

// Another kennel, "B", whose backup the restore brings.
void writeKennelB(const QString& data) {
    writeBytes(data + "/Perros.dat", newDogs());
    writeBytes(data + "/Pedigree.dat", pedigreeFile({QStringLiteral("ÑANDÚ"), QStringLiteral("LAIKA")}));
    writeBytes(data + "/Expo.dat", notebookFile(QStringLiteral("Córdoba: campeón")));
    writeBytes(data + "/Criasplanificadas.dat", plannedFile(2));
}

// The data folder "<folder>/Perros" as the file classes are handed it.
DataFolder folderOf(const QString& data) { return DataFolder(QFileInfo(data).path()); }

// Does the write in a copy of this program, counting file calls. 0: done.
int doWrite(const QString& action, const QString& data, const QString& backup) {
    QString why;
    if (action == u"reescribir") {
        const IoResult r = rewriteDataFile(folderOf(data), QStringLiteral("Perros.dat"), decodeText(newDogs()));
        why = r.ok() ? QString() : userMessage(r);
    } else if (action == u"anadir") {
        const IoResult r = appendDataFile(folderOf(data), QStringLiteral("Expo.dat"), QStringLiteral("Y otra línea\r\n"));
        why = r.ok() ? QString() : userMessage(r);
    } else if (action == u"restaurar") {
        const RestoreResult r = restoreBackup(data, backup, [] { return kRestored; });
        why = r.ok() ? QString() : r.message;
    } else {
        return 4;
    }
    if (why.isEmpty()) return 0;
    qWarning("%s", qPrintable(why));
    return 3;
}

// The data as the user sees them: the copies made on the way are not compared.
QMap<QString, QByteArray> dataOf(const QString& data) {
    QMap<QString, QByteArray> tree = treeOf(data);
    for (auto it = tree.begin(); it != tree.end();)
        it = it.key().startsWith(QStringLiteral("Copias/")) || it.key() == u"Copias/" ? tree.erase(it) : ++it;
    return tree;
}

bool anyTemporary(const QString& data) {
    for (const QString& name : treeOf(data).keys())
        if (isTemporaryName(name.section(u'/', -1)) || isTemporaryName(name.section(u'/', -2, -2)) ||
            name.contains(QStringLiteral(".velmora-restauracion")))
            return true;
    return false;
}

}  // namespace

class TestWindowsCrash : public QObject {
    Q_OBJECT
    QTemporaryDir backupDir_;
    QString backup_;

private slots:
    void initTestCase() {
        const QString b = backupDir_.path() + "/b";
        QDir().mkpath(b);
        writeKennelB(b);
        backup_ = backupDir_.path() + "/copia de B.zip";
        const BackupResult made = writeBackup(b, backup_, [] { return kRestored.addDays(-1); });
        QVERIFY2(made.ok(), qPrintable(made.message));
    }

    void endedAtEachCall_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("rewrite") << "reescribir";
        QTest::newRow("append") << "anadir";
        QTest::newRow("restore") << "restaurar";
    }
    void endedAtEachCall() {
        QFETCH(QString, action);
        // The data before, and after the write done undisturbed here.
        QTemporaryDir reference;
        const QString undisturbed = reference.path() + "/Perros";
        QDir().mkpath(undisturbed);
        writeKennelA(undisturbed);
        const QMap<QString, QByteArray> before = dataOf(undisturbed);
        QCOMPARE(doWrite(action, undisturbed, backup_), 0);
        const QMap<QString, QByteArray> after = dataOf(undisturbed);
        QVERIFY(after != before);

        int ended = 0, foundBefore = 0, foundAfter = 0;
        for (int call = 1;; ++call) {
            QVERIFY2(call < 400, "the write never ran to its end");
            QTemporaryDir dir;
            const QString data = dir.path() + "/Perros";
            QDir().mkpath(data);
            writeKennelA(data);
            const int code = QProcess::execute(QCoreApplication::applicationFilePath(),
                                               {QString::fromLatin1(kChildSwitch), QString::number(call), action,
                                                data, backup_});
            if (code == 0) {
                QCOMPARE(dataOf(data), after);
                break;
            }
            QVERIFY2(code == kKilled, qPrintable(QStringLiteral("call %1: exit code %2").arg(call).arg(code)));
            ++ended;
            // The next start.
            const InterruptedRestore settled = settleInterruptedRestore(data);
            QVERIFY2(settled.outcome != InterruptedRestore::Failed, qPrintable(settled.message));
            removeLeftovers(data);
            QVERIFY(removeWriteLeftovers(folderOf(data)).ok());
            const QMap<QString, QByteArray> found = dataOf(data);
            if (found == before) {
                ++foundBefore;
            } else if (found == after) {
                ++foundAfter;
            } else {
                QFAIL(qPrintable(QStringLiteral("call %1: neither the old nor the new data: %2")
                                     .arg(call)
                                     .arg(treeDifferences(found, after).join(u' '))));
            }
            QVERIFY2(!anyTemporary(data), qPrintable(QStringLiteral("call %1: a temporary file stayed").arg(call)));
        }
        qInfo("%s: ended at %d calls; the old data %d times, the new %d", qPrintable(action), ended, foundBefore,
              foundAfter);
        QVERIFY(ended >= 4);
        QVERIFY(foundBefore > 0);
    }
};

int main(int argc, char* argv[]) {
    if (argc == 6 && QByteArray(argv[1]) == kChildSwitch) {
        QCoreApplication app(argc, argv);
        const QStringList args = app.arguments();
        g_callsLeft = args[2].toInt();
        setFileCallTap(endAtCall);
        return doWrite(args[3], args[4], args[5]);
    }
    QCoreApplication app(argc, argv);
    TestWindowsCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windowscrash.moc"
