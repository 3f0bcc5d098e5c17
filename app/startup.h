#pragma once
#include <QString>
#include <memory>

class QApplication;
class QLockFile;
class QTranslator;

namespace velmora {

// The folder holding the executable; when it cannot be written (an installed
// program), the per-user data location instead.
QString chooseApplicationFolder();

// Loads Qt's own Spanish texts so stock buttons and dialogs read "Sí", "No", "Cancelar".
bool loadSpanishTranslations(QApplication& app, QTranslator& translator);

// Takes the lock on the data folder; nothing when another running copy holds it.
std::unique_ptr<QLockFile> lockDataFolder(const QString& dataFolder);

// Registers the program's built-in resources (its icon), which live in a static library.
void initResources();

// The message a second copy shows before it ends.
QString alreadyRunningMessage();

}  // namespace velmora
