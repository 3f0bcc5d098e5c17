#pragma once
// Handing a printed page to the system's print queues (CUPS), and telling
// whether the print system answers at all.
#include <QString>

#include "store/sharedlibrary.h"

class QPageLayout;

namespace velmora {

struct PrintJobResult {
    int job = 0;    // the job number the print system gave; 0 when it refused the job
    QString error;  // the print system's own words when it refused, or why libcups is missing
    bool libraryMissing = false;  // libcups could not be loaded: no job was sent
    bool accepted() const { return job > 0; }
};

// libcups, through which jobs go to the print system; loaded when the print
// system is first asked something, not at start-up.
LibraryName cupsLibraryName();

// Sends a PDF file to a print queue as one job named title, on the paper of
// the layout. The job is accepted only when the print system gives it a number.
PrintJobResult submitPdfJob(const QString& queue, const QString& pdfPath, const QString& title,
                            const QPageLayout& layout);

// Empty when the print system answers, or when none is set up on this
// computer; otherwise a Spanish sentence saying that its printers cannot be
// used now, for the user who is then offered a PDF file instead.
QString printSystemProblem();

// The message when libcups cannot be loaded (missing: missingLibraryText):
// the printers cannot be used and the pedigree goes to a PDF file.
QString printingLibraryMessage(const QString& missing);

// The name of a pedigree's print job: "Pedigree - " and the key.
QString pedigreeJobTitle(const QString& key);

}  // namespace velmora
