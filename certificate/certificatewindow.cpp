#include "certificate/certificatewindow.h"

#include <QButtonGroup>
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
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "certificate/certificatepreview.h"
#include "copies/picturelookup.h"
#include "kinship/certificatechart.h"
#include "toolkit/fonts.h"
#include "toolkit/printer.h"

namespace velmora {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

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

bool isDamage(const IoResult& result) {
    return result.code == IoResult::Damaged || result.code == IoResult::ReadFailed;
}

}  // namespace

CertificateWindow::CertificateWindow(Toolkit& tk, const DogTable& dogs, Clock clock)
    : Form(tk, QStringLiteral("Certificado de pedigree"), 15000, 10500),
      dogs_(dogs),
      clock_(std::move(clock)),
      litters_(bornLitterLayout(), tk.dataFolder()),
      kennelFile_(tk.dataFolder()),
      healthFile_(tk.dataFolder()) {
    setObjectName(QStringLiteral("Certificado"));
    makeResizable(15000, 10500, 11400, 8400);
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
    puppyChoice = radio(dogGroup, "puppyChoice", QStringLiteral("&Cachorro de una camada nacida:"));
    litterChoice = new QComboBox(dogGroup);
    litterChoice->setObjectName(QStringLiteral("litterChoice"));
    puppyName = lineEdit(dogGroup, "puppyName");
    puppyMale = radio(dogGroup, "puppyMale", QStringLiteral("&Macho"));
    puppyFemale = radio(dogGroup, "puppyFemale", QStringLiteral("H&embra"));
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
    puppyRow(QStringLiteral("Co&lor:"), puppyColour);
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
    generations = new QSpinBox(pageGroup);
    generations->setObjectName(QStringLiteral("generations"));
    generations->setRange(kMinCertificateGenerations, kMaxCertificateGenerations);
    generations->setValue(kDefaultCertificateGenerations);
    paper = new QComboBox(pageGroup);
    paper->setObjectName(QStringLiteral("paper"));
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
    kennelNote->setWordWrap(true);

    preview = new CertificatePreview(this);
    printButton = button(this, "printButton", QStringLiteral("&Imprimir"));
    pdfButton = button(this, "pdfButton", QStringLiteral("Guar&dar PDF"));
    backButton = button(this, "backButton", QStringLiteral("&Volver"));

    auto* left = new QVBoxLayout;
    left->addWidget(dogGroup);
    left->addWidget(pageGroup);
    left->addWidget(kennelNote);
    left->addStretch();
    auto* leftWidget = new QWidget(this);
    leftWidget->setLayout(left);
    leftWidget->setFixedWidth(toolkit().twipsToPixelsX(4800));
    auto* columns = new QHBoxLayout;
    columns->addWidget(leftWidget);
    columns->addWidget(preview, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(pdfButton);
    buttons->addStretch();
    buttons->addWidget(backButton);
    buttons->addWidget(makeHelpButton(this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    for (QRadioButton* r : {registeredChoice, puppyChoice, puppyMale, puppyFemale, portrait, landscape, colour,
                            blackAndWhite})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) refresh();
        });
    for (QComboBox* c : {dogChoice, litterChoice, paper})
        connect(c, &QComboBox::currentIndexChanged, this, &CertificateWindow::refresh);
    for (QLineEdit* e : {puppyName, puppyColour, puppyMicrochip, puppyOwner})
        connect(e, &QLineEdit::textChanged, this, &CertificateWindow::refresh);
    connect(generations, &QSpinBox::valueChanged, this, &CertificateWindow::refresh);
    connect(printButton, &QPushButton::clicked, this, &CertificateWindow::print);
    connect(pdfButton, &QPushButton::clicked, this, &CertificateWindow::savePdf);
    connect(backButton, &QPushButton::clicked, this, &Form::returned);
}

void CertificateWindow::readFiles() {
    pedigrees_ = readPedigreeFile(dataFolder(), QString(), true);
    merged_ = KinshipPedigree::fromFile(dataFolder());
    (void)litters_.load();
    (void)kennelFile_.read();
    kennel_ = kennelFile_.kennel();
    (void)healthFile_.read();
    health_ = HealthIndex(healthFile_.records(), &merged_);
    if (!kennel_.logo().isEmpty())
        pictures_.setLogo(Picture::fromFile(locatePicture(dataFolder().path(), kennel_.logo())));

    QStringList registered;
    for (int entry = 1; entry <= dogs_.dogCount(); ++entry) registered << dogs_.dogAt(entry).name;
    QStringList others;
    for (const QString& key : pedigrees_.entryNames)
        if (!registered.contains(key) && !others.contains(key) && !ancestorName(key).isEmpty()) others << key;
    dogChoice->addItems(registered);
    if (!registered.isEmpty() && !others.isEmpty()) dogChoice->insertSeparator(dogChoice->count());
    dogChoice->addItems(others);
    for (int record = 0; record < litters_.recordCount(); ++record) litterChoice->addItem(litters_.listText(record));

    const bool anyDog = dogChoice->count() > 0;
    (anyDog || litterChoice->count() == 0 ? registeredChoice : puppyChoice)->setChecked(true);
    registeredChoice->setEnabled(anyDog);
    puppyChoice->setEnabled(litterChoice->count() > 0);

    if (kennel_.isEmpty())
        kennelNote->setText(QStringLiteral("Sin datos del criadero: el certificado no lleva encabezado. "
                                           "Se cargan en «Archivo» → «Datos del criadero...»."));
    else if (!kennel_.logo().isEmpty() && !pictures_.logoSize())
        kennelNote->setText(QStringLiteral("No se encuentra el logo «%1»: el certificado se imprime sin él.")
                                .arg(kennel_.logo()));
    else
        kennelNote->setText(QStringLiteral("Los datos del criadero se cambian en «Archivo» → «Datos del criadero...»."));
}

void CertificateWindow::warnAboutFiles() {
    QStringList problems;
    if (isDamage(pedigrees_.result))
        problems << userMessage(pedigrees_.result) + QStringLiteral(" El certificado usa lo leído hasta ahí.");
    if (isDamage(litters_.problem())) problems << userMessage(litters_.problem());
    if (isDamage(kennelFile_.problem())) problems << userMessage(kennelFile_.problem());
    if (isDamage(healthFile_.problem()))
        problems << userMessage(healthFile_.problem()) + QStringLiteral(" El certificado usa lo leído hasta ahí.");
    if (!problems.isEmpty()) toolkit().message(this, problems.join(QStringLiteral("\n\n")), MessageIcon::Error);
}

CertificateWindow::Subject CertificateWindow::subject() const {
    Subject s;
    if (registeredChoice->isChecked()) {
        const QString key = dogChoice->currentText();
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
    if (record < 0) return s;
    const QStringList values = litters_.values(record);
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
    s.dog.breeder = !kennel_.breederName.isEmpty() ? kennel_.breederName : kennel_.kennelName;
    return s;
}

CertificateInput CertificateWindow::input() const {
    const Subject s = subject();
    const CertificateChart chart = certificateChart(merged_, s.entry, generations->value());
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
    in.issued = clock_().date();
    // A puppy has no results of its own: what its parents make it free of.
    in.dogHealth = registeredChoice->isChecked() ? health_.healthLine(s.dog.name)
                                                 : health_.litterHealthLine(s.entry.padre[0], s.entry.madre[0]);
    for (const QString& cell : chart.cells) in.cellHealth << health_.healthLine(cell);
    return in;
}

CertificateContent CertificateWindow::content() const { return certificateContent(input()); }

QPageLayout CertificateWindow::pageLayout() const {
    return certificatePageLayout(CertificatePaper(paper->currentData().toInt()),
                                 landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool CertificateWindow::inColour() const { return colour->isChecked(); }

void CertificateWindow::refresh() {
    dogChoice->setEnabled(registeredChoice->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{litterChoice, puppyName, puppyMale, puppyFemale, puppyColour,
                                                      puppyMicrochip, puppyOwner})
        w->setEnabled(puppyChoice->isChecked());
    const QString photo = subject().photoPath;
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
    const int index = id == QPageSize::A4 ? 0 : id == QPageSize::Letter ? 1 : -1;
    if (index >= 0) paper->setCurrentIndex(index);
    (used.orientation() == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
}

void CertificateWindow::print() {
    const CertificateContent shown = content();
    if (shown.dogName.isEmpty()) return;
    const bool inks = inColour();
    std::optional<QPageLayout> used;
    const PrintOutcome outcome = printDocument(
        toolkit(), this, QStringLiteral("%1 - %2").arg(shown.title, shown.dogName),
        QStringLiteral("Guardar el certificado en un archivo PDF"),
        [&](QPrinter& printer) {
            printer.setColorMode(inks ? QPrinter::Color : QPrinter::GrayScale);
            used = printer.pageLayout();
            return drawCertificate(printer, shown, pictures_, inks);
        },
        DocumentPage{pageLayout().pageSize(), pageLayout().orientation()}, dialogkind::kCertificate);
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
