// Failures of the C library's file calls, made with libfiu (run with its
// preload libraries, as "fiu-run -x" does), and of the program's own fault seam: for every kind of write,
// each open, read, write, sync, rename and close of the action fails in turn,
// with the errors a full disk, a failing disk, a read-only folder or a quota
// give. Whatever fails, the action's report must match the file: a failure
// leaves the old file whole and says so in Spanish, a success has written the
// new file; no temporary file is left in the data folder, what the program
// holds equals what the file holds, and the same action then succeeds once the
// fault is gone. Real read-only folders and files are tried as an
// unprivileged user.
#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <fiu-control.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/faults.h"
#include "tests/support/tempfolder.h"
#include "tests/support/writeactions.h"

using namespace velmora;
using namespace velmora::testing;
using Op = FaultInjector::Op;

namespace {

// Which call of the fault's kind fails: the Nth one (failAt), or every one (-1).
struct Counter {
    bool armed = false;
    long failAt = 0;
    long seen = 0;
    long fired = 0;
    bool decide() {
        if (!armed) return false;
        ++seen;
        if (failAt < 0 || seen == failAt) {
            ++fired;
            return true;
        }
        return false;
    }
};
Counter g_counter;

int decideForFiu(const char*, int*, void**, unsigned*) { return g_counter.decide() ? 1 : 0; }

// The program's own seam, failing the Nth call of one operation.
class NthFault : public FaultInjector {
public:
    NthFault(Op op, qint64 writeLimit) : op_(op), writeLimit_(writeLimit) {}
    bool fails(Op op, const QString&) override {
        if (op != op_ || (op == Op::Write && writeLimit_ >= 0)) return false;
        return g_counter.decide();
    }
    qint64 writable(const QString&, qint64 requested) override {
        if (op_ != Op::Write || writeLimit_ < 0) return requested;
        if (!g_counter.decide()) return requested;
        return writeLimit_ < requested ? writeLimit_ : requested / 2;
    }

private:
    Op op_;
    qint64 writeLimit_;
};

enum class Expect { Failure, Either, Success };

struct FaultKind {
    QString name;
    const char* point = nullptr;  // a libfiu point in the C library; none: the program's own seam
    int error = 0;
    Op op = Op::Write;
    qint64 writeLimit = -1;
    Expect expect = Expect::Failure;  // what the action must report once the fault fired
    bool everyCall = false;           // every call fails (or is shortened), not only the Nth
    const char* shortened = nullptr;  // meanwhile every read or write returns less than asked
};

FaultKind libc(const char* name, const char* point, int error, Expect expect = Expect::Failure) {
    FaultKind k;
    k.name = QString::fromLatin1(name);
    k.point = point;
    k.error = error;
    k.expect = expect;
    return k;
}
FaultKind seam(const char* name, Op op, qint64 writeLimit = -1) {
    FaultKind k;
    k.name = QString::fromLatin1(name);
    k.op = op;
    k.writeLimit = writeLimit;
    return k;
}

// The faults tried during a write action.
QList<FaultKind> writeFaults() {
    FaultKind shortWrites = libc("every write short", "posix/io/rw/write/reduce", 0, Expect::Success);
    shortWrites.everyCall = true;
    FaultKind brokenRead = libc("short reads then read EIO", "posix/io/rw/read", EIO, Expect::Either);
    brokenRead.shortened = "posix/io/rw/read/reduce";
    // The new file must reach the disk before it replaces the old one.
    FaultKind noSync = libc("every sync EIO", "posix/io/sync/*", EIO);
    noSync.everyCall = true;
    // The program writes the rest again after a short write; a disk that is
    // full for good fails that too.
    FaultKind brokenWrite = libc("short writes then write ENOSPC", "posix/io/rw/write", ENOSPC, Expect::Either);
    brokenWrite.shortened = "posix/io/rw/write/reduce";
    return {
        libc("open EACCES", "posix/io/oc/open", EACCES),
        libc("open EROFS", "posix/io/oc/open", EROFS),
        libc("open ENOSPC", "posix/io/oc/open", ENOSPC),
        // A read error met at the end of the file loses nothing.
        libc("read EIO", "posix/io/rw/read", EIO, Expect::Either),
        brokenRead,
        libc("write ENOSPC", "posix/io/rw/write", ENOSPC),
        libc("write EIO", "posix/io/rw/write", EIO),
        libc("write EDQUOT", "posix/io/rw/write", EDQUOT),
        brokenWrite,
        // The second sync is the data folder's, after the rename: the old
        // content must be put back and the failure reported.
        libc("fsync EIO", "posix/io/sync/fsync", EIO),
        libc("fsync ENOSPC", "posix/io/sync/fsync", ENOSPC),
        // The program syncs with fsync; a failing fdatasync, should a later
        // version sync that way too, must lose nothing.
        libc("fdatasync EIO", "posix/io/sync/fdatasync", EIO, Expect::Either),
        libc("rename EIO", "posix/io/dir/rename", EIO),
        libc("rename EACCES", "posix/io/dir/rename", EACCES),
        libc("rename ENOSPC", "posix/io/dir/rename", ENOSPC),
        noSync,
        libc("close EIO", "posix/io/oc/close", EIO, Expect::Either),
        shortWrites,
        seam("seam: open for writing", Op::OpenWrite),
        seam("seam: open for appending", Op::OpenAppend),
        seam("seam: write refused", Op::Write),
        seam("seam: disk full after 0 bytes", Op::Write, 0),
        seam("seam: disk full halfway", Op::Write, 1 << 30),
        seam("seam: rename refused", Op::Commit),
    };
}

// The faults tried while the file is read before the actions.
QList<FaultKind> readFaults() {
    FaultKind brokenRead = libc("short reads then read EIO", "posix/io/rw/read", EIO);
    brokenRead.shortened = "posix/io/rw/read/reduce";
    return {
        libc("open EACCES", "posix/io/oc/open", EACCES),
        libc("open EIO", "posix/io/oc/open", EIO),
        libc("read EIO", "posix/io/rw/read", EIO),
        brokenRead,
        seam("seam: open for reading", Op::OpenRead),
    };
}

// Arms the fault for its Nth call until destroyed (or disarmed).
class Armed {
public:
    Armed(const FaultKind& kind, long failAt) : kind_(kind), seam_(kind.op, kind.writeLimit) {
        g_counter = Counter{};
        g_counter.failAt = kind.everyCall ? -1 : failAt;
        if (kind_.point) {
            if (fiu_enable_external(kind_.point, 1, reinterpret_cast<void*>(long(kind_.error)), 0, decideForFiu) != 0)
                qFatal("libfiu refused the point %s", kind_.point);
        } else {
            scope_.emplace(&seam_);
        }
        if (kind_.shortened) fiu_enable(kind_.shortened, 1, nullptr, 0);
        g_counter.armed = true;
    }
    ~Armed() { disarm(); }
    long disarm() {
        g_counter.armed = false;
        if (kind_.point) fiu_disable(kind_.point);
        if (kind_.shortened) fiu_disable(kind_.shortened);
        scope_.reset();
        return g_counter.fired;
    }

private:
    const FaultKind& kind_;
    NthFault seam_;
    std::optional<ScopedFaultInjector> scope_;
};

// The file before each action of the run and after the last one, as the
// action's expected files have it (built without the program's writer).
QList<QByteArray> statesOf(const WriteAction& action, int upTo) {
    QList<QByteArray> states;
    for (int i = 0; i <= upTo + 1; ++i) states << action.expected[i].bytes;
    return states;
}

// The actions tried under faults: the first, and the third (a deletion in a
// run of rewrites).
const QList<int> kSteps{0, 2};

// What the user reads when a write failed: a Spanish sentence naming the file.
QString badMessage(const IoResult& result, const QString& fileName) {
    const QString text = userMessage(result);
    if (text.isEmpty()) return QStringLiteral("no message");
    if (!text.contains(u'"' + fileName + u'"')) return QStringLiteral("the message does not name the file: ") + text;
    if (!text.contains(QStringLiteral("No se pudo")) && !text.contains(QStringLiteral("no se puede")) &&
        !text.contains(QStringLiteral("dañado")))
        return QStringLiteral("not a message of the program: ") + text;
    return {};
}

long g_faultsFired = 0;
long g_actionsRun = 0;

}  // namespace

class TestFaults : public QObject {
    Q_OBJECT

    // The checks after one action under a fault; empty when all hold.
    QString checkAfterFault(const TempAppFolder& app, const WriteAction& action, const QList<QByteArray>& states,
                            int step, const QStringList& filesBefore, WriteSession& session,
                            const IoResult& result, Expect expect, bool thenAgain = true) {
        const QByteArray bytes = app.readFile(action.fileName);
        if (result.ok()) {
            if (expect == Expect::Failure) return QStringLiteral("the failure was reported as success");
            if (bytes != states[step + 1]) return QStringLiteral("reported done, but the file is not the new one");
        } else {
            if (expect == Expect::Success) return QStringLiteral("failed: %1").arg(userMessage(result));
            if (bytes != states[step]) return QStringLiteral("reported failed, but the old file was changed");
            const QString message = badMessage(result, action.fileName);
            if (!message.isEmpty()) return message;
        }
        if (app.dataFiles() != filesBefore)
            return QStringLiteral("files left in the data folder: %1").arg(app.dataFiles().join(u' '));
        const ReadOutcome outcome = readWithReader(action, bytes);
        if (!outcome.ok) return QStringLiteral("the file reads as damaged: %1").arg(outcome.problem);
        if (session.memory() != outcome.records) return QStringLiteral("the program holds other records than the file");
        if (!result.ok() && thenAgain) {
            const IoResult again = session.step(step);
            if (!again.ok()) return QStringLiteral("the same action fails with the fault gone: %1").arg(userMessage(again));
            if (app.readFile(action.fileName) != states[step + 1]) return QStringLiteral("the action done again wrote another file");
        }
        return {};
    }

private slots:
    void initTestCase() {
        // Without libfiu's preload the C library's calls never fail.
        FaultKind probe = libc("probe", "posix/io/oc/open", EACCES);
        Armed armed(probe, 1);
        QFile file(QStringLiteral("/dev/null"));
        const bool opened = file.open(QIODevice::ReadOnly);
        armed.disarm();
        QVERIFY2(!opened, "libfiu's preload is not active: run it through ctest, or as  fiu-run -x -f '' test_faults");
    }

    void failingWrites_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("fault");
        const QList<FaultKind> faults = writeFaults();
        for (int a = 0; a < writeActions().size(); ++a)
            for (int f = 0; f < faults.size(); ++f)
                QTest::addRow("%s, %s", qPrintable(writeActions()[a].name), qPrintable(faults[f].name)) << a << f;
    }
    void failingWrites() {
        QFETCH(int, action);
        QFETCH(int, fault);
        const WriteAction& act = writeActions()[action];
        const FaultKind kind = writeFaults()[fault];
        const QList<QByteArray> states = statesOf(act, kSteps.last());
        long fired = 0;
        for (int step : kSteps) {
            for (long failAt = 1;; ++failAt) {
                TempAppFolder app;
                app.writeFile(act.fileName, states[step]);
                auto session = act.makeSession();
                QVERIFY(session->open(app.folder()).ok());
                const QStringList before = app.dataFiles();
                IoResult result;
                long firedNow = 0;
                {
                    Armed armed(kind, failAt);
                    result = session->step(step);
                    firedNow = armed.disarm();
                }
                ++g_actionsRun;
                if (firedNow == 0) break;  // the action makes fewer such calls
                fired += firedNow;
                const QString problem =
                    checkAfterFault(app, act, states, step, before, *session, result, kind.expect);
                QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("action %1, call %2 failing: %3")
                                                           .arg(step)
                                                           .arg(failAt)
                                                           .arg(problem)));
                if (kind.everyCall) break;
            }
        }
        g_faultsFired += fired;
        // Every action opens and writes its file; reads, renames and closes
        // depend on the action.
        if (kind.name.startsWith(QStringLiteral("open")) || kind.name.startsWith(QStringLiteral("write")) ||
            kind.name.startsWith(QStringLiteral("fsync")) || kind.name.startsWith(QStringLiteral("seam: write")))
            QVERIFY2(fired > 0, "the fault never fired");
        if (fired == 0) QSKIP("the action makes no such call");
    }

    void failingReads_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("fault");
        const QList<FaultKind> faults = readFaults();
        for (int a = 0; a < writeActions().size(); ++a)
            for (int f = 0; f < faults.size(); ++f)
                QTest::addRow("%s, %s", qPrintable(writeActions()[a].name), qPrintable(faults[f].name)) << a << f;
    }
    // A file that cannot be read must never be overwritten with what little
    // was read: the action after a failed read is refused and the file stays.
    void failingReads() {
        QFETCH(int, action);
        QFETCH(int, fault);
        const WriteAction& act = writeActions()[action];
        const FaultKind kind = readFaults()[fault];
        const QList<QByteArray> states = statesOf(act, 0);
        long fired = 0;
        for (long failAt = 1;; ++failAt) {
            TempAppFolder app;
            app.writeFile(act.fileName, act.seed);
            auto session = act.makeSession();
            IoResult opened;
            long firedNow = 0;
            {
                Armed armed(kind, failAt);
                opened = session->open(app.folder());
                firedNow = armed.disarm();
            }
            if (firedNow == 0) break;
            fired += firedNow;
            const QString where = QStringLiteral("call %1 failing: ").arg(failAt);
            if (opened.ok()) {
                // Read after all (the failed call was not needed): the program holds the file.
                QCOMPARE(session->memory(), readWithReader(act, act.seed).records);
                continue;
            }
            const QString message = badMessage(opened, act.fileName);
            QVERIFY2(message.isEmpty(), qPrintable(where + message));
            const IoResult step = session->step(0);
            QVERIFY2(!step.ok(), qPrintable(where + "an action after a failed read was done"));
            QVERIFY2(app.readFile(act.fileName) == states[0], qPrintable(where + "the file was changed"));
        }
        g_faultsFired += fired;
        QVERIFY2(fired > 0, "the fault never fired");
    }

    void readOnlyPermissions_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("wholeFolder");
        for (int a = 0; a < writeActions().size(); ++a) {
            QTest::addRow("%s, read-only folder", qPrintable(writeActions()[a].name)) << a << true;
            QTest::addRow("%s, read-only file", qPrintable(writeActions()[a].name)) << a << false;
        }
    }
    void readOnlyPermissions() {
        QFETCH(int, action);
        QFETCH(bool, wholeFolder);
        const WriteAction& act = writeActions()[action];
        const QList<QByteArray> states = statesOf(act, 0);
        // Root writes through any permission: drop to an unprivileged user.
        uid_t uid = ::getuid();
        gid_t gid = ::getgid();
        if (uid == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody) QSKIP("running as root and there is no user 'nobody' to run as: permissions stop nothing");
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
        TempAppFolder app;
        app.writeFile(act.fileName, act.seed);
        const QByteArray folder = QFile::encodeName(app.dataFolder());
        const QByteArray file = QFile::encodeName(app.dataFile(act.fileName));
        for (const QByteArray& path : {QFile::encodeName(app.path()), folder, file})
            QVERIFY(::chown(path.constData(), uid, gid) == 0);
        QVERIFY(::chmod(QFile::encodeName(app.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(wholeFolder ? folder.constData() : file.constData(), wholeFolder ? 0555 : 0444) == 0);

        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            ::close(fds[0]);
            QString problem;
            if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
                problem = QStringLiteral("cannot become the unprivileged user");
            } else {
                auto session = act.makeSession();
                const IoResult opened = session->open(app.folder());
                if (!opened.ok()) {
                    problem = QStringLiteral("a read-only file cannot be read: ") + userMessage(opened);
                } else {
                    const QStringList before = app.dataFiles();
                    const IoResult result = session->step(0);
                    // A read-only file refuses every change; a read-only folder
                    // refuses the new file that every change is written to.
                    problem = checkAfterFault(app, act, states, 0, before, *session, result, Expect::Failure, false);
                }
            }
            const QByteArray bytes = problem.toUtf8();
            if (!bytes.isEmpty() && ::write(fds[1], bytes.constData(), size_t(bytes.size())) < 0) ::_exit(3);
            ::_exit(problem.isEmpty() ? 0 : 1);
        }
        ::close(fds[1]);
        QByteArray problem;
        char buffer[1024];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) problem.append(buffer, n);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::chmod(folder.constData(), 0755);
        ::chmod(file.constData(), 0644);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, problem.constData());
        QCOMPARE(app.readFile(act.fileName), states[0]);
        ++g_faultsFired;
    }

    void cleanupTestCase() {
        qInfo("fault summary: %ld faults injected over %ld actions, every one reported as it ended",
              g_faultsFired, g_actionsRun);
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "test_faults.moc"
