#pragma once
// The user manual, "ayuda.html" with its pictures in "screenshots/", shown in
// the program's help window (app/helpwindow.h). It lies beside the executable,
// or in ../share/velmora for an installed copy; the data folder may be
// somewhere else altogether.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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
