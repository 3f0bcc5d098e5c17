#pragma once
// The print set-up dialog: the printer (the installed ones, the default one
// first chosen, and a PDF file as one more choice), its paper and the
// orientation. No page range and no number of copies. The last choice is
// offered again by the next printout of the running program (the orientation
// by the next document proposing the same one).
#include <QDialog>
#include <QPageLayout>
#include <QPageSize>

class QComboBox;
class QPrinter;
class QRadioButton;
class QPushButton;

namespace velmora {

class PrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    // The text of the PDF file choice in the printer list.
    static QString pdfChoiceText();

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
    QPageLayout::Orientation proposed_;  // the document's own orientation
};

}  // namespace velmora
