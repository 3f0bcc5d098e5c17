#pragma once
// The window both litter lists are kept in: a list of the file's records, the
// boxes of one record, and the buttons to add, accept, delete and return. The
// planned-litters window `Criasp` and the born-litters window `Criasn` differ
// only in their record, boxes, texts and layout, which each describes.
#include <QStringList>
#include <optional>

#include "store/litterfile.h"
#include "toolkit/listform.h"
#include "toolkit/textbox.h"

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace velmora {

class LitterWindow : public ListForm {
    Q_OBJECT
public:
    // Controls both windows have; each window places them.
    QGroupBox* Frame1 = nullptr;  // "Datos de la cría:"
    QListWidget* List1 = nullptr;     // one item per record, in file order
    QPushButton* Command2 = nullptr;  // "A&gregar"
    QPushButton* Command3 = nullptr;  // the litter's pedigree
    QPushButton* Command4 = nullptr;  // "&Aceptar"
    QPushButton* Command5 = nullptr;  // "&Volver"
    QPushButton* Command6 = nullptr;  // "&Borrar"
    QFrame* Line1 = nullptr;  // the rule above "&Volver"
    // The hidden line list: every line of the file, in order.
    const QStringList& List2() const { return file_.lines(); }
    // Position in List2 of the selected record's first value line; 0 when none is selected.
    qsizetype selectedLine() const;
    // The selected record (its row in List1), if any.
    std::optional<int> selectedRecord() const { return selected_; }
    // The texts of the boxes right after the record was selected; empty when none is.
    const QStringList& loadedValues() const { return loadedValues_; }
    const LitterFile& file() const { return file_; }

    // The record's boxes in their own order (Text1, Text2, ...) and their labels.
    const QList<LineBox*>& boxes() const { return boxes_; }
    const QList<QLabel*>& labels() const { return labels_; }

    ~LitterWindow() override;

signals:
    // "Pedrigree" was clicked: the selected item's text (the litter's pedigree
    // key) and the sire's and dam's names as they stand in Text1 and Text2.
    void pedigreeRequested(const QString& listText, const QString& sire, const QString& dam);

protected:
    // What a window says about its record.
    struct Description {
        QList<LineBox*> boxes;              // Text1, Text2, ... in box order
        QList<int> fields;                  // for each box, the field it holds (file order)
        QList<QLabel*> labels;              // enabled and disabled with the boxes
        LineBox* duplicateFocus = nullptr;  // gets the focus after a duplicate refusal
        LineBox* dateBox = nullptr;         // normalised as dd/mm/yy when left
        QString duplicateMessage;
    };

    LitterWindow(Toolkit& toolkit, const LitterLayout& layout, const QString& caption, int widthTwips,
                 int heightTwips, const QString& pedigreeCaption);

    // Called by each window once its controls exist: connects them, sets the
    // starting state and loads the file into the list.
    void describe(Description description);

    // A placement of one control in twips: left, top, width, height (0: natural size).
    struct Placement {
        QWidget* control;
        int left, top, width = 0, height = 0;
    };
    void placeAll(const QList<Placement>& placements) const;
    // A label inside Frame1, in the default font.
    QLabel* makeLabel(const char* name, const QString& caption);
    // A text box inside Frame1 taking at most maxLength characters.
    LineBox* makeBox(const char* name, int maxLength);
    // A horizontal line from (left, top) to (right, top).
    void placeLine(int left, int right, int top) const;

    void closedByUser() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void reportLoadProblem();
    void select(int row);
    void applyEnableRule();
    void add();
    void accept();
    void remove();
    void goBack();
    void requestPedigree();
    void clearSelection();
    void resetToIdle();
    QStringList typedTexts() const;
    QStringList fileValues(const QStringList& texts) const;  // box order to file order
    void showError(const IoResult& result);
    // A file or data folder that cannot be written: told, and true.
    bool refusedAsReadOnly();
    // After a write refused because another program changed the file: the
    // file is read again and the list shows it as it is now; the boxes keep
    // what was typed, so the change can be made again. The record being
    // changed stays selected when it is still there (the same values, or
    // else the same list text); otherwise what was typed becomes a new
    // record, or, for a deletion, the form is emptied.
    void reloadChangedFile(const IoResult& refused, bool deleting);

    LitterFile file_;
    Description description_;
    QList<LineBox*> boxes_;
    QList<QLabel*> labels_;
    std::optional<int> selected_;
    QStringList loadedValues_;
    bool rowChangedByThisPress_ = false;
    bool loadReported_ = false;
};

}  // namespace velmora
