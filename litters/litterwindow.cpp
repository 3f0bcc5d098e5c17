/*
 * Keeps a litter file and the window over it in step: a list with one item per record, the boxes
 * of one record and the buttons. A derived constructor makes its boxes and calls describe(), which
 * connects everything and loads the list. Picking a row fills the boxes through select(); accept()
 * then changes that record, or appends one when none is selected, and remove() deletes it. The row
 * in List1 doubles as the record number in file_, and selected_ holds it. A write refused because
 * the file changed elsewhere goes through reloadChangedFile().
 */
#include "litters/litterwindow.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "store/folderaccess.h"
#include "toolkit/fonts.h"

namespace velmora {

LitterWindow::LitterWindow(Toolkit& tk, const LitterLayout& layout, const QString& caption,
                           int widthTwips, int heightTwips, const QString& pedigreeCaption)
    : ListForm(tk, caption, widthTwips, heightTwips), file_(layout, tk.dataFolder()) {
    Frame1 = new QGroupBox(QStringLiteral("Datos de la cría:"), this);
    Frame1->setFont(uiFont(Face::MsSansSerif, 9.75, false, true));
    List1 = new QListWidget(Frame1);
    List1->setFont(defaultFont());
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setUniformItemSizes(true);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    List1->setObjectName(QStringLiteral("List1"));
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, Frame1);
        b->setObjectName(QLatin1String(name));
        b->setFont(defaultFont());
        b->setAutoDefault(false);
        return b;
    };
    Command3 = button("Command3", pedigreeCaption);
    Command4 = button("Command4", QStringLiteral("&Aceptar"));
    Command2 = button("Command2", QStringLiteral("A&gregar"));
    Command6 = button("Command6", QStringLiteral("&Borrar"));
    Command5 = button("Command5", QStringLiteral("&Volver"));
    Line1 = new QFrame(Frame1);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
}

LitterWindow::~LitterWindow() {
    // The controls outlive this part of the window while it is destroyed; a
    // box losing the focus then must not reach the window's actions.
    List1->viewport()->removeEventFilter(this);
    // Drops every connection from a child to this window, the lambdas included, since they have it
    // as context; members such as boxes_ are gone before the base class deletes the children.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

QLabel* LitterWindow::makeLabel(const char* name, const QString& caption) {
    auto* label = new QLabel(caption, Frame1);
    label->setObjectName(QLatin1String(name));
    label->setFont(defaultFont());
    return label;
}

LineBox* LitterWindow::makeBox(const char* name, int maxLength) {
    auto* box = new LineBox(toolkit(), Frame1);
    box->setObjectName(QLatin1String(name));
    box->setFont(defaultFont());
    box->setMaxLength(maxLength);
    return box;
}

void LitterWindow::placeAll(const QList<Placement>& placements) const {
    for (const Placement& p : placements) place(p.control, p.left, p.top, p.width, p.height);
}

// Both ends are converted on their own and both belong to the line, hence the + 1: at 15 twips to
// the pixel, 6720 to 7920 becomes pixels 448 to 528, a width of 81.
void LitterWindow::placeLine(int left, int right, int top) const {
    const int x = toolkit().twipsToPixelsX(left);
    Line1->setGeometry(x, toolkit().twipsToPixelsY(top), toolkit().twipsToPixelsX(right) - x + 1, 1);
}

void LitterWindow::describe(Description description) {
    description_ = std::move(description);
    boxes_ = description_.boxes;
    labels_ = description_.labels;

    for (LineBox* box : boxes_) connect(box, &QLineEdit::textChanged, this, &LitterWindow::applyEnableRule);
    if (LineBox* date = description_.dateBox)
        connect(date, &LineBox::lostFocus, this, [date] { normalizeDateBox(date); });

    // The user's selection, by mouse or keys; selections the program makes do
    // not count. A click on the row already selected selects it again.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        // Without this test, the setCurrentRow() in select() would bring control back here.
        if (listChangedByProgram()) return;
        const QList<QListWidgetItem*> items = List1->selectedItems();
        if (items.isEmpty()) return;
        rowChangedByThisPress_ = true;
        select(List1->row(items.front()));
    });
    // A click on a new row arrives twice, first as a selection change and then as a click. The
    // first sets the flag and the second only clears it, so the record is loaded once. On the row
    // already selected there is no selection change, the flag is still false, and the click loads
    // the record again.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (rowChangedByThisPress_) {
            rowChangedByThisPress_ = false;
            return;
        }
        select(List1->row(item));
    });
    List1->viewport()->installEventFilter(this);

    connect(Command2, &QPushButton::clicked, this, &LitterWindow::add);
    connect(Command3, &QPushButton::clicked, this, &LitterWindow::requestPedigree);
    connect(Command4, &QPushButton::clicked, this, &LitterWindow::accept);
    connect(Command5, &QPushButton::clicked, this, &LitterWindow::goBack);
    connect(Command6, &QPushButton::clicked, this, &LitterWindow::remove);

    QList<QWidget*> order(boxes_.begin(), boxes_.end());
    order << Command3 << List1 << Command4 << Command2 << Command6 << Command5;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    QList<QWidget*> form(boxes_.begin(), boxes_.end());
    for (QLabel* label : labels_) form << label;
    setControls({List1, Command4, Command2, Command6, Command3, form});
    enterIdle(false);
    load();
}

// Rebuilds List1 in file order, so that a row number is also a record number; select(), accept()
// and remove() rely on this. The result of the read is dropped because file_.problem() is asked
// later, by showEvent() or reloadChangedFile(). selected_ is left alone, so a caller that had a
// selection must set or clear it afterwards.
void LitterWindow::load() {
    (void)file_.load();
    QStringList texts;
    texts.reserve(file_.recordCount());
    for (int r = 0; r < file_.recordCount(); ++r) texts << file_.listText(r);
    changeListByProgram([&] {
        List1->clear();
        List1->addItems(texts);
    });
}

void LitterWindow::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    // A file that could not be read whole, or cannot be written, is reported
    // once, over the shown window; a data folder that cannot be written was
    // told when the program started.
    if (!loadReported_ && file_.isReadOnly() && !concernsWholeFolder(file_.problem())) {
        loadReported_ = true;
        QMetaObject::invokeMethod(this, &LitterWindow::reportLoadProblem, Qt::QueuedConnection);
    }
}

void LitterWindow::reportLoadProblem() { showError(file_.problem()); }

// The filter sees the press before the list handles it, so the flag is false when a selection
// change follows. This also wipes a flag left by a selection made with the keys, which no click
// cleared.
bool LitterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List1->viewport() && event->type() == QEvent::MouseButtonPress)
        rowChangedByThisPress_ = false;
    return Form::eventFilter(watched, event);
}

qsizetype LitterWindow::selectedLine() const { return selected_ ? file_.recordLine(*selected_) : 0; }

QStringList LitterWindow::typedTexts() const {
    QStringList texts;
    for (const LineBox* box : boxes_) texts << box->text();
    return texts;
}

// Starts from empty strings, one per value line of the record, and puts the text of box i at index
// fields[i]; a value line that no box holds stays empty.
QStringList LitterWindow::fileValues(const QStringList& texts) const {
    QStringList values(file_.layout().valueLines);
    for (int i = 0; i < texts.size(); ++i) values[description_.fields[i]] = texts[i];
    return values;
}

void LitterWindow::showError(const IoResult& result) {
    toolkit().message(this, userMessage(result), MessageIcon::Error);
}

void LitterWindow::reloadChangedFile(const IoResult& refused, bool deleting) {
    // The values are taken before load(), since afterwards the old number may mean another record:
    // if record 0 was deleted elsewhere, the record selected as 2 is now found as 1.
    const std::optional<QStringList> before =
        selected_ ? std::optional<QStringList>(file_.values(*selected_)) : std::nullopt;
    load();
    if (before) {
        std::optional<int> found;
        for (int r = 0; r < file_.recordCount() && !found; ++r)
            if (file_.values(r) == *before) found = r;
        if (!found) found = file_.findByListText(file_.layout().listText(*before));
        if (found) {
            selected_ = found;
            changeListByProgram([&] { List1->setCurrentRow(*found); });
            // What the record holds now: accepting it unchanged writes nothing.
            const QStringList values = file_.values(*found);
            loadedValues_.clear();
            for (int i = 0; i < boxes_.size(); ++i) loadedValues_ << values[description_.fields[i]];
        } else if (deleting) {
            for (LineBox* box : boxes_) box->clear();
            clearSelection();
            enterIdle(false);
        } else {
            // With no selection left, the next accept() appends what the boxes hold. Their texts
            // did not change, so no textChanged signal arrives and the enable rule has to be
            // applied by hand.
            clearSelection();
            enterIdle(false);
            enterAdding();
            applyEnableRule();
        }
    }
    QString message = userMessage(refused);
    if (file_.isReadOnly()) message += QStringLiteral("\n\n") + userMessage(file_.problem());
    toolkit().message(this, message, MessageIcon::Error);
}

// The record of the row itself, so that two records listed under the same
// text can each be reached. Whatever was typed before is dropped.
void LitterWindow::select(int row) {
    if (row < 0 || row >= file_.recordCount()) return;
    changeListByProgram([&] { List1->setCurrentRow(row); });
    enterSelected();
    // The focus moves before the boxes are filled: a date box that loses it tidies its old text,
    // not the date about to be loaded.
    boxes_.front()->setFocus();

    selected_ = row;
    const QStringList values = file_.values(row);
    for (int i = 0; i < boxes_.size(); ++i) boxes_[i]->setText(values[description_.fields[i]]);
    applyEnableRule();
    // Taken from the boxes, not from the file, so that a text cut to maxLength does not look like
    // a change in accept().
    loadedValues_ = typedTexts();
}

void LitterWindow::applyEnableRule() {
    bool filled = true;
    for (const LineBox* box : boxes_) filled = filled && !box->text().isEmpty();
    Command4->setEnabled(filled);
}

bool LitterWindow::refusedAsReadOnly() {
    if (!isReadOnlyAccess(file_.problem())) return false;
    showError(file_.problem());
    return true;
}

void LitterWindow::add() {
    // Asked before anything is cleared, so that a refusal leaves the selection and the boxes as
    // they were.
    if (refusedAsReadOnly()) return;
    clearSelection();
    for (LineBox* box : boxes_) box->clear();
    enterAdding();
    boxes_.front()->setFocus();
}

void LitterWindow::accept() {
    // As leaving the date box would, in case the focus never left it.
    if (description_.dateBox) normalizeDateBox(description_.dateBox);
    if (refusedAsReadOnly()) return;  // the boxes keep what was typed
    const QStringList typed = typedTexts();
    if (selected_ && typed == loadedValues_) {  // nothing changed: nothing to write
        resetToIdle();
        return;
    }
    const QStringList stored = file_.storedForm(fileValues(typed));
    if (file_.isDuplicate(stored, selected_)) {
        toolkit().message(this, description_.duplicateMessage, MessageIcon::Error);
        description_.duplicateFocus->setFocus();
        return;
    }
    const IoResult result = selected_ ? file_.change(*selected_, stored) : file_.append(stored);
    if (result.code == IoResult::ChangedOutside) {
        reloadChangedFile(result, false);
        return;
    }
    if (!result.ok()) {  // the file and the list stay as they were; the boxes keep what was typed
        showError(result);
        return;
    }
    // A changed record keeps its row and an appended one comes last, so rows and record numbers
    // still agree without a reload.
    if (selected_)
        List1->item(*selected_)->setText(file_.listText(*selected_));
    else
        List1->addItem(file_.listText(file_.recordCount() - 1));
    resetToIdle();
}

void LitterWindow::remove() {
    if (!selected_) return;
    const int row = *selected_;
    if (refusedAsReadOnly()) return;
    // The file can be read-only for a reason other than access, such as a load that did not read
    // it whole; this is told before the user is asked to confirm.
    if (file_.isReadOnly()) {
        showError(IoResult::failure(IoResult::ReadOnly, file_.layout().fileName));
        return;
    }
    if (!confirmDeletion(List1->item(row)->text())) return;
    const IoResult result = file_.remove(row);
    if (result.code == IoResult::ChangedOutside) {
        reloadChangedFile(result, true);
        return;
    }
    if (!result.ok()) {  // the record stays, in the file and in the window
        showError(result);
        return;
    }
    // takeItem() hands the item over, so it is deleted here. Removing the selected row can make
    // the list select a neighbour, which outside changeListByProgram() would open that record.
    changeListByProgram([&] { delete List1->takeItem(row); });
    clearSelection();
    for (LineBox* box : boxes_) box->clear();
    enterIdle(false);
}

void LitterWindow::clearSelection() {
    clearListSelection();
    selected_.reset();
    loadedValues_.clear();
}

void LitterWindow::resetToIdle() {
    for (LineBox* box : boxes_) box->clear();
    clearSelection();
    enterIdle();
}

void LitterWindow::requestPedigree() {
    if (!selected_) return;
    emit pedigreeRequested(List1->item(*selected_)->text(), boxes_[0]->text(), boxes_[1]->text());
}

void LitterWindow::goBack() { emit returned(); }

void LitterWindow::closedByUser() { goBack(); }

}  // namespace velmora
