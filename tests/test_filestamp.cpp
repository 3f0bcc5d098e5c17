// What a data file held when the program last read or wrote it: stamps taken
// from bytes and from decoded text agree, a change by another program is found
// whatever its size and time, and the guarded writes refuse to go over it.
#include <QDir>
#include <QTest>

#include "store/codec.h"
#include "store/filestamp.h"
#include "tests/support/outsideedit.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

static const QString kFile = QStringLiteral("Prueba.dat");

class TestFileStamp : public QObject {
    Q_OBJECT
private slots:
    // The stamp of a decoded text is the stamp of the bytes it was decoded
    // from: every byte value, and texts on either side of the pieces hashed.
    void textAndBytesAgree_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray every(256, '\0');
        for (int b = 0; b < 256; ++b) every[b] = char(b);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("every byte value") << every;
        QTest::newRow("Windows-1252 letters") << cp1252(QStringLiteral("~~\r\nÑANDÚ €\r\n"));
        for (qsizetype size : {64 * 1024 - 1, 64 * 1024, 64 * 1024 + 1, 3 * 64 * 1024 + 7}) {
            QByteArray bytes(size, 'x');
            for (qsizetype i = 0; i < size; i += 251) bytes[i] = every[i % 256];
            QTest::addRow("%lld bytes", qlonglong(size)) << bytes;
        }
    }
    void textAndBytesAgree() {
        QFETCH(QByteArray, bytes);
        const FileStamp stamp = FileStamp::ofBytes(bytes);
        QCOMPARE(FileStamp::ofText(decodeText(bytes)), stamp);
        QCOMPARE(stamp.size(), bytes.size());
        // Split anywhere, bytes then text give the same stamp.
        const qsizetype half = bytes.size() / 2;
        QCOMPARE(FileStamp::ofAppended(bytes.left(half), decodeText(bytes.mid(half))), stamp);
        if (bytes.isEmpty()) {
            QCOMPARE(FileStamp(), stamp);
            return;
        }
        // Any one byte changed is another stamp, at the start, the middle or the end.
        for (qsizetype at : {qsizetype(0), half, bytes.size() - 1}) {
            QByteArray changed = bytes;
            changed[at] = char(changed[at] ^ 0x20);
            QVERIFY(FileStamp::ofBytes(changed) != stamp);
        }
    }

    // What another program did to the file since it was stamped, and whether
    // that is a change to protect.
    void check_data() {
        QTest::addColumn<int>("outside");
        QTest::addColumn<bool>("changed");
        for (Outside what : kOutsideChanges) QTest::addRow("%s", outsideName(what)) << int(what) << true;
        for (Outside what : kNoOutsideChange) QTest::addRow("%s", outsideName(what)) << int(what) << false;
    }
    void check() {
        QFETCH(int, outside);
        QFETCH(bool, changed);
        TempAppFolder app;
        const QByteArray bytes = cp1252(QStringLiteral("~~\r\nREX\r\nTrue\r\n"));
        app.writeFile(kFile, bytes);
        const FileStamp stamp = FileStamp::ofBytes(bytes);
        QVERIFY(checkUnchanged(app.folder(), kFile, stamp).ok());
        changeBehind(app, kFile, Outside(outside));
        const IoResult result = checkUnchanged(app.folder(), kFile, stamp);
        QCOMPARE(result.code, changed ? IoResult::ChangedOutside : IoResult::Ok);
        if (changed) QCOMPARE(result.fileName, kFile);
    }

    void goneFolderIsNoChange() {
        TempAppFolder app;
        app.writeFile(kFile, "x\r\n");
        QVERIFY(QDir(app.dataFolder()).removeRecursively());
        QVERIFY(checkUnchanged(app.folder(), kFile, FileStamp::ofBytes("x\r\n")).ok());
    }

    // A file that appeared where nothing was read is a change too.
    void fileWhereNothingWasRead() {
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        QVERIFY(checkUnchanged(app.folder(), kFile, FileStamp()).ok());
        app.writeFile(kFile, "");
        QVERIFY(checkUnchanged(app.folder(), kFile, FileStamp()).ok());
        app.writeFile(kFile, "~~\r\n");
        QCOMPARE(checkUnchanged(app.folder(), kFile, FileStamp()).code, IoResult::ChangedOutside);
    }

    // A refused rewrite writes nothing and keeps the stamp; the text the
    // other program already wrote counts as written; our own writes move the
    // stamp on, so that the next one goes through.
    void rewrite_data() {
        QTest::addColumn<QByteArray>("outside");  // what another program left; empty: nothing done
        QTest::addColumn<int>("code");
        QTest::newRow("untouched") << QByteArray() << int(IoResult::Ok);
        QTest::newRow("changed") << QByteArray("otro\r\n") << int(IoResult::ChangedOutside);
        QTest::newRow("the same change made") << QByteArray("nuevo\r\n") << int(IoResult::Ok);
        QTest::newRow("a longer text") << QByteArray("nuevo\r\nmás\r\n") << int(IoResult::ChangedOutside);
    }
    void rewrite() {
        QFETCH(QByteArray, outside);
        QFETCH(int, code);
        TempAppFolder app;
        app.writeFile(kFile, "viejo\r\n");
        FileStamp stamp = FileStamp::ofBytes("viejo\r\n");
        if (!outside.isEmpty()) app.writeFile(kFile, outside);
        const FileStamp before = stamp;
        const IoResult result = rewriteIfUnchanged(app.folder(), kFile, QStringLiteral("nuevo\r\n"), &stamp);
        QCOMPARE(int(result.code), code);
        if (result.ok()) {
            QCOMPARE(app.readFile(kFile), QByteArray("nuevo\r\n"));
            QCOMPARE(stamp, FileStamp::ofBytes("nuevo\r\n"));
            QVERIFY(rewriteIfUnchanged(app.folder(), kFile, QStringLiteral("otra vez\r\n"), &stamp).ok());
            QCOMPARE(app.readFile(kFile), QByteArray("otra vez\r\n"));
        } else {
            QCOMPARE(app.readFile(kFile), outside);
            QCOMPARE(stamp, before);
        }
    }

    // After an append the stamp is the file's new bytes: the next append
    // goes through, and a file removed meanwhile is written whole.
    void append() {
        TempAppFolder app;
        app.writeFile(kFile, "a\r\n");
        FileStamp stamp = FileStamp::ofBytes("a\r\n");
        const auto whole = [] { return QStringLiteral("entero\r\n"); };
        QVERIFY(appendIfUnchanged(app.folder(), kFile, QStringLiteral("b\r\n"), true, whole, &stamp).ok());
        QCOMPARE(stamp, FileStamp::ofBytes("a\r\nb\r\n"));
        QVERIFY(appendIfUnchanged(app.folder(), kFile, QStringLiteral("ñ\r\n"), true, whole, &stamp).ok());
        QCOMPARE(app.readFile(kFile), cp1252(QStringLiteral("a\r\nb\r\nñ\r\n")));
        QVERIFY(checkUnchanged(app.folder(), kFile, stamp).ok());

        const QByteArray theirs = cp1252(QStringLiteral("a\r\nb\r\nñ\r\notro\r\n"));
        app.writeFile(kFile, theirs);
        QCOMPARE(appendIfUnchanged(app.folder(), kFile, QStringLiteral("c\r\n"), true, whole, &stamp).code,
                 IoResult::ChangedOutside);
        QCOMPARE(app.readFile(kFile), theirs);

        QVERIFY(QDir(app.dataFolder()).removeRecursively());
        QVERIFY(appendIfUnchanged(app.folder(), kFile, QStringLiteral("c\r\n"), true, whole, &stamp).ok());
        QCOMPARE(app.readFile(kFile), QByteArray("entero\r\n"));
        QCOMPARE(stamp, FileStamp::ofBytes("entero\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestFileStamp)
#include "test_filestamp.moc"
