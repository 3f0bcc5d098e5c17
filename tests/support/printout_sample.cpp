// Prints a filled sample pedigree to PDF files, in portrait and landscape, to
// look at the printout: printout_sample <folder>.
#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <cstdio>

#include "toolkit/printer.h"
#include "tests/support/samplepedigree.h"
#include "toolkit/fonts.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this must come first;
    // with "offscreen" the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    QApplication::setFont(defaultFont());
    if (argc < 2) {
        std::fprintf(stderr, "usage: printout_sample <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    const PedigreeEntry entry = testing::samplePedigree();

    int failures = 0;
    for (const bool landscape : {false, true}) {
        ScriptedToolkit tk;
        const QString path = folder.filePath(landscape ? "printout-landscape.pdf" : "printout-portrait.pdf");
        // The lambda holds path and landscape by reference, so it has to run within this pass of
        // the loop; the toolkit made anew for each pass starts without the other orientation's
        // choice.
        tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            return true;
        });
        if (printPedigree(tk, nullptr, entry, defaultFont()) != PrintOutcome::Printed) ++failures;
        // The path is printed even when the printing failed; only the exit status tells.
        std::printf("%s\n", qPrintable(path));
    }
    // 0 when both PDFs were printed, otherwise how many failed; 2 is also the status for a missing
    // folder argument.
    return failures;
}
