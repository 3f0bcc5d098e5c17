/*
 * Builds the dog form, fills its list from the dog table, and turns clicks into additions, changes
 * and deletions of table entries. The number of the dog being edited is the state that steers it:
 * when set, accepting replaces that entry, and when empty, accepting appends a new one. Selecting
 * a name copies the record into the boxes; accepting reads the boxes back into a record, hands it
 * to the table and, on success, empties the form. A write refused because the file changed
 * elsewhere reloads the table, so dog numbers held from before must not be used afterwards.
 */
#include "dogs/perros.h"

#include "dogs/foto.h"
#include "copies/picturelookup.h"
#include "dogs/picture.h"
#include "store/codec.h"
#include "store/folderaccess.h"
#include "store/uppercase.h"
#include "toolkit/fonts.h"
#include "toolkit/ownership.h"

namespace velmora {

// Keeps a reference to the table, which must therefore outlive the form. The controls have to
// exist before load(), because it fills List1.
Perros::Perros(Toolkit& tk, DogTable& dogs)
    : ListForm(tk, QStringLiteral("Perros"), 10335, 9015), dogs_(dogs) {
    setObjectName(QStringLiteral("Perros"));
    buildControls();
    load();
}

void Perros::buildControls() {
    Frame1 = new QGroupBox(QStringLiteral("Datos del perro:"), this);
    Frame1->setFont(uiFont(Face::MsSansSerif, 9.75, false, true));
    place(Frame1, 120, 120, 10095, 8775);

    // The frame's font is for its caption; its controls use the ordinary one.
    auto label = [this](const QString& caption, int left, int top) {
        // Parented to Frame1, so the position counts from the frame's corner and the frame deletes
        // the label.
        auto* l = new QLabel(caption, Frame1);
        l->setFont(defaultFont());
        place(l, left, top);
        return l;
    };
    auto line = [this](int maxLength, int left, int top, int width) {
        auto* box = new LineBox(toolkit(), Frame1);
        box->setFont(defaultFont());
        box->setMaxLength(maxLength);
        place(box, left, top, width, 285);
        return box;
    };
    auto memo = [this](int top, int height) {
        auto* box = new MemoBox(toolkit(), Frame1);
        box->setFont(defaultFont());
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        place(box, 1800, top, 2895, height);
        return box;
    };
    auto button = [this](const QString& caption, QWidget* parent, int left, int top, int width, int height) {
        auto* b = new QPushButton(caption, parent);
        b->setFont(defaultFont());
        // An auto-default button in a Qt dialog can be pressed by Enter; turned off, Enter in a
        // text box does not set off one of these.
        b->setAutoDefault(false);
        place(b, left, top, width, height);
        return b;
    };

    Label1 = label(QStringLiteral("Nombre:"), 240, 480);
    Text1 = line(30, 1800, 480, 2895);
    Label2 = label(QStringLiteral("Sexo:"), 240, 960);
    Option1 = new QRadioButton(QStringLiteral("Masculino"), Frame1);
    Option1->setFont(defaultFont());
    place(Option1, 1800, 960, 1095, 255);
    Option2 = new QRadioButton(QStringLiteral("Femenino"), Frame1);
    Option2->setFont(defaultFont());
    place(Option2, 3600, 960, 1095, 255);
    // The two options share a parent, so Qt lets only one be checked at a time. With one checked
    // from the start, the sex always has a value, and recordOfForm() needs to read Option1 alone.
    Option1->setChecked(true);
    Label3 = label(QStringLiteral("Tatuaje:"), 240, 1440);
    Text3 = line(10, 1800, 1440, 1335);
    Label4 = label(QStringLiteral("Fecha de nacimiento:"), 240, 1920);
    // Eight characters hold exactly a date such as 07/03/83, the example shown beside the box.
    Text4 = line(8, 1800, 1920, 855);
    Label11 = label(QStringLiteral("Ej.: 07/03/83"), 2760, 1920);
    Label5 = label(QStringLiteral("Criador:"), 240, 2400);
    Text5 = line(30, 1800, 2400, 2895);
    Label6 = label(QStringLiteral("Propietario"), 240, 2880);
    Text6 = line(30, 1800, 2880, 2895);
    Label7 = label(QStringLiteral("Domicilio:"), 240, 3360);
    Text7 = line(30, 1800, 3360, 2895);
    Label8 = label(QStringLiteral("Consanguinidad:"), 240, 3840);
    Text8 = memo(3840, 1125);
    Label9 = label(QStringLiteral("Hermanos:"), 240, 5160);
    Text9 = memo(5160, 1005);
    Label10 = label(QStringLiteral("Examenes:"), 240, 6360);
    Text10 = memo(6360, 1005);
    Label12 = label(QStringLiteral("Servicios realizados:"), 240, 7560);
    Text11 = memo(7560, 1005);

    Command3 = button(QStringLiteral("&Pedigree"), Frame1, 4920, 480, 4935, 255);
    List1 = new QListWidget(Frame1);
    List1->setFont(defaultFont());
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    place(List1, 4920, 960, 4935, 4155);
    Command1 = button(QStringLiteral("&Aceptar"), Frame1, 7440, 5280, 2415, 615);
    Command2 = button(QStringLiteral("A&gregar"), Frame1, 7440, 6120, 2415, 615);
    Command4 = button(QStringLiteral("&Borrar"), Frame1, 7440, 6960, 2415, 615);

    Frame2 = new QGroupBox(QStringLiteral("Foto:"), Frame1);
    Frame2->setFont(uiFont(Face::MsSansSerif, 8.25, true));
    place(Frame2, 4920, 5280, 2415, 2295);
    Command6 = button(QStringLiteral("Elegir..."), Frame2, 120, 360, 2175, 255);
    Image1 = new ImageBox(Frame2);
    place(Image1, 120, 720, 2175, 1455);

    Line1 = new QFrame(Frame1);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(1);
    // Converted by hand because the height is one pixel, not a scaled measure. The rule starts at
    // 4920 and ends at 9840, the left and right edges of the buttons around it (4920 + 4935 is
    // 9855, nearly the same).
    Line1->setGeometry(toolkit().twipsToPixelsX(4920), toolkit().twipsToPixelsY(7800),
                       toolkit().twipsToPixelsX(9840 - 4920), 1);
    Command5 = button(QStringLiteral("&Volver"), Frame1, 4920, 8040, 4935, 495);

    const QList<std::pair<QObject*, const char*>> names = {
        {Label1, "Label1"},     {Label2, "Label2"},     {Label3, "Label3"},     {Label4, "Label4"},
        {Label5, "Label5"},     {Label6, "Label6"},     {Label7, "Label7"},     {Label8, "Label8"},
        {Label9, "Label9"},     {Label10, "Label10"},   {Label11, "Label11"},   {Label12, "Label12"},
        {Text1, "Text1"},       {Text3, "Text3"},       {Text4, "Text4"},       {Text5, "Text5"},
        {Text6, "Text6"},       {Text7, "Text7"},       {Text8, "Text8"},       {Text9, "Text9"},
        {Text10, "Text10"},     {Text11, "Text11"},     {Option1, "Option1"},   {Option2, "Option2"},
        {Command1, "Command1"}, {Command2, "Command2"}, {Command3, "Command3"}, {Command4, "Command4"},
        {Command5, "Command5"}, {Command6, "Command6"}, {List1, "List1"},       {Frame1, "Frame1"},
        {Frame2, "Frame2"},     {Image1, "Image1"},     {Line1, "Line1"}};
    for (const auto& [control, name] : names) control->setObjectName(QLatin1String(name));

    // Key filters: "~" is refused everywhere but in the services, the date
    // takes digits and "/" only.
    for (LineBox* box : {Text1, Text3, Text5, Text6, Text7}) box->setKeyFilter(noTilde);
    for (MemoBox* box : {Text8, Text9, Text10}) box->setKeyFilter(noTilde);
    Text4->setKeyFilter(dateKey);

    // textChanged also fires when the program sets or clears a box, so enableRule() runs many
    // times while a dog is loaded or the form is emptied, not just while the user types.
    for (LineBox* box : {Text1, Text3, Text4, Text5, Text6, Text7})
        connect(box, &QLineEdit::textChanged, this, &Perros::enableRule);
    for (MemoBox* box : {Text8, Text9, Text10, Text11})
        connect(box, &QPlainTextEdit::textChanged, this, &Perros::enableRule);
    connect(Text4, &LineBox::lostFocus, this, [this] { normalizeDateBox(Text4); });

    // The guard keeps refills and row changes made in code from running select(). Without it,
    // highlighting the row in reloadChangedFile() would overwrite the typed texts with the stored
    // ones.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!listChangedByProgram() && !List1->selectedItems().isEmpty()) select();
    });
    connect(Command1, &QPushButton::clicked, this, &Perros::accept);
    connect(Command2, &QPushButton::clicked, this, &Perros::add);
    connect(Command3, &QPushButton::clicked, this, [this] { emit pedigreeRequested(Text1->text()); });
    connect(Command4, &QPushButton::clicked, this, &Perros::deleteSelected);
    connect(Command5, &QPushButton::clicked, this, &Perros::goBack);
    connect(Command6, &QPushButton::clicked, this, &Perros::choosePicture);
    connect(Image1, &ImageBox::mouseDown, this, &Perros::showPreview);
    connect(Image1, &ImageBox::mouseUp, this, &Perros::hidePreview);

    // The frame and button of the picture join the form's group here, in a local copy of the list.
    QList<QWidget*> form = formControls();
    form << Frame2 << Command6;
    // The entries are told apart by position: the delete button, Command4, stands before Command3.
    // Two buttons exchanged by mistake would still compile.
    setControls({List1, Command1, Command2, Command4, Command3, form});
    enterIdle(false);
}

QList<QWidget*> Perros::formControls() const {
    return {Label1, Label2,  Label3,  Label4,  Label5, Label6,  Label7,  Label8,
            Label9, Label10, Label11, Label12, Text1,  Option1, Option2, Text3,
            Text4,  Text5,   Text6,   Text7,   Text8,  Text9,   Text10,  Text11};
}

// The options are left out since one of them is always checked. enableRule() casts whatever is not
// a LineBox to MemoBox unchecked, so no other kind of widget may be added here.
QList<QWidget*> Perros::textBoxes() const {
    return {Text1, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11};
}

// Shows the table as it already stands in memory; the file is not read again here.
void Perros::load() {
    fillList();
    selectedDog_.reset();
    formPhoto_ = QStringLiteral("-");
}

void Perros::warnIfReadOnly() {
    // A data folder that cannot be written was told when the program started.
    if (dogs_.isReadOnly() && !concernsWholeFolder(dogs_.problem()))
        toolkit().message(this, userMessage(dogs_.problem()), MessageIcon::Error);
}

// Table entries count from 1 and list rows from 0, so the dog with number n sits in row n - 1. The
// other methods rely on this to find a dog's row, so the list must not be sorted or filtered on
// its own.
void Perros::fillList() {
    changeListByProgram([this] {
        List1->clear();
        for (int entry = 1; entry <= dogs_.dogCount(); ++entry) List1->addItem(dogs_.dogAt(entry).name);
    });
}

void Perros::select() {
    // value(0) gives a null pointer when nothing is selected, where at(0) would fail.
    const QListWidgetItem* item = List1->selectedItems().value(0);
    if (!item) return;
    // Looked up by the name shown, not by the row. When the name is not found, the number stays
    // empty and the form is left as it was.
    selectedDog_ = dogs_.findDogByName(item->text());
    if (!selectedDog_) return;
    const DogRecord& dog = dogs_.dogAt(*selectedDog_);

    Text1->setText(dog.name);
    (dog.isMale ? Option1 : Option2)->setChecked(true);
    Text3->setText(dog.tattoo);
    Text4->setText(dog.birthDate);
    Text5->setText(dog.breeder);
    Text6->setText(dog.owner);
    Text7->setText(dog.address);
    Text8->setText(dog.consanguinity);
    Text9->setText(dog.siblings);
    Text10->setText(dog.exams);
    Text11->setText(dog.services);

    // A stored picture that cannot be loaded any more (moved, deleted,
    // damaged) leaves the thumbnail empty; its path stays the dog's.
    formPhoto_ = dog.photoPath;
    // Decoded at the size of the box it is stretched into, never whole; a path
    // from another computer is looked for by its file name among the data.
    const std::optional<QImage> picture =
        isNoPhoto(formPhoto_) ? std::nullopt
                              : loadPicture(locatePicture(dataFolder().path(), formPhoto_), Image1->pictureSize());
    if (picture)
        Image1->setPicture(*picture);
    else
        Image1->clearPicture();

    // These steps come after the boxes are filled, and in this order: the general state first,
    // then the name locked, then the accept button set from the texts. A stored dog with an empty
    // box, say no exams, cannot be accepted until that box is filled.
    enterSelected();
    Label1->setEnabled(false);
    Text1->setEnabled(false);  // a dog's name cannot be changed
    enableRule();
}

void Perros::add() {
    if (refusedAsReadOnly()) return;
    enterAdding();
    Text1->setFocus();
}

// One empty box of the ten is enough to disable the accept button. A box holding just a space
// counts as filled, since the texts are not trimmed.
void Perros::enableRule() {
    bool complete = true;
    for (QWidget* box : textBoxes()) {
        if (auto* line = qobject_cast<LineBox*>(box))
            complete = complete && !line->text().isEmpty();
        else
            complete = complete && !static_cast<MemoBox*>(box)->text().isEmpty();
    }
    Command1->setEnabled(complete);
}

DogRecord Perros::recordOfForm() const {
    DogRecord dog;
    dog.name = storedUpperCase(Text1->text());
    dog.isMale = Option1->isChecked();
    dog.tattoo = storedUpperCase(Text3->text());
    dog.birthDate = storedUpperCase(Text4->text());
    dog.breeder = storedUpperCase(Text5->text());
    dog.owner = storedUpperCase(Text6->text());
    dog.address = storedUpperCase(Text7->text());
    dog.consanguinity = storedUpperCase(Text8->text());
    dog.siblings = storedUpperCase(Text9->text());
    dog.exams = storedUpperCase(Text10->text());
    dog.services = storedUpperCase(Text11->text());
    // "-" is how the file says "no picture", whether none was chosen or a
    // refused choice left the path empty.
    dog.photoPath = isNoPhoto(formPhoto_) ? QStringLiteral("-") : formPhoto_;
    return dog;
}

// Returns true after telling the user why, so a caller only has to return.
bool Perros::refusedAsReadOnly() {
    if (!dogs_.isReadOnly()) return false;
    toolkit().message(this, userMessage(dogs_.problem()), MessageIcon::Error);
    return true;
}

// Returns true when the write failed, after the user has been told. The table and selectedDog_ may
// then have changed, so callers return at once without using an earlier number.
bool Perros::reportFailure(const IoResult& result, bool deleting) {
    if (result.ok()) return false;
    if (result.code == IoResult::ChangedOutside) {
        reloadChangedFile(result, deleting);
        return true;
    }
    toolkit().message(this, userMessage(result), MessageIcon::Error);
    return true;
}

void Perros::reloadChangedFile(const IoResult& refused, bool deleting) {
    // The name is taken before the reload, because numbers can shift. If dog 5 is shown and
    // another program removed dog 2, the same dog is found again as number 4 and row 3 is
    // highlighted. While a new dog is being typed there is no name, and only the list is renewed.
    const std::optional<QString> shown =
        selectedDog_ ? std::optional<QString>(dogs_.dogAt(*selectedDog_).name) : std::nullopt;
    (void)dogs_.load();
    fillList();
    if (shown) {
        selectedDog_ = dogs_.findDogByName(*shown);
        if (selectedDog_) {
            changeListByProgram([this] { List1->setCurrentRow(*selectedDog_ - 1); });
        } else if (deleting) {
            resetForm();
        } else {
            // selectedDog_ is empty by now, so the next accept goes through acceptNew(). The texts
            // and the picture path are left alone; enableRule() comes last to match the button to
            // them.
            enterIdle(false);
            enterAdding();
            enableRule();
        }
    }
    QString message = userMessage(refused);
    // The result of the reload is not looked at directly; a table left read-only by it shows up
    // here, and its reason is added to the same message.
    if (dogs_.isReadOnly()) message += QStringLiteral("\n\n") + userMessage(dogs_.problem());
    toolkit().message(this, message, MessageIcon::Error);
}

void Perros::accept() {
    // The date is put in its stored form even when "&Aceptar" is reached
    // without the date box losing the focus (its access key, say).
    normalizeDateBox(Text4);
    // Asked only now because normalizing may change the date's text, which runs enableRule() and
    // can disable the button.
    if (!Command1->isEnabled()) return;
    if (refusedAsReadOnly()) return;
    // On false the form keeps its texts for another try. A duplicate new dog returns true, so the
    // form is emptied although nothing was stored.
    const bool done = selectedDog_ ? acceptChanged(recordOfForm()) : acceptNew(recordOfForm());
    if (done) resetForm();
}

bool Perros::acceptChanged(const DogRecord& dog) {
    if (reportFailure(dogs_.replaceDog(*selectedDog_, dog))) return false;
    // The row gets the name as stored, in upper case, so that select() can find it in the table
    // again.
    changeListByProgram([&] {
        if (QListWidgetItem* item = List1->item(*selectedDog_ - 1)) item->setText(dog.name);
    });
    return true;
}

bool Perros::acceptNew(const DogRecord& dog) {
    if (dogs_.isDuplicate(dog)) {
        toolkit().message(this, QStringLiteral("El perro ") + dog.name + QStringLiteral(" ya existe."),
                          MessageIcon::Error);
        return true;  // the form is reset, nothing written
    }
    if (dogs_.dogCount() >= MAX_DOGS) {
        toolkit().message(this, QStringLiteral("No se pueden registrar más de %1 perros.").arg(MAX_DOGS),
                          MessageIcon::Error);
        return false;
    }
    // A chosen picture that has gone or changed since stops the accept: the
    // user may choose another one, or none, and accept again.
    if (!isNoPhoto(formPhoto_) && !loadPicture(formPhoto_, Image1->pictureSize())) return false;
    if (reportFailure(dogs_.appendDog(dog))) return false;
    // The whole list is rebuilt rather than one row added, so it follows the table's order
    // wherever the new dog was put.
    fillList();
    return true;
}

// Accepting and deleting both end here. Clearing the boxes runs enableRule(), so enterIdle() comes
// last and has the final word on the controls.
void Perros::resetForm() {
    for (LineBox* box : {Text1, Text3, Text4, Text5, Text6, Text7}) box->clear();
    for (MemoBox* box : {Text8, Text9, Text10, Text11}) box->clear();
    Image1->clearPicture();
    selectedDog_.reset();
    formPhoto_ = QStringLiteral("-");
    enterIdle();
}

void Perros::deleteSelected() {
    if (!selectedDog_) return;
    if (refusedAsReadOnly()) return;
    const QString name = dogs_.dogAt(*selectedDog_).name;
    if (!confirmDeletion(name)) return;
    const int entry = *selectedDog_;
    // True marks a deletion: if the reload finds the dog already gone, the form is emptied instead
    // of offering its texts as a new dog.
    if (reportFailure(dogs_.deleteDog(entry), true)) return;
    // takeItem() hands the item over to the caller, hence the delete. Qt may move the selection to
    // a neighbouring row on removal, which must not load that dog into the form.
    changeListByProgram([&] { delete List1->takeItem(entry - 1); });
    resetForm();
}

void Perros::goBack() { emit returned(); }

void Perros::closedByUser() { goBack(); }

// Asks again until a file can be stored and decoded, or the chooser is dismissed. Dismissed at
// first, the earlier path stays; dismissed after a refusal, the path is empty, which
// recordOfForm() stores as "-".
void Perros::choosePicture() {
    for (;;) {
        const std::optional<QString> path = toolkit().chooseFile(this, pictureFilters(), dialogkind::kPicture);
        if (!path) return;
        // Set before the checks, so each refusal below has to clear it again.
        formPhoto_ = *path;
        // The path is stored as one line of "Perros.dat": a name with a line
        // break, or with characters the file cannot hold, would be refused
        // only when the dog is accepted, or would break the record.
        if (!isStorable(*path) || path->contains(u'\r') || path->contains(u'\n')) {
            toolkit().message(
                this,
                QStringLiteral("El nombre del archivo elegido o de su carpeta tiene caracteres que "
                               "no se pueden guardar. Elija otro archivo o cámbiele el nombre."),
                MessageIcon::Error);
            formPhoto_.clear();
            continue;
        }
        // A file is a picture when it decodes at the thumbnail's size, which
        // for a photo is a fraction of the whole.
        QString problem;
        if (const std::optional<QImage> picture = loadPicture(*path, Image1->pictureSize(), &problem)) {
            Image1->setPicture(*picture);
            return;
        }
        // A picture of a kind whose library cannot be loaded here says so.
        toolkit().message(this, problem.isEmpty() ? invalidPictureMessage() : problem, MessageIcon::Error);
        formPhoto_.clear();
    }
}

void Perros::showPreview() {
    // While a new dog is typed there is no stored picture to preview.
    if (!selectedDog_) return;
    // Taken from the table, not from formPhoto_: a picture just chosen is previewed only once it
    // has been accepted.
    const QString& stored = dogs_.dogAt(*selectedDog_).photoPath;
    const std::optional<Picture> picture =
        isNoPhoto(stored) ? std::nullopt : Picture::fromFile(locatePicture(dataFolder().path(), stored));
    // Owned by the register, so the window manager keeps it above it.
    setOwner(&Foto::instance(), this);
    Foto::instance().showPicture(picture, Image1->size());
}

// The mouse also comes up when showPreview() returned early, so the window is asked for only if it
// is loaded.
void Perros::hidePreview() {
    if (Foto::isLoaded()) Foto::instance().hidePicture();
}

}  // namespace velmora
