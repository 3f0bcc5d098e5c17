// The day copy killed with SIGKILL just before each of its file calls (every
// piece of every write() included), and then at random moments: "Copias"
// must hold today's copy whole or not at all, every older day copy whole or
// (the one past the thirty kept) gone, the user's files as they were, and
// nothing else but temporary leftovers, which the next copy removes.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <csignal>

#include "store/durablefile.h"
#include "copies/snapshots.h"
#include "tests/crash/syscalltap.h"
#include "tests/support/kennel.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QDateTime kToday(QDate(2026, 12, 16), QTime(9, 0));
const QString kTodayName = QStringLiteral("2026-12-16");
constexpr size_t kPiece = 32 * 1024;

Clock todayClock() {
    return [] { return kToday; };
}

QString dayName(int daysBefore) { return kToday.date().addDays(-daysBefore).toString("yyyy-MM-dd"); }

// A kennel of some size, and thirty day copies before today's.
QMap<QString, QByteArray> prepare(const TempAppFolder& app) {
    QList<DogRecord> dogs;
    for (int i = 0; i < 100; ++i) {
        DogRecord dog = kennelDog(QStringLiteral("PERRO %1").arg(i));
        dog.services = QStringLiteral("SERVICIO DEL AÑO %1\r\n").arg(i).repeated(60);
        dogs << dog;
    }
    QStringList keys;
    for (int i = 0; i < 150; ++i) keys << QStringLiteral("PERRO %1").arg(i);
    const QMap<QString, QByteArray> data{
        {"Perros.dat", dogsFile(dogs)},
        {"Pedigree.dat", pedigreeFile(keys)},
        {"Criasplanificadas.dat", plannedFile(50)},
        {"Criasnacidas.dat", bornFile(20)},
        {"Expo.dat", notebookFile(QStringLiteral("Notas de exposiciones\r\n").repeated(3000))},
        {"Criadero.dat", kennelDataFile(QStringLiteral("Criadero Peña"))},
        {"Salud.dat", healthDataFile()},
        {"Celos.dat", seasonsDataFile(QStringLiteral("LAIKA"))},
        {"Cachorros.dat", puppiesDataFile(QStringLiteral("Luna"))},
        {"Importaciones.dat", importColumnsDataFile(QStringLiteral("perro"))},
        {"Reglamento.dat", rulesDataFile(QStringLiteral("Club del Pastor"))}};
    for (auto it = data.cbegin(); it != data.cend(); ++it) app.writeFile(it.key(), it.value());
    const QString copies = copiesFolder(app.dataFolder());
    for (int d = 1; d <= kKeptDailySnapshots; ++d) {
        writeBytes(copies + u'/' + dayName(d) + "/Perros.dat", dayName(d).toUtf8());
        writeBytes(copies + u'/' + dayName(d) + "/Expo.dat", "notas del " + dayName(d).toUtf8());
    }
    writeBytes(copies + "/notas.txt", "las notas del usuario");
    return data;
}

// What "Copias" may hold after a kill; empty when it does, else what is wrong.
// `settled` says that no temporary leftover may stay either.
QString checkCopies(const TempAppFolder& app, const QMap<QString, QByteArray>& data, bool settled) {
    const QString copies = copiesFolder(app.dataFolder());
    const QStringList entries =
        QDir(copies).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        const QString path = copies + u'/' + name;
        if (name == "notas.txt") {
            if (readBytes(path) != "las notas del usuario") return "the user's file changed";
        } else if (name == kTodayName) {
            if (treeOf(path) != data) return "today's copy is not whole";
        } else if (isTemporaryName(name)) {
            if (settled) return "a temporary leftover stayed: " + name;
        } else {
            const QDate day = QDate::fromString(name, "yyyy-MM-dd");
            const int age = int(day.daysTo(kToday.date()));
            if (!day.isValid() || age < 1 || age > kKeptDailySnapshots) return "unexpected entry " + name;
            const QMap<QString, QByteArray> whole{{"Perros.dat", name.toUtf8()},
                                                  {"Expo.dat", "notas del " + name.toUtf8()}};
            if (treeOf(path) != whole) return "the old copy " + name + " is not whole";
        }
    }
    if (!entries.contains("notas.txt")) return "the user's file is gone";
    // Only the oldest copy may go, and only once today's is there.
    for (int d = 1; d < kKeptDailySnapshots; ++d)
        if (!entries.contains(dayName(d))) return "the copy " + dayName(d) + " is gone";
    const bool oldestGone = !entries.contains(dayName(kKeptDailySnapshots));
    if (oldestGone && !entries.contains(kTodayName)) return "the oldest copy went before today's was made";
    if (settled && (!oldestGone || !entries.contains(kTodayName))) return "the next copy did not settle";
    return {};
}

// Runs today's copy in a child that the tap kills before its file call number
// killAt (0: never); returns whether SIGKILL ended it.
bool runChild(const TempAppFolder& app, long killAt, size_t piece, unsigned pauseMicroseconds,
              std::function<void(pid_t)> whileRunning = {}) {
    const pid_t pid = ::fork();
    if (pid < 0) qFatal("fork failed");
    if (pid == 0) {
        tap::setPieces(piece, pauseMicroseconds);
        tap::arm(killAt);
        DailySnapshots snapshots(app.dataFolder(), todayClock());
        const SnapshotResult result = snapshots.ensureToday();
        tap::disarm();
        ::_exit(result.code == SnapshotResult::Made ? 0 : 1);
    }
    if (whileRunning) whileRunning(pid);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) qFatal("the copy failed without a kill");
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// After a kill: the state is one of the allowed ones, and the next copy, in
// the next run of the program, puts everything in order.
QString checkAndSettle(const TempAppFolder& app, const QMap<QString, QByteArray>& data) {
    if (QString problem = checkCopies(app, data, false); !problem.isEmpty()) return problem;
    DailySnapshots nextRun(app.dataFolder(), todayClock());
    const SnapshotResult result = nextRun.ensureToday();
    if (result.code != SnapshotResult::Made && result.code != SnapshotResult::AlreadyMade)
        return "the next copy failed: " + result.userMessage();
    return checkCopies(app, data, true);
}

}  // namespace

class TestSnapshotCrash : public QObject {
    Q_OBJECT
private slots:
    void killedBeforeEachFileCall() {
        // Counted twice: the first run also does what Qt does once per process.
        long calls = 0;
        for (int run = 0; run < 2; ++run) {
            TempAppFolder app;
            const QMap<QString, QByteArray> data = prepare(app);
            tap::setPieces(kPiece, 0);
            tap::arm(0);
            DailySnapshots(app.dataFolder(), todayClock()).ensureToday();
            calls = tap::disarm();
            tap::setPieces(0, 0);
            QCOMPARE(checkCopies(app, data, true), QString());
        }
        QVERIFY2(calls > 20, qPrintable(QString::number(calls)));
        qInfo("day copy: killed before each of %ld file calls", calls);
        for (long k = 1; k <= calls; ++k) {
            TempAppFolder app;
            const QMap<QString, QByteArray> data = prepare(app);
            QVERIFY2(runChild(app, k, kPiece, 0),
                     qPrintable(QStringLiteral("call %1 of %2 was not reached").arg(k).arg(calls)));
            const QString problem = checkAndSettle(app, data);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QStringLiteral("killed before call %1: %2").arg(k).arg(problem)));
        }
        // One call more than counted: the copy ends whole.
        TempAppFolder app;
        const QMap<QString, QByteArray> data = prepare(app);
        QVERIFY(!runChild(app, calls + 1, kPiece, 0));
        QCOMPARE(checkCopies(app, data, true), QString());
    }

    void killedAtRandomMoments() {
        const int trials = qEnvironmentVariableIntValue("VELMORA_CRASH_TRIALS") > 0
                               ? qEnvironmentVariableIntValue("VELMORA_CRASH_TRIALS")
                               : 40;
        // Slowed writes in small pieces, so that a kill often lands inside one.
        constexpr size_t piece = 4096;
        constexpr unsigned pause = 100;
        qint64 span = 0;
        {
            TempAppFolder app;
            const QMap<QString, QByteArray> data = prepare(app);
            QElapsedTimer timer;
            timer.start();
            QVERIFY(!runChild(app, 0, piece, pause));
            span = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
            QCOMPARE(checkCopies(app, data, true), QString());
        }
        for (int trial = 0; trial < trials; ++trial) {
            TempAppFolder app;
            const QMap<QString, QByteArray> data = prepare(app);
            const qint64 moment = QRandomGenerator::global()->bounded(span);
            runChild(app, 0, piece, pause, [moment](pid_t pid) {
                QThread::usleep(quint64(moment));
                ::kill(pid, SIGKILL);
            });
            const QString problem = checkAndSettle(app, data);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(QStringLiteral("killed after %1 µs: %2").arg(moment).arg(problem)));
        }
    }
};

QTEST_GUILESS_MAIN(TestSnapshotCrash)
#include "test_snapshotcrash.moc"
