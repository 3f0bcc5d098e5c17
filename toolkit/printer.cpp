#include "toolkit/printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "print/layout.h"
#include "store/durablefile.h"
#include "toolkit/fonts.h"
#include "toolkit/printjob.h"
#include "toolkit/printsetup.h"
#include "toolkit/toolkit.h"

namespace velmora {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;

// The printer's text font. The painter works in twips, so its size is given
// in twips rather than in points of the printer's resolution.
QFont printerFont(int points, bool bold, bool italic) {
    QFont font = uiFont(Face::Arial, points, bold, italic);
    font.setPixelSize(int(points * kTwipsPerPoint));
    return font;
}

}  // namespace

QString suggestedPdfPath(const QString& title) {
    QString name = title.trimmed();
    for (QChar& c : name)
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 32) c = u'_';
    name = name.isEmpty() ? QStringLiteral("Velmora.pdf") : name + QStringLiteral(".pdf");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

namespace {

// Asks for the PDF file the pages go to; false when cancelled.
bool choosePdfFile(Toolkit& toolkit, QWidget* parent, QPrinter& printer, const QString& caption,
                   const QString& kind) {
    const std::optional<QString> file = toolkit.chooseSaveFile(
        parent, caption, QStringLiteral("Documentos PDF (*.pdf)"), suggestedPdfPath(printer.docName()), kind);
    if (!file) return false;
    QString path = *file;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return true;
}

// A print queue: the pages are drawn into a PDF file of the queue's paper and
// printable area and handed to the print system as one job, so that a job the
// system refuses is known and told, never taken for printed.
// A failure that needs words of its own (libcups missing) is told in *why.
bool printOnQueue(QPrinter& printer, const std::function<bool(QPrinter&)>& draw, QString* why) {
#ifdef Q_OS_WIN
    // Windows: the pages go to the printer's own driver through the spooler;
    // a job it refuses fails the page's start or end, and is told.
    (void)why;
    return draw(printer);
#else
    const QTemporaryDir folder;
    if (!folder.isValid()) return false;
    const QString path = folder.filePath(QStringLiteral("pedigree.pdf"));
    QPrinter page(QPrinter::HighResolution);
    page.setOutputFormat(QPrinter::PdfFormat);
    page.setOutputFileName(path);
    page.setDocName(printer.docName());
    page.setPageLayout(printer.pageLayout());
    if (!draw(page)) return false;
    const PrintJobResult job = submitPdfJob(printer.printerName(), path, printer.docName(), printer.pageLayout());
    if (job.libraryMissing)
        *why = QStringLiteral(
                   "Error al imprimir: %1. Elija «%2» entre las impresoras para guardar el pedigree en "
                   "un archivo.")
                   .arg(job.error, PrintSetupDialog::pdfChoiceText());
    return job.accepted();
#endif
}

// Why a file cannot be made at the path when the system says ENOENT: its
// folder is missing, or it is there and takes no new files (a folder of the
// system's own, such as /proc). A path that is a link to nowhere has its
// target's folder missing.
QString missingPlaceProblem(const QString& path) {
    struct stat file {};
    const bool link = ::lstat(QFile::encodeName(path).constData(), &file) == 0 && S_ISLNK(file.st_mode);
    struct stat folder {};
    if (!link && ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) == 0 &&
        S_ISDIR(folder.st_mode))
        return QStringLiteral("la carpeta existe, pero no admite archivos nuevos");
    return QStringLiteral("la carpeta no existe");
}

// Why a PDF file cannot be written at the path (the system's words, in
// Spanish); empty when it can. A file that was not there is not left behind.
#ifdef Q_OS_WIN
QString pdfFileProblem(const QString& path) {
    const std::wstring native = windowsPath(path);
    HANDLE file = CreateFileW(native.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_PATH_NOT_FOUND ? QStringLiteral("la carpeta no existe") : windowsErrorText(code);
    }
    // OPEN_ALWAYS says whether the file was there already.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(file);
    if (!existed) DeleteFileW(native.c_str());
    return {};
}
#else
QString pdfFileProblem(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const bool existed = ::access(native.constData(), F_OK) == 0;
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno == ENOENT ? missingPlaceProblem(path) : systemErrorText(errno);
    ::close(fd);
    if (!existed) ::unlink(native.constData());
    return {};
}
#endif

// How a printout treats a PDF file: the pedigree's printout keeps the one
// message of its layout for every failure and says nothing once it printed;
// every other document names the file when it cannot be written, and says
// where it went when it was.
struct PdfTelling {
    bool nameFile = false;
    QString savedWhat;
};

PrintOutcome printWith(Toolkit& toolkit, QWidget* parent, const QString& title, const QString& pdfCaption,
                       const std::function<bool(QPrinter&)>& draw, const DocumentPage& page,
                       const QString& dialogKind, const PdfTelling& telling);

}  // namespace

QString pdfFailureMessage(const QString& path, const QString& problem) {
    const QFileInfo file(path);
    return QStringLiteral("No se pudo guardar el archivo PDF «%1» en la carpeta «%2»%3. Elija otra carpeta y vuelva "
                          "a imprimir.")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()),
             problem.isEmpty() ? QString() : QStringLiteral(": %1").arg(problem));
}

QString pdfSavedMessage(const QString& what, const QString& path) {
    return QStringLiteral("%1 se guardó en «%2».")
        .arg(what.isEmpty() ? QStringLiteral("El documento") : what, QDir::toNativeSeparators(path));
}

QString printErrorMessage() { return QStringLiteral("Error al imprimir. Verifique la impresora"); }

PageLayout pedigreePageFor(QPrinter& printer, const Toolkit& toolkit, const PedigreeEntry& cells,
                           const QFont& windowFont) {
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    const float W = float(printable.width() * kTwipsPerPoint);
    const float H = float(printable.height() * kTwipsPerPoint);
    const TextMeasure measure{
        [&](const QString& text) { return toolkit.textWidthTwips(windowFont, text); },
        [&](const QString& text) { return toolkit.textHeightTwips(windowFont, text); },
    };
    const double cellLineHeight = QFontMetricsF(printerFont(8, false, false), &printer).height();
    return layoutPedigreePage(W, H, cells, measure, cellLineHeight);
}

bool drawPedigreePage(QPrinter& printer, const Toolkit& toolkit, const PedigreeEntry& cells,
                      const QFont& windowFont) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;

    // Twips, with the origin 450 right of and 100 below the printable area's corner.
    painter.scale(printer.logicalDpiX() / kTwipsPerInch, printer.logicalDpiY() / kTwipsPerInch);
    painter.translate(450, 100);
    const PageLayout page = pedigreePageFor(printer, toolkit, cells, windowFont);

    // Grid lines dark blue, one printer dot wide; texts in the default black.
    const QPen gridPen(QColor(0, 0, 128), 0);
    const QPen textPen(Qt::black);
    double ascent = 0;
    for (const PageOp& op : page.ops) {
        if (const auto* line = std::get_if<PageLine>(&op)) {
            painter.setPen(gridPen);
            painter.drawLine(QLineF(line->x1, line->y1, line->x2, line->y2));
        } else if (const auto* font = std::get_if<PageFont>(&op)) {
            const QFont f = printerFont(font->points, font->bold, font->italic);
            painter.setFont(f);
            ascent = QFontMetricsF(f, &printer).ascent();
        } else if (const auto* text = std::get_if<PageText>(&op)) {
            // Placed by its top; the painter wants the baseline.
            painter.setPen(textPen);
            painter.drawText(QPointF(text->x, text->y + ascent), text->text);
        }
    }
    const bool ended = painter.end();
    return ended && printer.printerState() != QPrinter::Error;
}

PrintOutcome printDocument(Toolkit& toolkit, QWidget* parent, const QString& title, const QString& pdfCaption,
                           const std::function<bool(QPrinter&)>& draw, const DocumentPage& page,
                           const QString& dialogKind, const QString& savedWhat) {
    return printWith(toolkit, parent, title, pdfCaption, draw, page, dialogKind, PdfTelling{true, savedWhat});
}

namespace {

PrintOutcome printWith(Toolkit& toolkit, QWidget* parent, const QString& title, const QString& pdfCaption,
                       const std::function<bool(QPrinter&)>& draw, const DocumentPage& page,
                       const QString& dialogKind, const PdfTelling& telling) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    if (page.paper) printer.setPageSize(*page.paper);
    printer.setPageOrientation(page.orientation);
    PrintSetupDialog::proposePage(page);
    if (!toolkit.hasPrinters()) {
        // Queues set up but a print system that does not answer: say why a file is asked for.
        const QString why = toolkit.printSystemProblem();
        if (!why.isEmpty()) toolkit.message(parent, why, MessageIcon::Information);
        if (!choosePdfFile(toolkit, parent, printer, pdfCaption, dialogKind)) return PrintOutcome::Cancelled;
    }
    const bool chosen = toolkit.choosePrinter(parent, printer);
    PrintSetupDialog::proposePage({});
    if (!chosen) return PrintOutcome::Cancelled;
    // The PDF file chosen in the set-up dialog among the printers.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty() &&
        !choosePdfFile(toolkit, parent, printer, pdfCaption, dialogKind))
        return PrintOutcome::Cancelled;
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    // A PDF file whose folder cannot be written is said, with its name and
    // its folder, before anything is drawn.
    if (toFile && telling.nameFile) {
        if (const QString problem = pdfFileProblem(printer.outputFileName()); !problem.isEmpty()) {
            toolkit.message(parent, pdfFailureMessage(printer.outputFileName(), problem), MessageIcon::Error);
            return PrintOutcome::Failed;
        }
    }
    QString why;
    const bool printed = toFile ? draw(printer) : printOnQueue(printer, draw, &why);
    if (!printed) {
        if (toFile && telling.nameFile) why = pdfFailureMessage(printer.outputFileName(), {});
        toolkit.message(parent, why.isEmpty() ? printErrorMessage() : why, MessageIcon::Error);
        return PrintOutcome::Failed;
    }
    if (toFile && telling.nameFile)
        toolkit.message(parent, pdfSavedMessage(telling.savedWhat, printer.outputFileName()), MessageIcon::Information);
    return PrintOutcome::Printed;
}

}  // namespace

PrintOutcome printPedigree(Toolkit& toolkit, QWidget* parent, const PedigreeEntry& cells,
                           const QFont& windowFont) {
    // The pedigree's printout keeps the one message of its layout for every
    // failure, a PDF file's included.
    return printWith(toolkit, parent, pedigreeJobTitle(cells.key),
                         QStringLiteral("Imprimir el pedigree en un archivo PDF"),
                     [&](QPrinter& printer) { return drawPedigreePage(printer, toolkit, cells, windowFont); }, {},
                     dialogkind::kPedigreePdf, PdfTelling{});
}

}  // namespace velmora
