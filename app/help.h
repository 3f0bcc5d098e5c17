#pragma once
// The user manual, "ayuda.html" with its pictures in "screenshots/", shown in
// the program's help window (app/helpwindow.h). It lies beside the executable,
// or in ../share/velmora for an installed copy; the data folder may be
// somewhere else altogether.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace velmora {

// Where the manual is looked for, in order, given the executable's folder.
QStringList helpFileCandidates(const QString& programFolder);
// The first of those that exists; the first one when none does.
QString helpFilePath(const QString& programFolder);
// What the user reads when the manual is missing or cannot be read.
QString helpFailureMessage(const QString& path);
// What the user reads when a link to a web or e-mail address could not be
// handed to the system's browser or mail program.
QString addressFailureMessage(const QString& address);

// The manual is trusted no further than a file from anywhere: the help window
// shows only files of the manual's folder (or of folders inside it, links
// followed first) that are regular files no larger than these, reads them
// without waiting (a FIFO or a device named by the manual is never read), and
// draws its pictures with the program's own picture reader.
inline constexpr qint64 kLargestManualPage = qint64(8) << 20;
inline constexpr qint64 kLargestManualPicture = qint64(32) << 20;
// The file's path, made canonical, when it lies in the manual's folder (or
// below it) and is a regular file; empty otherwise.
QString manualFilePath(const QString& manualFolder, const QUrl& file);

// What a link of the manual leads to, and so what the help window does.
enum class ManualLink {
    Page,     // a page of the manual (".html" or ".htm" in its folder): shown in the help window
    Address,  // a web page or an e-mail address (http, https, mailto): handed to the desktop
    Refused,  // anything else (a file elsewhere or of another kind, another scheme): told, not opened
};
ManualLink manualLinkKind(const QString& manualFolder, const QUrl& target);
// What the user reads for a link that is not opened.
QString refusedLinkMessage(const QUrl& target);

// The manual's HTML as the help window's text shows it: the elements of HTML 5
// it does not know are put as the ones it knows ("<figure>" a centred block,
// "<figcaption>" a centred paragraph, "<nav>" a block), so that a picture and
// its caption never run into the heading before them; the page's margins are
// left to the window and tables kept inside its width.
QString manualForHelpWindow(const QString& html);

// What a search of the manual looks for: the typed text with capitals and
// accents aside ("exposicion" finds "Exposición", "PEDIGRÍ" finds "pedigri"),
// any run of blanks matching any other. "ñ" stays a letter of its own. An
// invalid expression for a text with nothing to find.
QRegularExpression searchPattern(const QString& typed);

}  // namespace velmora
