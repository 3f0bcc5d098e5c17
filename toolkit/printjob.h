#pragma once
// Handing a printed page to the system's print queues (CUPS), and telling
// whether the print system answers at all.
#include <QString>

class QPageLayout;

namespace velmora {

struct PrintJobResult {
    int job = 0;    // the job number the print system gave; 0 when it refused the job
    QString error;  // the print system's own words when it refused
    bool accepted() const { return job > 0; }
};

// Sends a PDF file to a print queue as one job named title, on the paper of
// the layout. The job is accepted only when the print system gives it a number.
PrintJobResult submitPdfJob(const QString& queue, const QString& pdfPath, const QString& title,
                            const QPageLayout& layout);

// Empty when the print system answers, or when none is set up on this
// computer; otherwise a Spanish sentence saying that its printers cannot be
// used now, for the user who is then offered a PDF file instead.
QString printSystemProblem();

// The name of a pedigree's print job: "Pedigree - " and the key.
QString pedigreeJobTitle(const QString& key);

}  // namespace velmora
