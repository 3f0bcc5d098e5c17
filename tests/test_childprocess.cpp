// Work done in a child process: its result comes back through the shared
// memory when it ends well, and every way a library can fail on a hostile
// file (a crash, an abort, an exception, memory without end, a hang) ends the
// child only, with nothing for a result and no child left behind.
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "services/childprocess.h"

using namespace velmora;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(velmora::ChildWork)

namespace {

// Writes the text into the child's buffer.
ChildWork writing(const char* text) {
    return [text](uchar* buffer, qsizetype capacity) -> qsizetype {
        const qsizetype size = qsizetype(std::strlen(text));
        if (size > capacity) return -1;
        std::memcpy(buffer, text, size_t(size));
        return size;
    };
}

// Takes memory a megabyte at a time and uses it, without end.
qsizetype takeMemoryWithoutEnd(uchar*, qsizetype) {
    std::vector<char*> blocks;
    for (;;) {
        char* block = static_cast<char*>(std::malloc(1024 * 1024));
        if (!block) return -1;  // refused: this gives no result either
        std::memset(block, 1, 1024 * 1024);
        blocks.push_back(block);
    }
}

bool noChildLeft() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

}  // namespace

class TestChildProcess : public QObject {
    Q_OBJECT
private slots:
    void result_data() {
        QTest::addColumn<qsizetype>("capacity");
        QTest::addColumn<ChildWork>("work");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("a few bytes") << qsizetype(64) << writing("perro") << QByteArray("perro");
        QTest::newRow("nothing at all") << qsizetype(64) << writing("") << QByteArray("");
        QTest::newRow("the whole buffer") << qsizetype(5) << writing("perro") << QByteArray("perro");
        const qsizetype large = qsizetype(64) * 1024 * 1024;
        QTest::newRow("64 MB") << large
                               << ChildWork([](uchar* buffer, qsizetype capacity) {
                                      std::memset(buffer, 'x', size_t(capacity));
                                      return capacity;
                                  })
                               << QByteArray(large, 'x');
    }
    void result() {
        QFETCH(qsizetype, capacity);
        QFETCH(ChildWork, work);
        QFETCH(QByteArray, expected);
        const std::optional<ChildResult> got = runInChild(capacity, ChildLimits{}, work);
        QVERIFY(got);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(got->data()), got->size()), expected);
        QVERIFY(noChildLeft());
    }

    // Each of these ends the child (or has it end itself) without a result;
    // the test goes on, which is the point.
    void nothingComesOfIt_data() {
        QTest::addColumn<ChildWork>("work");
        QTest::newRow("no result") << ChildWork([](uchar*, qsizetype) -> qsizetype { return -1; });
        QTest::newRow("more than the buffer holds")
            << ChildWork([](uchar*, qsizetype capacity) -> qsizetype { return capacity + 1; });
        QTest::newRow("an exception")
            << ChildWork([](uchar*, qsizetype) -> qsizetype { throw std::runtime_error("dañado"); });
        QTest::newRow("an abort, as a library's failed check does")
            << ChildWork([](uchar*, qsizetype) -> qsizetype { std::abort(); });
        QTest::newRow("a crash") << ChildWork([](uchar*, qsizetype) -> qsizetype {
            std::raise(SIGSEGV);
            return 0;
        });
        QTest::newRow("the child ended from outside") << ChildWork([](uchar*, qsizetype) -> qsizetype {
            ::kill(::getpid(), SIGKILL);
            return 0;
        });
        QTest::newRow("memory without end") << ChildWork(takeMemoryWithoutEnd);
        QTest::newRow("waiting for ever") << ChildWork([](uchar*, qsizetype) -> qsizetype {
            for (;;) ::pause();
        });
        QTest::newRow("working for ever") << ChildWork([](uchar* buffer, qsizetype) -> qsizetype {
            for (volatile uchar* b = buffer;;) *b = uchar(*b + 1);
        });
    }
    void nothingComesOfIt() {
        QFETCH(ChildWork, work);
        const ChildLimits limits{qint64(256) * 1024 * 1024, 500ms};
        QVERIFY(!runInChild(64, limits, work));
        QVERIFY(noChildLeft());
        // And the next work is done as usual.
        const std::optional<ChildResult> next = runInChild(64, limits, writing("otra vez"));
        QVERIFY(next);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(next->data()), next->size()), QByteArray("otra vez"));
    }

    // The child works on a copy of the program: what it changes stays there.
    void theProgramIsUntouched() {
        int counter = 7;
        std::vector<int> dogs{1, 2, 3};
        const std::optional<ChildResult> got = runInChild(16, ChildLimits{}, [&](uchar* buffer, qsizetype) {
            counter = 99;
            dogs.clear();
            buffer[0] = uchar(dogs.size());
            return qsizetype(1);
        });
        QVERIFY(got);
        QCOMPARE(got->data()[0], uchar(0));
        QCOMPARE(counter, 7);
        QCOMPARE(dogs.size(), size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestChildProcess)
#include "test_childprocess.moc"
