// An import of pedigrees killed with SIGKILL just before each of its file
// calls (every piece of every write() included, the copy "antes de importar",
// the journal and its renames), and at random moments. It writes two files
// ("Pedigree.dat", an entry replaced and many added; "Perros.dat", dogs added
// to the register). After each kill the next start (the journal settled, the
// leftovers removed) must find either the whole data of before or the whole
// import, byte for byte, never a mix; the copy "antes de importar" whole or
// not begun; and nothing else that the program made.
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <csignal>

#include "copies/kenneldata.h"
#include "copies/restore.h"
#include "exchange/csvreader.h"
#include "exchange/importplan.h"
#include "store/filenames.h"
#include "tests/crash/syscalltap.h"
#include "tests/support/kennel.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Every run passes this same moment to writeImport, so the copy's folder comes out with the same
// name each time: 5 January 2027 at 10:30:00 gives "2027-01-05-antes-de-importar-103000", the name
// spelt out in kBeforeCopy.
const QDateTime kWhen(QDate(2027, 1, 5), QTime(10, 30, 0));
const QString kBeforeCopy = QStringLiteral("Copias/2027-01-05-antes-de-importar-103000/");
// The run that counts the calls and the children killed at them must share this size: a write cut
// differently would change the number of calls, and call k would no longer be the same point in
// both.
constexpr size_t kPiece = 16 * 1024;

QMap<QString, QByteArray> withoutCopies(QMap<QString, QByteArray> tree) {
    // erase() gives back the entry after the removed one, so the loop steps forward only when it
    // keeps an entry. The map is a copy, and the caller's tree stays whole.
    for (auto it = tree.begin(); it != tree.end();) it = it.key().startsWith("Copias/") ? tree.erase(it) : std::next(it);
    return tree;
}

void prepare(const TempAppFolder& app) {
    // The contents must not depend on the folder or the moment, since each run in its own folder
    // is compared byte for byte with a reference made in another.
    QList<DogRecord> dogs;
    for (int i = 0; i < 20; ++i) dogs << kennelDog(QStringLiteral("ANTES %1").arg(i));
    app.writeFile(kDogsFile, dogsFile(dogs));
    QStringList keys;
    for (int i = 0; i < 20; ++i) keys << QStringLiteral("ANTES %1").arg(i);
    app.writeFile(kPedigreeFile, pedigreeFile(keys));
    app.writeFile(kNotebookFile, notebookFile(QStringLiteral("Notas\r\n")));
}

// Rows for a few hundred dogs over several generations; one of them an entry
// already there with other parents.
QByteArray rows() {
    QByteArray csv = "Nombre;Padre;Madre;Sexo\r\nANTES 3;NUEVO 1;NUEVO 2;M\r\n";
    // Parents have lower numbers than their child, so no dog becomes its own ancestor: row 10 is a
    // female from NUEVO 5 and NUEVO 3, row 20 one from NUEVO 10 and NUEVO 6. Numbers below 10
    // appear only as parents.
    for (int i = 10; i < 400; ++i)
        csv += QStringLiteral("NUEVO %1;NUEVO %2;NUEVO %3;%4\r\n").arg(i).arg(i / 2).arg(i / 3).arg(i % 2 ? "M" : "H").toLatin1();
    return csv;
}

struct Setup {
    ImportPlan plan;
    ImportChoices choices;
};

// The table of dogs loaded here ends with the call; each caller loads its own to hand to
// writeImport.
Setup planFor(const TempAppFolder& app) {
    Setup s;
    CsvOptions options;
    const CsvTable table = readCsv(rows(), options);
    const ImportSource source = dogsFromRows(table, guessMapping(table.rows.first().fields));
    DogTable dogs(app.folder());
    if (!dogs.load().ok()) qFatal("the dogs did not load");
    s.plan = buildImportPlan(source, readPedigreeFile(app.folder(), QString(), true), dogs, false);
    // The one disagreement is "ANTES 3", whose parents differ in the rows. At least ten candidates
    // are needed because the choices below take indices 0 to 9.
    if (!s.plan.ok() || s.plan.disagreements.size() != 1 || s.plan.registerCandidates.size() < 10)
        qFatal("not the plan expected");
    s.choices.takeImported = {true};
    for (int i = 0; i < 10; ++i) s.choices.register_.insert(i);
    return s;
}

bool import(const TempAppFolder& app) {
    const Setup s = planFor(app);
    DogTable dogs(app.folder());
    if (!dogs.load().ok()) return false;
    return writeImport(app.folder(), s.plan, s.choices, dogs, kWhen).ok;
}

// "before" is the whole data folder, "imported" leaves out "Copias", and "beforeCopy" is keyed by
// bare file name, so check() puts kBeforeCopy in front of each key.
struct Reference {
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> imported;
    QMap<QString, QByteArray> beforeCopy;
};

// These add up over both tests, except "kills", which counts only those at numbered calls.
struct Totals {
    long kills = 0, foundBefore = 0, foundImported = 0, finished = 0, undone = 0, mixed = 0;
};
Totals g_totals;

// Returns an empty text when all went well, else the problem. Callers run check() only after an
// empty one, as it judges the folder once settled and tidied.
QString startAgain(const TempAppFolder& app) {
    const InterruptedRestore settled = settleInterruptedRestore(app.dataFolder());
    if (settled.outcome == InterruptedRestore::Failed) return "the start could not settle: " + settled.message;
    if (settled.outcome == InterruptedRestore::Finished) ++g_totals.finished;
    if (settled.outcome == InterruptedRestore::Undone) ++g_totals.undone;
    // The same journal routine serves restores too, so the message must name the import whenever
    // something was settled.
    if (settled.outcome != InterruptedRestore::None && !settled.message.contains(QStringLiteral("importación")))
        return "the user was not told of the import: " + settled.message;
    removeLeftovers(app.dataFolder());
    return {};
}

// With `done` set, only the imported data are accepted; without it, either whole state is.
QString check(const TempAppFolder& app, const Reference& reference, bool done) {
    const QMap<QString, QByteArray> tree = treeOf(app.dataFolder());
    const QMap<QString, QByteArray> data = withoutCopies(tree);
    bool imported = false;
    if (data == reference.imported) {
        imported = true;
        ++g_totals.foundImported;
    } else if (data == reference.before) {
        if (done) return QStringLiteral("the import was reported done, and the data of before are there");
        ++g_totals.foundBefore;
    } else {
        ++g_totals.mixed;
        return "a mix: " + treeDifferences(data, reference.imported).join(u' ') + " | " +
               treeDifferences(data, reference.before).join(u' ');
    }
    QMap<QString, QByteArray> copies;
    // An empty "Copias" folder is let through: a kill may land after it is made and before the
    // copy begins.
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        if (it.key().startsWith("Copias/") && it.key() != "Copias/") copies.insert(it.key(), it.value());
    QMap<QString, QByteArray> whole{{kBeforeCopy, {}}};
    for (auto it = reference.beforeCopy.cbegin(); it != reference.beforeCopy.cend(); ++it)
        whole.insert(kBeforeCopy + it.key(), it.value());
    // No copy at all is fine only while the data are those of before; imported data require the
    // whole copy, and a partial one fails in both cases.
    if (copies != whole && (imported || !copies.isEmpty())) return "Copias holds " + QStringList(copies.keys()).join(u' ');
    return {};
}

// The child sends one byte once the import is reported done. The parent must close its own writing
// end, or read() would never see the end of the pipe after a kill and would wait forever.
bool runChild(const std::function<void(int)>& body, bool* done, const std::function<void(pid_t)>& whileRunning = {}) {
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
    // Runs before waitpid(), so a child that has already ended still holds its pid, and a late
    // kill cannot reach another process.
    if (whileRunning) whileRunning(pid);
    char byte = 0;
    ssize_t n;
    // One byte read means done; 0 means that the child ended without sending it.
    while ((n = ::read(fds[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    *done = n == 1;
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) qFatal("the child failed without a kill");
    // Another signal, such as the abort of a qFatal in the child, does not count as a kill.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The plan is made before the tap is armed: only the write is killed.
void importInChild(const TempAppFolder& app, long killAt, size_t piece, unsigned pause, int pipe) {
    const Setup s = planFor(app);
    DogTable dogs(app.folder());
    if (!dogs.load().ok()) ::_exit(1);
    tap::setPieces(piece, pause);
    tap::arm(killAt);
    if (!writeImport(app.folder(), s.plan, s.choices, dogs, kWhen).ok) ::_exit(1);
    // This byte must stay out of the tap's count: the counting run has no such write, and the
    // child with k = calls + 1 has to reach its end.
    tap::rawWriteAll(pipe, "d", 1);
    tap::disarm();
}

Reference makeReference() {
    Reference r;
    TempAppFolder app;
    prepare(app);
    r.before = treeOf(app.dataFolder());
    for (const QString& name : kennelFileNames())
        if (QFileInfo::exists(app.dataFolder() + u'/' + name)) r.beforeCopy.insert(name, app.readFile(name));
    if (!import(app)) qFatal("the undisturbed import failed");
    // The same tidying as after a kill, so that both sides are compared in the same condition.
    removeLeftovers(app.dataFolder());
    r.imported = withoutCopies(treeOf(app.dataFolder()));
    if (treeOf(app.dataFolder() + u'/' + kBeforeCopy) != r.beforeCopy) qFatal("the copy before the import is not whole");
    // Were one of the files unchanged, a half-made import could equal one of the two whole states
    // and pass unnoticed.
    if (r.imported.value(kDogsFile) == r.before.value(kDogsFile) || r.imported.value(kPedigreeFile) == r.before.value(kPedigreeFile))
        qFatal("the import did not change both files");
    return r;
}

}  // namespace

class TestImportCrash : public QObject {
    Q_OBJECT
private slots:
    void killedBeforeEachFileCall() {
        const Reference reference = makeReference();
        long calls = 0;
        // The second count is the one kept: the first run also does what Qt does once per process,
        // which the forked children inherit as already done.
        for (int run = 0; run < 2; ++run) {
            TempAppFolder app;
            prepare(app);
            const Setup s = planFor(app);
            DogTable dogs(app.folder());
            QVERIFY(dogs.load().ok());
            tap::setPieces(kPiece, 0);
            tap::arm(0);
            (void)writeImport(app.folder(), s.plan, s.choices, dogs, kWhen);
            calls = tap::disarm();
            tap::setPieces(0, 0);
        }
        QVERIFY2(calls > 20, qPrintable(QString::number(calls)));
        qInfo("import: killed before each of %ld file calls", calls);
        // With 30 calls, k = 30 dies before the last one and k = 31 must finish unharmed, which
        // shows that the child makes as many calls as were counted.
        for (long k = 1; k <= calls + 1; ++k) {
            TempAppFolder app;
            prepare(app);
            bool done = false;
            const bool killed = runChild([&](int pipe) { importInChild(app, k, kPiece, 0, pipe); }, &done);
            QVERIFY2(killed == (k <= calls), qPrintable(QStringLiteral("call %1 of %2").arg(k).arg(calls)));
            if (killed) ++g_totals.kills;
            QString problem = startAgain(app);
            if (problem.isEmpty()) problem = check(app, reference, done || !killed);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("killed before call %1: %2").arg(k).arg(problem)));
        }
        // Kills that all ended in the same state would prove little, so the sweep must have met
        // both states and a journal.
        QVERIFY(g_totals.foundBefore > 0);
        QVERIFY(g_totals.foundImported > 0);
        QVERIFY2(g_totals.finished + g_totals.undone > 0, "no kill left a journal to settle");
    }

    void killedAtRandomMoments() {
        // An unset, non-numeric, zero or negative value gives 20 trials.
        const int trials = qEnvironmentVariableIntValue("VELMORA_CRASH_TRIALS") > 0
                               ? qEnvironmentVariableIntValue("VELMORA_CRASH_TRIALS")
                               : 20;
        const Reference reference = makeReference();
        constexpr size_t piece = 4096;
        constexpr unsigned pause = 200;
        qint64 span = 0;
        {
            TempAppFolder app;
            prepare(app);
            QElapsedTimer timer;
            timer.start();
            bool done = false;
            QVERIFY(!runChild([&](int pipe) { importInChild(app, 0, piece, pause, pipe); }, &done));
            // Microseconds, at least 1000, timed from before the fork; a random kill can therefore
            // also land while the child is still making its plan.
            span = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
            QVERIFY(done);
        }
        for (int trial = 0; trial < trials; ++trial) {
            TempAppFolder app;
            prepare(app);
            const qint64 moment = QRandomGenerator::global()->bounded(span);
            bool done = false;
            const bool killed = runChild([&](int pipe) { importInChild(app, 0, piece, pause, pipe); }, &done,
                                         [moment](pid_t pid) {
                                             // The child may finish during this sleep; it then
                                             // counts as not killed, and check() demands the
                                             // imported data.
                                             QThread::usleep(quint64(moment));
                                             ::kill(pid, SIGKILL);
                                         });
            QString problem = startAgain(app);
            if (problem.isEmpty()) problem = check(app, reference, done || !killed);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("trial %1: %2").arg(trial).arg(problem)));
        }
    }

    void cleanupTestCase() {
        qInfo("import crash runs: %ld kills at calls; next start found the data of before %ld times, the import %ld "
              "times (%ld finished, %ld undone from the journal); mixed %ld",
              g_totals.kills, g_totals.foundBefore, g_totals.foundImported, g_totals.finished, g_totals.undone,
              g_totals.mixed);
    }
};

QTEST_GUILESS_MAIN(TestImportCrash)
#include "test_importcrash.moc"
