// Crash consistency: every kind of write runs in a child process that is
// killed with SIGKILL, once just before each file call of the action and of
// the next one, begun after the first was reported done (every piece of every
// write() included), and then at random moments while it repeats its actions.
// After each kill the file must load without damage, hold every change the
// child reported done, and equal exactly the expected file (built by the
// tests' own writer) before or after the action that was under way, read as
// the records that file holds: nothing half there. The program must then start
// again, removing what the write left beside the file, and go on writing the
// same file as if nothing had happened. Power cuts are replayed from the
// logged file calls (powerloss.h): a cut may also lose what was not synced.
//
// Another program changing the file between the session's read and its write
// is the other way a line is lost: every write action must then refuse and
// leave the other program's file exactly as it was.
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/crash/powerloss.h"
#include "tests/crash/syscalltap.h"
#include "tests/support/outsideedit.h"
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
// the seed, states[i + 1] the file after action i. They are the expected
// files of the action, built without the program's writer; the program's own
// undisturbed run must write exactly them, and read back what they hold.
QString referenceStates(const WriteAction& action, QList<QByteArray>* states) {
    states->clear();
    for (const ExpectedFile& file : action.expected) *states << file.bytes;
    if (states->size() != action.steps + 1) return QStringLiteral("the expected files do not match the steps");
    TempAppFolder app;
    app.writeFile(action.fileName, action.seed);
    auto session = action.makeSession();
    if (!session->open(app.folder()).ok()) return QStringLiteral("the seed does not open");
    if (session->memory() != action.expected[0].records) return QStringLiteral("the seed reads as other records");
    for (int i = 0; i < action.steps; ++i) {
        const IoResult result = session->step(i);
        if (!result.ok()) return QStringLiteral("action %1 failed: %2").arg(i).arg(userMessage(result));
        const QByteArray bytes = app.readFile(action.fileName);
        if (bytes != states->at(i + 1)) return QStringLiteral("action %1 wrote another file than expected").arg(i);
        if (session->memory() != action.expected[i + 1].records)
            return QStringLiteral("after action %1 the program holds other records than expected").arg(i);
        if (states->indexOf(bytes) <= i) return QStringLiteral("action %1 left the file as an earlier one").arg(i);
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
    // Power cuts replayed from the logged calls.
    long powerStates = 0;      // distinct states a cut may leave, built
    long powerLoaded = 0;      // of which the reader loaded without damage
    long powerReported = 0;    // changes reported done before the cut, over all states
    long powerLost = 0;        // of which the state has lost
    long powerHalfThere = 0;   // states whose file is neither an old nor a new one
    long powerStrayFiles = 0;  // states with a file the next start would not remove
};
Totals g_totals;

struct OutsideTotals {
    long sessions = 0;     // sessions whose file another program touched between read and write
    long kept = 0;         // changes to protect: the write refused, the other program's file kept
    long wentOn = 0;       // files saved again as they were: the write went on
    long writtenWhole = 0; // files removed: written whole from what the session held
};
OutsideTotals g_outside;

// An older copy of the file put back by another program (a row of the table
// beside the kinds of Outside).
constexpr int kCopyPutBack = -1;

int environmentNumber(const char* name, int fallback) {
    return qEnvironmentVariableIsSet(name) ? std::max(0, qEnvironmentVariableIntValue(name)) : fallback;
}

// Whether the program's next start removes the file from the data folder.
bool removedAtStart(const QString& name) { return isWriteLeftover(name); }

FolderFiles folderFiles(const TempAppFolder& app) {
    FolderFiles files;
    for (const QString& name : app.dataFiles()) files.insert(name, app.readFile(name));
    return files;
}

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
        if (outcome.records != action.expected[*now].records)
            return QStringLiteral("the file holds %1 actions but reads as other records").arg(*now);
        g_totals.changesChecked += done;

        for (const QString& file : app.dataFiles())
            if (file != action.fileName) g_totals.staleFiles.insert(app.dataFile(file));
        // The next start removes what the kill left beside the file, and nothing else.
        if (!removeWriteLeftovers(app.folder()).ok()) return QStringLiteral("the leftovers cannot be removed");
        if (app.dataFiles() != QStringList{action.fileName})
            return QStringLiteral("files left after the next start: %1").arg(app.dataFiles().join(u' '));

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

    // The replay itself, on calls made up: it keeps only what POSIX promises.
    void powerCutReplayKeepsOnlyWhatWasSynced_data() {
        QTest::addColumn<QStringList>("syncs");  // after which call a sync comes: "file", "folder"
        QTest::addColumn<QList<QByteArray>>("expected");  // contents a cut at the end may leave for "a"
        QTest::newRow("nothing synced") << QStringList{} << QList<QByteArray>{"OLD", "", "NEW", "NEWDAT", "NEWDATA"};
        QTest::newRow("file synced") << QStringList{"file"} << QList<QByteArray>{"OLD", "NEWDATA"};
        QTest::newRow("file and folder synced")
            << QStringList{"file", "folder"} << QList<QByteArray>{"NEWDATA"};
        QTest::newRow("folder only") << QStringList{"folder"} << QList<QByteArray>{"", "NEW", "NEWDAT", "NEWDATA"};
    }
    void powerCutReplayKeepsOnlyWhatWasSynced() {
        QFETCH(QStringList, syncs);
        QFETCH(QList<QByteArray>, expected);
        PowerCutReplay replay(QStringLiteral("/d"), {{QStringLiteral("a"), "OLD"}});
        const auto event = [](tap::Event::Kind kind, int fd, std::string path = {}, std::string data = {}) {
            tap::Event e;
            e.kind = kind;
            e.fd = fd;
            e.path = std::move(path);
            e.data = std::move(data);
            return e;
        };
        tap::Event open = event(tap::Event::Open, 3, "/d/t");
        open.created = true;
        QList<tap::Event> events{open, event(tap::Event::Write, 3, {}, "NEWDATA")};
        if (syncs.contains("file")) events << event(tap::Event::Sync, 3);
        events << event(tap::Event::Close, 3);
        tap::Event rename = event(tap::Event::Rename, -1, "/d/t");
        rename.path2 = "/d/a";
        events << rename;
        if (syncs.contains("folder")) events << event(tap::Event::Open, 4, "/d") << event(tap::Event::Sync, 4);
        for (const tap::Event& e : events) QCOMPARE(replay.apply(e), QString());
        QCOMPARE(replay.current(), (FolderFiles{{QStringLiteral("a"), "NEWDATA"}}));
        QList<QByteArray> left;
        for (const FolderFiles& files : replay.cutStates(QStringLiteral("a"), 1)) {
            // Until the folder is synced the rename may be lost, and the new file then keeps its own name.
            QVERIFY(files.size() == 1 || (files.size() == 2 && files.contains("t") && files.value("a") == "OLD"));
            if (!left.contains(files.value("a"))) left << files.value("a");
        }
        std::sort(left.begin(), left.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(left, expected);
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
            // The action, and the next one once it is reported done: kills
            // also land after a change is reported, while the program goes on.
            const int last = std::min(step + 2, act.steps);
            // The file calls the actions make from this state, the writes of
            // each cut in about 120 pieces (VELMORA_CRASH_PIECES).
            const auto countCalls = [&](long* calls, long* bytes) {
                TempAppFolder app;
                app.writeFile(act.fileName, states[step]);
                auto session = act.makeSession();
                QVERIFY(session->open(app.folder()).ok());
                tap::arm(0);
                bool ok = true;
                for (int i = step; i < last; ++i) ok = session->step(i).ok() && ok;
                *calls = tap::disarm();
                *bytes = tap::bytesWritten();
                QVERIFY(ok);
                QCOMPARE(app.readFile(act.fileName), states[last]);
            };
            long calls = 0;
            long bytes = 0;
            tap::setPieces(0, 0);
            countCalls(&calls, &bytes);
            const long pieces = qEnvironmentVariableIsSet("VELMORA_CRASH_PIECES")
                                    ? std::max(1, qEnvironmentVariableIntValue("VELMORA_CRASH_PIECES"))
                                    : 120;
            tap::setPieces(size_t(std::max(16L, bytes / (pieces * (last - step)))), 0);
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
                        for (int i = step; i < last; ++i)
                            report(fd, session->step(i).ok() ? "done" : "failed");
                        session.reset();  // the program ends: whatever is left closes
                        tap::disarm();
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
                QVERIFY2(!end.lines.contains("failed") && !end.lines.contains("open failed"), "an action failed");
                const QString problem = checkAfterKill(app, act, states, step, int(end.lines.count("done")), &now);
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

    // A power cut at every point of two actions in a row (the second one
    // begun after the first was reported done): the calls are logged, then
    // replayed in a model of the disk that keeps only what POSIX promises
    // (PowerCutReplay), and every state a cut may leave is loaded. Each must
    // load without damage, hold a whole old or new file, and keep every change
    // reported done before the cut. VELMORA_POWER_TEARS sets the cut points
    // inside each unsynced write, VELMORA_POWER_STATES the most states checked
    // per action (spread evenly over the ones built).
    void powerCutAtEveryCall_data() { killedAtEveryCall_data(); }
    void powerCutAtEveryCall() {
        QFETCH(int, action);
        const WriteAction& act = writeActions()[action];
        QList<QByteArray> states;
        const QString prepared = referenceStates(act, &states);
        QVERIFY2(prepared.isEmpty(), qPrintable(prepared));
        const int tears = environmentNumber("VELMORA_POWER_TEARS", 3);
        const int most = std::max(1, environmentNumber("VELMORA_POWER_STATES", 4000));

        struct Cut {
            int from = 0;      // the action the run began with
            int reported = 0;  // actions reported done before the cut
            int begun = 0;     // actions begun before the cut
            FolderFiles files;
        };
        QList<Cut> cuts;
        QSet<QByteArray> seen;
        // Every pair of actions in a row, or every VELMORA_POWER_STRIDE-th.
        const int stride = std::max(1, environmentNumber("VELMORA_POWER_STRIDE", 1));
        for (int step = 0; step + 2 <= act.steps; step += stride) {
            TempAppFolder app;
            app.writeFile(act.fileName, states[step]);
            auto session = act.makeSession();
            QVERIFY(session->open(app.folder()).ok());
            const FolderFiles before = folderFiles(app);
            tap::startLog();
            for (int i = step; i < step + 2; ++i) {
                tap::mark("begin");
                const IoResult result = session->step(i);
                tap::mark(result.ok() ? "done" : "failed");
            }
            const std::vector<tap::Event> events = tap::stopLog();
            session.reset();
            QCOMPARE(app.readFile(act.fileName), states[step + 2]);

            if (qEnvironmentVariableIsSet("VELMORA_POWER_TRACE")) {  // the calls, to see what the replay sees
                static const char* const kinds[] = {"open", "write", "truncate", "sync", "rename", "link",
                                                    "unlink", "close", "mkdir", "mark"};
                for (const tap::Event& e : events)
                    qInfo("  %s fd %d %s %s %lld bytes at %lld%s%s%s", kinds[e.kind], e.fd, e.path.c_str(),
                          e.path2.c_str(), qint64(e.data.size()), e.offset, e.created ? " created" : "",
                          e.truncated ? " truncated" : "", e.anonymous ? " anonymous" : "");
            }
            PowerCutReplay replay(app.dataFolder(), before);
            int reported = 0;
            int begun = 0;
            for (size_t i = 0; i <= events.size(); ++i) {
                for (const FolderFiles& files : replay.cutStates(act.fileName, tears)) {
                    QByteArray key = QByteArray::number(step + reported) + '/' + QByteArray::number(begun) + '/';
                    for (auto it = files.begin(); it != files.end(); ++it)
                        key += it.key().toUtf8() + '\0' + (it.key() == act.fileName ? it.value() : QByteArray()) + '\0';
                    if (seen.contains(key)) continue;
                    seen.insert(key);
                    cuts.append(Cut{step, reported, begun, files});
                }
                if (i == events.size()) break;
                const tap::Event& event = events[i];
                if (event.kind == tap::Event::Mark) {
                    QVERIFY2(event.path != "failed", "an action failed");
                    if (event.path == "begin") ++begun;
                    if (event.path == "done") ++reported;
                }
                const QString problem = replay.apply(event);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
            // Nothing lost, the model must hold what the real folder holds.
            QVERIFY2(replay.current() == folderFiles(app), "the replay does not match the folder");
        }

        long checked = 0, loaded = 0, reportedChanges = 0, lost = 0, halfThere = 0, stray = 0;
        const double every = std::max(1.0, double(cuts.size()) / most);
        for (double at = 0; at < cuts.size(); at += every) {
            const Cut& cut = cuts[qsizetype(at)];
            ++checked;
            const bool exists = cut.files.contains(act.fileName);
            const QByteArray bytes = cut.files.value(act.fileName);
            const ReadOutcome outcome = readWithReader(act, bytes);
            if (exists && outcome.ok) ++loaded;
            const int mustHave = cut.from + cut.reported;
            reportedChanges += cut.reported;
            int holds = -1;
            for (int k = cut.from + cut.begun; k >= 0 && exists; --k)
                if (states.value(k) == bytes) {
                    holds = k;
                    break;
                }
            if (holds < 0) {
                ++halfThere;
                if (halfThere <= 3)
                    qWarning("%s: a cut after %d actions leaves %s", qPrintable(act.name), mustHave,
                             exists ? "a file that is neither an old nor a new one" : "no file");
            } else {
                if (holds < mustHave) lost += mustHave - holds;
                if (outcome.records != act.expected[holds].records) {
                    ++halfThere;
                    qWarning("%s: a cut leaves the file of %d actions, read as other records", qPrintable(act.name), holds);
                }
            }
            for (auto it = cut.files.begin(); it != cut.files.end(); ++it)
                if (it.key() != act.fileName && !removedAtStart(it.key())) {
                    ++stray;
                    break;
                }
        }
        g_totals.powerStates += checked;
        g_totals.powerLoaded += loaded;
        g_totals.powerReported += reportedChanges;
        g_totals.powerLost += lost;
        g_totals.powerHalfThere += halfThere;
        g_totals.powerStrayFiles += stray;
        qInfo("%s: %ld power-cut states of %lld built checked, %ld loaded without damage, %ld reported changes, "
              "%ld lost, %ld with files the next start leaves",
              qPrintable(act.name), checked, qsizetype(cuts.size()), loaded, reportedChanges, lost, stray);
        QCOMPARE(loaded, checked);
        QCOMPARE(halfThere, 0L);
        QCOMPARE(lost, 0L);   // the folder is synced before a change is reported done
        QCOMPARE(stray, 0L);  // what a cut leaves beside the file, the next start removes
    }

    // For every write action, at its first, middle and last action: another
    // program changes the file after the session read it. A change is never
    // written over: the action is refused, the file stays the other
    // program's byte for byte and the session holds what it read; a session
    // opened on that file then does the action. A file saved again as it was
    // holds no change, and a removed one nothing to protect: the action goes
    // on, a removed file written whole.
    void outsideChangeKept_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("outside");
        QList<int> kinds;
        for (Outside what : kOutsideChanges) kinds << int(what);
        kinds << kCopyPutBack;
        for (Outside what : kNoOutsideChange) kinds << int(what);
        for (int i = 0; i < writeActions().size(); ++i)
            for (int kind : kinds)
                QTest::addRow("%s, %s", qPrintable(writeActions()[i].name),
                              kind == kCopyPutBack ? "an older copy put back" : outsideName(Outside(kind)))
                    << i << kind;
    }
    void outsideChangeKept() {
        QFETCH(int, action);
        QFETCH(int, outside);
        const WriteAction& act = writeActions()[action];
        QList<QByteArray> states;
        const QString prepared = referenceStates(act, &states);
        QVERIFY2(prepared.isEmpty(), qPrintable(prepared));
        const bool isChange = outside == kCopyPutBack || kOutsideChanges.contains(Outside(outside));
        for (int step : {0, act.steps / 2, act.steps - 1}) {
            const QString where = QStringLiteral("action %1: ").arg(step);
            TempAppFolder app;
            app.writeFile(act.fileName, states[step]);
            auto session = act.makeSession();
            QVERIFY(session->open(app.folder()).ok());
            QByteArray theirs;
            if (outside == kCopyPutBack) {
                theirs = step > 0 ? states[step - 1] : states[step + 2];
                app.writeFile(act.fileName, theirs);
            } else {
                theirs = changeBehind(app, act.fileName, Outside(outside));
            }
            ++g_outside.sessions;

            const IoResult result = session->step(step);
            const QByteArray bytes = app.readFile(act.fileName);
            if (isChange) {
                QVERIFY2(result.code == IoResult::ChangedOutside,
                         qPrintable(where + QStringLiteral("not refused: ") + userMessage(result)));
                QVERIFY2(bytes == theirs, qPrintable(where + "the other program's file was changed"));
                QVERIFY2(session->memory() == readWithReader(act, states[step]).records,
                         qPrintable(where + "the session no longer holds what it read"));
                ++g_outside.kept;
            } else {
                QVERIFY2(result.ok(), qPrintable(where + userMessage(result)));
                const ReadOutcome outcome = readWithReader(act, bytes);
                QVERIFY2(outcome.ok, qPrintable(where + outcome.problem));
                QVERIFY2(outcome.records == session->memory(), qPrintable(where + "the file is not what the session holds"));
                if (Outside(outside) == Outside::SavedAsItWas) {
                    QVERIFY2(bytes == states[step + 1], qPrintable(where + "another file than without the touch"));
                    ++g_outside.wentOn;
                } else {
                    ++g_outside.writtenWhole;
                }
            }

            // The program goes on with the file as the other program left it
            // (an emptied one has no record left to change); a file the other
            // program left damaged opens as damaged, and is written no more.
            if (bytes.isEmpty()) continue;
            auto next = act.makeSession();
            const bool whole = readWithReader(act, bytes).ok;
            QVERIFY2(next->open(app.folder()).ok() == whole,
                     qPrintable(where + (whole ? "the file does not open again" : "damage not seen")));
            if (!whole) continue;
            const IoResult again = next->step(step);
            QVERIFY2(again.ok(), qPrintable(where + QStringLiteral("the action then fails: ") + userMessage(again)));
        }
    }

    void cleanupTestCase() {
        qInfo("crash summary: %ld kill points (%ld at file calls, %ld at random moments), %ld reported changes "
              "checked, %ld lost, %ld half there, %ld files left beside the data files",
              g_totals.killsAtCalls + g_totals.killsAtRandom, g_totals.killsAtCalls, g_totals.killsAtRandom,
              g_totals.changesChecked, g_totals.lost, g_totals.halfThere, long(g_totals.staleFiles.size()));
        qInfo("power-cut summary: %ld states built and loaded, %ld loaded without damage, %ld reported changes, "
              "%ld lost, %ld half there, %ld with files the next start leaves",
              g_totals.powerStates, g_totals.powerLoaded, g_totals.powerReported, g_totals.powerLost,
              g_totals.powerHalfThere, g_totals.powerStrayFiles);
        qInfo("outside changes: %ld sessions whose file another program touched between read and write, %ld "
              "changes kept (the write refused), %ld files saved again unchanged then written as usual, %ld "
              "removed files written whole",
              g_outside.sessions, g_outside.kept, g_outside.wentOn, g_outside.writtenWhole);
        QCOMPARE(g_totals.lost, 0L);
        QCOMPARE(g_totals.halfThere, 0L);
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "test_crash.moc"
