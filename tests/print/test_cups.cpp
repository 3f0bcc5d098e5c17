// Printing on a real print system: run by with-cupsd, which starts a cupsd of
// its own with a queue that writes PDF files ("velmora-pdf", the default) and
// one that refuses jobs ("velmora-rechaza"). A pedigree is printed from its
// window through the real print set-up dialog; what comes out of the queue is
// read back with pdfinfo and pdftotext.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

#include "certificate/certificatewindow.h"
#include "pedigree/pedigree.h"
#include "services/sharedlibrary.h"
#include "toolkit/printjob.h"
#include "tests/support/register.h"
#include "toolkit/printsetup.h"
#include "toolkit/qttoolkit.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfsOut() {
    return QDir(qEnvironmentVariable("VELMORA_PDF_OUT")).entryList({"*.pdf"}, QDir::Files, QDir::Time);
}

// What the user saw in the set-up dialog and what was chosen there.
struct DialogSeen {
    QStringList printers;
    QString selected;
    int papers = 0;
    QStringList buttons;
    int spinBoxes = -1;
};

// The scripted toolkit, but with the real print set-up dialog and the real
// question whether printers exist; the dialog is answered by choosing queue.
class PrintToolkit : public ScriptedToolkit {
public:
    using ScriptedToolkit::ScriptedToolkit;
    QString queue;
    DialogSeen seen;
    bool hasPrinters() override { return QtToolkit(QString()).hasPrinters(); }
    bool choosePrinter(QWidget* parent, QPrinter& printer) override {
        ++printerDialogs;
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<PrintSetupDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            for (int i = 0; i < dialog->impresora->count(); ++i) seen.printers << dialog->impresora->itemText(i);
            seen.selected = dialog->impresora->currentText();
            seen.papers = dialog->papel->count();
            for (const QPushButton* b : dialog->findChildren<QPushButton*>()) seen.buttons << b->text();
            seen.spinBoxes = int(dialog->findChildren<QSpinBox*>().size());
            dialog->impresora->setCurrentIndex(dialog->impresora->findText(queue));
            dialog->aceptar->click();
        });
        return QtToolkit(QString()).choosePrinter(parent, printer);
    }
};

}  // namespace

class TestCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        initGuiTest();
        QVERIFY2(qEnvironmentVariableIsSet("VELMORA_PDF_OUT"), "run through tests/print/with-cupsd");
    }

    // The queues, from the print set-up dialog of the pedigree window: the
    // accepting one gives one PDF page with the typed texts under the job's
    // name; the refusing one gives the printing error and no page.
    // Where libcups cannot be loaded (not installed) the job is not sent,
    // and the message says why and offers the PDF file. "Archivo PDF" among
    // the queues asks for the file's name and sends no job.
    void printFromThePedigreeWindow_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("libcupsMissing");
        QTest::addColumn<QString>("offered");  // the default queue first, then the printer chosen last
        QTest::newRow("queue writing PDF files") << "velmora-pdf" << true << false << "velmora-pdf";
        QTest::newRow("libcups cannot be loaded") << "velmora-pdf" << false << true << "velmora-pdf";
        QTest::newRow("queue refusing jobs") << "velmora-rechaza" << false << false << "velmora-pdf";
        QTest::newRow("a PDF file instead of the queues")
            << PrintSetupDialog::pdfChoiceText() << true << false << "velmora-rechaza";
    }
    void printFromThePedigreeWindow() {
        QFETCH(QString, queue);
        QFETCH(bool, accepted);
        QFETCH(bool, libcupsMissing);
        QFETCH(QString, offered);
        std::optional<ScopedLibraryRefusal> refusal;
        if (libcupsMissing) refusal.emplace(QStringList{QStringLiteral("libcups")});
        const QStringList before = pdfsOut();
        TempAppFolder app;
        app.writeFile(QStringLiteral("Perros.dat"), dogRecordBytes(QStringLiteral("REX")));
        PrintToolkit tk(app.path());
        tk.queue = queue;
        const bool toFile = queue == PrintSetupDialog::pdfChoiceText();
        const QString file = app.path() + QStringLiteral("/pedigree.pdf");
        if (toFile) tk.saveChoices.enqueue(file);
        Principal principal(tk);
        principal.loadData();
        principal.menuperros->trigger();
        QPointer<Perros> perros = qobject_cast<Perros*>(principal.openWindow());
        QVERIFY(perros);
        clickRow(perros, 0);
        perros->Command3->click();
        Pedigree* pedigree = shownPedigree();
        QVERIFY(pedigree);
        pedigree->Command2->click();
        typeText(pedigree->padre[0], QStringLiteral("ZEUS DEL MONTE"));
        typeText(pedigree->madre[14], QStringLiteral("HERA"));
        pedigree->Command3->click();  // Imprimir
        QCOMPARE(tk.printerDialogs, 1);
        QCOMPARE(tk.seen.selected, offered);
        QVERIFY2(tk.seen.printers.contains("velmora-rechaza"), qPrintable(tk.seen.printers.join(u',')));
        QCOMPARE(tk.seen.printers.last(), PrintSetupDialog::pdfChoiceText());
        QVERIFY(tk.seen.papers > 0);
        QVERIFY(tk.seen.buttons.contains("Aceptar") && tk.seen.buttons.contains("Cancelar"));
        QCOMPARE(tk.seen.spinBoxes, 0);  // no copies, no page range
        if (!accepted) {
            QCOMPARE(tk.messages.size(), 1);
            QCOMPARE(tk.messages[0].text,
                     libcupsMissing
                         ? QStringLiteral("Error al imprimir: falta la biblioteca libcups («libcups.so.2»), "
                                          "que instala el paquete «libcups2». Elija «Archivo PDF» entre "
                                          "las impresoras para guardar el pedigree en un archivo.")
                         : QStringLiteral("Error al imprimir. Verifique la impresora"));
            QCOMPARE(tk.messages[0].icon, MessageIcon::Error);
            QTest::qWait(1000);
            QCOMPARE(pdfsOut(), before);
            pedigree->Command4->click();
            delete perros.data();
            return;
        }
        QVERIFY(tk.messages.isEmpty());
        QCOMPARE(tk.saveDialogs.size(), toFile ? 1 : 0);
        QString out = file;
        if (toFile) {
            QTest::qWait(1000);
            QCOMPARE(pdfsOut(), before);  // no job on the default queue
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(pdfsOut().size() == before.size() + 1, 60000);
            out = QDir(qEnvironmentVariable("VELMORA_PDF_OUT")).filePath(pdfsOut().first());
            QVERIFY2(QFileInfo(out).fileName().startsWith("Pedigree_-_REX"), qPrintable(out));  // the job's name
        }
        QTRY_VERIFY_WITH_TIMEOUT(run("pdfinfo", {out}).contains("Pages:"), 30000);
        const QString info = run("pdfinfo", {out});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        const QString text = run("pdftotext", {"-layout", out, "-"});
        for (const char* word : {"PADRES", "ABUELOS", "BISABUELOS", "TATARABUELOS", "ZEUS DEL MONTE", "HERA"})
            QVERIFY2(text.contains(QString::fromUtf8(word)), qPrintable(text));
        pedigree->Command4->click();
        delete perros.data();
    }

    // A pedigree certificate printed on the queue writing PDF files: the set-up
    // dialog offers the window's paper, and one page comes out under the job's name.
    void printACertificate() {
        const QStringList before = pdfsOut();
        TempAppFolder app;
        app.writeFile(QStringLiteral("Perros.dat"), dogRecordBytes(QStringLiteral("REX")));
        PrintToolkit tk(app.path());
        tk.queue = QStringLiteral("velmora-pdf");
        Principal principal(tk);
        principal.loadData();
        principal.certificado->trigger();
        QPointer<CertificateWindow> window = qobject_cast<CertificateWindow*>(principal.openWindow());
        QVERIFY(window);
        window->landscape->setChecked(true);
        window->printButton->click();
        QCOMPARE(tk.printerDialogs, 1);
        QVERIFY(tk.messages.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(pdfsOut().size() == before.size() + 1, 60000);
        const QString out = QDir(qEnvironmentVariable("VELMORA_PDF_OUT")).filePath(pdfsOut().first());
        QTRY_VERIFY_WITH_TIMEOUT(run("pdfinfo", {out}).contains("Pages:"), 30000);
        QVERIFY2(QFileInfo(out).fileName().startsWith("Certificado_de_pedigree_-_REX"), qPrintable(out));
        QVERIFY(run("pdfinfo", {out}).contains(QRegularExpression("Pages:\\s+1\\n")));
        const QString text = run("pdftotext", {out, "-"});
        QVERIFY2(text.contains("Certificado de pedigree") && text.contains("REX"), qPrintable(text));
        window->backButton->click();
        delete window.data();
    }

    // The live print system answers; a named one that does not is told, and
    // then the printout goes to a PDF file.
    void printSystemThatDoesNotAnswer() {
        QCOMPARE(printSystemProblem(), QString());
        const QByteArray server = qgetenv("CUPS_SERVER");
        QTemporaryDir dir;
        const QString dead = dir.filePath("cups.sock");
        QFile(dead).open(QIODevice::WriteOnly);
        qputenv("CUPS_SERVER", dead.toLocal8Bit());
        const QString problem = printSystemProblem();
        qputenv("CUPS_SERVER", server);
        QVERIFY2(problem.contains(QStringLiteral("no responde")), qPrintable(problem));
    }
};

QTEST_MAIN(TestCups)
#include "test_cups.moc"
