#pragma once
// The print set-up dialog: the printer (the installed ones, the default one
// first chosen, and a PDF file as one more choice), its paper and the
// orientation. No page range and no number of copies. The printer chosen last
// is offered again by the next printout of the running program; so are the
// paper and the orientation, the orientation by the next document proposing
// the same one (turning a pedigree, upright, to landscape does not turn the
// next chart, landscape, upright). A document with a paper of its own (a
// certificate, laid out in its window for A4 or Letter) is offered that paper
// and its orientation, and what is chosen for it is not offered to others.
#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <optional>

class QComboBox;
class QPrinter;
class QRadioButton;
class QPushButton;

namespace velmora {

// What a document proposes for its page.
struct DocumentPage {
    std::optional<QPageSize> paper;  // a paper of its own; none: the last one chosen
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

class PrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    // The text of the PDF file choice in the printer list.
    static QString pdfChoiceText();
    // The page the document being printed proposes, for the next dialog
    // (printDocument sets it before asking, and clears it after).
    static void proposePage(const DocumentPage& page);

    // printers: the installed print queues; defaultPrinter: the one chosen first.
    PrintSetupDialog(QPrinter& printer, const QStringList& printers, const QString& defaultPrinter,
                     QWidget* parent = nullptr);

    // Sets the printer as chosen: a queue (native output) or a PDF file (PDF
    // output, whose file name is left empty when the printer had none, to be
    // asked next). Remembers the choice for the next dialog.
    void applyTo(QPrinter& printer) const;

    // Controls, by object name: "impresora", "papel", "portrait", "landscape",
    // "aceptar", "cancelar".
    QComboBox* impresora = nullptr;
    QComboBox* papel = nullptr;
    QRadioButton* portrait = nullptr;
    QRadioButton* landscape = nullptr;
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;

private:
    void fillPapers();
    bool pdfChosen() const;

    QPageSize wantedPaper_;
    DocumentPage proposed_;  // the document's own page
};

}  // namespace velmora
