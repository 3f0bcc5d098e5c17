// The window "Certificado de pedigree", driven as a user drives it: a
// registered dog, any pedigree or a puppy of a born litter; the fifth
// generation from the merged family tree; "Guardar PDF" read back with
// pdftotext (every ancestor, the dog's data, the kennel's header) and
// pdffonts (every font embedded); "Imprimir" through the print set-up dialog,
// which offers the window's paper; black and white; no kennel data, no
// header. The window never writes a data file.
#include <QAccessible>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include "tests/support/posixonly.h"
#include "app/principal.h"
#include "certificate/certificatepreview.h"
#include "certificate/certificatewindow.h"
#include "kinship/certificatechart.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/kennel.h"
#include "tests/support/pedigreefixture.h"
#include "tests/support/hugepng.h"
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

    explicit Kennel(bool withKennelData = true, const QByteArray& pedigrees = {}, const QByteArray& logoBytes = {},
                    const QString& logoPath = {}, const QByteArray& health = {}) {
        photo = app.path() + "/rex.jpg";
        logo = app.path() + "/logo.bmp";
        writeBytes(photo, pictureBytes({90, 60}, "JPEG"));
        writeBytes(logo, logoBytes.isEmpty() ? pictureBytes({100, 50}, "BMP") : logoBytes);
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
            k.logoPath = logoPath.isEmpty() ? logo : logoPath;
            RecordWriter writer;
            KennelFile::writeRecord(writer, k);
            app.writeFile("Criadero.dat", *encodeText(writer.text()));
        }
        if (!health.isEmpty()) app.writeFile("Salud.dat", health);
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
        // Every generation the pedigrees hold: REX's entry and those behind it reach five.
        QVERIFY(!k.window->content().coiLine.contains("todas"));
        k.window->allGenerations->setChecked(true);
        QVERIFY2(k.window->content().coiLine.endsWith("COI (todas las generaciones: 5): 0,00 %"),
                 qPrintable(k.window->content().coiLine));
        k.window->allGenerations->setChecked(false);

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

    // One short health line under the dog's name and in each box of an
    // ancestor with results; a puppy's says what its parents make it free of.
    void healthLines() {
        VELMORA_NEEDS_LINUX_TOOLS();
        const auto result = [](const QString& dog, const QString& kind, const QString& test, const QString& scheme,
                               const QString& value) {
            return cp1252(QStringLiteral("~~\r\n%1\r\n%2\r\n%3\r\n%4\r\n\r\n\r\n%5\r\n01/02/2024\r\n\r\n\r\n-\r\n 0 \r\n\r\n")
                              .arg(dog, kind, test, scheme, value));
        };
        const QByteArray health = result("REX", "HD", "", "FCI", "A") + result("REX", "ED", "", "IEWG", "0") +
                                  result("RP0", "ADN", "CEA", "", "libre (N/N)") +
                                  result("RM0", "ADN", "CEA", "", "libre (N/N)") +
                                  result("RP7", "ADN", "DM", "", "portador (N/m)");
        Kennel k(true, {}, {}, {}, health);
        const CertificateContent c = k.window->content();
        QCOMPARE(c.dogHealth, QStringLiteral("HD A · ED 0 · CEA libre por herencia"));
        QCOMPARE(c.health[chartIndex(1, 0)], QStringLiteral("CEA libre"));
        QCOMPARE(c.health[chartIndex(1, 1)], QStringLiteral("CEA libre"));
        QCOMPARE(c.health[chartIndex(4, 0)], QStringLiteral("DM portador"));
        QCOMPARE(c.health[chartIndex(2, 0)], QString());
        QTemporaryDir out;
        k.tk.saveChoices.enqueue(out.path() + "/rex.pdf");
        QTest::mouseClick(k.window->pdfButton, Qt::LeftButton);
        const QString text = run("pdftotext", {"-enc", "UTF-8", out.path() + "/rex.pdf", "-"});
        QVERIFY2(text.contains(QStringLiteral("HD A · ED 0 · CEA libre por herencia")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("DM portador")));

        // REX × LAIKA: LAIKA untested, so nothing by inheritance.
        k.window->puppyChoice->setChecked(true);
        typeText(k.window->puppyName, QStringLiteral("Ñandú"));
        QCOMPARE(k.window->content().dogHealth, QString());
        Kennel tested(true, {}, {}, {}, health + result("LAIKA", "ADN", "CEA", "", "libre (N/N)"));
        tested.window->puppyChoice->setChecked(true);
        typeText(tested.window->puppyName, QStringLiteral("Ñandú"));
        QCOMPARE(tested.window->content().dogHealth, QStringLiteral("CEA libre por herencia"));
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
        // Saved as a file, the page says where it went, as "Guardar PDF" does.
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(k.tk.messages[0].text, QStringLiteral("El certificado se guardó en «%1».").arg(QDir::toNativeSeparators(pdf)));
        QCOMPARE(offered.pageSize().id(), QPageSize::Letter);
        QCOMPARE(offered.orientation(), QPageLayout::Landscape);
        const QStringList all = words(run("pdftotext", {"-enc", "UTF-8", pdf, "-"}));
        QVERIFY(all.contains("REX") && all.contains("RP7S") && all.contains("Certificado"));
        QVERIFY(run("pdfinfo", {pdf}).contains(QRegularExpression("Page size:\\s+792 x 612")));

        QTest::mouseClick(k.window->printButton, Qt::LeftButton);  // cancelled
        QCOMPARE(k.tk.printerDialogs, 2);
        QCOMPARE(k.tk.messages.size(), 1);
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

    // A logo the kennel's data name that cannot be shown (a picture too
    // large to draw, bytes of no picture) is checked as one chosen is: the
    // note says so and the certificate goes without it.
    void logoThatCannotBeShownIsSaid_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("20000 x 20000 points") << hugePngFile() << "es una imagen demasiado grande para mostrarla "
                                                                 "(20000 × 20000 puntos): el certificado se imprime sin él.";
        QTest::newRow("random bytes") << QByteArray("\x13\x37\xc0\xde no es una imagen") << "no es una imagen de formato válido";
    }
    void logoThatCannotBeShownIsSaid() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        Kennel k(true, {}, bytes);
        QVERIFY2(k.window->kennelNote->text().contains(said), qPrintable(k.window->kennelNote->text()));
        QVERIFY(k.window->kennelNote->text().contains(k.logo));
        QVERIFY(k.window->content().hasHeader());
        QCOMPARE(k.window->preview->page().pictures.size(), 1);  // the photo only
    }

    // A logo's path as the kennel's data hold it, however it reads (here
    // like a page's picture naming a FIFO): said as written, and nothing is
    // read for it.
    void logoPathIsSaidAsWritten() {
        QTemporaryDir dir;
        GuardedFifo fifo(dir.filePath("tubo.png"), QByteArray("x"));
        const QString path = QStringLiteral("<img src=\"%1\">").arg(dir.filePath("tubo.png"));
        Kennel k(true, {}, {}, path);
        (void)k.window->grab();  // laid out and drawn
        const QString note = QAccessible::queryAccessibleInterface(k.window->kennelNote)->text(QAccessible::Name);
        QVERIFY2(note.contains("«" + path + "»"), qPrintable(note));
        QVERIFY(!fifo.fired());
    }

    // "Imprimir" → "Archivo PDF" into a folder that cannot be written: the
    // file and its folder are named, as "Guardar PDF" names them.
    void printToAPdfFolderThatCannotBeWritten() {
        Kennel k;
        QTemporaryDir out;
        const QString pdf = out.path() + "/no/existe/REX.pdf";
        k.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QTest::mouseClick(k.window->printButton, Qt::LeftButton);
        QCOMPARE(k.tk.messages.size(), 1);
        QCOMPARE(k.tk.messages[0].icon, MessageIcon::Error);
        QVERIFY(!k.tk.messages[0].text.contains(QStringLiteral("Verifique la impresora")));
        QVERIFY(k.tk.messages[0].text.startsWith(
            QStringLiteral("No se pudo guardar el archivo PDF «REX.pdf» en la carpeta «%1»: ").arg(QDir::toNativeSeparators(out.path() + "/no/existe"))));
        QVERIFY(!QFileInfo::exists(out.path() + "/no"));
        QVERIFY(k.filesUnchanged());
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

    // The chart has as many generations as the pedigree reaches (at least
    // three), until the user chooses: then the choice stays, dog after dog.
    void generationsFollowThePedigree_data() {
        QTest::addColumn<QString>("dog");
        QTest::addColumn<int>("generations");
        QTest::newRow("a fifth generation from its ancestors' entries") << "REX" << 5;
        QTest::newRow("four generations, none known beyond") << "OTRO" << 4;
        QTest::newRow("the parents only") << "RP7" << 3;
        QTest::newRow("no pedigree at all") << "LAIKA" << 3;
    }
    void generationsFollowThePedigree() {
        QFETCH(QString, dog);
        QFETCH(int, generations);
        Kennel k;
        k.window->dogChoice->setCurrentText(dog);
        QCOMPARE(k.window->generations->value(), generations);
        QCOMPARE(k.window->content().cells.size(), chartPlaces(generations));
        QCOMPARE(k.window->content().headings.size(), generations);

        // The user may still choose five (or fewer); the choice then stays for another dog.
        const int chosen = generations == 5 ? 3 : 5;
        k.window->generations->setValue(chosen);
        QCOMPARE(k.window->content().cells.size(), chartPlaces(chosen));
        k.window->dogChoice->setCurrentText(dog == "OTRO" ? "LAIKA" : "OTRO");
        QCOMPARE(k.window->generations->value(), chosen);
        QVERIFY(k.window->generationsNote->isHidden());
    }

    // A number out of 3 to 5 typed into the box is told while it is typed,
    // and again, with a beep, when the box puts its number back.
    void generationsOutOfRangeAreTold_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("too many") << "7";
        QTest::newRow("too few") << "2";
        QTest::newRow("nought") << "0";
        QTest::newRow("two digits") << "12";
        QTest::newRow("nothing") << "";
    }
    void generationsOutOfRangeAreTold() {
        QFETCH(QString, typed);
        Kennel k;
        k.window->dogChoice->setCurrentText("OTRO");
        QCOMPARE(k.window->generations->value(), 4);
        QSpinBox* box = k.window->generations;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), typed);  // what was typed stands in the box, not refused
        QVERIFY(k.window->generationsNote->isVisibleTo(k.window));
        QCOMPARE(k.window->generationsNote->text(), QStringLiteral("El certificado lleva de 3 a 5 generaciones."));
        QCOMPARE(k.tk.beeps, 0);

        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->value(), 4);
        QCOMPARE(box->text(), QStringLiteral("4"));
        QCOMPARE(k.window->content().cells.size(), chartPlaces(4));
        QVERIFY(k.window->generationsNote->isVisibleTo(k.window));
        const QString told = typed.isEmpty() ? QString() : QStringLiteral("«%1» no se puede usar. ").arg(typed);
        QCOMPARE(k.window->generationsNote->text(),
                 told + QStringLiteral("El certificado lleva de 3 a 5 generaciones: se mantienen 4."));
        QCOMPARE(k.tk.beeps, 1);

        // A number that can be used is taken, and the note goes.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "3");
        QCOMPARE(box->value(), 3);
        QVERIFY(k.window->generationsNote->isHidden());
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(k.tk.beeps, 1);
        QCOMPARE(k.window->content().cells.size(), chartPlaces(3));
    }

    // In black and white the sire's and the dam's boxes differ by more than
    // their place: two boxes of the same name, one a sire and one a dam, are
    // drawn differently.
    void blackAndWhiteSiresAndDams() {
        PedigreeEntry twins;
        twins.key = "GEMELOS";
        twins.padre[0] = "TORO";
        twins.madre[0] = "TORO";
        applyEmptyCellRule(twins);
        Kennel k(false, entryBytes(twins));
        k.window->dogChoice->setCurrentText("GEMELOS");
        for (QRadioButton* ink : {k.window->blackAndWhite, k.window->colour}) {
            ink->setChecked(true);
            const CertificatePage& page = k.window->preview->page();
            QList<QRectF> parents;
            for (const PlacedBox& box : page.boxes)
                if (box.kind == PlacedBox::Kind::Ancestor && box.generation == 1) parents << box.rect;
            QCOMPARE(parents.size(), 2);
            QCOMPARE(parents[0].size(), parents[1].size());
            // Each box drawn at 4 pixels a point with its corner on the image's:
            // the same box twice gives the same pixels.
            const double scale = 4;
            const auto drawn = [&](const QRectF& box) {
                QImage image((box.size() * scale).toSize(), QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.scale(scale, scale);
                painter.translate(-box.topLeft());
                CertificatePictures none;
                paintCertificate(painter, page, none, ink == k.window->colour);
                return image;
            };
            QCOMPARE(drawn(parents[0]), drawn(parents[0]));
            QVERIFY2(drawn(parents[0]) != drawn(parents[1]), qPrintable(ink->text()));
        }
    }

    // The page can be seen whole in the window or at its real size, and
    // zoomed in and out from either, with the buttons and with Ctrl++ and Ctrl+-.
    void previewZooms() {
        Kennel k;
        k.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(k.window));
        k.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(k.window));
        CertificatePreview* preview = k.window->preview;
        QWidget* viewport = k.window->previewArea->viewport();
        const auto wholeSheetSeen = [&] {
            return QRectF(viewport->rect()).contains(QRectF(preview->mapTo(viewport, QPoint(0, 0)), QSizeF(0, 0))
                                                         .united(preview->sheet().translated(
                                                             preview->mapTo(viewport, QPoint(0, 0)))));
        };
        QVERIFY(preview->fitsView());
        QVERIFY(k.window->fitButton->isChecked());
        QVERIFY(wholeSheetSeen());
        // The label says the zoom the page is seen at, here less than its real size.
        QVERIFY(preview->shownZoom() < 0.9);
        QCOMPARE(k.window->zoomLabel->text(), QStringLiteral("%1 %").arg(std::lround(preview->shownZoom() * 100)));

        QTest::mouseClick(k.window->actualSizeButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!preview->fitsView());
        QCOMPARE(preview->shownZoom(), 1.0);
        QVERIFY(k.window->actualSizeButton->isChecked());
        QVERIFY(!k.window->fitButton->isChecked());
        QCOMPARE(k.window->zoomLabel->text(), QStringLiteral("100 %"));
        // A4 at its real size: 210 mm wide on the screen.
        QVERIFY(qAbs(preview->sheet().width() - 210 / 25.4 * preview->logicalDpiX()) < 1.5);
        QVERIFY(!wholeSheetSeen());  // larger than the window: the scroll bars move over it
        QVERIFY(k.window->previewArea->verticalScrollBar()->maximum() > 0);

        QTest::keyClick(k.window, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(k.window->zoomLabel->text(), QStringLiteral("125 %"));
        QTest::keyClick(k.window, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(k.window, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(k.window->zoomLabel->text(), QStringLiteral("90 %"));
        QTest::mouseClick(k.window->zoomOutButton, Qt::LeftButton);
        QCOMPARE(preview->shownZoom(), 0.75);

        QTest::mouseClick(k.window->fitButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(preview->fitsView());
        QVERIFY(wholeSheetSeen());
        // From the fitted page, one step nearer.
        const double fitted = preview->shownZoom();
        QTest::mouseClick(k.window->zoomInButton, Qt::LeftButton);
        QVERIFY(preview->shownZoom() > fitted);
        QVERIFY(!preview->fitsView());
        // The least zoom is as far as it goes.
        for (int i = 0; i < 20; ++i) QTest::mouseClick(k.window->zoomOutButton, Qt::LeftButton);
        QCOMPARE(preview->shownZoom(), CertificatePreview::kLeastZoom);
        QVERIFY(!k.window->zoomOutButton->isEnabled());
    }

    // On a large screen the window opens large enough to read the page; on a
    // small one it stays inside the screen.
    void opensLargeOnLargeScreens_data() {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("least");  // at least that large
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(1500, 990);
        QTest::newRow("2560 x 1440") << QSize(2560, 1400) << QSize(1600, 1280);
        QTest::newRow("1366 x 768") << QSize(1366, 740) << QSize(1090, 680);
        QTest::newRow("1024 x 768") << QSize(1024, 740) << QSize(1000, 680);
        QTest::newRow("800 x 600") << QSize(800, 600) << QSize(780, 540);
    }
    void opensLargeOnLargeScreens() {
        QFETCH(QSize, available);
        QFETCH(QSize, least);
        const QSize usual(1000, 700);
        const QSize size = CertificateWindow::openingSize(available, usual);
        QVERIFY2(size.width() >= least.width() && size.height() >= least.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        QVERIFY(size.width() <= available.width() - 20 && size.height() <= available.height() - 60);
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
