// Not a test: writes sample certificates as PDF files to look at, on A4 and
// Letter, upright and lying, at 3, 4 and 5 generations, with short names and
// with the longest cells, in colour and in black and white.
//   certificate_sample FOLDER [LOGO PHOTO]
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "certificate/certificatepaint.h"
#include "tests/support/samplecertificate.h"

using namespace velmora;

// Returns 0 when all the certificates are written, 2 when no folder is given, and 1 at the first
// that fails, leaving those before it in the folder.
int main(int argc, char** argv) {
    // Drawing text needs Qt's fonts, which need an application object, so this comes first.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: certificate_sample FOLDER [LOGO PHOTO]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    CertificatePictures pictures;
    // The pictures come as a pair: with a logo but no photo, neither is used.
    if (argc >= 4) {
        pictures.setLogo(Picture::fromFile(QString::fromLocal8Bit(argv[2])));
        pictures.setPhoto(Picture::fromFile(QString::fromLocal8Bit(argv[3])));
    }
    // Two papers, two orientations, three generation counts and three kinds of cells make 36
    // files.
    for (const CertificatePaper paper : {CertificatePaper::A4, CertificatePaper::Letter})
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape})
            for (int generations = 3; generations <= 5; ++generations)
                for (const auto cells : {testing::SampleCells::Short, testing::SampleCells::Longest,
                                         testing::SampleCells::Outlandish}) {
                    const bool longest = cells != testing::SampleCells::Short;
                    CertificateInput input = testing::sampleInput(generations, cells);
                    // The content gets only the sizes of the pictures, while the writer gets the
                    // pictures, so both must come from the same object.
                    input.logoSize = pictures.logoSize();
                    input.photoSize = pictures.photoSize();
                    // Black and white falls to 4 generations with Longest or Outlandish cells: 8
                    // of the 36 files.
                    const bool colour = !(longest && generations == 4);
                    // The name holds all four loop values, so no sample overwrites another: A4
                    // upright with 4 generations and Longest cells gives
                    // a4-vertical-4g-largos-bn.pdf.
                    const QString name = QStringLiteral("%1/%2-%3-%4g-%5%6.pdf")
                                             .arg(folder, paper == CertificatePaper::A4 ? "a4" : "carta",
                                                  orientation == QPageLayout::Portrait ? "vertical" : "apaisado")
                                             .arg(generations)
                                             .arg(cells == testing::SampleCells::Short     ? "cortos"
                                                  : cells == testing::SampleCells::Longest ? "largos"
                                                                                           : "desmedidos",
                                                  colour ? "" : "-bn");
                    QString error;
                    if (!writeCertificatePdf(name, certificatePageLayout(paper, orientation),
                                             certificateContent(input), pictures, colour, &error)) {
                        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
                        return 1;
                    }
                }
    return 0;
}
