#pragma once
// Handing a printed page to the system's print queues (CUPS), and telling
// whether the print system answers at all.
#include <QString>

#include "services/sharedlibrary.h"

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
// used now, for the user who is then offered a PDF file instead. A print
// system is set up when its queue list names a queue, or when the environment
// names a server (CUPS_SERVER): a queue list with no printer, or an empty
// one, is no printer to tell of.
QString printSystemProblem();

// The print system's configuration folder: $CUPS_SERVERROOT, or /etc/cups.
QString cupsServerRootFolder();
// Whether the text of a queue list ("printers.conf") names a queue.
bool namesPrintQueue(const QByteArray& printersConf);
// Whether the configuration folder names a queue: in its printers.conf, or,
// where that file cannot be read (it is the administrator's alone), by a
// queue's description in its ppd/ folder.
bool printQueuesConfigured(const QString& serverRoot);
// The message when libcups cannot be loaded (missing: missingLibraryText):
// the printers cannot be used and the pedigree goes to a PDF file.
QString printingLibraryMessage(const QString& missing);

// The name of a pedigree's print job: "Pedigree - " and the key.
QString pedigreeJobTitle(const QString& key);

}  // namespace velmora
