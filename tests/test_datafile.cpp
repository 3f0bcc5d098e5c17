// Reading, rewriting and appending data files, the open-or-create rule, and
// failures that must leave the old file whole.
#include <QDir>
#include <QTest>
#include <sys/stat.h>

#include "tests/support/posixonly.h"
#include "store/datafile.h"
#include "tests/support/faults.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::cp1252;
using velmora::testing::ScriptedFaults;
using velmora::testing::TempAppFolder;
using Op = FaultInjector::Op;

static const QString kFile = QStringLiteral("Prueba.dat");

class TestDataFile : public QObject {
    Q_OBJECT
private slots:
    void pathsUnderTheApplicationFolder() {
        TempAppFolder app;
        QCOMPARE(app.dataFolder(), app.path() + "/Perros");
        QCOMPARE(app.dataFile("Perros.dat"), app.path() + "/Perros/Perros.dat");
    }

    void openOrCreate_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("runs");
        QTest::newRow("both there") << true << true << 1;
        QTest::newRow("file missing") << true << false << 2;
        QTest::newRow("folder missing") << false << false << 3;
    }
    void openOrCreate() {
        QFETCH(bool, folderExists);
        QFETCH(bool, fileExists);
        QFETCH(int, runs);
        TempAppFolder app;
        if (folderExists) QDir().mkpath(app.dataFolder());
        if (fileExists) app.writeFile(kFile, "x\r\n");
        int count = 0;
        QString text;
        const IoResult result = runOpenOrCreate(app.folder(), kFile, [&] {
            ++count;
            return readDataFile(app.folder(), kFile, &text);
        });
        QVERIFY(result.ok());
        QCOMPARE(count, runs);
        QCOMPARE(text, fileExists ? QStringLiteral("x\r\n") : QString());
        QCOMPARE(app.readFile(kFile), fileExists ? QByteArray("x\r\n") : QByteArray());
    }

    void openOrCreateStopsAfterThreeRuns() {
        TempAppFolder app;
        int count = 0;
        const IoResult result = runOpenOrCreate(app.folder(), kFile, [&] {
            ++count;
            return IoResult::failure(IoResult::MissingFile, kFile);  // never repaired
        });
        QVERIFY(!result.ok());
        QCOMPARE(count, 3);
    }

    void folderThatCannotBeCreatedEndsTheAction() {
        TempAppFolder app;
        ScriptedFaults faults;
        faults.failing = {Op::CreateFolder};
        ScopedFaultInjector scope(&faults);
        int count = 0;
        const IoResult result = runOpenOrCreate(app.folder(), kFile, [&] {
            ++count;
            return appendDataFile(app.folder(), kFile, "A\r\n");
        });
        QCOMPARE(result.code, IoResult::WriteFailed);
        QCOMPARE(count, 1);
        QVERIFY(!userMessage(result).isEmpty());
    }

    void rewriteReplacesTheWholeFile() {
        TempAppFolder app;
        app.writeFile(kFile, "old\r\nlines\r\n");
        QVERIFY(rewriteDataFile(app.folder(), kFile, QStringLiteral("ÑANDÚ €\r\n")).ok());
        QCOMPARE(app.readFile(kFile), QByteArray("\xD1" "AND\xDA \x80\r\n"));
        QCOMPARE(app.dataFiles(), QStringList{kFile});
    }

    // An append writes a whole new copy too, which replaces the file only when
    // it is complete: a failure at any point leaves the old bytes and no copy.
    void failedRewriteKeepsTheOldFile_data() {
        QTest::addColumn<bool>("append");
        QTest::addColumn<int>("op");
        QTest::addColumn<qint64>("writeLimit");
        QTest::newRow("open fails") << false << int(Op::OpenWrite) << qint64(-1);
        QTest::newRow("disk full halfway") << false << int(Op::Write) << qint64(3);
        QTest::newRow("nothing written") << false << int(Op::Write) << qint64(0);
        QTest::newRow("rename fails") << false << int(Op::Commit) << qint64(-1);
        QTest::newRow("append, open fails") << true << int(Op::OpenAppend) << qint64(-1);
        QTest::newRow("append, disk full halfway") << true << int(Op::Write) << qint64(12);
        QTest::newRow("append, rename fails") << true << int(Op::Commit) << qint64(-1);
    }
    void failedRewriteKeepsTheOldFile() {
        QFETCH(bool, append);
        QFETCH(int, op);
        QFETCH(qint64, writeLimit);
        TempAppFolder app;
        app.writeFile(kFile, "~~\r\nOLD\r\n");
        ScriptedFaults faults;
        faults.failing = {Op(op)};
        faults.writeLimit = writeLimit;
        ScopedFaultInjector scope(&faults);
        const QString text = QStringLiteral("~~\r\nNEW NEW NEW\r\n");
        const IoResult result = append ? appendDataFile(app.folder(), kFile, text) : rewriteDataFile(app.folder(), kFile, text);
        QCOMPARE(result.code, IoResult::WriteFailed);
        QCOMPARE(app.readFile(kFile), QByteArray("~~\r\nOLD\r\n"));
        QCOMPARE(app.dataFiles(), QStringList{kFile});  // no temporary file left behind
    }

    // A data file the program makes is for its owner only, whatever the
    // umask; a file that exists keeps its permissions through every rewrite
    // and append, although each replaces it with a new file.
    void permissions_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("before");  // -1: no file yet
        QTest::addColumn<int>("after");
        QTest::newRow("rewrite, new file") << "rewrite" << -1 << 0600;
        QTest::newRow("append, new file") << "append" << -1 << 0600;
        QTest::newRow("created empty") << "create" << -1 << 0600;
        QTest::newRow("rewrite, 0644") << "rewrite" << 0644 << 0644;
        QTest::newRow("rewrite, 0604") << "rewrite" << 0604 << 0604;
        QTest::newRow("append, 0640") << "append" << 0640 << 0640;
        QTest::newRow("append, 0666") << "append" << 0666 << 0666;
        QTest::newRow("append, 0600") << "append" << 0600 << 0600;
    }
#ifdef Q_OS_WIN
    VELMORA_POSIX_ONLY_CASE(permissions, "permission bits: on Windows a file takes the access list of its folder")
#else
    void permissions() {
        QFETCH(QString, how);
        QFETCH(int, before);
        QFETCH(int, after);
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        const QByteArray path = QFile::encodeName(app.dataFile(kFile));
        if (before >= 0) {
            app.writeFile(kFile, "~~\r\nOLD\r\n");
            QVERIFY(::chmod(path.constData(), mode_t(before)) == 0);
        }
        const mode_t umask = ::umask(0);  // the loosest umask: nothing is taken away
        IoResult result;
        if (how == "rewrite") result = rewriteDataFile(app.folder(), kFile, QStringLiteral("~~\r\nNEW\r\n"));
        if (how == "append") result = appendDataFile(app.folder(), kFile, QStringLiteral("~~\r\nNEW\r\n"));
        if (how == "create") result = createEmptyDataFile(app.folder(), kFile);
        ::umask(umask);
        QVERIFY(result.ok());
        struct stat info {};
        QVERIFY(::stat(path.constData(), &info) == 0);
        QCOMPARE(QString::number(info.st_mode & 07777, 8), QString::number(after, 8));
        QCOMPARE(app.dataFiles(), QStringList{kFile});
    }
#endif

    void appendAddsAtTheEnd() {
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        QVERIFY(appendDataFile(app.folder(), kFile, "A\r\n").ok());  // created when missing
        QVERIFY(appendDataFile(app.folder(), kFile, "B\r\n").ok());
        QCOMPARE(app.readFile(kFile), QByteArray("A\r\nB\r\n"));
    }

    void failedAppendIsCutBack_data() {
        QTest::addColumn<qint64>("writeLimit");
        QTest::newRow("nothing written") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("all but the last byte") << qint64(9);
    }
    void failedAppendIsCutBack() {
        QFETCH(qint64, writeLimit);
        TempAppFolder app;
        app.writeFile(kFile, "~~\r\nOLD\r\n");
        ScriptedFaults faults;
        faults.writeLimit = writeLimit;
        ScopedFaultInjector scope(&faults);
        const IoResult result = appendDataFile(app.folder(), kFile, QStringLiteral("~~\r\nNUEVO\r\n"));
        QCOMPARE(result.code, IoResult::WriteFailed);
        QCOMPARE(app.readFile(kFile), QByteArray("~~\r\nOLD\r\n"));
    }

    void appendKeepsAFileWithoutFinalLineEnd() {
        TempAppFolder app;
        app.writeFile(kFile, "~~\r\nOLD");
        QVERIFY(appendDataFile(app.folder(), kFile, QStringLiteral("~~\r\nNUEVO\r\n")).ok());
        QCOMPARE(app.readFile(kFile), QByteArray("~~\r\nOLD~~\r\nNUEVO\r\n"));
        QCOMPARE(app.dataFiles(), QStringList{kFile});
    }

    void unstorableTextWritesNothing() {
        TempAppFolder app;
        app.writeFile(kFile, "OLD\r\n");
        QCOMPARE(rewriteDataFile(app.folder(), kFile, QStringLiteral("犬\r\n")).code, IoResult::Unstorable);
        QCOMPARE(appendDataFile(app.folder(), kFile, QStringLiteral("犬\r\n")).code, IoResult::Unstorable);
        QCOMPARE(app.readFile(kFile), QByteArray("OLD\r\n"));
    }

    void missingFolderIsReported() {
        TempAppFolder app;
        QString text;
        QCOMPARE(readDataFile(app.folder(), kFile, &text).code, IoResult::MissingFolder);
        QCOMPARE(rewriteDataFile(app.folder(), kFile, "A").code, IoResult::MissingFolder);
        QCOMPARE(appendDataFile(app.folder(), kFile, "A").code, IoResult::MissingFolder);
        QVERIFY(!QFileInfo::exists(app.dataFolder()));
    }

    void messagesAreSpanish() {
        const QString message = userMessage(IoResult::failure(IoResult::WriteFailed, "Perros.dat"));
        QVERIFY(message.contains("No se pudo guardar"));
        QVERIFY(message.contains("\"Perros.dat\""));
        QVERIFY(userMessage(IoResult::failure(IoResult::Damaged, "Pedigree.dat")).contains("dañado"));
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "test_datafile.moc"
