#pragma once
// A library of the system that the program loads the first time one of its
// functions is needed, not when it starts: printing (libcups), backups
// (libzip), metafile and HEIC pictures (libwmf, libemf2svg, libheif) each
// cost their memory and their own libraries behind them only to the user who
// uses them. The functions are taken into a table of typed pointers whose
// types come from the library's own header:
//
//     struct ZipFunctions {
//         VELMORA_FUNCTION(zip_open);   // decltype(&::zip_open) zip_open
//         ...
//     };
//     bool bind(SymbolBinder& b, ZipFunctions& f) { return VELMORA_BIND(b, f, zip_open) && ...; }
//     static LibraryFunctions<ZipFunctions> zip(
//         {"libzip", {"libzip.so.4"}, "libzip4"}, bind);  // name, sonames, Debian package
//     if (const ZipFunctions* z = zip.get(&why)) z->zip_open(...);
//
// A library that cannot be loaded (not installed, of another version, lacking
// a function) is no crash: get() gives nothing and a Spanish sentence saying
// which library is missing and which package brings it, for the message of
// the action that needed it.
#include <QLibrary>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmora {

// Which library, by the names the system knows it under.
struct LibraryName {
    QString name;           // "libzip", as the user may look it up
    QStringList fileNames;  // "libzip.so.4": its file names (with their ABI version), tried in turn
    QString package;        // "libzip4": the Debian package that installs it; none
                            // where the library comes with the program (Windows)
    bool inThisBuild = true;  // false: this build of the program has it not (Windows: not built there yet)
};

// Resolves the functions of a loaded library into a table, noting what is missing.
class SymbolBinder {
public:
    explicit SymbolBinder(QLibrary& library) : library_(library) {}
    template <typename Function>
    bool bind(Function*& slot, const char* symbol) {
        slot = reinterpret_cast<Function*>(library_.resolve(symbol));
        if (!slot && missing_.isEmpty()) missing_ = QString::fromLatin1(symbol);
        return slot != nullptr;
    }
    // The first function that was not found.
    const QString& missing() const { return missing_; }

private:
    QLibrary& library_;
    QString missing_;
};

// A table member for the function, of the type its header declares.
#define VELMORA_FUNCTION(name) decltype(&::name) name = nullptr
// Resolves that member by the function's name.
#define VELMORA_BIND(binder, table, name) (binder).bind((table).name, #name)

// Loads the library and fills the table, once, when first asked.
class LibraryLoader {
public:
    explicit LibraryLoader(LibraryName name) : name_(std::move(name)) {}
    // True when the library is loaded and every function of the table found;
    // otherwise *problem (when given) says why, in Spanish.
    bool load(const std::function<bool(SymbolBinder&)>& bind, QString* problem);
    const LibraryName& name() const { return name_; }

private:
    LibraryName name_;
    QMutex mutex_;
    std::optional<bool> loaded_;  // tried once
    QString problem_;
    QLibrary library_;
};

template <typename Functions>
class LibraryFunctions {
public:
    using Binder = bool (*)(SymbolBinder&, Functions&);
    LibraryFunctions(LibraryName name, Binder bind) : loader_(std::move(name)), bind_(bind) {}
    // The table, loaded the first time; nothing when the library cannot be
    // loaded, with the reason in *problem.
    const Functions* get(QString* problem = nullptr) {
        const bool ok =
            loader_.load([this](SymbolBinder& binder) { return bind_(binder, functions_); }, problem);
        return ok ? &functions_ : nullptr;
    }
    const LibraryName& name() const { return loader_.name(); }

private:
    LibraryLoader loader_;
    Binder bind_;
    Functions functions_;
};

// Why the library cannot be used, to go after a colon in the message of the
// action that needed it: "falta la biblioteca libzip («libzip.so.4»), que
// instala el paquete «libzip4»", or, given the function it lacks, that the
// installed one is not the one needed.
QString missingLibraryText(const LibraryName& name, const QString& missingFunction = {});

// For tests: while one lives, the libraries of the names given load as if
// they were not installed (also those loaded already). Nothing is installed
// in the program.
class ScopedLibraryRefusal {
public:
    explicit ScopedLibraryRefusal(QStringList names);
    ~ScopedLibraryRefusal();
    ScopedLibraryRefusal(const ScopedLibraryRefusal&) = delete;
    ScopedLibraryRefusal& operator=(const ScopedLibraryRefusal&) = delete;

private:
    QStringList previous_;
};

}  // namespace velmora
