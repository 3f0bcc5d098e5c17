// Velmora: start-up. Builds the main window, which loads the dogs, and runs
// until the user leaves.
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTranslator>

#include "app/principal.h"
#include "app/startup.h"
#include "store/datafile.h"
#include "toolkit/fonts.h"
#include "toolkit/qttoolkit.h"

using namespace velmora;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    initResources();
#ifdef Q_OS_WIN
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora.png")));
#else
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora.svg")));
#endif
    installFontSubstitutions();
    QApplication::setFont(defaultFont());
    QTranslator spanish;
    loadSpanishTranslations(app, spanish);

    const QString folder = chooseApplicationFolder();
    QtToolkit toolkit(folder);
    const DataFolder data(folder);

    // An existing folder is used as it is, even where nothing can be created.
    if (!QFileInfo(data.path()).isDir() && !createDataFolder(data).ok()) {
        toolkit.message(nullptr, userMessage(IoResult::failure(IoResult::MissingFolder, QStringLiteral("Perros.dat"))),
                        MessageIcon::Error);
        return 1;
    }
    const OpenedDataFolder opened = openDataFolder(toolkit, data);
    if (!opened.start) return 1;
    toolkit.setDataFolder(opened.folder);

    Principal principal(toolkit);
    principal.enableDailyCopies();
    principal.start();
    return app.exec();
}
