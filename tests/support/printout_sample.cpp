// Prints a filled sample pedigree to PDF files, in portrait and landscape, to
// look at the printout: printout_sample <folder>.
#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <cstdio>

#include "print/printer.h"
#include "toolkit/fonts.h"
#include "toolkit/scriptedtoolkit.h"

using namespace velmora;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    QApplication::setFont(defaultFont());
    if (argc < 2) {
        std::fprintf(stderr, "usage: printout_sample <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    PedigreeEntry entry;
    entry.key = QStringLiteral("REX DEL VALLE");
    entry.padre[0] = QStringLiteral(
        "ARGOS DE LA PEÑA\r\nCH. ESPAÑA, CH. INTERNACIONAL, GANADOR MUNDIAL 1983\r\nLOF 123456\r\nCRIADOR: "
        "J. PÉREZ");
    entry.madre[0] = QStringLiteral("LUNA DEL MONTE ALTO\r\nCH. ESPAÑA\r\nLOF 234567");
    const QStringList names{"TITO DE LA PEÑA",
                            "BELLA DEL VALLE",
                            "OSO DEL MONTE",
                            "NIEVE DEL MONTE",
                            "TRUENO",
                            "ÁGATA",
                            "BRUNO",
                            "CANELA",
                            "DUQUE",
                            "ESTRELLA",
                            "FARAÓN",
                            "GALA",
                            "HÉRCULES",
                            "ISLA",
                            "JÚPITER",
                            "KIRA",
                            "LEÓN",
                            "MORA",
                            "NERÓN",
                            "OLIVIA",
                            "PANCHO",
                            "QUIMERA",
                            "RAYO",
                            "SALVIA",
                            "TOBÍAS",
                            "ÚRSULA",
                            "VENTURA",
                            "WANDA"};
    int n = 0;
    for (int i = 1; i < kCellsPerSide; ++i)
        entry.padre[size_t(i)] = names[n++] + QStringLiteral("\r\nLOF %1").arg(300000 + i);
    for (int i = 1; i < kCellsPerSide; ++i)
        entry.madre[size_t(i)] = names[n++] + QStringLiteral("\r\nLOF %1").arg(400000 + i);
    entry.padre[3] =
        QStringLiteral("OSO DEL MONTE, CAMPEÓN DE ESPAÑA Y DE PORTUGAL, EXCELENTE EN TODAS SUS EXPOSICIONES");
    entry.madre[12] = QStringLiteral("HERMOSAPERRADELOSMONTESDETOLEDOCONNOMBRELARGO");

    int failures = 0;
    for (const bool landscape : {false, true}) {
        ScriptedToolkit tk;
        const QString path = folder.filePath(landscape ? "printout-landscape.pdf" : "printout-portrait.pdf");
        tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            return true;
        });
        if (printPedigree(tk, nullptr, entry, defaultFont()) != PrintOutcome::Printed) ++failures;
        std::printf("%s\n", qPrintable(path));
    }
    return failures;
}
