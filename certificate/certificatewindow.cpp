/*
 * Turns the controls' present state into one certificate page, and sends that same page to the
 * preview, the printer or a PDF file. The constructor builds the controls, reads the files into
 * them and refreshes, in that order. Later changes in the controls come back to refresh(), which
 * settles the number of generations and the photo before it asks for the page. The page itself
 * goes from subject() through input() to content(); print() and savePdf() build it again at the
 * moment they run. The generations follow the pedigree until the user picks a number, and a
 * finished print can set the paper and orientation back into the controls.
 */
#include "certificate/certificatewindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "certificate/certificatepreview.h"
#include "copies/picturelookup.h"
#include "kinship/certificatechart.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/printer.h"

namespace velmora {

namespace {

// The object name is the same word as the member that holds the control, so a control can be found
// by name from outside the class.
QRadioButton* radio(QWidget* parent, const char* name, const QString& caption) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The box of the generations: a number out of range may be typed, so that
// the window can say it cannot be used (a spin box would refuse the key
// without a word, or put its last number back).
class GenerationsBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Intermediate lets the text stand while it is typed, where Invalid would drop the key. With a
    // range of 3 to 5, "9" or "42" can be typed and generationsTyped() gets to see it, while a
    // refused text of four or more characters stays refused. An Intermediate text never becomes
    // the value: when the editing ends, the box puts its earlier number back.
    QValidator::State validate(QString& text, int& pos) const override {
        const QValidator::State state = QSpinBox::validate(text, pos);
        if (state == QValidator::Invalid && text.trimmed().size() <= 3) return QValidator::Intermediate;
        return state;
    }
};

// A file that could not be read counts as damage too, so that the user is told of it in the same
// way as of a broken one.
bool isDamage(const IoResult& result) {
    return result.isDamage() || result.code == IoResult::ReadFailed;
}

}  // namespace

// The order of the last three calls matters: readFiles() fills the boxes made by buildControls(),
// and refresh() needs both. The signals are already connected while the files are read, so
// refresh() also runs in the middle of readFiles().
CertificateWindow::CertificateWindow(Toolkit& tk, const DogTable& dogs, Clock clock)
    : Form(tk, QStringLiteral("Certificado de pedigree"), 15000, 10500),
      dogs_(dogs),
      clock_(std::move(clock)),
      litters_(bornLitterLayout(), tk.dataFolder()),
      kennelFile_(tk.dataFolder()),
      healthFile_(tk.dataFolder()) {
    setObjectName(QStringLiteral("Certificado"));
    makeResizable(15000, 10500, 11400, 8400);
    // Without a primary screen the usual size stays. The window is centred after the resize, as
    // the position depends on the final size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        resize(openingSize(screen->availableGeometry().size(), size()));
        centerOnScreen();
    }
    setHelpAnchor(QStringLiteral("certificado"));
    setClosesOnEscape(true);
    buildControls();
    readFiles();
    refresh();
}

void CertificateWindow::buildControls() {
    setFont(defaultFont());

    dogGroup = new QGroupBox(QStringLiteral("Perro"), this);
    dogGroup->setObjectName(QStringLiteral("dogGroup"));
    registeredChoice = radio(dogGroup, "registeredChoice", QStringLiteral("&Perro o pedigree guardado:"));
    dogChoice = new QComboBox(dogGroup);
    dogChoice->setObjectName(QStringLiteral("dogChoice"));
    puppyChoice = radio(dogGroup, "puppyChoice", QStringLiteral("Cachorro de &una camada nacida:"));
    litterChoice = new QComboBox(dogGroup);
    litterChoice->setObjectName(QStringLiteral("litterChoice"));
    puppyName = lineEdit(dogGroup, "puppyName");
    puppyMale = radio(dogGroup, "puppyMale", QStringLiteral("&Macho"));
    puppyFemale = radio(dogGroup, "puppyFemale", QStringLiteral("H&embra"));
    // The four radio buttons of this box share one parent, and Qt would make them exclude each
    // other. A group for the sexes and another for the kind of dog keep the two choices apart; the
    // orientation and ink buttons below are grouped for the same reason.
    auto* sexes = new QButtonGroup(dogGroup);
    sexes->addButton(puppyMale);
    sexes->addButton(puppyFemale);
    puppyMale->setChecked(true);
    puppyColour = lineEdit(dogGroup, "puppyColour");
    puppyMicrochip = lineEdit(dogGroup, "puppyMicrochip");
    puppyOwner = lineEdit(dogGroup, "puppyOwner");
    auto* choices = new QButtonGroup(dogGroup);
    choices->addButton(registeredChoice);
    choices->addButton(puppyChoice);

    auto* puppy = new QFormLayout;
    // The buddy makes the underlined letter of the caption move the focus to the field: Alt+N goes
    // to the name.
    const auto puppyRow = [puppy](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        puppy->addRow(label, field);
    };
    puppyRow(QStringLiteral("&Nombre:"), puppyName);
    auto* sexRow = new QHBoxLayout;
    sexRow->addWidget(puppyMale);
    sexRow->addWidget(puppyFemale);
    sexRow->addStretch();
    puppy->addRow(QStringLiteral("Sexo:"), sexRow);
    puppyRow(QStringLiteral("&Color:"), puppyColour);
    puppyRow(QStringLiteral("Microc&hip:"), puppyMicrochip);
    puppyRow(QStringLiteral("Pr&opietario:"), puppyOwner);
    auto* dogLayout = new QVBoxLayout(dogGroup);
    dogLayout->addWidget(registeredChoice);
    dogLayout->addWidget(dogChoice);
    dogLayout->addSpacing(6);
    dogLayout->addWidget(puppyChoice);
    dogLayout->addWidget(litterChoice);
    dogLayout->addLayout(puppy);

    pageGroup = new QGroupBox(QStringLiteral("Página"), this);
    pageGroup->setObjectName(QStringLiteral("pageGroup"));
    generations = new GenerationsBox(pageGroup);
    generations->setObjectName(QStringLiteral("generations"));
    generations->setRange(kMinCertificateGenerations, kMaxCertificateGenerations);
    generations->setValue(kDefaultCertificateGenerations);
    generationsNote = new QLabel(pageGroup);
    generationsNote->setObjectName(QStringLiteral("generationsNote"));
    // The note can quote what the user typed, so it is shown as plain text and never read as
    // markup.
    generationsNote->setTextFormat(Qt::PlainText);
    generationsNote->setWordWrap(true);
    generationsNote->hide();
    paper = new QComboBox(pageGroup);
    paper->setObjectName(QStringLiteral("paper"));
    // adopt() selects these items by position, A4 at 0 and Letter at 1, while pageLayout() reads
    // the number stored with each. A new paper goes after them, or adopt() changes with the order.
    paper->addItem(QStringLiteral("A4 (210 × 297 mm)"), int(CertificatePaper::A4));
    paper->addItem(QStringLiteral("Carta (8,5 × 11 pulgadas)"), int(CertificatePaper::Letter));
    portrait = radio(pageGroup, "portrait", QStringLiteral("Ver&tical"));
    landscape = radio(pageGroup, "landscape", QStringLiteral("Apai&sado"));
    colour = radio(pageGroup, "colour", QStringLiteral("En colo&r"));
    blackAndWhite = radio(pageGroup, "blackAndWhite", QStringLiteral("En &blanco y negro"));
    auto* orientations = new QButtonGroup(pageGroup);
    orientations->addButton(portrait);
    orientations->addButton(landscape);
    auto* inks = new QButtonGroup(pageGroup);
    inks->addButton(colour);
    inks->addButton(blackAndWhite);
    portrait->setChecked(true);
    colour->setChecked(true);
    auto* page = new QFormLayout(pageGroup);
    auto* generationsLabel = new QLabel(QStringLiteral("&Generaciones:"));
    generationsLabel->setBuddy(generations);
    page->addRow(generationsLabel, generations);
    page->addRow(generationsNote);
    allGenerations = new QCheckBox(QStringLiteral("COI de todas &las generaciones"), pageGroup);
    allGenerations->setObjectName(QStringLiteral("allGenerations"));
    allGenerations->setToolTip(QStringLiteral("Añade a la línea del COI el de todas las generaciones que tienen los pedigríes"));
    page->addRow(QString(), allGenerations);
    auto* paperLabel = new QLabel(QStringLiteral("P&apel:"));
    paperLabel->setBuddy(paper);
    page->addRow(paperLabel, paper);
    auto* orientationRow = new QHBoxLayout;
    orientationRow->addWidget(portrait);
    orientationRow->addWidget(landscape);
    orientationRow->addStretch();
    page->addRow(QStringLiteral("Orientación:"), orientationRow);
    auto* inkRow = new QHBoxLayout;
    inkRow->addWidget(colour);
    inkRow->addWidget(blackAndWhite);
    inkRow->addStretch();
    page->addRow(QStringLiteral("Impresión:"), inkRow);

    kennelNote = new QLabel(this);
    kennelNote->setObjectName(QStringLiteral("kennelNote"));
    // It may quote the kennel's data (the logo's path): words, never a page.
    kennelNote->setTextFormat(Qt::PlainText);
    kennelNote->setWordWrap(true);

    // It is made without a parent because setWidget() hands it to the scroll area, which then owns
    // it.
    preview = new CertificatePreview;
    previewArea = new QScrollArea(this);
    previewArea->setObjectName(QStringLiteral("previewArea"));
    previewArea->setWidget(preview);
    previewArea->setWidgetResizable(true);
    previewArea->setFrameShape(QFrame::NoFrame);
    previewArea->setBackgroundRole(QPalette::Dark);
    printButton = namedButton(this, "printButton", QStringLiteral("&Imprimir"));
    pdfButton = namedButton(this, "pdfButton", QStringLiteral("Guar&dar PDF"));
    backButton = namedButton(this, "backButton", QStringLiteral("&Volver"));

    auto* left = new QVBoxLayout;
    left->addWidget(dogGroup);
    left->addWidget(pageGroup);
    left->addWidget(kennelNote);
    left->addStretch();
    auto* leftWidget = new QWidget(this);
    leftWidget->setLayout(left);
    leftWidget->setFixedWidth(toolkit().twipsToPixelsX(4800));
    auto* zoomRow = new QHBoxLayout;
    buildZoomControls(zoomRow);
    auto* right = new QVBoxLayout;
    right->addLayout(zoomRow);
    right->addWidget(previewArea, 1);
    auto* columns = new QHBoxLayout;
    columns->addWidget(leftWidget);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(pdfButton);
    buttons->addStretch();
    buttons->addWidget(backButton);
    buttons->addWidget(makeHelpButton(this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // Picking one button of a pair toggles both. Answering only the one that goes on gives one
    // refresh for each choice instead of two, the first of them with neither button settled.
    for (QRadioButton* r : {registeredChoice, puppyChoice, puppyMale, puppyFemale, portrait, landscape, colour,
                            blackAndWhite})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) refresh();
        });
    for (QComboBox* c : {dogChoice, litterChoice, paper})
        connect(c, &QComboBox::currentIndexChanged, this, &CertificateWindow::refresh);
    for (QLineEdit* e : {puppyName, puppyColour, puppyMicrochip, puppyOwner})
        connect(e, &QLineEdit::textChanged, this, &CertificateWindow::refresh);
    // Enter gives the number again even when it stays as it was: only a change is a choice.
    connect(generations, &QSpinBox::valueChanged, this, [this, shown = generations->value()](int value) mutable {
        // The number last seen is kept in the lambda itself and starts at the default set above.
        // It is updated before settingGenerations_ is looked at, so that numbers set by the window
        // count as seen. If the window went from 4 to 5 without noting it, a user going back to 4
        // would be taken for no change.
        if (value == shown) return;
        shown = value;
        if (settingGenerations_) return;
        generationsChosen_ = true;
        generationsNote->hide();
        refresh();
    });
    // The spin box keeps its line edit to itself, so it is looked up as a child. textEdited comes
    // from the user's typing and not from setValue(), so numbers set by refresh() do not touch the
    // note.
    if (auto* edit = generations->findChild<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, this, &CertificateWindow::generationsTyped);
    connect(generations, &QSpinBox::editingFinished, this, &CertificateWindow::generationsFinished);
    connect(allGenerations, &QCheckBox::toggled, this, &CertificateWindow::refresh);
    connect(printButton, &QPushButton::clicked, this, &CertificateWindow::print);
    connect(pdfButton, &QPushButton::clicked, this, &CertificateWindow::savePdf);
    connect(backButton, &QPushButton::clicked, this, &Form::returned);
}

// The screen has the last word: the size grows to the usual one first and is then cut to the free
// area less a margin. With a usual size of 1000 × 700, a free area of 1920 × 1040 gives 1536 ×
// 956. One of 1024 × 728 wants 819 × 669, grows to 1000 × 700 and is cut to 1000 × 668.
QSize CertificateWindow::openingSize(const QSize& available, const QSize& usual) {
    // Most of the screen's height, for the page; the width the options and
    // an upright page of that height need, and room for a lying one.
    const QSize wanted(std::min(available.width() * 4 / 5, 1600), available.height() * 92 / 100);
    return wanted.expandedTo(usual).boundedTo(available - QSize(20, 60));
}

void CertificateWindow::buildZoomControls(QBoxLayout* row) {
    zoomOutButton = namedButton(this, "zoomOutButton", QStringLiteral("−"));
    zoomOutButton->setToolTip(QStringLiteral("Alejar (Ctrl+-)"));
    zoomOutButton->setAccessibleName(QStringLiteral("Alejar"));
    zoomInButton = namedButton(this, "zoomInButton", QStringLiteral("+"));
    zoomInButton->setToolTip(QStringLiteral("Acercar (Ctrl++)"));
    zoomInButton->setAccessibleName(QStringLiteral("Acercar"));
    for (QPushButton* b : {zoomOutButton, zoomInButton}) b->setFixedWidth(b->sizeHint().height() + 8);
    fitButton = namedButton(this, "fitButton", QStringLiteral("A&justar"));
    fitButton->setToolTip(QStringLiteral("Toda la página en la ventana"));
    actualSizeButton = namedButton(this, "actualSizeButton", QStringLiteral("&100 %"));
    actualSizeButton->setToolTip(QStringLiteral("La página en su tamaño real, para leerla; se recorre con las barras"));
    for (QPushButton* b : {fitButton, actualSizeButton}) b->setCheckable(true);
    zoomLabel = new QLabel(this);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    auto* caption = new QLabel(QStringLiteral("Vista de la página:"), this);
    row->addWidget(caption);
    row->addWidget(zoomOutButton);
    row->addWidget(zoomInButton);
    row->addWidget(fitButton);
    row->addWidget(actualSizeButton);
    row->addWidget(zoomLabel);
    row->addStretch();

    // A zoom keeps the middle of what is seen in the middle.
    const auto zoomed = [this](const std::function<void()>& change) {
        QScrollBar* bars[] = {previewArea->horizontalScrollBar(), previewArea->verticalScrollBar()};
        double middle[2];
        for (int i = 0; i < 2; ++i) {
            const double span = bars[i]->maximum() + bars[i]->pageStep();
            middle[i] = span > 0 ? (bars[i]->value() + bars[i]->pageStep() / 2.0) / span : 0.5;
        }
        change();
        // The scroll bars' ranges follow the preview's new size through the event loop, so the
        // position is set on its next turn. Set at once, it could be clamped to the old range. The
        // fractions are copied into the lambda because the array is gone by then.
        QTimer::singleShot(0, this, [this, middle] {
            QScrollBar* again[] = {previewArea->horizontalScrollBar(), previewArea->verticalScrollBar()};
            for (int i = 0; i < 2; ++i) {
                const double span = again[i]->maximum() + again[i]->pageStep();
                again[i]->setValue(int(std::lround(middle[i] * span - again[i]->pageStep() / 2.0)));
            }
        });
    };
    // zoomed is captured by value: the connections outlive this method, and a reference to the
    // local lambda would dangle.
    connect(zoomInButton, &QPushButton::clicked, this, [this, zoomed] { zoomed([this] { preview->zoomIn(); }); });
    connect(zoomOutButton, &QPushButton::clicked, this, [this, zoomed] { zoomed([this] { preview->zoomOut(); }); });
    // The whole page is in view after this, so there is no middle to keep. The click has already
    // toggled the checkable button, and showZoom() sets it again from what the preview really
    // does, even if the zoom stays as it was.
    connect(fitButton, &QPushButton::clicked, this, [this] {
        preview->fitToView();
        showZoom();
    });
    connect(actualSizeButton, &QPushButton::clicked, this,
            [this, zoomed] { zoomed([this] { preview->setZoom(1.0); }); });
    // On many keyboards the plus shares a key with the equals sign and needs Shift; Ctrl+= spares
    // the user that. The shortcuts click the buttons instead of calling the preview, so they do
    // nothing while showZoom() has the button disabled at a limit.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(keys, this), &QShortcut::activated, zoomInButton, &QPushButton::click);
    connect(new QShortcut(QKeySequence(QKeySequence::ZoomOut), this), &QShortcut::activated, zoomOutButton,
            &QPushButton::click);
    connect(preview, &CertificatePreview::zoomChanged, this, &CertificateWindow::showZoom);
    showZoom();
}

void CertificateWindow::showZoom() {
    fitButton->setChecked(preview->fitsView());
    // Fitting comes first: a page that fits at exactly 100 % checks the fit button alone.
    // setChecked() does not emit clicked, so this cannot start another zoom.
    actualSizeButton->setChecked(!preview->fitsView() && qFuzzyCompare(preview->shownZoom(), 1.0));
    // The small margin absorbs rounding in the zoom steps, so that a zoom that is at the limit but
    // for its last digits still disables the button.
    zoomInButton->setEnabled(preview->shownZoom() < CertificatePreview::kMostZoom - 1e-9);
    zoomOutButton->setEnabled(preview->shownZoom() > CertificatePreview::kLeastZoom + 1e-9);
    zoomLabel->setText(QStringLiteral("%1 %").arg(std::lround(preview->shownZoom() * 100)));
}

// Runs on each edit of the text. An empty box or letters fail the conversion and bring up the note
// just as a number out of range does. The text is kept because the box has already replaced it
// when generationsFinished() runs.
void CertificateWindow::generationsTyped(const QString& text) {
    typedGenerations_ = text;
    bool number = false;
    const int typed = text.trimmed().toInt(&number);
    if (number && typed >= kMinCertificateGenerations && typed <= kMaxCertificateGenerations) {
        generationsNote->hide();
        return;
    }
    generationsNote->setText(QStringLiteral("El certificado lleva de %1 a %2 generaciones.")
                                 .arg(kMinCertificateGenerations)
                                 .arg(kMaxCertificateGenerations));
    generationsNote->show();
}

void CertificateWindow::generationsFinished() {
    const QString typed = typedGenerations_.trimmed();
    typedGenerations_.clear();
    // A visible note means that the last text typed was no use. isHidden() tells whether hide()
    // was called on the note itself, whatever the state of the window around it.
    if (generationsNote->isHidden()) return;
    // The box went back to the number it had.
    generationsNote->setText(
        QStringLiteral("%1El certificado lleva de %2 a %3 generaciones: se mantienen %4.")
            .arg(typed.isEmpty() ? QString() : QStringLiteral("«%1» no se puede usar. ").arg(typed))
            .arg(kMinCertificateGenerations)
            .arg(kMaxCertificateGenerations)
            .arg(generations->value()));
    toolkit().beep();
}

// The data are loaded before any box is filled, because the first item added to a box changes its
// index and so calls refresh(), which already uses them. Failures do not stop the reading;
// warnAboutFiles() tells them later from the results the files keep.
void CertificateWindow::readFiles() {
    pedigrees_ = readPedigreeFile(dataFolder(), QString(), true);
    merged_ = KinshipPedigree::fromFile(dataFolder());
    (void)litters_.load();
    (void)kennelFile_.read();
    kennel_ = kennelFile_.kennel();
    (void)healthFile_.read();
    // The index is given the address of merged_, so the pedigrees have to be merged before this
    // line.
    health_ = HealthIndex(healthFile_.records(), &merged_);
    QString logoProblem;
    if (!kennel_.logo().isEmpty()) {
        LogoCheck logo = checkLogo(locatePicture(dataFolder().path(), kennel_.logo()), kennel_.logo());
        logoProblem = logo.problem;
        pictures_.setLogo(std::move(logo.picture));
    }

    QStringList registered;
    // The table counts its dogs from 1, not from 0.
    for (int entry = 1; entry <= dogs_.dogCount(); ++entry) registered << dogs_.dogAt(entry).name;
    QStringList others;
    // Keys already listed as registered dogs are left out, as are repeated keys and those for
    // which ancestorName() gives nothing.
    for (const QString& key : pedigrees_.entryNames)
        if (!registered.contains(key) && !others.contains(key) && !ancestorName(key).isEmpty()) others << key;
    dogChoice->addItems(registered);
    // The separator is added only between two lists that both have names, so the box never starts
    // or ends with one.
    if (!registered.isEmpty() && !others.isEmpty()) dogChoice->insertSeparator(dogChoice->count());
    dogChoice->addItems(others);
    // Each record is added, in order, so an index in this box is also the record number. subject()
    // relies on that; sorting or filtering the list would certify the wrong litter.
    for (int record = 0; record < litters_.recordCount(); ++record) litterChoice->addItem(litters_.listText(record));

    // The puppy side opens only when there are litters and no dogs. With neither, the registered
    // side is checked though disabled, the name comes out empty, and refresh() disables printing
    // and saving.
    const bool anyDog = dogChoice->count() > 0;
    (anyDog || litterChoice->count() == 0 ? registeredChoice : puppyChoice)->setChecked(true);
    registeredChoice->setEnabled(anyDog);
    puppyChoice->setEnabled(litterChoice->count() > 0);

    if (kennel_.isEmpty())
        kennelNote->setText(QStringLiteral("Sin datos del criadero: el certificado no lleva encabezado. "
                                           "Se cargan en «Archivo» → «Datos del criadero...»."));
    else if (!logoProblem.isEmpty())
        kennelNote->setText(logoProblem);
    else
        kennelNote->setText(QStringLiteral("Los datos del criadero se cambian en «Archivo» → «Datos del criadero...»."));
}

// The constructor does not call this; whoever opens the window does. The problems are joined into
// one message, so several bad files give one dialog, and none gives no dialog.
void CertificateWindow::warnAboutFiles() {
    QStringList problems;
    if (isDamage(pedigrees_.result))
        problems << userMessage(pedigrees_.result) +
                        (pedigrees_.result.code == IoResult::Damaged
                             ? QStringLiteral(" El certificado usa lo leído hasta ahí.")
                             : QString());
    if (isDamage(litters_.problem())) problems << userMessage(litters_.problem());
    if (isDamage(kennelFile_.problem())) problems << userMessage(kennelFile_.problem());
    if (isDamage(healthFile_.problem()))
        problems << userMessage(healthFile_.problem()) + QStringLiteral(" El certificado usa lo leído hasta ahí.");
    if (!problems.isEmpty()) toolkit().message(this, problems.join(QStringLiteral("\n\n")), MessageIcon::Error);
}

// The text must match the list exactly, capitals included, and is looked up before anything is
// changed: a false return leaves the controls as they were. Two litters with the same text give
// the first.
bool CertificateWindow::certifyPuppy(const QString& litter, const QString& name, bool male, const QString& colour,
                                     const QString& microchip, const QString& owner) {
    const int index = litterChoice->findText(litter, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) return false;
    litterChoice->setCurrentIndex(index);
    puppyName->setText(name);
    (male ? puppyMale : puppyFemale)->setChecked(true);
    puppyColour->setText(colour);
    puppyMicrochip->setText(microchip);
    puppyOwner->setText(owner);
    // The puppy is chosen after its fields are filled, so if a registered dog was selected, the
    // refreshes set off by each field still show that dog and not a half-filled puppy.
    puppyChoice->setChecked(true);
    refresh();
    return true;
}

CertificateWindow::Subject CertificateWindow::subject() const {
    Subject s;
    if (registeredChoice->isChecked()) {
        const QString key = dogChoice->currentText();
        // A dog without a pedigree entry still gets a certificate, with an entry that holds just
        // its name. The data below come from the table, so a key found only in the pedigree file
        // has a name and ancestors but no birth date, tattoo or owner from there.
        s.entry = pedigreeEntryOf(pedigrees_, key).value_or(PedigreeEntry{key, {}, {}});
        s.dog.name = key;
        if (const std::optional<int> found = dogs_.findDogByName(key)) {
            const DogRecord& dog = dogs_.dogAt(*found);
            s.dog.isMale = dog.isMale;
            s.dog.birthDate = dog.birthDate;
            s.dog.tattoo = dog.tattoo;
            s.dog.breeder = dog.breeder;
            s.dog.owner = dog.owner;
            if (!isNoPhoto(dog.photoPath)) s.photoPath = locatePicture(dataFolder().path(), dog.photoPath);
        }
        return s;
    }
    const int record = litterChoice->currentIndex();
    // With no litter selected the subject stays empty, and the empty name is what keeps the page
    // from being printed or saved.
    if (record < 0) return s;
    const QStringList values = litters_.values(record);
    // refresh() asks for the subject twice, and runs at each letter typed, so the litter's
    // pedigree is kept instead of read again. The record number is enough as a key because the
    // litters are loaded once; if they were ever reloaded, litterPedigree_ would have to be reset.
    // It is mutable because this method is const.
    if (!litterPedigree_ || litterPedigree_->first != record) {
        const LitterPedigree litter =
            readLitterPedigree(dataFolder(), litters_.listText(record), values[BornLitterRecord::sireName],
                               values[BornLitterRecord::damName]);
        litterPedigree_ = std::make_pair(record, litter.cells);
    }
    s.entry = litterPedigree_->second;
    s.dog.name = puppyName->text().trimmed();
    s.dog.isMale = puppyMale->isChecked();
    s.dog.birthDate = values[BornLitterRecord::birthDate];
    s.dog.microchip = puppyMicrochip->text().trimmed();
    s.dog.colour = puppyColour->text().trimmed();
    s.dog.owner = puppyOwner->text().trimmed();
    // The kennel's name stands in when no breeder's name is given.
    s.dog.breeder = !kennel_.breederName.isEmpty() ? kennel_.breederName : kennel_.kennelName;
    return s;
}

// The picture sizes come from pictures_, so refresh() has to load the chosen photo before it asks
// for the page.
CertificateInput CertificateWindow::input() const {
    const Subject s = subject();
    const CertificateChart chart = certificateChart(merged_, s.entry, generations->value(), allGenerations->isChecked());
    CertificateInput in;
    in.kennel = kennel_;
    in.logoSize = pictures_.logoSize();
    in.dog = s.dog;
    in.photoSize = pictures_.photoSize();
    in.generations = chart.generations;
    in.cells = chart.cells;
    in.knownParents = chart.knownParents;
    in.coi = chart.coi;
    in.coiGenerations = chart.coiGenerations;
    in.completeGenerations = chart.completeGenerations;
    in.wholeTreeCoi = chart.wholeTreeCoi;
    in.wholeTreeGenerations = chart.wholeTreeGenerations;
    // The clock is asked each time, so a window left open past midnight prints the date of the day
    // it prints on.
    in.issued = clock_().date();
    // A puppy has no results of its own: what its parents make it free of.
    in.dogHealth = registeredChoice->isChecked() ? health_.healthLine(s.dog.name)
                                                 : health_.litterHealthLine(s.entry.padre[0], s.entry.madre[0]);
    // One line for each cell in the same order, so that both lists can be read with one index.
    for (const QString& cell : chart.cells) in.cellHealth << health_.healthLine(cell);
    return in;
}

CertificateContent CertificateWindow::content() const { return certificateContent(input()); }

QPageLayout CertificateWindow::pageLayout() const {
    return certificatePageLayout(CertificatePaper(paper->currentData().toInt()),
                                 landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool CertificateWindow::inColour() const { return colour->isChecked(); }

// The order of the steps matters: content() reads the number in the generations box and the
// photo's size, so both are settled before it is called.
void CertificateWindow::refresh() {
    dogChoice->setEnabled(registeredChoice->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{litterChoice, puppyName, puppyMale, puppyFemale, puppyColour,
                                                      puppyMicrochip, puppyOwner})
        w->setEnabled(puppyChoice->isChecked());
    const Subject chosen = subject();
    if (!generationsChosen_) {
        // As many generations as the pedigree reaches, until the user chooses.
        const int reached = certificateGenerationsReached(merged_, chosen.entry);
        if (generations->value() != reached) {
            // setValue() emits valueChanged before it returns. The flag keeps that handler from
            // taking the number for the user's choice, which would stop it following the pedigree,
            // and from calling refresh() again from inside itself.
            settingGenerations_ = true;
            generations->setValue(reached);
            settingGenerations_ = false;
        }
    }
    const QString photo = chosen.photoPath;
    // The file is opened only when the path changes, not at each letter typed elsewhere. An empty
    // path clears the picture, so one dog's photo does not stay on the next one's page.
    if (photo != shownPhoto_) {
        shownPhoto_ = photo;
        pictures_.setPhoto(photo.isEmpty() ? std::nullopt : Picture::fromFile(photo));
    }
    const CertificateContent shown = content();
    preview->showPage(shown, pageLayout(), &pictures_, inColour());
    const bool someone = !shown.dogName.isEmpty();
    printButton->setEnabled(someone);
    pdfButton->setEnabled(someone);
}

void CertificateWindow::adopt(const QPageLayout& used) {
    const QPageSize::PageSizeId id = used.pageSize().id();
    // The numbers are positions in the paper box as buildControls() fills it. A paper that is
    // neither of the two gives −1 and leaves the paper as it was, though the orientation is still
    // taken. Changing the controls refreshes the preview through their signals.
    const int index = id == QPageSize::A4 ? 0 : id == QPageSize::Letter ? 1 : -1;
    if (index >= 0) paper->setCurrentIndex(index);
    (used.orientation() == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
}

void CertificateWindow::print() {
    const CertificateContent shown = content();
    // The button is disabled in this case, but the method is public and can be called without it.
    if (shown.dogName.isEmpty()) return;
    const bool inks = inColour();
    // Filled in by the drawing function, where the printer already has the page that will be used.
    // It stays empty if nothing is drawn, and then there is nothing to adopt.
    std::optional<QPageLayout> used;
    const PrintOutcome outcome = printDocument(
        toolkit(), this, QStringLiteral("%1 - %2").arg(shown.title, shown.dogName),
        QStringLiteral("Guardar el certificado en un archivo PDF"),
        [&](QPrinter& printer) {
            printer.setColorMode(inks ? QPrinter::Color : QPrinter::GrayScale);
            used = printer.pageLayout();
            return drawCertificate(printer, shown, pictures_, inks);
        },
        DocumentPage{pageLayout().pageSize(), pageLayout().orientation()}, dialogkind::kCertificate,
        QStringLiteral("El certificado"));
    // The paper chosen in the set-up dialog is the one the preview shows from now on.
    if (outcome == PrintOutcome::Printed && used) adopt(*used);
}

void CertificateWindow::savePdf() {
    const CertificateContent shown = content();
    if (shown.dogName.isEmpty()) return;
    const std::optional<QString> chosen =
        toolkit().chooseSaveFile(this, QStringLiteral("Guardar el certificado en PDF"),
                                 QStringLiteral("Documentos PDF (*.pdf)"), suggestedPdfPath(shown.dogName),
                                 dialogkind::kCertificate);
    if (!chosen) return;
    QString path = *chosen;
    // "Luna" becomes "Luna.pdf", while a name that already has a suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    QString error;
    if (!writeCertificatePdf(path, pageLayout(), shown, pictures_, inColour(), &error)) {
        toolkit().message(this,
                          QStringLiteral("No se pudo guardar el certificado en «%1»: %2.")
                              .arg(QDir::toNativeSeparators(path), error),
                          MessageIcon::Error);
        return;
    }
    toolkit().message(this,
                      QStringLiteral("El certificado se guardó en «%1».").arg(QDir::toNativeSeparators(path)),
                      MessageIcon::Information);
}

}  // namespace velmora
