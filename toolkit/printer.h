#pragma once
// The printed pedigree: asks for a printer (or, on a computer without one, for
// a PDF file) and prints the 30 cells of a pedigree on one page.
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <optional>

#include "print/layout.h"
#include "store/pedigreeentry.h"
#include "toolkit/printsetup.h"

class QWidget;
class QPrinter;

namespace velmora {

class Toolkit;

enum class PrintOutcome { Printed, Cancelled, Failed };

// The message shown when printing fails.
QString printErrorMessage();
// The message shown when a document other than the pedigree's printout (a
// certificate, a chart, a report) cannot be written to the PDF file chosen:
// the file's name, its folder and why (the system's words; empty when not known).
QString pdfFailureMessage(const QString& path, const QString& problem);

// Prints a document named title (the print job's name and the proposed PDF
// file's): without an installed printer the user first picks a PDF file (the
// file dialog's caption is pdfCaption); then the print set-up dialog, where a
// PDF file is one more choice. draw puts the pages on the printer it is given
// and says whether that worked. Cancelling prints nothing and shows nothing;
// a failure, or a job the print system refuses, shows the error message; a
// PDF file that cannot be written (checked before anything is drawn) shows
// pdfFailureMessage. A document may bring a page of its own (DocumentPage): a chart proposes
// landscape, a certificate the paper and orientation chosen in its window. The
// set-up dialog then offers that page first (see PrintSetupDialog).
// The PDF file's dialog is of the kind given (see dialogkind in toolkit/toolkit.h).
// A PDF file written is told with pdfSavedMessage(savedWhat, its path).
PrintOutcome printDocument(Toolkit& toolkit, QWidget* parent, const QString& title, const QString& pdfCaption,
                           const std::function<bool(QPrinter&)>& draw, const DocumentPage& page = {},
                           const QString& dialogKind = {}, const QString& savedWhat = {});

// What a document printed into a PDF file says once it is written: "El gráfico
// se guardó en «...»." (what: "El gráfico", "La agenda"; empty: "El documento").
QString pdfSavedMessage(const QString& what, const QString& path);

// A PDF file proposed for a document of that title: the title, made a file
// name, in the user's documents.
QString suggestedPdfPath(const QString& title);

// Prints the cells as they stand. windowFont is the pedigree window's font:
// headings are centred and cell texts broken and fitted by measures in it.
// Without an installed printer the user first picks a PDF file. Then the print
// set-up dialog (printer, paper, orientation); cancelling either dialog prints
// nothing and shows nothing. A failure shows the error message.
PrintOutcome printPedigree(Toolkit& toolkit, QWidget* parent, const PedigreeEntry& cells,
                           const QFont& windowFont);

// The page as it is drawn on the printer: laid out on its printable area,
// measured in the window's font, lines spaced by the printer's cell font.
PageLayout pedigreePageFor(QPrinter& printer, const Toolkit& toolkit, const PedigreeEntry& cells,
                           const QFont& windowFont);

// Draws the page on a printer already set up; false when the printer fails.
bool drawPedigreePage(QPrinter& printer, const Toolkit& toolkit, const PedigreeEntry& cells,
                      const QFont& windowFont);

}  // namespace velmora
