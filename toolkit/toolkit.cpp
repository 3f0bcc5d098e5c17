/*
 * Gives every dialog the folder it should open in, and turns screen measures into twips and back.
 * The choose functions work out a starting folder from the map kept per kind, hand it to the
 * virtual show functions, and store the folder of the answer for the next call. A cancelled or
 * empty answer leaves the map as it was. The measuring functions share the two resolution
 * functions, so overriding those changes every conversion.
 */
#include "toolkit/toolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <cmath>

#include "store/folderaccess.h"

namespace velmora {

double Toolkit::logicalDpiX() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dots per inch keeps the conversions working and the divisions by this
    // value away from zero.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double Toolkit::logicalDpiY() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

QString Toolkit::programFolder() { return executableFolder(); }

void Toolkit::showHelp(QWidget* parent, const QString& section) {
    if (helpOpener_) helpOpener_(parent, section);
}

QString Toolkit::documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString Toolkit::dialogFolder(const QString& kind) const {
    const QString last = dialogFolders_.value(kind);
    // The folder is tested at each call because it may have been deleted or unplugged since it was
    // stored; the entry itself stays and counts again if the folder returns.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : documentsFolder();
}

std::optional<QString> Toolkit::chooseFile(QWidget* parent, const QList<FileFilter>& filters, const QString& kind) {
    std::optional<QString> chosen = showOpenDialog(parent, filters, dialogFolder(kind));
    if (chosen && !chosen->isEmpty()) dialogFolders_.insert(kind, QFileInfo(*chosen).absolutePath());
    return chosen;
}

std::optional<QString> Toolkit::chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter,
                                               const QString& suggested, const QString& kind) {
    // The first time, the file where the caller proposes it (in the documents
    // folder); then its name in the folder last chosen.
    const QFileInfo given(suggested);
    const QString last = dialogFolders_.value(kind);
    QString proposed = suggested;
    // With "/a/x.pdf" suggested and "/b" remembered, the proposal is "/b/x.pdf"; if "/b" is gone,
    // the absolute suggestion stands unchanged.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        proposed = given.fileName().isEmpty() ? last : QDir(last).filePath(given.fileName());
    else if (!given.isAbsolute())
        proposed = QDir(documentsFolder()).filePath(suggested);
    std::optional<QString> chosen = showSaveDialog(parent, caption, filter, proposed);
    if (chosen && !chosen->isEmpty()) dialogFolders_.insert(kind, QFileInfo(*chosen).absolutePath());
    return chosen;
}

std::optional<QString> Toolkit::chooseFolder(QWidget* parent, const QString& caption, const QString& kind) {
    std::optional<QString> chosen = showFolderDialog(parent, caption, dialogFolder(kind));
    // The answer is itself the folder, so its full path is stored; absolutePath(), right for
    // files, would give its parent.
    if (chosen && !chosen->isEmpty()) dialogFolders_.insert(kind, QFileInfo(*chosen).absoluteFilePath());
    return chosen;
}

DataFolder Toolkit::dataFolder() { return dataFolder_ ? *dataFolder_ : DataFolder(applicationFolder()); }

// At 96 dots per inch, 100 twips give 6.67, rounded to 7 pixels.
int Toolkit::twipsToPixelsX(double twips) const { return int(std::lround(twips * logicalDpiX() / 1440.0)); }
int Toolkit::twipsToPixelsY(double twips) const { return int(std::lround(twips * logicalDpiY() / 1440.0)); }

double Toolkit::textWidthTwips(const QFont& font, const QString& text) const {
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest * 1440.0 / logicalDpiX();
}

double Toolkit::textHeightTwips(const QFont& font, const QString& text) const {
    const QFontMetricsF metrics(font);
    // An empty text counts as one line, and a closing CR LF adds another: "a\r\n" is two lines
    // high.
    const qsizetype lines = text.count(QStringLiteral("\r\n")) + 1;
    return double(lines) * metrics.height() * 1440.0 / logicalDpiY();
}

}  // namespace velmora
