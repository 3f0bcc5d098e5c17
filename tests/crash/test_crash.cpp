// Crash consistency: every kind of write runs in a child process that is
// killed with SIGKILL, once just before each of the write's file calls (every
// piece of every write() included), and then at random moments while it
// repeats its actions. After each kill the file must load without damage,
// hold every change the child reported done, and equal exactly the file
// before or after the action that was under way: nothing half there. The
// program must then go on writing the same file as if nothing had happened.
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/crash/syscalltap.h"
#include "tests/support/tempfolder.h"
#include "tests/support/writeactions.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

struct ChildEnd {
    bool killed = false;  // ended by SIGKILL
    int exitCode = -1;
    QList<QByteArray> lines;
};

// Runs the body in a child process; the body writes progress lines to the pipe.
pid_t startChild(const std::function<void(int)>& body, int* readEnd) {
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
    *readEnd = fds[0];
    return pid;
}

ChildEnd finishChild(pid_t pid, int readEnd) {
    ChildEnd end;
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        all.append(buffer, n);
    }
    ::close(readEnd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end.lines = all.split('\n');
    end.lines.removeAll(QByteArray());
    return end;
}

void report(int fd, const QByteArray& line) { tap::rawWriteAll(fd, (line + '\n').constData(), size_t(line.size() + 1)); }

// The file's bytes after each action of the run, from the seed: states[0] is
// the seed, states[i + 1] the file after action i.
QString referenceStates(const WriteAction& action, QList<QByteArray>* states) {
    TempAppFolder app;
    app.writeFile(action.fileName, action.seed);
    auto session = action.makeSession();
    if (!session->open(app.folder()).ok()) return QStringLiteral("the seed does not open");
    states->clear();
    *states << app.readFile(action.fileName);
    for (int i = 0; i < action.steps; ++i) {
        const IoResult result = session->step(i);
        if (!result.ok()) return QStringLiteral("action %1 failed: %2").arg(i).arg(userMessage(result));
        const QByteArray bytes = app.readFile(action.fileName);
        if (states->contains(bytes)) return QStringLiteral("action %1 left the file as an earlier one").arg(i);
        *states << bytes;
    }
    return {};
}

// Bytes per piece of a write: the action's largest file in about 150 pieces.
size_t pieceSize(const QList<QByteArray>& states) {
    qsizetype largest = 0;
    for (const QByteArray& s : states) largest = std::max(largest, s.size());
    return size_t(std::max<qsizetype>(16, largest / 150));
}

struct Totals {
    long killsAtCalls = 0;
    long killsAtRandom = 0;
    long changesChecked = 0;  // actions reported done whose result was found in the file
    long lost = 0;            // reported done, not in the file (must stay 0)
    long halfThere = 0;       // neither the old nor the new file (must stay 0)
    QSet<QString> staleFiles;  // files a kill left beside the data file
};
Totals g_totals;

}  // namespace

class TestCrash : public QObject {
    Q_OBJECT

    // Checks the file after a kill during action `from` (or during the run of
    // actions from `from` on, of which `done` were reported). Sets *now to the
    // number of actions the file holds. Then opens the file again as the
    // program would and does the next action, which must succeed.
    QString checkAfterKill(const TempAppFolder& app, const WriteAction& action, const QList<QByteArray>& states,
                           int from, int done, int* now) {
        const QByteArray bytes = app.readFile(action.fileName);
        const ReadOutcome outcome = readWithReader(action, bytes);
        if (!outcome.ok) return QStringLiteral("the file reports damage: %1").arg(outcome.problem);
        const int reported = from + done;
        if (bytes == states.value(reported)) {
            *now = reported;
        } else if (reported + 1 < states.size() && bytes == states[reported + 1]) {
            *now = reported + 1;  // the action under way was complete, not yet reported
        } else {
            for (int i = 0; i < reported; ++i)
                if (bytes == states[i]) {
                    ++g_totals.lost;
                    return QStringLiteral("%1 actions were reported done, the file holds %2").arg(reported).arg(i);
                }
            ++g_totals.halfThere;
            return QStringLiteral("after %1 actions the file is neither the old nor the new one (%2 bytes)")
                .arg(reported)
                .arg(bytes.size());
        }
        g_totals.changesChecked += done;

        for (const QString& file : app.dataFiles())
            if (file != action.fileName) g_totals.staleFiles.insert(app.dataFile(file));

        auto session = action.makeSession();
        const IoResult opened = session->open(app.folder());
        if (!opened.ok()) return QStringLiteral("the file does not open again: %1").arg(userMessage(opened));
        if (session->memory() != outcome.records) return QStringLiteral("the program reads other records");
        if (*now < action.steps) {
            const IoResult next = session->step(*now);
            if (!next.ok()) return QStringLiteral("the next action fails: %1").arg(userMessage(next));
            if (app.readFile(action.fileName) != states[*now + 1])
                return QStringLiteral("the next action wrote another file");
        }
        return {};
    }

private slots:
    void initTestCase() {
        // The tap must see the program's writes, or no kill would land in them.
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        tap::setPieces(4, 0);
        tap::arm(0);
        const IoResult result = rewriteDataFile(app.folder(), QStringLiteral("Prueba.dat"), QStringLiteral("~~\r\nABCDEFGH\r\n"));
        const long calls = tap::disarm();
        tap::setPieces(0, 0);
        QVERIFY(result.ok());
        QCOMPARE(app.readFile(QStringLiteral("Prueba.dat")), QByteArray("~~\r\nABCDEFGH\r\n"));
        QVERIFY2(calls >= 4 + 3, qPrintable(QStringLiteral("only %1 file calls seen").arg(calls)));
    }

    void killedAtEveryCall_data() {
        QTest::addColumn<int>("action");
        for (int i = 0; i < writeActions().size(); ++i)
            QTest::newRow(qPrintable(writeActions()[i].name)) << i;
    }
    void killedAtEveryCall() {
        QFETCH(int, action);
        const WriteAction& act = writeActions()[action];
        QList<QByteArray> states;
        const QString prepared = referenceStates(act, &states);
        QVERIFY2(prepared.isEmpty(), qPrintable(prepared));
        const QList<int> sampled{0, act.steps / 2, act.steps - 1};
        long kills = 0;
        for (int step : sampled) {
            // The file calls the action makes from this state, its writes cut
            // in about 120 pieces (VELMORA_CRASH_PIECES).
            const auto countCalls = [&](long* calls, long* bytes) {
                TempAppFolder app;
                app.writeFile(act.fileName, states[step]);
                auto session = act.makeSession();
                QVERIFY(session->open(app.folder()).ok());
                tap::arm(0);
                const IoResult result = session->step(step);
                *calls = tap::disarm();
                *bytes = tap::bytesWritten();
                QVERIFY(result.ok());
                QCOMPARE(app.readFile(act.fileName), states[step + 1]);
            };
            long calls = 0;
            long bytes = 0;
            tap::setPieces(0, 0);
            countCalls(&calls, &bytes);
            const long pieces = qEnvironmentVariableIsSet("VELMORA_CRASH_PIECES")
                                    ? std::max(1, qEnvironmentVariableIntValue("VELMORA_CRASH_PIECES"))
                                    : 120;
            tap::setPieces(size_t(std::max(16L, bytes / pieces)), 0);
            countCalls(&calls, &bytes);
            if (QTest::currentTestFailed()) return;
            QVERIFY(calls > 0);
            for (long killAt = 1; killAt <= calls; ++killAt) {
                TempAppFolder app;
                app.writeFile(act.fileName, states[step]);
                int readEnd = -1;
                const pid_t pid = startChild(
                    [&](int fd) {
                        auto session = act.makeSession();
                        if (!session->open(app.folder()).ok()) {
                            report(fd, "open failed");
                            return;
                        }
                        tap::arm(killAt);
                        const IoResult result = session->step(step);
                        tap::disarm();
                        report(fd, result.ok() ? "done" : "failed");
                    },
                    &readEnd);
                const ChildEnd end = finishChild(pid, readEnd);
                QVERIFY2(end.killed, qPrintable(QStringLiteral("%1, action %2: not killed at call %3 of %4")
                                                    .arg(act.name)
                                                    .arg(step)
                                                    .arg(killAt)
                                                    .arg(calls)));
                ++kills;
                int now = -1;
                const QString problem = checkAfterKill(app, act, states, step, end.lines.contains("done") ? 1 : 0, &now);
                QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1, action %2, killed at call %3 of %4: %5")
                                                           .arg(act.name)
                                                           .arg(step)
                                                           .arg(killAt)
                                                           .arg(calls)
                                                           .arg(problem)));
            }
        }
        tap::setPieces(0, 0);
        g_totals.killsAtCalls += kills;
        qInfo("%s: %ld kill points at file calls", qPrintable(act.name), kills);
    }

    void killedAtRandomMoments_data() { killedAtEveryCall_data(); }
    void killedAtRandomMoments() {
        QFETCH(int, action);
        const WriteAction& act = writeActions()[action];
        QList<QByteArray> states;
        const QString prepared = referenceStates(act, &states);
        QVERIFY2(prepared.isEmpty(), qPrintable(prepared));
        // Slow pieces, so that many kills land inside a write.
        tap::setPieces(pieceSize(states), 20);

        TempAppFolder app;
        const auto runFrom = [&](int from) {
            return [&act, &app, from](int fd) {
                auto session = act.makeSession();
                if (!session->open(app.folder()).ok()) {
                    report(fd, "open failed");
                    return;
                }
                for (int i = from; i < act.steps; ++i) {
                    const IoResult result = session->step(i);
                    if (!result.ok()) {
                        report(fd, "failed " + QByteArray::number(i));
                        return;
                    }
                    report(fd, "done " + QByteArray::number(i));
                }
            };
        };

        // One whole run, undisturbed, gives the time a few actions take.
        app.writeFile(act.fileName, act.seed);
        QElapsedTimer timer;
        timer.start();
        int readEnd = -1;
        const pid_t first = startChild(runFrom(0), &readEnd);
        const ChildEnd whole = finishChild(first, readEnd);
        const qint64 runMicroseconds = timer.nsecsElapsed() / 1000;
        QCOMPARE(whole.exitCode, 0);
        QVERIFY2(whole.lines.size() == act.steps, whole.lines.join(" ").constData());
        QCOMPARE(app.readFile(act.fileName), states.last());
        const qint64 window = std::max<qint64>(200, runMicroseconds * 3 / act.steps);

        const quint32 seed = qEnvironmentVariableIsSet("VELMORA_CRASH_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("VELMORA_CRASH_SEED"))
                                 : 1983u + quint32(action);
        QRandomGenerator random(seed);
        const int trials = qEnvironmentVariableIsSet("VELMORA_CRASH_TRIALS")
                               ? qEnvironmentVariableIntValue("VELMORA_CRASH_TRIALS")
                               : 100;
        app.writeFile(act.fileName, act.seed);
        int at = 0;
        long kills = 0;
        for (int trial = 0; trial < trials; ++trial) {
            const pid_t pid = startChild(runFrom(at), &readEnd);
            const qint64 delay = qint64(random.bounded(quint32(window)));
            QThread::usleep(quint64(delay));
            ::kill(pid, SIGKILL);
            const ChildEnd end = finishChild(pid, readEnd);
            int done = 0;
            for (const QByteArray& line : end.lines) {
                QVERIFY2(!line.startsWith("failed") && !line.startsWith("open"), line.constData());
                if (line.startsWith("done ")) ++done;
            }
            if (end.killed) ++kills;
            int now = -1;
            const QString problem = checkAfterKill(app, act, states, at, done, &now);
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("%1, seed %2, trial %3 (run from action %4, "
                                                                   "killed after %5 µs): %6")
                                                       .arg(act.name)
                                                       .arg(seed)
                                                       .arg(trial)
                                                       .arg(at)
                                                       .arg(delay)
                                                       .arg(problem)));
            // checkAfterKill did the next action as well.
            at = now + 1;
            if (at >= act.steps) {
                app.writeFile(act.fileName, act.seed);
                at = 0;
            }
        }
        tap::setPieces(0, 0);
        g_totals.killsAtRandom += kills;
        qInfo("%s: %ld kills at random moments (seed %u, window %lld µs)", qPrintable(act.name), kills, seed,
              window);
        QVERIFY(kills > trials / 2);
    }

    void cleanupTestCase() {
        qInfo("crash summary: %ld kill points (%ld at file calls, %ld at random moments), %ld reported changes "
              "checked, %ld lost, %ld half there, %ld files left beside the data files",
              g_totals.killsAtCalls + g_totals.killsAtRandom, g_totals.killsAtCalls, g_totals.killsAtRandom,
              g_totals.changesChecked, g_totals.lost, g_totals.halfThere, long(g_totals.staleFiles.size()));
        QCOMPARE(g_totals.lost, 0L);
        QCOMPARE(g_totals.halfThere, 0L);
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "test_crash.moc"
