// The window "Certificado de pedigree", driven as a user drives it: a
// registered dog, any pedigree or a puppy of a born litter; the fifth
// generation from the merged family tree; "Guardar PDF" read back with
// pdftotext (every ancestor, the dog's data, the kennel's header) and
// pdffonts (every font embedded); "Imprimir" through the print set-up dialog,
// which offers the window's paper; black and white; no kennel data, no
// header. The window never writes a data file.
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/support/posixonly.h"
#include "app/principal.h"
#include "certificate/certificatepreview.h"
#include "certificate/certificatewindow.h"
#include "kinship/certificatechart.h"
#include "tests/support/guitest.h"
#include "tests/support/kennel.h"
#include "tests/support/pedigreefixture.h"
#include "tests/support/scriptedtoolkit.h"
#include "tests/support/tempfolder.h"
#include "toolkit/printsetup.h"
#include "toolkit/qttoolkit.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QDateTime kToday(QDate(2026, 3, 5), QTime(11, 0));

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A picture file's bytes, as Qt writes them.
QByteArray pictureBytes(QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QStringList words(const QString& text) { return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts); }

// REX has a pedigree whose cells say where they stand ("RP7" is padre(7));
// RP7 and RM14, of its fourth generation, have entries of their own that name
// their parents, the fifth generation. LAIKA has none. "OTRO" is a pedigree
// of no registered dog. A born litter of REX and LAIKA. The kennel's data with a logo.
struct Kennel {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QPointer<CertificateWindow> window;
    QMap<QString, QByteArray> before;
    QString photo, logo;

    explicit Kennel(bool withKennelData = true, const QByteArray& pedigrees = {}) {
        photo = app.path() + "/rex.jpg";
        logo = app.path() + "/logo.bmp";
        writeBytes(photo, pictureBytes({90, 60}, "JPEG"));
        writeBytes(logo, pictureBytes({100, 50}, "BMP"));
        DogRecord rex = kennelDog("REX", photo);
        rex.birthDate = "07/03/23";
        app.writeFile("Perros.dat", dogsFile({rex, kennelDog("LAIKA", "-", false)}));
        PedigreeEntry rp7;
        rp7.key = "RP7";
        rp7.padre[0] = "RP7S";
        rp7.madre[0] = "RP7D\r\nCAMPEONA";
        applyEmptyCellRule(rp7);
        PedigreeEntry rm14;
        rm14.key = "RM14";
        rm14.padre[0] = "RM14S";
        rm14.madre[0] = "RM14D";
        applyEmptyCellRule(rm14);
        app.writeFile("Pedigree.dat", pedigrees.isEmpty() ? entryBytes(named("REX", "R")) + entryBytes(rp7) +
                                                                entryBytes(rm14) + entryBytes(named("OTRO", "O"))
                                                          : pedigrees);
        app.writeFile("Criasnacidas.dat", cp1252("~~\r\nB\r\nOTOÑO\r\nREX\r\nLAIKA\r\n07/03/26\r\n3\r\n2\r\n"));
        if (withKennelData) {
            KennelRecord k;
            k.kennelName = "Los Álamos";
            k.breederName = "Ana Núñez";
            k.address = "Calle Real 5\r\n41001 Sevilla";
            k.town = "Sevilla";
            k.phone = "954 000 000";
            k.email = "ana@example.es";
            k.logoPath = logo;
            RecordWriter writer;
            KennelFile::writeRecord(writer, k);
            app.writeFile("Criadero.dat", *encodeText(writer.text()));
        }
        for (const QString& f : app.dataFiles()) before[f] = app.readFile(f);
        principal = std::make_unique<Principal>(tk);
        principal->setClock([] { return kToday; });
        principal->loadData();
        principal->certificado->trigger();
        window = qobject_cast<CertificateWindow*>(principal->openWindow());
        if (!window) qFatal("the window did not open");
    }
    ~Kennel() { delete window.data(); }
    bool filesUnchanged() const {
        QMap<QString, QByteArray> now;
        for (const QString& f : app.dataFiles()) now[f] = app.readFile(f);
        return now == before;
    }
};

QStringList items(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

// The names of every place of a generation as they stand in REX's chart.
QStringList placesOf(int generation) {
    QStringList names;
    const PedigreeEntry rex = named("REX", "R");
    const CertificateChart chart = certificateChart(KinshipPedigree::fromText(QString()), rex, 4);
    for (int p = 0; p < (1 << generation); ++p) names << chart.cell(generation, p);
    return names;
}

}  // namespace

class TestCertificateWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void whatCanBeCertified() {
        Kennel k;
        QVERIFY(k.tk.messages.isEmpty());
        QCOMPARE(items(k.window->dogChoice), (QStringList{"REX", "LAIKA", "", "RP7", "RM14", "OTRO"}));
        QCOMPARE(items(k.window->litterChoice), QStringList{"B     [OTOÑO]"});
        QVERIFY(k.window->registeredChoice->isChecked());
        QCOMPARE(k.window->dogChoice->currentText(), QStringLiteral("REX"));
        QCOMPARE(k.window->generations->value(), 5);
        QCOMPARE(k.window->generations->minimum(), 3);
        QCOMPARE(k.window->generations->maximum(), 5);
        QVERIFY(k.window->portrait->isChecked());
        QVERIFY(k.window->colour->isChecked());
        QVERIFY(!k.window->puppyName->isEnabled());
        QVERIFY(k.window->minimumSize() != k.window->maximumSize());
        QVERIFY(k.filesUnchanged());
    }

    // A registered dog: its data, its photo, the kennel's header and logo,
    // the four generations of its entry and the fifth from the entries of
    // its fourth generation.
    void aRegisteredDog() {
        Kennel k;
        const CertificateContent c = k.window->content();
        QCOMPARE(c.dogName, QStringLiteral("REX"));
        QCOMPARE(c.kennelName, QStringLiteral("Los Álamos"));
        QCOMPARE(c.dogFields.first(), (QPair<QString, QString>{"Sexo", "Macho"}));
        QVERIFY(c.dogFields.contains({"Nacimiento", "07/03/23"}));
        QVERIFY(c.dogFields.contains({"Tatuaje", "T-REX"}));
        QVERIFY(c.dogFields.contains({"Propietario", "JOSÉ GARCÍA"}));
        QCOMPARE(c.cells.size(), chartPlaces(5));
        for (int g = 1; g <= 4; ++g)
            for (int p = 0; p < (1 << g); ++p) QCOMPARE(c.cells[chartIndex(g, p)], placesOf(g)[p]);
        QCOMPARE(c.cells[chartIndex(4, 0)], QStringLiteral("RP7"));
        QCOMPARE(c.cells[chartIndex(5, 0)], QStringLiteral("RP7S"));
        QCOMPARE(c.cells[chartIndex(5, 1)], QStringLiteral("RP7D"));
        QCOMPARE(c.cells[chartIndex(4, 15)], QStringLiteral("RM14"));
        QCOMPARE(c.cells[chartIndex(5, 30)], QStringLiteral("RM14S"));
        QCOMPARE(c.cells[chartIndex(5, 31)], QStringLiteral("RM14D"));
        QCOMPARE(c.cells.mid(chartIndex(5, 2), 28), QStringList(28, QString()));
        QCOMPARE(c.placeAndDate, QStringLiteral("En Sevilla, a 5 de marzo de 2026"));
        QVERIFY(c.coiLine.startsWith("Coeficiente de consanguinidad (COI) en 5 generaciones: 0,00 %"));
        QCOMPARE(k.window->preview->page().pictures.size(), 2);  // the logo and the photo

        k.window->generations->setValue(4);
        QCOMPARE(k.window->content().cells.size(), chartPlaces(4));
        QCOMPARE(k.window->content().headings.last(), QStringLiteral("Tatarabuelos"));
        k.window->generations->setValue(3);
        QCOMPARE(k.window->content().cells.size(), chartPlaces(3));
        QVERIFY(k.window->content().coiLine.contains("en 3 generaciones"));

        // A pedigree of no registered dog: its name only.
        k.window->dogChoice->setCurrentText("OTRO");
        const CertificateContent other = k.window->content();
        QCOMPARE(other.dogName, QStringLiteral("OTRO"));
        QVERIFY(other.dogFields.isEmpty());
        QCOMPARE(other.cells[chartIndex(1, 0)], QStringLiteral("OP0"));
        QCOMPARE(k.window->preview->page().pictures.size(), 1);  // the logo only
        QVERIFY(k.filesUnchanged());
    }

    // "Guardar PDF": the file proposed under the dog's name, written, said
    // where; its text has every ancestor, the dog's data and the kennel's
    // header, its fonts are embedded, and it is one A4 page.
    void savedAsPdf() {
        VELMORA_NEEDS_LINUX_TOOLS();
        Kennel k;
        QTemporaryDir out;
        const QString pdf = out.path() + "/rex certificado";  // the extension is added
        k.tk.saveChoices.enqueue(pdf);
        QTest::mouseClick(k.window->pdfButton, Qt::LeftButton);
        QCOMPARE(k.tk.saveDialogs.size(), 1);
        QCOMPARE(k.tk.saveDialogs[0].caption, QStringLiteral("Guardar el certificado en PDF"));
        QCOMPARE(k.tk.saveDialogs[0].filter, QStringLiteral("Documentos PDF (*.pdf)"));
        QCOMPARE(QFileInfo(k.tk.saveDialogs[0].suggested).fileName(), QStringLiteral("REX.pdf"));
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(k.tk.messages[0].text, QStringLiteral("El certificado se guardó en «%1.pdf».").arg(pdf));

        const QString text = run("pdftotext", {"-enc", "UTF-8", pdf + ".pdf", "-"});
        const QStringList all = words(text);
        for (const QString& expected :
             {"Los", "Álamos", "Criador:", "Ana", "Núñez", "Calle", "Real", "41001", "Sevilla", "954", "ana@example.es",
              "Certificado", "pedigree", "REX", "Macho", "07/03/23", "T-REX", "JOSÉ", "GARCÍA", "RP7S", "RP7D",
              "RM14S", "RM14D", "Padres", "Trastatarabuelos", "(COI)", "0,00", "marzo", "2026"})
            QVERIFY2(all.contains(expected), qPrintable(expected));
        for (int g = 1; g <= 4; ++g)
            for (const QString& name : placesOf(g)) QVERIFY2(all.contains(name), qPrintable(name));
        const QString fonts = run("pdffonts", {pdf + ".pdf"});
        const QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(rows.size() >= 3);
        for (const QString& row : rows) QVERIFY2(words(row).value(words(row).size() - 5) == "yes", qPrintable(row));
        const QString info = run("pdfinfo", {pdf + ".pdf"});
        QVERIFY(info.contains(QRegularExpression("Pages:\\s+1\\n")));
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")), qPrintable(info));
        QVERIFY(k.filesUnchanged());
    }

    void cancelledOrFailedSave() {
        Kennel k;
        QTest::mouseClick(k.window->pdfButton, Qt::LeftButton);  // cancelled
        QCOMPARE(k.tk.saveDialogs.size(), 1);
        QVERIFY(k.tk.messages.isEmpty());
        k.tk.saveChoices.enqueue(k.app.path() + "/no/existe/rex.pdf");
        QTest::mouseClick(k.window->pdfButton, Qt::LeftButton);
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY2(k.tk.messages[0].text.startsWith(
                     QStringLiteral("No se pudo guardar el certificado en «%1»: ")
                         .arg(QDir::toNativeSeparators(k.app.path() + "/no/existe/rex.pdf"))),
                 qPrintable(k.tk.messages[0].text));
        QVERIFY(!QFileInfo::exists(k.app.path() + "/no"));
    }

    // A puppy of a born litter: the litter's pedigree put together from its
    // parents', and what is typed for the puppy.
    void aPuppyOfABornLitter() {
        VELMORA_NEEDS_LINUX_TOOLS();
        Kennel k;
        k.window->puppyChoice->setChecked(true);
        QVERIFY(k.window->puppyName->isEnabled());
        QVERIFY(!k.window->dogChoice->isEnabled());
        QVERIFY(!k.window->pdfButton->isEnabled());  // no name yet
        typeText(k.window->puppyName, QStringLiteral("Ñandú del Álamo"));
        k.window->puppyFemale->setChecked(true);
        typeText(k.window->puppyColour, QStringLiteral("Atigrado"));
        typeText(k.window->puppyMicrochip, QStringLiteral("941000024681357"));
        typeText(k.window->puppyOwner, QStringLiteral("Luis Gómez"));
        QVERIFY(k.window->pdfButton->isEnabled());
        const CertificateContent c = k.window->content();
        QCOMPARE(c.dogName, QStringLiteral("Ñandú del Álamo"));
        QCOMPARE(c.dogFields,
                 (QList<QPair<QString, QString>>{{"Sexo", "Hembra"}, {"Nacimiento", "07/03/26"},
                                                 {"Microchip", "941000024681357"}, {"Color", "Atigrado"},
                                                 {"Criador", "Ana Núñez"}, {"Propietario", "Luis Gómez"}}));
        QCOMPARE(c.cells[chartIndex(1, 0)], QStringLiteral("REX"));
        QCOMPARE(c.cells[chartIndex(1, 1)], QStringLiteral("LAIKA"));
        QCOMPARE(c.cells[chartIndex(2, 0)], QStringLiteral("RP0"));  // REX's sire
        QCOMPARE(c.cells[chartIndex(2, 1)], QStringLiteral("RM0"));
        QCOMPARE(c.cells[chartIndex(2, 2)], QString());  // LAIKA has no pedigree
        QCOMPARE(c.cells[chartIndex(4, 0)], QStringLiteral("RP3"));
        QCOMPARE(k.window->preview->page().pictures.size(), 1);  // no photo

        QTemporaryDir out;
        k.tk.saveChoices.enqueue(out.path() + "/cachorro.pdf");
        QTest::mouseClick(k.window->pdfButton, Qt::LeftButton);
        QCOMPARE(QFileInfo(k.tk.saveDialogs[0].suggested).fileName(), QStringLiteral("Ñandú del Álamo.pdf"));
        const QStringList all = words(run("pdftotext", {"-enc", "UTF-8", out.path() + "/cachorro.pdf", "-"}));
        for (const QString& expected : {"Ñandú", "Álamo", "Hembra", "941000024681357", "Atigrado", "Gómez", "REX",
                                        "LAIKA", "RP0", "RM0"})
            QVERIFY2(all.contains(expected), qPrintable(expected));
        QVERIFY(k.filesUnchanged());
    }

    // "Imprimir" goes through the print set-up dialog, which offers the
    // window's paper and orientation; the page is laid out on the paper the
    // dialog ends with. Cancelling prints nothing and says nothing.
    void printedThroughTheSetUpDialog() {
        VELMORA_NEEDS_LINUX_TOOLS();
        Kennel k;
        k.window->paper->setCurrentIndex(1);  // Carta
        k.window->landscape->setChecked(true);
        QTemporaryDir out;
        const QString pdf = out.path() + "/impreso.pdf";
        QPageLayout offered;
        k.tk.printerChoices.enqueue([&](QPrinter& printer) {
            offered = printer.pageLayout();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QTest::mouseClick(k.window->printButton, Qt::LeftButton);
        QCOMPARE(k.tk.printerDialogs, 1);
        QVERIFY(k.tk.messages.isEmpty());
        QCOMPARE(offered.pageSize().id(), QPageSize::Letter);
        QCOMPARE(offered.orientation(), QPageLayout::Landscape);
        const QStringList all = words(run("pdftotext", {"-enc", "UTF-8", pdf, "-"}));
        QVERIFY(all.contains("REX") && all.contains("RP7S") && all.contains("Certificado"));
        QVERIFY(run("pdfinfo", {pdf}).contains(QRegularExpression("Page size:\\s+792 x 612")));

        QTest::mouseClick(k.window->printButton, Qt::LeftButton);  // cancelled
        QCOMPARE(k.tk.printerDialogs, 2);
        QVERIFY(k.tk.messages.isEmpty());
        QVERIFY(k.filesUnchanged());
    }

    // The real set-up dialog offers the paper and orientation a certificate
    // asks for, whatever was chosen last; what is chosen for a certificate is
    // not offered to the next plain printout, which gets the paper and
    // orientation chosen last for one.
    void setUpDialogOffersTheCertificatesPaper() {
        QtToolkit tk(QString{});
        struct Shown {
            QString paper;
            bool landscape = false;
        };
        // Shows the dialog for a printer proposing `page`; accepts it after
        // choosing `paper` (when given), or as it comes.
        const auto ask = [&](const DocumentPage& page, const QString& paper = {}) {
            Shown shown;
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<PrintSetupDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                shown = {dialog->papel->currentText(), dialog->landscape->isChecked()};
                if (!paper.isEmpty()) dialog->papel->setCurrentIndex(dialog->papel->findText(paper));
                dialog->aceptar->click();
            });
            QPrinter printer(QPrinter::HighResolution);
            if (page.paper) printer.setPageSize(*page.paper);
            printer.setPageOrientation(page.orientation);
            PrintSetupDialog::proposePage(page);
            const bool chosen = tk.choosePrinter(nullptr, printer);
            PrintSetupDialog::proposePage({});
            return chosen ? shown : Shown{QStringLiteral("cancelado")};
        };
        const QString a5 = QPageSize(QPageSize::A5).name();
        const QString letter = QPageSize(QPageSize::Letter).name();
        ask({}, a5);  // a plain printout on A5
        const Shown certificate = ask({QPageSize(QPageSize::Letter), QPageLayout::Landscape});
        QCOMPARE(certificate.paper, letter);
        QVERIFY(certificate.landscape);
        const Shown plain = ask({});
        QCOMPARE(plain.paper, a5);
        QVERIFY(!plain.landscape);
    }

    // In black and white every pixel of the page is a grey, the pictures too.
    void blackAndWhite() {
        VELMORA_NEEDS_LINUX_TOOLS();
        Kennel k;
        k.window->blackAndWhite->setChecked(true);
        QTemporaryDir out;
        const QString pdf = out.path() + "/bn.pdf";
        k.tk.saveChoices.enqueue(pdf);
        QTest::mouseClick(k.window->pdfButton, Qt::LeftButton);
        run("pdftoppm", {"-png", "-r", "40", "-singlefile", pdf, out.path() + "/bn"});
        const QImage page(out.path() + "/bn.png");
        QVERIFY(!page.isNull());
        int coloured = 0, dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 8)
                    ++coloured;
                if (c.lightness() < 128) ++dark;
            }
        QCOMPARE(coloured, 0);
        QVERIFY(dark > 100);  // there is a page drawn

        // The same page in colour has colours.
        k.window->colour->setChecked(true);
        k.tk.saveChoices.enqueue(out.path() + "/color.pdf");
        QTest::mouseClick(k.window->pdfButton, Qt::LeftButton);
        run("pdftoppm", {"-png", "-r", "40", "-singlefile", out.path() + "/color.pdf", out.path() + "/color"});
        const QImage inColour(out.path() + "/color.png");
        int colours = 0;
        for (int y = 0; y < inColour.height(); ++y)
            for (int x = 0; x < inColour.width(); ++x) {
                const QColor c = inColour.pixelColor(x, y);
                if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 8)
                    ++colours;
            }
        QVERIFY(colours > 100);
    }

    void withoutKennelDataThereIsNoHeader() {
        Kennel k(false);
        QVERIFY(!k.window->content().hasHeader());
        QVERIFY(k.window->kennelNote->text().startsWith("Sin datos del criadero"));
        QCOMPARE(k.window->preview->page().pictures.size(), 1);  // the photo only
        QVERIFY(!k.app.exists("Criadero.dat"));
    }

    // A pedigree file damaged halfway: said once; what was read is used.
    void damagedPedigreesAreSaid() {
        QByteArray damaged = entryBytes(named("REX", "R"));
        damaged += entryBytes(named("LAIKA", "L")).left(60);
        Kennel k(true, damaged);
        QCOMPARE(k.tk.messages.size(), 1);
        QVERIFY(k.tk.messages[0].text.contains("dañado"));
        QVERIFY(k.tk.messages[0].text.endsWith("El certificado usa lo leído hasta ahí."));
        QCOMPARE(k.window->content().cells[chartIndex(1, 0)], QStringLiteral("RP0"));
        QVERIFY(k.filesUnchanged());
    }

    void nothingToCertify() {
        TempAppFolder app;
        ScriptedToolkit tk(app.path());
        Principal principal(tk);
        principal.loadData();
        principal.certificado->trigger();
        auto* window = qobject_cast<CertificateWindow*>(principal.openWindow());
        QVERIFY(window);
        QVERIFY(!window->printButton->isEnabled());
        QVERIFY(!window->pdfButton->isEnabled());
        QVERIFY(!window->puppyChoice->isEnabled());
        QTest::mouseClick(window->backButton, Qt::LeftButton);
        QVERIFY(principal.isEnabled());
    }
};

QTEST_MAIN(TestCertificateWindow)
#include "test_certificatewindow.moc"
