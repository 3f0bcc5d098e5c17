// Libraries loaded when first used: found by their file names in turn, their
// functions taken into a typed table once; a library that is not installed,
// or lacks a function, gives no table and a Spanish reason naming it and its
// package; the tests' refusal makes an installed one look missing.
#include <zlib.h>

#include <QTest>

#include "services/sharedlibrary.h"

using namespace velmora;

namespace {

// zlib's file as the system names it.
#ifdef Q_OS_WIN
#define VELMORA_ZLIB_FILE "libzlib1.dll"
#else
#define VELMORA_ZLIB_FILE "libz.so.1"
#endif

// zlib stands in for the program's libraries: every system has it.
struct ZlibFunctions {
    VELMORA_FUNCTION(zlibVersion);
    VELMORA_FUNCTION(crc32);
};
bool bindZlib(SymbolBinder& b, ZlibFunctions& f) {
    return VELMORA_BIND(b, f, zlibVersion) && VELMORA_BIND(b, f, crc32);
}

// A table whose second function the library does not have.
struct LackingFunctions {
    decltype(&::zlibVersion) zlibVersion = nullptr;
    int (*missing)(int) = nullptr;
};
bool bindLacking(SymbolBinder& b, LackingFunctions& f) {
    return VELMORA_BIND(b, f, zlibVersion) && b.bind(f.missing, "velmora_no_such_function");
}

LibraryName zlib(QStringList fileNames = {QStringLiteral(VELMORA_ZLIB_FILE)}) {
    return {QStringLiteral("zlib"), fileNames, QStringLiteral("zlib1g")};
}

}  // namespace

class TestSharedLibrary : public QObject {
    Q_OBJECT
private slots:
    void loadsAndCalls() {
        LibraryFunctions<ZlibFunctions> library(zlib(), bindZlib);
        QString problem;
        const ZlibFunctions* z = library.get(&problem);
        QVERIFY2(z, qPrintable(problem));
        QVERIFY(problem.isEmpty());
        QCOMPARE(QByteArray(z->zlibVersion()), QByteArray(ZLIB_VERSION));
        const Bytef text[] = "Velmora";
        QCOMPARE(z->crc32(0, text, 7), 0x74E9EE2Ful);
        QCOMPARE(library.get(), z);  // loaded once
    }

    void fileNamesTriedInTurn() {
        LibraryFunctions<ZlibFunctions> library(
            zlib({QStringLiteral("libvelmora-no-existe.so.9"), QStringLiteral(VELMORA_ZLIB_FILE)}), bindZlib);
        QVERIFY(library.get());
    }

    void notInstalled() {
        LibraryFunctions<ZlibFunctions> library(zlib({QStringLiteral("libvelmora-no-existe.so.9")}),
                                                bindZlib);
        QString problem;
        QVERIFY(!library.get(&problem));
        QCOMPARE(problem,
                 QStringLiteral("falta la biblioteca zlib («libvelmora-no-existe.so.9»), que instala el "
                                "paquete «zlib1g»"));
        QVERIFY(!library.get());  // tried once, and the same answer after
    }

    void lacksAFunction() {
        LibraryFunctions<LackingFunctions> library(zlib(), bindLacking);
        QString problem;
        QVERIFY(!library.get(&problem));
        QCOMPARE(problem,
                 QStringLiteral("la biblioteca zlib instalada («" VELMORA_ZLIB_FILE "») no es la que Velmora necesita "
                                "(le falta velmora_no_such_function); instale el paquete «zlib1g» de "
                                "esta versión del sistema"));
    }

    // The tests' seam: while refused, even a loaded library gives no table.
    void refusedWhileTheRefusalLives() {
        LibraryFunctions<ZlibFunctions> library(zlib(), bindZlib);
        QVERIFY(library.get());
        {
            const ScopedLibraryRefusal refusal({QStringLiteral("zlib")});
            QString problem;
            QVERIFY(!library.get(&problem));
            QCOMPARE(problem, missingLibraryText(zlib()));
            const ScopedLibraryRefusal other({QStringLiteral("libcups")});
            QVERIFY(!library.get());
        }
        QVERIFY(library.get());
    }
};

QTEST_GUILESS_MAIN(TestSharedLibrary)
#include "test_sharedlibrary.moc"
