/*
 * Loads a shared library on first use, has the caller's function bind its symbols, and words the
 * Spanish message when that fails. The outcome, success or failure, is kept, so later calls
 * neither load nor bind again. A list of refused names, common to every loader, can make a library
 * count as missing for a while.
 */
#include "services/sharedlibrary.h"

#include <QMutexLocker>

namespace velmora {

namespace {

QStringList& refusedNames() {
    static QStringList names;
    return names;
}

QString shownFileName(const LibraryName& name) {
    return name.fileNames.isEmpty() ? name.name : name.fileNames.first();
}

}  // namespace

// An empty missingFunction means that the file was not found; the multi-argument arg() fills all
// places in one pass, so a "%1" inside a name stays as it is.
QString missingLibraryText(const LibraryName& name, const QString& missingFunction) {
    if (!name.inThisBuild)
        return QStringLiteral("la biblioteca %1 no está disponible en esta versión de Velmora para Windows")
            .arg(name.name);
    // No package: the library comes with the program itself (Windows).
    if (name.package.isEmpty()) {
        if (!missingFunction.isEmpty())
            return QStringLiteral(
                       "la biblioteca %1 («%2») no es la que Velmora necesita (le falta %3); instale Velmora de nuevo")
                .arg(name.name, shownFileName(name), missingFunction);
        return QStringLiteral("falta la biblioteca %1 («%2»), que se instala con Velmora; instale Velmora de nuevo")
            .arg(name.name, shownFileName(name));
    }
    if (!missingFunction.isEmpty())
        return QStringLiteral(
                   "la biblioteca %1 instalada («%2») no es la que Velmora necesita (le falta %3); "
                   "instale el paquete «%4» de esta versión del sistema")
            .arg(name.name, shownFileName(name), missingFunction, name.package);
    return QStringLiteral("falta la biblioteca %1 («%2»), que instala el paquete «%3»")
        .arg(name.name, shownFileName(name), name.package);
}

bool LibraryLoader::load(const std::function<bool(SymbolBinder&)>& bind, QString* problem) {
    QMutexLocker lock(&mutex_);
    // Checked before the kept outcome and without changing it: a library already loaded is refused
    // too, and works again once the refusal ends.
    if (refusedNames().contains(name_.name)) {
        if (problem) *problem = missingLibraryText(name_);
        return false;
    }
    if (!loaded_) {
        bool found = false;
        for (const QString& fileName : name_.fileNames) {
            library_.setFileName(fileName);
            // The first name that loads wins; if it then lacks a function, the names after it are
            // not tried.
            if (library_.load()) {
                found = true;
                break;
            }
        }
        if (!found) {
            problem_ = missingLibraryText(name_);
        } else {
            SymbolBinder binder(library_);
            if (!bind(binder)) problem_ = missingLibraryText(name_, binder.missing());
        }
        // Works because missingLibraryText never gives an empty text.
        loaded_ = problem_.isEmpty();
        // A library that lacks a function stays loaded: unloading one that
        // may have started threads or registered handlers is not safe.
    }
    if (!*loaded_ && problem) *problem = problem_;
    return *loaded_;
}

ScopedLibraryRefusal::ScopedLibraryRefusal(QStringList names) : previous_(refusedNames()) {
    refusedNames() << names;
}

// Puts back the whole earlier list, so nested refusals must end in reverse order.
ScopedLibraryRefusal::~ScopedLibraryRefusal() { refusedNames() = previous_; }

}  // namespace velmora
