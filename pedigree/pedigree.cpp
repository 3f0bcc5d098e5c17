/*
 * Shows one pedigree as fifteen boxes for the sire's side and fifteen for the dam's, lets them be
 * edited, and saves or prints them. Either open method puts the entry's key in the window title,
 * reads the file into copy_ and fills the boxes. The boxes start locked; modify unlocks them, and
 * accept saves them through copy_, locking them again while it does. The title is where the key is
 * kept: cells() takes it from there for saving and printing. Returning, closing and a successful
 * accept all leave through returnToOpener.
 */
#include "pedigree/pedigree.h"

#include "toolkit/printer.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "toolkit/pedigreeopener.h"
#include "store/folderaccess.h"
#include "toolkit/fonts.h"
#include "toolkit/textbox.h"

namespace velmora {

namespace {

// The title is this text, the key and a closing bracket; open writes it and key() cuts the key out
// again.
const QString kCaptionStart = QStringLiteral("Pedigree - [");

// In twips, like the other measures here. A box ends short of the line on its right: 240 + 2535 =
// 2775, and the line stands at 2880. The buttons share this width and the column edges.
constexpr int kBoxWidth = 2535;

// Left edge and height of the boxes of each column (I to IV).
constexpr int kColumnLeft[4] = {240, 3000, 5760, 8520};
// The heights fit between the grid lines: in column I, 720 + 3495 = 4215, above the line at 4320;
// in column IV, 720 + 285 = 1005, above the one at 1080. A change here needs a look at kGrid as
// well.
constexpr int kColumnHeight[4] = {3495, 1695, 735, 285};

// Tops of the sire's boxes and of the dam's boxes, cell by cell.
constexpr int kPadreTop[kCellsPerSide] = {720,  720,  2520, 720,  1680, 2520, 3480, 720,
                                          1200, 1680, 2130, 2565, 3000, 3480, 3960};
// Each top is the sire's top for the same cell plus 3720, so the lower half repeats the upper one.
constexpr int kMadreTop[kCellsPerSide] = {4440, 4440, 6240, 4440, 5400, 6240, 7200, 4440,
                                          4920, 5400, 5850, 6285, 6720, 7200, 7680};

// Cells are numbered generation by generation: 0, then 1 to 2, 3 to 6 and 7 to 14. Cell 5, for
// example, is in column index 2, the third one.
int columnOf(int cell) { return cell == 0 ? 0 : cell <= 2 ? 1 : cell <= 6 ? 2 : 3; }

// The blue lines between the cells, in twips: {x1, y1, x2, y2}.
struct Line {
    int x1, y1, x2, y2;
};
constexpr int kLeft = 120, kTop = 120, kRight = 11160, kBottom = 8040;
constexpr Line kGrid[] = {
    // The frame.
    {kLeft, kTop, kRight, kTop},
    {kLeft, kBottom, kRight, kBottom},
    {kLeft, kTop, kLeft, kBottom},
    {kRight, kTop, kRight, kBottom},
    // Under the headings, and between the sire's and the dam's sides.
    {kLeft, 600, kRight, 600},
    {kLeft, 4320, kRight, 4320},
    // Between the columns.
    {2880, kTop, 2880, kBottom},
    {5640, kTop, 5640, kBottom},
    {8400, kTop, 8400, kBottom},
    // Between the cells of columns II, III and IV.
    {2880, 2460, kRight, 2460},
    {2880, 6180, kRight, 6180},
    {5640, 1560, kRight, 1560},
    {5640, 3360, kRight, 3360},
    {5640, 5280, kRight, 5280},
    {5640, 7080, kRight, 7080},
    {8400, 1080, kRight, 1080},
    {8400, 2040, kRight, 2040},
    {8400, 2880, kRight, 2880},
    {8400, 3840, kRight, 3840},
    {8400, 4800, kRight, 4800},
    {8400, 5760, kRight, 5760},
    {8400, 6600, kRight, 6600},
    {8400, 7560, kRight, 7560},
};

}  // namespace

// The title stays empty until one of the open methods sets it, and key() returns an empty text
// until then.
Pedigree::Pedigree(Toolkit& tk) : Form(tk, QString(), 11295, 8775) {
    setObjectName(QStringLiteral("Pedigree"));
    buildControls();
}

void Pedigree::buildControls() {
    const QFont heading = uiFont(Face::MsSansSerif, 12, true, true);
    auto label = [&](const QString& caption, int left, Qt::Alignment alignment) {
        auto* l = new QLabel(caption, this);
        l->setFont(heading);
        l->setAlignment(alignment | Qt::AlignVCenter);
        place(l, left, 240);
        return l;
    };
    Label1 = label(QStringLiteral("I. PADRES"), 120, Qt::AlignHCenter);
    Label2 = label(QStringLiteral("II. ABUELOS"), 2880, Qt::AlignHCenter);
    Label3 = label(QStringLiteral("III. BISABUELOS"), 5640, Qt::AlignHCenter);
    Label4 = label(QStringLiteral("IV. TATARABUELOS"), 8400, Qt::AlignRight);

    auto box = [&](const QString& name, int cell, int top) {
        auto* b = new MemoBox(toolkit(), this);
        b->setObjectName(name);
        b->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        b->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        b->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        b->setFrameShape(QFrame::NoFrame);
        // The boxes of column IV are only 285 twips high, 19 pixels at 96 dpi. Qt's default margin
        // of 4 on each side would leave too little for a line of text.
        b->document()->setDocumentMargin(1);
        QPalette colours = b->palette();
        // The background takes the button colour and the frame is off, so the painted lines alone
        // separate the cells.
        colours.setColor(QPalette::Base, colours.color(QPalette::Button));
        b->setPalette(colours);
        b->setLocked(true);
        const int column = columnOf(cell);
        place(b, kColumnLeft[column], top, kBoxWidth, kColumnHeight[column]);
        return b;
    };
    for (int k = 0; k < kCellsPerSide; ++k) {
        padre[k] = box(QStringLiteral("padre(%1)").arg(k), k, kPadreTop[k]);
        madre[k] = box(QStringLiteral("madre(%1)").arg(k), k, kMadreTop[k]);
    }

    auto button = [&](const QString& name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        place(b, left, 8280, kBoxWidth, 375);
        return b;
    };
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("&Aceptar"), 240);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("&Modificar"), 3000);
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("&Imprimir"), 5760);
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("&Volver"), 8520);
    // There is nothing to accept until modify has unlocked the boxes.
    Command1->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, &Pedigree::accept);
    connect(Command2, &QPushButton::clicked, this, &Pedigree::modify);
    connect(Command3, &QPushButton::clicked, this, &Pedigree::print);
    connect(Command4, &QPushButton::clicked, this, &Pedigree::returnToOpener);

    // The buttons, then the boxes column by column, each from top to bottom.
    QList<QWidget*> order = {Command1, Command2, Command3, Command4, padre[0], madre[0]};
    // The first and last cell of columns II to IV. In each column the sire's cells come before the
    // dam's, which follows the screen from top to bottom.
    for (const auto& [first, last] : {std::pair{1, 2}, std::pair{3, 6}, std::pair{7, 14}}) {
        for (int k = first; k <= last; ++k) order.append(padre[k]);
        for (int k = first; k <= last; ++k) order.append(madre[k]);
    }
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Draws the grid on the form itself, after the base class has painted and beneath the child
// controls. The twips are converted at every paint, so no pixel positions are stored.
void Pedigree::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::blue, 1));
    const Toolkit& tk = toolkit();
    for (const Line& line : kGrid)
        painter.drawLine(tk.twipsToPixelsX(line.x1), tk.twipsToPixelsY(line.y1), tk.twipsToPixelsX(line.x2),
                         tk.twipsToPixelsY(line.y2));
}

// "Pedigree - [Luna]" has a start of 12 characters; what follows is "Luna]", and dropping the last
// character leaves "Luna". A title no longer than the start holds no key. Any change to the
// title's form has to be made here and in open together.
QString Pedigree::key() const {
    const QString caption = windowTitle();
    if (caption.size() <= kCaptionStart.size()) return {};
    return caption.mid(kCaptionStart.size()).chopped(1);
}

PedigreeEntry Pedigree::cells() const {
    PedigreeEntry entry;
    entry.key = key();
    for (int k = 0; k < kCellsPerSide; ++k) {
        entry.padre[k] = padre[k]->text();
        entry.madre[k] = madre[k]->text();
    }
    return entry;
}

// The counterpart of cells() for the texts only: the key in the entry is ignored, as the title
// already holds it.
void Pedigree::showCells(const PedigreeEntry& entry) {
    for (int k = 0; k < kCellsPerSide; ++k) {
        padre[k]->setText(entry.padre[k]);
        madre[k]->setText(entry.madre[k]);
    }
}

void Pedigree::setBoxesLocked(bool locked) {
    for (int k = 0; k < kCellsPerSide; ++k) {
        padre[k]->setLocked(locked);
        madre[k]->setLocked(locked);
    }
}

// The common first half of both open methods. It runs before the file is read, so a message about
// the read appears over a window that is already visible. The focus goes to Command2 because
// Command1 is disabled at this point.
void Pedigree::open(Form* opener, const QString& key) {
    opener_ = opener;
    if (opener) opener->setEnabled(false);
    showOwnedBy(opener);
    activateWindow();
    Command2->setFocus();
    setWindowTitle(kCaptionStart + key + u']');
}

void Pedigree::tellReadProblem() {
    // The window shows what could be read; saving stays refused (see accept).
    // A data folder that cannot be written was told when the program started.
    if (!copy_.saveAllowed() && !concernsWholeFolder(copy_.problem()))
        toolkit().message(this, userMessage(copy_.problem()), MessageIcon::Error);
}

void Pedigree::openForDog(Form* opener, const QString& dogName) {
    open(opener, dogName);
    // Remembered as a member because accept has to read the file in the same way if another
    // program has changed it.
    checkMarkers_ = false;
    copy_ = readPedigreeFile(dataFolder(), dogName, checkMarkers_);
    // A dog with no stored entry gets an empty one, so its boxes open blank and can be filled in
    // and saved under its name.
    PedigreeEntry entry;
    if (copy_.wanted) entry = *copy_.wanted;
    showCells(entry);
    tellReadProblem();
}

void Pedigree::openForLitter(Form* opener, const QString& listText, const QString& sire, const QString& dam) {
    open(opener, listText);
    LitterPedigree litter = readLitterPedigree(dataFolder(), listText, sire, dam);
    checkMarkers_ = true;  // as the litter's read does
    // Only the read part is moved away; litter.cells is a separate member and still whole for the
    // next line.
    copy_ = std::move(litter.read);
    showCells(litter.cells);
    tellReadProblem();
}

// Other problems with the copy do not stop the typing here; accept refuses the save when it comes
// to it.
void Pedigree::modify() {
    // Where nothing can be saved, nothing is typed: the cells stay as stored.
    if (isReadOnlyAccess(copy_.problem())) {
        toolkit().message(this, userMessage(copy_.problem()), MessageIcon::Error);
        return;
    }
    setBoxesLocked(false);
    Command1->setEnabled(true);
    state_ = State::Editing;
    padre[0]->setFocus();
}

// Saves what the boxes say under the key in the title. On success the window closes; on failure it
// stays open and editable, with Command1 still enabled for another try.
void Pedigree::accept() {
    setBoxesLocked(true);
    PedigreeEntry entry = cells();
    const IoResult result = savePedigreeEntry(copy_, entry);
    if (!result.ok()) {
        // When the copy was not fit for saving from the start, its own problem tells the user more
        // than the refusal that follows from it.
        QString message = userMessage(copy_.saveAllowed() ? result : copy_.problem());
        if (result.code == IoResult::ChangedOutside) {
            // Another program changed the file: the copy is read again, so the
            // next accept stores these cells in the file as it is now.
            copy_ = readPedigreeFile(dataFolder(), entry.key, checkMarkers_);
            // The new copy can have a problem of its own, and then the next accept would fail too,
            // so both reasons are told at once.
            if (!copy_.saveAllowed()) message += QStringLiteral("\n\n") + userMessage(copy_.problem());
        }
        toolkit().message(this, message, MessageIcon::Error);
        // Nothing was stored: the typed texts stay, ready to be accepted again.
        setBoxesLocked(false);
        state_ = State::Editing;
        padre[0]->setFocus();
        return;
    }
    showCells(entry);  // cells left empty now read "-"
    Command1->setEnabled(false);
    state_ = State::Viewing;
    returnToOpener();
}

// Prints the boxes as they stand, including text not yet accepted. Locking them leaves Command1
// alone, so an edit can still be accepted after printing, and modify unlocks the boxes again.
void Pedigree::print() {
    setBoxesLocked(true);
    if (state_ == State::Editing) state_ = State::PrintedWhileEditing;
    printPedigree(toolkit(), this, cells(), font());
}

void Pedigree::closedByUser() { returnToOpener(); }

// Unloading may lead back here through the close handling, so a second entry returns at once. The
// cast gives null when there is no opener or it is not a PedigreeOpener, and then the window just
// unloads. open disabled the opener and nothing here enables it directly: a visible one is told
// through pedigreeClosed, before this window goes.
void Pedigree::returnToOpener() {
    if (isUnloading()) return;
    auto* opener = dynamic_cast<PedigreeOpener*>(opener_.data());
    if (opener && opener_->isVisible()) opener->pedigreeClosed();
    unload();
}

}  // namespace velmora
