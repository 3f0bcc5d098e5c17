#pragma once
#include <QString>
#include <memory>

#include "store/datafile.h"
#include "store/folderlock.h"

class QApplication;
class QTranslator;

namespace velmora {

class Toolkit;

// The folder holding the executable when it holds "Perros" or may be written
// (a copy unpacked anywhere); the per-user data location otherwise (an
// installed program). See store/folderaccess.h.
QString chooseApplicationFolder();

// Loads Qt's own Spanish texts so stock buttons and dialogs read "Sí", "No", "Cancelar".
bool loadSpanishTranslations(QApplication& app, QTranslator& translator);

// The data folder as the program starts to work in it.
struct OpenedDataFolder {
    bool start = false;  // false: the program ends (another copy runs here, or the user said No)
    DataFolder folder;   // marked read-only when its lock could not be created
    // Held while the program runs; none in a folder that cannot be written.
    std::unique_ptr<DataFolderLock> lock;
};

// Takes the lock of an existing data folder. A folder that cannot be written
// needs none: it opens read-only. A lock of a copy running on this computer
// ends the program with alreadyRunningMessage(); a stale one (its process
// gone, an empty or unreadable file) is taken over; one of another computer
// is shown to the user, who chooses whether to open anyway. A lock that cannot
// be created makes the folder read-only, for the reason the system gives.
OpenedDataFolder openDataFolder(Toolkit& toolkit, DataFolder folder,
                                const ThisComputer& here = ThisComputer::current());

// Registers the program's built-in resources (its icon), which live in a static library.
void initResources();

// The message a second copy shows before it ends.
QString alreadyRunningMessage();
// The question asked when another computer holds the lock.
QString otherComputerQuestion(const LockAttempt& attempt, const DataFolder& folder);

}  // namespace velmora
