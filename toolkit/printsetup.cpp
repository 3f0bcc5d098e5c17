/*
 * Asks where and how a document is to be printed and puts the answer on a QPrinter. The proposed
 * page waits in a static until a dialog is constructed, which combines it with the printer's
 * present layout and the choice kept from an earlier printout. Changing the printer rebuilds the
 * paper list, and wantedPaper_ carries the paper across. The QPrinter is left untouched until
 * applyTo, which also stores the choice for later dialogs, so call it only once the dialog is
 * accepted.
 */
#include "toolkit/printsetup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "toolkit/fonts.h"

namespace velmora {

namespace {

// What the user chose last in this run of the program, for documents without
// a paper of their own; the orientation for each orientation proposed.
struct LastChoice {
    // Kept apart from paperMade: a document with its own paper sets this and the printer, but
    // leaves the paper and orientation as they were.
    bool made = false;
    QString printer;  // empty for the PDF file
    bool paperMade = false;
    QPageSize paper;
    QHash<int, QPageLayout::Orientation> orientation;  // by the orientation proposed
};
LastChoice& lastChoice() {
    static LastChoice choice;
    return choice;
}
DocumentPage& proposedPage() {
    static DocumentPage page;
    return page;
}

// Papers offered for a PDF file (and for a queue that names none).
QList<QPageSize> commonPapers() {
    // A4 stands first because fillPapers falls back to index 0 when a PDF file's wanted paper is
    // not among these.
    return {QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal),
            QPageSize(QPageSize::A3), QPageSize(QPageSize::A5), QPageSize(QPageSize::B5)};
}

}  // namespace

QString PrintSetupDialog::pdfChoiceText() { return QStringLiteral("Archivo PDF"); }

// The dialog copies the paper when it is constructed, so a later call does not alter one already
// open. The orientation is read from the printer instead.
void PrintSetupDialog::proposePage(const DocumentPage& page) { proposedPage() = page; }

PrintSetupDialog::PrintSetupDialog(QPrinter& printer, const QStringList& printers, const QString& defaultPrinter,
                                   QWidget* parent)
    : QDialog(parent),
      wantedPaper_(printer.pageLayout().pageSize()),
      proposed_{proposedPage().paper, printer.pageLayout().orientation()} {
    setObjectName(QStringLiteral("PrintSetupDialog"));
    setWindowTitle(QStringLiteral("Configurar impresión"));

    impresora = new QComboBox(this);
    impresora->setObjectName(QStringLiteral("impresora"));
    // A printer already set to a PDF file (no printer installed) offers only that file.
    const bool pdfOnly = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (!pdfOnly)
        for (const QString& name : printers) impresora->addItem(name, name);
    // The empty item data marks the PDF choice; pdfChosen, applyTo and LastChoice::printer rely on
    // it.
    impresora->addItem(pdfChoiceText(), QString());

    QPageLayout::Orientation orientation = proposed_.orientation;
    // A printer already set to a PDF file keeps that choice; otherwise the default queue.
    QString chosen = printer.outputFormat() == QPrinter::PdfFormat ? QString() : defaultPrinter;
    const LastChoice& last = lastChoice();
    // The last queue is taken again only while it is still in the list; if it has gone, the
    // default stays chosen.
    if (last.made && !pdfOnly && printer.outputFormat() != QPrinter::PdfFormat &&
        (last.printer.isEmpty() || printers.contains(last.printer)))
        chosen = last.printer;
    if (proposed_.paper) {
        wantedPaper_ = *proposed_.paper;
    } else if (last.paperMade) {
        wantedPaper_ = last.paper;
        // Say a portrait proposal was turned to landscape: the entry under Portrait is Landscape,
        // so the next portrait document starts in landscape. A landscape document finds no entry
        // of its own and keeps its orientation.
        orientation = last.orientation.value(int(orientation), orientation);
    }
    int index = impresora->findData(chosen);
    // A default queue missing from the list gives -1 and falls to the first entry, which is the
    // PDF file when no queue is listed.
    impresora->setCurrentIndex(index >= 0 ? index : 0);

    papel = new QComboBox(this);
    papel->setObjectName(QStringLiteral("papel"));
    // Needs the printer already selected, since the papers depend on it.
    fillPapers();
    connect(impresora, &QComboBox::currentIndexChanged, this, [this] {
        // Saves the paper now shown before the list is cleared, so that a choice made by hand
        // survives the switch if the new printer offers it.
        if (papel->currentIndex() >= 0) wantedPaper_ = papel->currentData().value<QPageSize>();
        fillPapers();
    });

    auto* group = new QGroupBox(QStringLiteral("Orientación"), this);
    // The two buttons share a parent and so exclude each other; applyTo need only look at
    // landscape.
    portrait = new QRadioButton(QStringLiteral("&Vertical"), group);
    portrait->setObjectName(QStringLiteral("portrait"));
    landscape = new QRadioButton(QStringLiteral("A&paisado"), group);
    landscape->setObjectName(QStringLiteral("landscape"));
    (orientation == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
    auto* orientationRow = new QHBoxLayout(group);
    orientationRow->addWidget(portrait);
    orientationRow->addWidget(landscape);

    aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("aceptar"));
    aceptar->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Impresora:"), impresora);
    form->addRow(QStringLiteral("P&apel:"), papel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(aceptar);
    buttons->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);
    fitTitle(this);
}

bool PrintSetupDialog::pdfChosen() const { return impresora->currentData().toString().isEmpty(); }

void PrintSetupDialog::fillPapers() {
    QList<QPageSize> papers;
    if (!pdfChosen()) papers = QPrinterInfo::printerInfo(impresora->currentData().toString()).supportedPageSizes();
    // Also covers a queue that reports no papers, so the list is never empty and index 0 below is
    // valid.
    if (papers.isEmpty()) papers = commonPapers();
    papel->clear();
    for (const QPageSize& size : papers) papel->addItem(size.name(), QVariant::fromValue(size));
    int index = -1;
    // Compares dimensions, not names, so a driver's own name for A4 still matches.
    for (int i = 0; i < papers.size() && index < 0; ++i)
        if (papers[i].isEquivalentTo(wantedPaper_)) index = i;
    // With A5 wanted and a queue offering A4 and Letter, its default being Letter, the first
    // search fails and this one gives index 1.
    if (index < 0 && !pdfChosen()) {
        const QPageSize preferred = QPrinterInfo::printerInfo(impresora->currentData().toString()).defaultPageSize();
        for (int i = 0; i < papers.size() && index < 0; ++i)
            if (papers[i].isEquivalentTo(preferred)) index = i;
    }
    papel->setCurrentIndex(index >= 0 ? index : 0);
}

void PrintSetupDialog::applyTo(QPrinter& printer) const {
    const QString queue = impresora->currentData().toString();
    if (queue.isEmpty()) {
        // The file's name is asked next. (Setting an empty name would turn the
        // printer back to the default queue wherever one is installed.)
        if (printer.outputFormat() != QPrinter::PdfFormat) printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(queue);
    }
    // Paper and orientation are set after the output is chosen, so that they go to the printer
    // finally used.
    const QPageSize paper = papel->currentData().value<QPageSize>();
    if (paper.isValid()) printer.setPageSize(paper);
    const QPageLayout::Orientation orientation = landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    printer.setPageOrientation(orientation);

    LastChoice& last = lastChoice();
    last.made = true;
    last.printer = queue;
    // A document's own paper stops here: its printer is remembered, its paper and orientation are
    // not.
    if (proposed_.paper) return;
    last.paperMade = true;
    last.paper = paper;
    last.orientation.insert(int(proposed_.orientation), orientation);
}

}  // namespace velmora
