// The printed pedigree end to end: printed to a PDF file and read back with
// pdftotext -bbox (word boxes in points) and pdftoppm (pixels). Headings and
// cell texts stand where the page layout put them, on one page; cancelling
// prints nothing and shows nothing; a printer failure shows the error message.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QComboBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/support/posixonly.h"
#include "services/sharedlibrary.h"
#include "toolkit/printer.h"
#include "toolkit/printjob.h"
#include "tests/support/guitest.h"
#include "tests/support/samplepedigree.h"
#include "toolkit/fonts.h"
#include "toolkit/printsetup.h"
#include "toolkit/qttoolkit.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

namespace {

// One word element of the pdftotext output. The coordinates are points from the page's top left
// corner with y growing downwards, so xMin and yMin are the corner that hasWordAt compares.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// With several pages, width and height are those of the last one, and words holds the words of all
// pages in one list. A PDF that could not be read leaves pages at 0, so a test that expects one
// page also notices a failed read.
struct PdfText {
    int pages = 0;
    double width = 0, height = 0;
    QList<Word> words;
};

// The ampersand has to come last. The escaped text "&amp;lt;" stands for a literal "&lt;";
// replacing "&amp;" first would make a new "&lt;" out of it, and the next step would turn that
// into "<".
QString unescape(QString s) {
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    return s.replace("&amp;", "&");
}

PdfText readPdf(const QString& path) {
    PdfText pdf;
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A tool that does not start, runs longer than 30 seconds or ends with an error gives the
    // empty result, with no pages and no words.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return pdf;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // The delimiter "re" is needed because the pattern itself contains a closing parenthesis
    // followed by a quote, which would end a plain raw string.
    static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    for (auto it = page.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        ++pdf.pages;
        pdf.width = m.captured(1).toDouble();
        pdf.height = m.captured(2).toDouble();
    }
    // The text group may stop at the first "<" because that character is escaped inside a word.
    // This is also why the captured text goes through unescape.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        pdf.words.append({unescape(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                          m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return pdf;
}

// Renders one page to a PNG file beside the PDF, so it goes away with the test's temporary folder.
// With -singlefile the tool adds no page number to the name, which makes the file to load
// predictable. If the tool fails there is no file, and the returned image is null.
QImage renderPdf(const QString& path, int dpi) {
    const QString base = path + QStringLiteral("-render");
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                       QStringLiteral("-singlefile"), path, base});
    return QImage(base + QStringLiteral(".png"));
}

// Where a text whose top left corner is at x, y (page twips) lands in the
// PDF, in points from the page's corner.
QPointF pdfPoint(const QRectF& printable, double x, double y) {
    // A point is 20 twips, and printable is already in points. The layout's coordinates are
    // shifted by 450 and 100 twips before the conversion: a text at x = 100 lands (450 + 100) / 20
    // = 27.5 points right of the printable area's left edge.
    return {printable.left() + (450 + x) / 20.0, printable.top() + (100 + y) / 20.0};
}

// The text must match exactly, and both distances must stay below the tolerance. If a word occurs
// several times, one occurrence at the right place is enough. A tolerance of 1e6 makes the
// position irrelevant, so the call only asks whether the word is on the page.
bool hasWordAt(const PdfText& pdf, const QString& text, QPointF at, double tolerance) {
    for (const Word& w : pdf.words)
        if (w.text == text && std::abs(w.xMin - at.x()) < tolerance && std::abs(w.yMin - at.y()) < tolerance)
            return true;
    return false;
}

// White paper fails on its red and green, black text on its blue, and a pale blue on its red and
// green.
bool isDarkBlue(QRgb p) { return qBlue(p) > 90 && qRed(p) < 60 && qGreen(p) < 60; }

// A dark blue pixel within two pixels of (x, y).
bool blueNear(const QImage& image, double x, double y) {
    // Tries 25 pixels, to allow for rounding and for lines drawn between two pixels. At 100 dpi,
    // two pixels are about 1.4 points.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(int(std::lround(x)) + dx, int(std::lround(y)) + dy);
            // The bounds check comes first because QImage::pixel must not be asked for a position
            // outside the image, which can happen for points near the page's edge.
            if (image.rect().contains(p) && isDarkBlue(image.pixel(p))) return true;
        }
    return false;
}

}  // namespace

class TestPrintPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::initGuiTest(); }

    void printsWhereTheLayoutSays_data() {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("A4 portrait") << int(QPageSize::A4) << false;
        QTest::newRow("A4 landscape") << int(QPageSize::A4) << true;
        QTest::newRow("letter portrait") << int(QPageSize::Letter) << false;
    }
    void printsWhereTheLayoutSays() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(int, pageSize);
        QFETCH(bool, landscape);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pedigree.pdf"));
        ScriptedToolkit tk;
        QRectF printable;
        PageLayout expected;
        const PedigreeEntry entry = testing::samplePedigree();
        tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::PageSizeId(pageSize)));
            printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            printable = printer.pageLayout().paintRect(QPageLayout::Point);
            expected = pedigreePageFor(printer, tk, entry, defaultFont());
            return true;
        });

        QCOMPARE(printPedigree(tk, nullptr, entry, defaultFont()), PrintOutcome::Printed);
        QCOMPARE(tk.printerDialogs, 1);
        QVERIFY(tk.messages.isEmpty());
        QVERIFY(tk.saveDialogs.isEmpty());  // a printer is installed: no file question

        const PdfText pdf = readPdf(path);
        QCOMPARE(pdf.pages, 1);
        QCOMPARE(pdf.width > pdf.height, landscape);

        // Every printed word where its line was laid out, nothing else.
        int expectedWords = 0;
        int texts = 0;
        for (const PageOp& op : expected.ops) {
            const auto* t = std::get_if<PageText>(&op);
            if (!t) continue;
            const QStringList words = t->text.split(u' ', Qt::SkipEmptyParts);
            expectedWords += int(words.size());
            if (words.isEmpty()) continue;
            ++texts;
            const QPointF at = pdfPoint(printable, t->x, t->y);
            QVERIFY2(hasWordAt(pdf, words.first(), at, 1.0),
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(words.first()).arg(at.x()).arg(at.y())));
        }
        QVERIFY(texts > 35);
        QCOMPARE(int(pdf.words.size()), expectedWords);

        // The dam's last cell is too low for five lines: its last ones are dropped.
        QVERIFY(hasWordAt(pdf, "WANDA", {}, 1e6));
        QVERIFY(!hasWordAt(pdf, "QUINTA", {}, 1e6));

        // The headings are centred by their width in the window's font: in the
        // printer's 12-point bold italic font they would stand elsewhere.
        ScriptedToolkit measurer;
        const QString heading = QStringLiteral("III.   BISABUELOS");
        const double W = printable.width() * 20;
        const double printerWidth = measurer.textWidthTwips(uiFont(Face::Arial, 12, true, true), heading);
        const double windowWidth = measurer.textWidthTwips(defaultFont(), heading);
        QVERIFY(printerWidth - windowWidth > 400);
        const QPointF headingAt = pdfPoint(printable, 2 * W / 5 + (W / 5 - 450 - windowWidth) / 2,
                                           5.0 / 160 * printable.height() * 20);
        QVERIFY(hasWordAt(pdf, "III.", headingAt, 1.0));

        // Grid lines in dark blue where the layout put them.
        const int dpi = 100;
        const QImage image = renderPdf(path, dpi);
        QVERIFY(!image.isNull());
        const double scale = dpi / 72.0;
        int lines = 0;
        for (const PageOp& op : expected.ops) {
            const auto* l = std::get_if<PageLine>(&op);
            if (!l) continue;
            ++lines;
            const QPointF from = pdfPoint(printable, l->x1, l->y1) * scale;
            const QPointF to = pdfPoint(printable, l->x2, l->y2) * scale;
            const QPointF mid = (from + to) / 2;
            QVERIFY2(blueNear(image, mid.x(), mid.y()), qPrintable(QStringLiteral("line %1").arg(lines)));
        }
        QCOMPARE(lines, 23);
        // Nothing blue between two lines of the grid.
        const QPointF inside =
            pdfPoint(printable, W / 10, (6.0 / 80 + 42.0 / 80) / 2 * printable.height() * 20) * scale;
        QVERIFY(!blueNear(image, inside.x(), inside.y()));
    }

    // Without an installed printer the user chooses a PDF file first.
    void withoutPrinterAsksForAFile() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QTemporaryDir dir;
        ScriptedToolkit tk;
        tk.printersInstalled = false;
        tk.saveChoices.enqueue(dir.filePath(QStringLiteral("rex")));
        QString seenFile;
        bool wasPdf = false;
        tk.printerChoices.enqueue([&](QPrinter& printer) {
            wasPdf = printer.outputFormat() == QPrinter::PdfFormat;
            seenFile = printer.outputFileName();
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        });
        QCOMPARE(printPedigree(tk, nullptr, testing::samplePedigree(), defaultFont()), PrintOutcome::Printed);
        QCOMPARE(tk.saveDialogs.size(), 1);
        QCOMPARE(tk.saveDialogs[0].filter, QStringLiteral("Documentos PDF (*.pdf)"));
        QVERIFY(tk.saveDialogs[0].suggested.endsWith(QStringLiteral("Pedigree - REX DEL VALLE.pdf")));
        QCOMPARE(tk.printerDialogs, 1);  // then the page set-up
        QVERIFY(wasPdf);
        QCOMPARE(seenFile, dir.filePath(QStringLiteral("rex.pdf")));
        const PdfText pdf = readPdf(seenFile);
        QCOMPARE(pdf.pages, 1);
        QVERIFY(pdf.width > pdf.height);
        QVERIFY(hasWordAt(pdf, "ARGOS", {}, 1e6));
        QVERIFY(tk.messages.isEmpty());
    }

    // With printers installed, the PDF file chosen in the set-up dialog is
    // asked for next; cancelling that file dialog prints nothing.
    void pdfFileChosenAmongThePrinters_data() {
        QTest::addColumn<bool>("fileChosen");
        QTest::newRow("file chosen") << true;
        QTest::newRow("file dialog cancelled") << false;
    }
    void pdfFileChosenAmongThePrinters() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(bool, fileChosen);
        QTemporaryDir dir;
        ScriptedToolkit tk;
        tk.printersInstalled = true;
        tk.printerChoices.enqueue([](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);  // "Archivo PDF", no file yet
            return true;
        });
        tk.saveChoices.enqueue(fileChosen ? std::optional<QString>(dir.filePath(QStringLiteral("rex")))
                                          : std::nullopt);
        QCOMPARE(printPedigree(tk, nullptr, testing::samplePedigree(), defaultFont()),
                 fileChosen ? PrintOutcome::Printed : PrintOutcome::Cancelled);
        QCOMPARE(tk.printerDialogs, 1);
        QCOMPARE(tk.saveDialogs.size(), 1);
        QVERIFY(tk.messages.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 fileChosen ? QStringList{"rex.pdf"} : QStringList{});
        if (fileChosen) QCOMPARE(readPdf(dir.filePath(QStringLiteral("rex.pdf"))).pages, 1);
    }

    // Printers set up but a print system that does not answer: the user is
    // told why before the PDF file is asked for.
    void printSystemThatDoesNotAnswerIsTold() {
        ScriptedToolkit tk;
        tk.printersInstalled = false;
        tk.printSystemSays = QStringLiteral("El sistema de impresión no responde.");
        // No file name is queued, so the file dialog counts as cancelled and the outcome is
        // Cancelled. The message does not end the attempt: the file dialog is still expected once.
        QCOMPARE(printPedigree(tk, nullptr, testing::samplePedigree(), defaultFont()), PrintOutcome::Cancelled);
        QCOMPARE(tk.messages.size(), 1);
        QCOMPARE(tk.messages[0].text, tk.printSystemSays);
        QCOMPARE(tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(tk.saveDialogs.size(), 1);
    }

    // The real set-up dialog: the printers and a PDF file, paper and
    // orientation, no copies and no page range; the last choice is offered
    // again by the next printout (the orientation by the next one proposing the same).
    void setUpDialogKeepsTheLastChoice() {
        QStringList seen;
        bool landscapeAgain = false;
        QString paperAgain;
        const auto answer = [&](bool first) {
            QTimer::singleShot(0, [&, first] {
                auto* dialog = qobject_cast<PrintSetupDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                if (first) {
                    for (int i = 0; i < dialog->impresora->count(); ++i) seen << dialog->impresora->itemText(i);
                    QVERIFY(dialog->findChildren<QSpinBox*>().isEmpty());
                    dialog->landscape->click();
                    dialog->papel->setCurrentIndex(dialog->papel->findText(QPageSize(QPageSize::Letter).name()));
                } else {
                    landscapeAgain = dialog->landscape->isChecked();
                    paperAgain = dialog->papel->currentText();
                }
                dialog->aceptar->click();
            });
        };
        QtToolkit tk(QString{});
        QPrinter first(QPrinter::HighResolution);
        answer(true);
        QVERIFY(tk.choosePrinter(nullptr, first));
        QCOMPARE(seen.last(), PrintSetupDialog::pdfChoiceText());
        QCOMPARE(first.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(first.pageLayout().pageSize().id(), QPageSize::Letter);
        QPrinter second(QPrinter::HighResolution);
        second.setOutputFormat(QPrinter::PdfFormat);
        answer(false);
        QVERIFY(tk.choosePrinter(nullptr, second));
        QVERIFY(landscapeAgain);
        QCOMPARE(paperAgain, QPageSize(QPageSize::Letter).name());

        // The orientation is remembered for each orientation a document
        // proposes: a landscape chart is first offered landscape; turned
        // upright, it does not turn the next pedigree back upright.
        const auto orient = [&](QPageLayout::Orientation proposed, bool toPortrait, bool* offeredLandscape) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageOrientation(proposed);
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<PrintSetupDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                *offeredLandscape = dialog->landscape->isChecked();
                if (toPortrait) dialog->portrait->click();
                dialog->aceptar->click();
            });
            QVERIFY(tk.choosePrinter(nullptr, printer));
        };
        bool offered = false;
        orient(QPageLayout::Landscape, true, &offered);
        QVERIFY(offered);
        orient(QPageLayout::Portrait, false, &offered);
        QVERIFY(offered);  // the pedigree's own last choice
        orient(QPageLayout::Landscape, false, &offered);
        QVERIFY(!offered);  // the chart's own last choice
    }

    void cancellingPrintsNothing_data() {
        QTest::addColumn<bool>("printers");
        QTest::addColumn<bool>("fileChosen");
        QTest::addColumn<int>("printerDialogs");
        // The last column counts set-up dialogs. Without printers the file question comes first,
        // so cancelling it means that the set-up dialog never opens and the count stays 0.
        QTest::newRow("printer dialog cancelled") << true << false << 1;
        QTest::newRow("file dialog cancelled") << false << false << 0;
        QTest::newRow("file chosen, printer dialog cancelled") << false << true << 1;
    }
    void cancellingPrintsNothing() {
        QFETCH(bool, printers);
        QFETCH(bool, fileChosen);
        QFETCH(int, printerDialogs);
        QTemporaryDir dir;
        ScriptedToolkit tk;
        tk.printersInstalled = printers;
        // No printer choice is queued in any row, so the set-up dialog, where it opens, is the one
        // cancelled.
        if (fileChosen) tk.saveChoices.enqueue(dir.filePath(QStringLiteral("rex.pdf")));
        QCOMPARE(printPedigree(tk, nullptr, testing::samplePedigree(), defaultFont()),
                 PrintOutcome::Cancelled);
        QCOMPARE(tk.printerDialogs, printerDialogs);
        QVERIFY(tk.messages.isEmpty());
        // This matters most in the row with a chosen file: picking a name must not create the file
        // before the set-up dialog is accepted.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // Box texts are split into lines in memory: a file "xxx.dat" in the
    // program's folder is neither overwritten nor deleted, and nothing is added.
    void leavesTheProgramFolderAlone() {
        // The PDF goes to a second folder so that the program folder's listing can be compared
        // exactly.
        QTemporaryDir appFolder;
        QTemporaryDir out;
        QFile existing(QDir(appFolder.path()).filePath(QStringLiteral("xxx.dat")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("DATOS DEL USUARIO\r\n");
        existing.close();
        ScriptedToolkit tk(appFolder.path());
        tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out.filePath(QStringLiteral("rex.pdf")));
            return true;
        });
        QCOMPARE(printPedigree(tk, nullptr, testing::samplePedigree(), defaultFont()), PrintOutcome::Printed);
        // Directories are listed as well, so a leftover working folder would also be noticed.
        QCOMPARE(QDir(appFolder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"xxx.dat"});
        QVERIFY(existing.open(QIODevice::ReadOnly));
        // Comparing the bytes also catches a file that was deleted and written again under the
        // same name.
        QCOMPARE(existing.readAll(), QByteArray("DATOS DEL USUARIO\r\n"));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("xxx.dat"))));
    }

    // The real dialogs behind the toolkit: the file-save dialog proposes the
    // name and adds ".pdf"; the page set-up dialog speaks Spanish.
    void realDialogs() {
        QTemporaryDir dir;
        QtToolkit tk(dir.path());
        QString caption;
        QStringList filters;
        QString typed;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            caption = dialog->windowTitle();
            filters = dialog->nameFilters();
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            // The code below reaches into the dialog's child widgets, which a native dialog would
            // not offer.
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // The proposed name has to be read before the next line overwrites it.
            typed = name->text();
            name->setText(QStringLiteral("rex"));
            // Called by name because accept is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const std::optional<QString> chosen =
            tk.chooseSaveFile(nullptr, QStringLiteral("Guardar"), QStringLiteral("Documentos PDF (*.pdf)"),
                              dir.filePath(QStringLiteral("Pedigree - REX.pdf")));
        QCOMPARE(caption, QStringLiteral("Guardar"));
        QCOMPARE(filters, QStringList{"Documentos PDF (*.pdf)"});
        QCOMPARE(typed, QStringLiteral("Pedigree - REX.pdf"));
        QCOMPARE(chosen, std::optional<QString>(dir.filePath(QStringLiteral("rex.pdf"))));

        // A second dialog is rejected to show that cancelling gives an empty optional, not an
        // empty file name.
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) qobject_cast<QDialog*>(dialog)->reject();
        });
        QCOMPARE(tk.chooseSaveFile(nullptr, "Guardar", "Documentos PDF (*.pdf)", dir.filePath("x.pdf")),
                 std::nullopt);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        QStringList buttons;
        QStringList radios;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            // The ampersands mark keyboard shortcuts in button texts and are removed so that the
            // plain words can be compared.
            for (const QPushButton* b : dialog->findChildren<QPushButton*>())
                buttons << b->text().remove(u'&');
            for (QRadioButton* r : dialog->findChildren<QRadioButton*>()) {
                radios << r->text().remove(u'&');
                // The button is found by its object name, so the click does not depend on the
                // Spanish label that is checked afterwards.
                if (r->objectName() == u"landscape") r->click();
            }
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QVERIFY(tk.choosePrinter(nullptr, printer));
        QVERIFY2(buttons.contains(QStringLiteral("Cancelar")), qPrintable(buttons.join(u',')));
        QVERIFY2(radios.contains(QStringLiteral("Apaisado")), qPrintable(radios.join(u',')));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        // Accepting the dialog must leave a printer that was already set to PDF on that format.
        QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    }

    // Any other document printed into a PDF file says where it went, however
    // the file was chosen (the pedigree's printout says nothing: above).
    void documentSavedAsPdfSaysWhere_data() {
        QTest::addColumn<int>("how");  // 0: named in the set-up dialog, 1: "Archivo PDF" then the file, 2: no printers
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("subject");
        QTest::newRow("named in the set-up dialog") << 0 << "La agenda" << "La agenda";
        QTest::newRow("Archivo PDF, then the file") << 1 << "El gráfico" << "El gráfico";
        QTest::newRow("no printers, the file first") << 2 << "La ficha" << "La ficha";
        QTest::newRow("no word for it") << 0 << "" << "El documento";
    }
    void documentSavedAsPdfSaysWhere() {
        QFETCH(int, how);
        QFETCH(QString, what);
        QFETCH(QString, subject);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("hoja.pdf"));
        ScriptedToolkit tk;
        tk.printersInstalled = how != 2;
        if (how != 0) tk.saveChoices.enqueue(dir.filePath(QStringLiteral("hoja")));
        tk.printerChoices.enqueue([&](QPrinter& printer) {
            if (how == 2) return true;  // the file chosen first stays
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(how == 0 ? pdf : QString());
            return true;
        });
        int drawn = 0;
        const auto draw = [&](QPrinter& printer) {
            ++drawn;
            QPainter painter(&printer);
            painter.drawText(QPointF(100, 100), QStringLiteral("HOJA"));
            return painter.end();
        };
        QCOMPARE(printDocument(tk, nullptr, QStringLiteral("Hoja"), QStringLiteral("Guardar la hoja"), draw, {}, {}, what),
                 PrintOutcome::Printed);
        QCOMPARE(drawn, 1);
        QCOMPARE(readPdf(pdf).pages, 1);
        QCOMPARE(tk.messages.size(), 1);
        QCOMPARE(tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(tk.messages[0].text, QStringLiteral("%1 se guardó en «%2».").arg(subject, QDir::toNativeSeparators(pdf)));
    }

    // A PDF file that cannot be made says why: a folder that is not there, or
    // one that is there and takes no new files (/proc: the system says "no
    // such file" there too). Nothing is drawn.
    void pdfFolderThatCannotHoldIt_data() {
        QTest::addColumn<QString>("place");  // "~" stands for a temporary folder
        QTest::addColumn<QString>("why");
        QTest::newRow("no such folder") << "~/no/existe/hoja.pdf" << "la carpeta no existe";
        QTest::newRow("a folder of the system's own") << "/proc/hoja.pdf"
                                                      << "la carpeta existe, pero no admite archivos nuevos";
        QTest::newRow("a link to a folder that is gone") << "~/enlace.pdf" << "la carpeta no existe";
    }
    void pdfFolderThatCannotHoldIt() {
        QFETCH(QString, place);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("no/existe/hoja.pdf")), dir.filePath(QStringLiteral("enlace.pdf"))));
        const QString pdf = QString(place).replace(u'~', dir.path());
        ScriptedToolkit tk;
        tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        int drawn = 0;
        QCOMPARE(printDocument(tk, nullptr, QStringLiteral("Hoja"), QStringLiteral("Guardar la hoja"),
                               [&](QPrinter&) { return ++drawn > 0; }),
                 PrintOutcome::Failed);
        QCOMPARE(drawn, 0);
        QCOMPARE(tk.messages.size(), 1);
        QCOMPARE(tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(tk.messages[0].text,
                 QStringLiteral("No se pudo guardar el archivo PDF «%1» en la carpeta «%2»: %3. Elija otra carpeta y "
                                "vuelva a imprimir.")
                     .arg(QFileInfo(pdf).fileName(), QDir::toNativeSeparators(QFileInfo(pdf).absolutePath()), why));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{"enlace.pdf"});
    }

    void failureShowsTheError() {
        QTemporaryDir dir;
        ScriptedToolkit tk;
        tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/rex.pdf")));
            return true;
        });
        QCOMPARE(printPedigree(tk, nullptr, testing::samplePedigree(), defaultFont()), PrintOutcome::Failed);
        QCOMPARE(tk.messages.size(), 1);
        QCOMPARE(tk.messages[0].text, QStringLiteral("Error al imprimir. Verifique la impresora"));
        QCOMPARE(tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(tk.messages[0].buttons, MessageButtons::Ok);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    // libcups is loaded when a page first goes to a print queue. Where it
    // cannot be loaded (not installed), a job is not sent and says why, and
    // the print system's state says the same, so that a PDF file is offered.
    // (test_cups prints from the window on a real queue without it.)
#ifdef Q_OS_WIN
    VELMORA_POSIX_ONLY_CASE(withoutLibcups, "Windows prints through its own spooler, not libcups")
#else
    void withoutLibcups() {
        const ScopedLibraryRefusal refusal({QStringLiteral("libcups")});
        const QString missing =
            QStringLiteral("falta la biblioteca libcups («libcups.so.2»), que instala el paquete «libcups2»");
        const PrintJobResult job = submitPdfJob(QStringLiteral("Oficina"), QStringLiteral("/tmp/no.pdf"),
                                                QStringLiteral("Pedigree - REX"), QPageLayout());
        QVERIFY(!job.accepted());
        QVERIFY(job.libraryMissing);
        QCOMPARE(job.error, missing);
        QCOMPARE(printSystemProblem(),
                 QStringLiteral("No se puede imprimir en las impresoras instaladas: %1. El "
                                "pedigree se guardará en un archivo PDF.")
                     .arg(missing));
        ScriptedToolkit tk;
        tk.printersInstalled = false;
        tk.printSystemSays = printSystemProblem();
        QCOMPARE(printPedigree(tk, nullptr, testing::samplePedigree(), defaultFont()),
                 PrintOutcome::Cancelled);
        QCOMPARE(tk.messages.size(), 1);
        QCOMPARE(tk.messages[0].text, tk.printSystemSays);
        QCOMPARE(tk.saveDialogs.size(), 1);  // the PDF file is asked for
    }
#endif
};

// Supplies a main function with a QApplication, which the widgets and fonts need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPrintPdf)
#include "test_printpdf.moc"
