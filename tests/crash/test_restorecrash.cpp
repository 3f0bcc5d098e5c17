// A restore of a backup with pictures killed with SIGKILL just before each of
// its file calls (every piece of every write() included, the renames and what
// the program does after the restore reported done), and then at random
// moments; and the next start killed in turn at each of its file calls while it
// finishes a restore (for a few of the kill points that leave one). After
// each kill the next start must find either the whole data of before or the
// whole restored data (the data files and "Fotos", byte for byte; once the
// restore was reported done, only the restored data, with or without the
// user's next change), the copy
// made before the restore whole or not begun, and nothing else that the
// program made. The backup brings the kennel's logo too, and points the
// kennel's data at it. Two kennels: one with a "Fotos" folder holding a
// picture and a logo of the same names as the backup's and one the same as
// another of its pictures, and one without "Fotos" yet.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

#include "copies/backupzip.h"
#include "copies/restore.h"
#include "copies/snapshots.h"
#include "store/durablefile.h"
#include "store/filenames.h"
#include "tests/crash/syscalltap.h"
#include "tests/support/kennel.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QDateTime kMade(QDate(2026, 12, 10), QTime(9, 0));
const QDateTime kRestored(QDate(2026, 12, 18), QTime(17, 5, 9));
const QString kBeforeCopy = QStringLiteral("Copias/2026-12-18-antes-de-restaurar-170509/");
constexpr size_t kPiece = 16 * 1024;
// The notebook as the user's next change after the restore leaves it.
const QByteArray kNextChange = "Notas escritas tras restaurar\r\n";

Clock at(const QDateTime& when) {
    return [when] { return when; };
}

int environmentNumber(const char* name, int fallback) {
    return qEnvironmentVariableIntValue(name) > 0 ? qEnvironmentVariableIntValue(name) : fallback;
}

QByteArray pictureBytes(int seed, int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator{quint32(seed)};
    for (char& c : bytes) c = char(generator.bounded(256));
    return bytes;
}

QList<DogRecord> someDogs(const QString& prefix, int count, const QStringList& pictures) {
    QList<DogRecord> dogs;
    for (int i = 0; i < count; ++i) {
        DogRecord dog = kennelDog(QStringLiteral("%1 %2").arg(prefix).arg(i),
                                  i < pictures.size() ? pictures[i] : QStringLiteral("-"), i % 2 == 0);
        dog.services = QStringLiteral("SERVICIO %1 DE %2\r\n").arg(i).arg(prefix).repeated(20);
        dogs << dog;
    }
    return dogs;
}

QMap<QString, QByteArray> kennelFiles(const QString& prefix, int dogs, const QStringList& pictures) {
    QStringList keys;
    for (int i = 0; i < dogs; ++i) keys << QStringLiteral("%1 %2").arg(prefix).arg(i);
    return {{kDogsFile, dogsFile(someDogs(prefix, dogs, pictures))},
            {kPedigreeFile, pedigreeFile(keys)},
            {kPlannedLittersFile, plannedFile(dogs / 2)},
            {kBornLittersFile, bornFile(10)},
            {kNotebookFile, notebookFile(QStringLiteral("Notas de %1\r\n").arg(prefix).repeated(200))},
            {kKennelFile, kennelDataFile(QStringLiteral("Criadero %1").arg(prefix))},
            {kHealthFile, healthDataFile(QStringLiteral("%1 0").arg(prefix))},
            {kSeasonsFile, seasonsDataFile(QStringLiteral("PERRA %1").arg(prefix))},
            {kPuppiesFile, puppiesDataFile(QStringLiteral("Cachorra %1").arg(prefix))},
            {kImportsFile, importColumnsDataFile(QStringLiteral("perro%1").arg(prefix).toLower())},
            {kRulesFile, rulesDataFile(QStringLiteral("Club %1").arg(prefix))}};
}

// The backup restored by every run: another kennel, whose pictures and logo
// were in the "Fotos" of another computer, so that the restore brings them and
// points its dogs and its kennel's data at them.
struct Backup {
    QTemporaryDir folder;
    QString zip;
    QMap<QString, QByteArray> pictures;  // file name -> bytes
    QByteArray logo;                     // "logo.bmp", stored as "C:\Criadero\logo.bmp"
};
Backup* g_backup = nullptr;

void makeBackup() {
    g_backup = new Backup;
    g_backup->pictures = {{"perro0.jpg", pictureBytes(1, 48 * 1024)},
                          {"perro1.jpg", pictureBytes(2, 40 * 1024)},
                          {"perro2.png", pictureBytes(3, 36 * 1024)}};
    const QString source = g_backup->folder.filePath("origen/Perros");
    QStringList paths;
    for (auto it = g_backup->pictures.cbegin(); it != g_backup->pictures.cend(); ++it) {
        writeBytes(source + "/Fotos/" + it.key(), it.value());
        paths << "C:\\Criadero\\Fotos\\" + it.key();
    }
    g_backup->logo = pictureBytes(4, 24 * 1024);
    writeBytes(source + "/Fotos/logo.bmp", g_backup->logo);
    const QMap<QString, QByteArray> files = kennelFiles("COPIA", 40, paths);
    for (auto it = files.cbegin(); it != files.cend(); ++it) writeBytes(source + u'/' + it.key(), it.value());
    g_backup->zip = g_backup->folder.filePath("copia.zip");
    const BackupResult written = writeBackup(source, g_backup->zip, at(kMade));
    if (!written.ok() || written.pictures != 3 || !written.logo)
        qFatal("the backup was not made: %s", qPrintable(written.message));
}

// The kennel a restore replaces.
void prepare(const TempAppFolder& app, bool withFotos) {
    // The kennel without pictures never saved its kennel's data: the restore
    // brings a data file it did not have, which an undone restore removes.
    QMap<QString, QByteArray> files = kennelFiles("ANTES", 30, {});
    if (!withFotos) files.remove(kKennelFile);
    for (auto it = files.cbegin(); it != files.cend(); ++it) app.writeFile(it.key(), it.value());
    if (withFotos) {
        writeBytes(app.dataFolder() + "/Fotos/perro0.jpg", "another dog's picture");
        writeBytes(app.dataFolder() + "/Fotos/perro1.jpg", g_backup->pictures["perro1.jpg"]);
        writeBytes(app.dataFolder() + "/Fotos/logo.bmp", "another kennel's logo");
    }
}

QMap<QString, QByteArray> withoutCopies(QMap<QString, QByteArray> tree) {
    for (auto it = tree.begin(); it != tree.end();) it = it.key().startsWith("Copias/") ? tree.erase(it) : std::next(it);
    return tree;
}

// The data folder before the restore and after one that ran undisturbed.
struct Reference {
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> restored;
    QMap<QString, QByteArray> beforeCopy;  // the data files
    QString folder;                        // where the reference ran: the dogs point at pictures there
};

QString makeReference(bool withFotos, Reference* reference) {
    TempAppFolder app;
    prepare(app, withFotos);
    reference->before = treeOf(app.dataFolder());
    for (const QString& name : kennelFileNames())
        if (QFileInfo::exists(app.dataFolder() + u'/' + name)) reference->beforeCopy.insert(name, app.readFile(name));
    const RestoreResult result = restoreBackup(app.dataFolder(), g_backup->zip, at(kRestored));
    if (!result.ok()) return "the undisturbed restore failed: " + result.message;
    removeLeftovers(app.dataFolder());
    reference->restored = withoutCopies(treeOf(app.dataFolder()));
    reference->folder = app.dataFolder();
    if (treeOf(app.dataFolder() + u'/' + kBeforeCopy) != reference->beforeCopy)
        return QStringLiteral("the undisturbed restore kept another copy of the data");
    if (reference->restored.value("Perros.dat") == reference->before.value("Perros.dat"))
        return QStringLiteral("the restore changed nothing");
    if (result.picturesWritten != (withFotos ? 3 : 4) || result.dogsRepointed != 3 || !result.logoRepointed)
        return QStringLiteral(
                   "the undisturbed restore wrote %1 pictures and pointed %2 dogs (and %3 logo) at them")
            .arg(result.picturesWritten)
            .arg(result.dogsRepointed)
            .arg(result.logoRepointed ? 1 : 0);
    if (reference->restored.value(withFotos ? "Fotos/logo (2).bmp" : "Fotos/logo.bmp") != g_backup->logo)
        return QStringLiteral("the undisturbed restore did not bring the logo");
    return {};
}

struct Totals {
    long killsAtCalls = 0;
    long killsAtRandom = 0;
    long killsWhileStarting = 0;  // kills of the start that finishes a restore
    long foundBefore = 0;         // the next start found the data of before
    long foundRestored = 0;       // ... the restored data
    long finished = 0;            // of which the start finished from the journal
    long undone = 0;              // the start undid the restore from the journal
    long reportedDone = 0;        // kills after the restore was reported done
    long mixed = 0;               // neither (must stay 0)
    long leftBehind = 0;          // something the program made left beside the data (must stay 0)
};
Totals g_totals;

// The data folder after the next start; empty when it is one of the two
// whole states, else what is wrong. `done`: the restore had been reported done.
QString checkFolder(const TempAppFolder& app, const Reference& reference, bool done) {
    const QMap<QString, QByteArray> tree = treeOf(app.dataFolder());
    const QMap<QString, QByteArray> data = withoutCopies(tree);
    QMap<QString, QByteArray> restoredHere = reference.restored;
    for (const QString& name : {kDogsFile, kKennelFile})
        restoredHere[name].replace(QFile::encodeName(reference.folder), QFile::encodeName(app.dataFolder()));
    QMap<QString, QByteArray> changedAfter = restoredHere;
    changedAfter[kNotebookFile] = kNextChange;
    bool restored = false;
    if (data == restoredHere || (done && data == changedAfter)) {
        restored = true;
        ++g_totals.foundRestored;
    } else if (data == reference.before) {
        if (done) return QStringLiteral("the restore was reported done, and the data of before are there");
        ++g_totals.foundBefore;
    } else {
        ++g_totals.mixed;
        return "the data are neither those of before nor the restored ones: " +
               treeDifferences(data, restoredHere).join(u' ') + " | " +
               treeDifferences(data, reference.before).join(u' ');
    }
    // "Copias": the copy made before the restore, whole (always, once restored), or not begun.
    QMap<QString, QByteArray> copies;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        if (it.key().startsWith("Copias/") && it.key() != "Copias/") copies.insert(it.key(), it.value());
    QMap<QString, QByteArray> whole{{kBeforeCopy, {}}};
    for (auto it = reference.beforeCopy.cbegin(); it != reference.beforeCopy.cend(); ++it)
        whole.insert(kBeforeCopy + it.key(), it.value());
    if (copies != whole && (restored || !copies.isEmpty())) {
        ++g_totals.leftBehind;
        return "Copias holds " + QStringList(copies.keys()).join(u' ');
    }
    return {};
}

// The next start, as the program does it: the journal settled, the leftovers removed.
QString startAgain(const TempAppFolder& app) {
    const InterruptedRestore settled = settleInterruptedRestore(app.dataFolder());
    if (settled.outcome == InterruptedRestore::Failed) return "the start could not settle: " + settled.message;
    if (settled.outcome == InterruptedRestore::Finished) ++g_totals.finished;
    if (settled.outcome == InterruptedRestore::Undone) ++g_totals.undone;
    if (settled.outcome != InterruptedRestore::None && settled.message.isEmpty())
        return QStringLiteral("the user was not told what the start did");
    removeLeftovers(app.dataFolder());
    return {};
}

// Runs the body in a child that the tap kills before its file call number
// killAt (0: never). The body says through the pipe when the restore was
// reported done. Returns whether SIGKILL ended the child; *done whether the
// restore had been reported done.
bool runChild(const std::function<void(int)>& body, bool* done, std::function<void(pid_t)> whileRunning = {}) {
    int fds[2];
    if (::pipe(fds) != 0) qFatal("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) qFatal("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (whileRunning) whileRunning(pid);
    char byte = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    *done = n == 1;
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) qFatal("the child failed without a kill");
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What the program does: the restore, then, once it is reported done, the
// data read again (which removes leftovers), and the user's next change.
void restoreInChild(const TempAppFolder& app, long killAt, size_t piece, unsigned pause, int pipe) {
    tap::setPieces(piece, pause);
    tap::arm(killAt);
    const RestoreResult result = restoreBackup(app.dataFolder(), g_backup->zip, at(kRestored));
    if (!result.ok()) ::_exit(1);
    tap::rawWriteAll(pipe, "d", 1);
    removeLeftovers(app.dataFolder());
    if (!rewriteDataFile(DataFolder::fromPath(app.dataFolder()), kNotebookFile, QString::fromLatin1(kNextChange)).ok())
        ::_exit(1);
    tap::disarm();
}

long countCalls(const std::function<void()>& action) {
    tap::setPieces(kPiece, 0);
    tap::arm(0);
    action();
    const long calls = tap::disarm();
    tap::setPieces(0, 0);
    return calls;
}

bool journalThere(const TempAppFolder& app) { return QFileInfo::exists(app.dataFolder() + u'/' + kRestoreJournal); }

}  // namespace

class TestRestoreCrash : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { makeBackup(); }

    void killedBeforeEachFileCall_data() {
        QTest::addColumn<bool>("withFotos");
        QTest::newRow("Fotos with pictures of the same names") << true;
        QTest::newRow("no Fotos yet") << false;
    }
    void killedBeforeEachFileCall() {
        QFETCH(bool, withFotos);
        Reference reference;
        const QString made = makeReference(withFotos, &reference);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        // Counted twice: the first run also does what Qt does once per process.
        long calls = 0;
        for (int run = 0; run < 2; ++run) {
            TempAppFolder app;
            prepare(app, withFotos);
            calls = countCalls([&] {
                (void)restoreBackup(app.dataFolder(), g_backup->zip, at(kRestored));
                removeLeftovers(app.dataFolder());
                (void)rewriteDataFile(DataFolder::fromPath(app.dataFolder()), kNotebookFile,
                                      QString::fromLatin1(kNextChange));
            });
        }
        QVERIFY2(calls > 50, qPrintable(QString::number(calls)));
        qInfo("restore: killed before each of %ld file calls", calls);
        QList<long> journalKills;  // kill points that left a journal to settle
        for (long k = 1; k <= calls + 1; ++k) {
            TempAppFolder app;
            prepare(app, withFotos);
            bool done = false;
            const bool killed = runChild([&](int pipe) { restoreInChild(app, k, kPiece, 0, pipe); }, &done);
            QVERIFY2(killed == (k <= calls),
                     qPrintable(QStringLiteral("call %1 of %2: killed %3").arg(k).arg(calls).arg(killed)));
            if (killed) {
                ++g_totals.killsAtCalls;
                if (done) ++g_totals.reportedDone;
            }
            if (journalThere(app)) journalKills << k;
            QString problem = startAgain(app);
            if (problem.isEmpty()) problem = checkFolder(app, reference, done || !killed);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("killed before call %1: %2").arg(k).arg(problem)));
        }
        QVERIFY2(!journalKills.isEmpty(), "no kill landed while the journal was there");

        // The start that finishes a restore, killed at each of its own file
        // calls: the start after it must still end with one of the two states.
        // Some of the restore's kill points that left a journal, spread over them.
        const int starts = std::min<int>(environmentNumber("VELMORA_CRASH_STARTS", 3), int(journalKills.size()));
        for (int i = 0; i < starts; ++i) {
            const long k = journalKills[starts == 1 ? 0 : i * (journalKills.size() - 1) / (starts - 1)];
            TempAppFolder probe;
            prepare(probe, withFotos);
            bool done = false;
            runChild([&](int pipe) { restoreInChild(probe, k, kPiece, 0, pipe); }, &done);
            const long startCalls = countCalls([&] { QVERIFY(startAgain(probe).isEmpty()); });
            for (long s = 1; s <= startCalls; ++s) {
                TempAppFolder app;
                prepare(app, withFotos);
                runChild([&](int pipe) { restoreInChild(app, k, kPiece, 0, pipe); }, &done);
                bool ignored = false;
                runChild(
                    [&](int) {
                        tap::setPieces(kPiece, 0);
                        tap::arm(s);
                        (void)startAgain(app);
                        tap::disarm();
                    },
                    &ignored);
                ++g_totals.killsWhileStarting;
                QString problem = startAgain(app);
                if (problem.isEmpty()) problem = checkFolder(app, reference, done);
                QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("restore killed before call %1, the start "
                                                                      "before its call %2: %3")
                                                           .arg(k)
                                                           .arg(s)
                                                           .arg(problem)));
            }
        }
    }

    void killedAtRandomMoments() {
        const int trials = environmentNumber("VELMORA_CRASH_TRIALS", 30);
        // Slowed writes in small pieces, so that a kill often lands inside one.
        constexpr size_t piece = 4096;
        constexpr unsigned pause = 200;
        for (const bool withFotos : {true, false}) {
            Reference reference;
            const QString made = makeReference(withFotos, &reference);
            QVERIFY2(made.isEmpty(), qPrintable(made));
            qint64 span = 0;
            {
                TempAppFolder app;
                prepare(app, withFotos);
                QElapsedTimer timer;
                timer.start();
                bool done = false;
                QVERIFY(!runChild([&](int pipe) { restoreInChild(app, 0, piece, pause, pipe); }, &done));
                span = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
                QVERIFY(done);
            }
            for (int trial = 0; trial < trials; ++trial) {
                TempAppFolder app;
                prepare(app, withFotos);
                const qint64 moment = QRandomGenerator::global()->bounded(span);
                bool done = false;
                const bool killed = runChild([&](int pipe) { restoreInChild(app, 0, piece, pause, pipe); }, &done,
                                             [moment](pid_t pid) {
                                                 QThread::usleep(quint64(moment));
                                                 ::kill(pid, SIGKILL);
                                             });
                if (killed) ++g_totals.killsAtRandom;
                QString problem = startAgain(app);
                if (problem.isEmpty()) problem = checkFolder(app, reference, done);
                QVERIFY2(problem.isEmpty(),
                         qPrintable(QStringLiteral("killed after %1 µs: %2").arg(moment).arg(problem)));
            }
        }
    }

    void cleanupTestCase() {
        qInfo("restore crash summary: %ld kill points (%ld at file calls, %ld at random moments, %ld in the start "
              "that finishes a restore), %ld after the restore was reported done; the next start found the data "
              "of before %ld times and the restored data %ld times (%ld finished from the journal, %ld undone), "
              "%ld mixed, %ld with files left beside the data",
              g_totals.killsAtCalls + g_totals.killsAtRandom + g_totals.killsWhileStarting, g_totals.killsAtCalls,
              g_totals.killsAtRandom, g_totals.killsWhileStarting, g_totals.reportedDone, g_totals.foundBefore,
              g_totals.foundRestored, g_totals.finished, g_totals.undone, g_totals.mixed, g_totals.leftBehind);
        QCOMPARE(g_totals.mixed, 0L);
        QCOMPARE(g_totals.leftBehind, 0L);
        delete g_backup;
    }
};

QTEST_GUILESS_MAIN(TestRestoreCrash)
#include "test_restorecrash.moc"
