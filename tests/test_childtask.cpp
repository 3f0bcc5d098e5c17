// Work known by name, run in a child on the bytes handed to it (on Windows
// the program started again with the task's switch, in a job object): the
// result comes back when the child ends well; a crash, an abort, an exception,
// memory without end or a hang end the child only, with no result, and the
// program goes on to the next task.
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "services/childprocess.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// The input, reversed.
qsizetype reverse(const QByteArray& input, uchar* buffer, qsizetype capacity) {
    if (input.size() > capacity) return -1;
    for (qsizetype i = 0; i < input.size(); ++i) buffer[i] = uchar(input[input.size() - 1 - i]);
    return input.size();
}
const ChildTask kReverse("prueba-invertir", reverse);

// Fills the whole buffer with the input's first byte.
qsizetype fill(const QByteArray& input, uchar* buffer, qsizetype capacity) {
    std::memset(buffer, input.isEmpty() ? 0 : input[0], size_t(capacity));
    return capacity;
}
const ChildTask kFill("prueba-llenar", fill);

qsizetype crash(const QByteArray&, uchar*, qsizetype) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
const ChildTask kCrash("prueba-fallo", crash);

qsizetype abortNow(const QByteArray&, uchar*, qsizetype) { std::abort(); }
const ChildTask kAbort("prueba-abortar", abortNow);

qsizetype throwNow(const QByteArray&, uchar*, qsizetype) { throw std::runtime_error("hostil"); }
const ChildTask kThrow("prueba-excepcion", throwNow);

qsizetype tooMuch(const QByteArray&, uchar*, qsizetype capacity) { return capacity + 1; }
const ChildTask kTooMuch("prueba-demasiado", tooMuch);

qsizetype noResult(const QByteArray&, uchar*, qsizetype) { return -1; }
const ChildTask kNoResult("prueba-nada", noResult);

// Takes memory a megabyte at a time and uses it, without end.
qsizetype starve(const QByteArray&, uchar*, qsizetype) {
    std::vector<char*> blocks;
    for (;;) {
        char* block = static_cast<char*>(std::malloc(1024 * 1024));
        if (!block) return -1;
        std::memset(block, 1, 1024 * 1024);
        blocks.push_back(block);
    }
}
const ChildTask kStarve("prueba-memoria", starve);

qsizetype hang(const QByteArray&, uchar*, qsizetype) {
    for (;;) {
    }
}
const ChildTask kHang("prueba-colgar", hang);

}  // namespace

class TestChildTask : public QObject {
    Q_OBJECT
private slots:
    void result_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("a few bytes") << QByteArray("perro") << QByteArray("orrep");
        QTest::newRow("nothing") << QByteArray() << QByteArray();
        QTest::newRow("every byte value") << [] {
            QByteArray all;
            for (int b = 0; b < 256; ++b) all.append(char(b));
            return all;
        }() << [] {
            QByteArray all;
            for (int b = 255; b >= 0; --b) all.append(char(b));
            return all;
        }();
    }
    void result() {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        const std::optional<ChildResult> got = runTaskInChild(kReverse, input, 256, ChildLimits{});
        QVERIFY(got);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(got->data()), got->size()), expected);
    }

    // A result as large as a decoded photo comes back whole.
    void largeResult() {
        const qsizetype large = qsizetype(64) * 1024 * 1024;
        const std::optional<ChildResult> got = runTaskInChild(kFill, QByteArray("x"), large, ChildLimits{});
        QVERIFY(got);
        QCOMPARE(got->size(), large);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(got->data()), got->size()), QByteArray(large, 'x'));
    }

    void nothingComesOfIt_data() {
        QTest::addColumn<QString>("task");
        QTest::newRow("crash") << "prueba-fallo";
        QTest::newRow("abort") << "prueba-abortar";
        QTest::newRow("exception") << "prueba-excepcion";
        QTest::newRow("more than the buffer") << "prueba-demasiado";
        QTest::newRow("no result") << "prueba-nada";
    }
    void nothingComesOfIt() {
        QFETCH(QString, task);
        const ChildTask* tasks[] = {&kCrash, &kAbort, &kThrow, &kTooMuch, &kNoResult};
        const ChildTask* chosen = nullptr;
        for (const ChildTask* t : tasks)
            if (task == QLatin1String(t->name())) chosen = t;
        QVERIFY(chosen);
        QVERIFY(!runTaskInChild(*chosen, QByteArray("foto"), 64, ChildLimits{}));
        // The program goes on: the next child works.
        const std::optional<ChildResult> next = runTaskInChild(kReverse, QByteArray("ab"), 16, ChildLimits{});
        QVERIFY(next);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(next->data()), next->size()), QByteArray("ba"));
    }

    // Memory without end reaches the ceiling and ends the child.
    void memoryCeiling() {
        ChildLimits limits;
        limits.memory = qint64(256) * 1024 * 1024;
        limits.time = 20s;
        QVERIFY(!runTaskInChild(kStarve, {}, 16, limits));
    }

    // A child that never ends is ended when its time is up.
    void timeCeiling() {
        ChildLimits limits;
        limits.time = 500ms;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!runTaskInChild(kHang, {}, 16, limits));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_APPLESS_MAIN(TestChildTask)
#include "test_childtask.moc"
