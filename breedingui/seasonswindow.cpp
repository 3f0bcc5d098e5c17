/*
 * Runs the window in which a female's seasons are recorded, with their progesterone tests, matings
 * and pregnancy checks, closed with or without a litter, and used to predict dates. The
 * constructor only builds the controls; load() must follow to read the files and show the first
 * female. The state is female_, seasonId_ and book_, and the screen is redrawn from them. Handlers
 * that change the book refuse when it is read-only, check the input, write through book_, hand the
 * result to written() and redraw with showFemale(), which leads through chooseSeason() and
 * showSeason() to setEditable() and showPredictions(). While filling_ is set, signals caused by
 * the code's own filling are ignored.
 */
#include "breedingui/seasonswindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "breeding/breedingagenda.h"
#include "breeding/fulldates.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/filenames.h"
#include "store/folderaccess.h"
#include "store/litterfile.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {

// Puts the texts into one existing row, from the first column on. The caller sets the row count
// beforehand, and the table takes ownership of the new items.
void setRow(QTableWidget* t, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// Notes are kept with CR LF between lines, which a table cell would show as several lines:
// "a\r\nb" becomes "a · b". The replacement works on a copy, so the record keeps its line breaks.
QString oneLine(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" · ")); }

// The list texts of the born litters, in file order; nothing is created.
QStringList bornLitterTexts(const DataFolder& folder) {
    QString text;
    // A failed read counts as no litters. The camada list then stays empty and setEditable() keeps
    // cerrarConCamada disabled.
    if (!readDataFile(folder, kBornLittersFile, &text).ok()) return {};
    // The text has already been read, so the LitterFile gets a default DataFolder and serves here
    // just to split the text into records and format them.
    LitterFile file(bornLitterLayout(), DataFolder());
    (void)file.loadFromText(text);
    QStringList texts;
    for (int r = 0; r < file.recordCount(); ++r) texts << file.listText(r);
    return texts;
}

}  // namespace

// No data file is loaded here; load() does that. The clock is passed in and kept, so that the
// window's idea of today comes from the caller.
SeasonsWindow::SeasonsWindow(Toolkit& tk, const DogTable& dogs, Clock clock)
    : Form(tk, QStringLiteral("Celos y cubriciones"), 14400, 10200),
      dogs_(dogs),
      clock_(std::move(clock)),
      book_(tk.dataFolder()) {
    setObjectName(QStringLiteral("Celos"));
    makeResizable(14400, 10200, 10800, 7800);
    setHelpAnchor(QStringLiteral("celos"));
    setClosesOnEscape(true);
    buildControls();
}

// Asks the clock again at each call, so a window left open past midnight checks dates and predicts
// with the new day.
QDate SeasonsWindow::today() const { return clock_().date(); }

// Runs once, from the constructor. The signals are connected at the very end, when the controls
// they use exist and the fixed lists are filled, so building the window sets off no handler.
void SeasonsWindow::buildControls() {
    setFont(defaultFont());
    hembra = new QComboBox(this);
    hembra->setObjectName(QStringLiteral("hembra"));
    hembra->setEditable(true);
    // Pressing Enter in an editable combo box would otherwise add the typed text to the list. The
    // names listed come from fillFemales() and usePlannedLitter().
    hembra->setInsertPolicy(QComboBox::NoInsert);
    hembra->setMinimumWidth(toolkit().twipsToPixelsX(3600));
    hembra->setToolTip(QStringLiteral("Una hembra del registro, o el nombre de otra, escrito."));
    fichaHembra = new QLabel(this);
    fichaHembra->setObjectName(QStringLiteral("fichaHembra"));
    // What the files hold, shown as words, never as a page.
    fichaHembra->setTextFormat(Qt::PlainText);
    fichaHembra->setWordWrap(true);
    auto* femaleLabel = new QLabel(QStringLiteral("&Hembra:"), this);
    femaleLabel->setBuddy(hembra);
    auto* top = new QHBoxLayout;
    top->addWidget(femaleLabel);
    top->addWidget(hembra);
    top->addWidget(fichaHembra, 1);

    // Her seasons, and the one chosen.
    auto* seasonsGroup = new QGroupBox(QStringLiteral("Ce&los de la hembra"), this);
    celos = new QListWidget(seasonsGroup);
    celos->setObjectName(QStringLiteral("celos"));
    inicio = fullDateBox(seasonsGroup, "inicio");
    notas = new QPlainTextEdit(seasonsGroup);
    notas->setObjectName(QStringLiteral("notas"));
    // Tab moves on to the next control instead of putting a tab character into the notes.
    notas->setTabChangesFocus(true);
    notas->setMaximumHeight(toolkit().twipsToPixelsY(1100));
    nuevoCelo = namedButton(seasonsGroup, "nuevoCelo", QStringLiteral("&Nuevo celo"));
    guardarCelo = namedButton(seasonsGroup, "guardarCelo", QStringLiteral("&Guardar celo"));
    borrarCelo = namedButton(seasonsGroup, "borrarCelo", QStringLiteral("&Borrar celo"));
    auto* seasonForm = new QFormLayout;
    auto* startLabel = new QLabel(QStringLiteral("&Inicio del celo:"), seasonsGroup);
    startLabel->setBuddy(inicio);
    seasonForm->addRow(startLabel, inicio);
    auto* notesLabel = new QLabel(QStringLiteral("N&otas del celo:"), seasonsGroup);
    notesLabel->setBuddy(notas);
    seasonForm->addRow(notesLabel, notas);
    auto* seasonButtons = new QHBoxLayout;
    seasonButtons->addWidget(nuevoCelo);
    seasonButtons->addWidget(guardarCelo);
    seasonButtons->addWidget(borrarCelo);
    auto* seasonsLayout = new QVBoxLayout(seasonsGroup);
    seasonsLayout->addWidget(celos, 1);
    seasonsLayout->addLayout(seasonForm);
    seasonsLayout->addLayout(seasonButtons);

    registros = new QTabWidget(this);
    registros->setObjectName(QStringLiteral("registros"));

    // Progesterone.
    auto* testsPage = new QWidget;
    pruebas = recordTable(testsPage, "pruebas", {QStringLiteral("Fecha"), QStringLiteral("ng/ml")});
    fechaPrueba = fullDateBox(testsPage, "fechaPrueba");
    nivel = new QLineEdit(testsPage);
    nivel->setObjectName(QStringLiteral("nivel"));
    nivel->setPlaceholderText(QStringLiteral("5,2"));
    // Seven characters are enough for the largest level addTest() accepts, 999,99, which takes
    // six.
    nivel->setMaxLength(7);
    anadirPrueba = namedButton(testsPage, "anadirPrueba", QStringLiteral("&Añadir prueba"));
    quitarPrueba = namedButton(testsPage, "quitarPrueba", QStringLiteral("&Quitar prueba"));
    auto* testRow = new QHBoxLayout;
    auto* testDate = new QLabel(QStringLiteral("F&echa:"), testsPage);
    testDate->setBuddy(fechaPrueba);
    testRow->addWidget(testDate);
    testRow->addWidget(fechaPrueba);
    auto* testLevel = new QLabel(QStringLiteral("Nivel (ng/&ml):"), testsPage);
    testLevel->setBuddy(nivel);
    testRow->addWidget(testLevel);
    testRow->addWidget(nivel);
    testRow->addWidget(anadirPrueba);
    testRow->addWidget(quitarPrueba);
    auto* testsLayout = new QVBoxLayout(testsPage);
    testsLayout->addWidget(pruebas, 1);
    testsLayout->addLayout(testRow);
    registros->addTab(testsPage, QStringLiteral("&Progesterona"));

    // Matings.
    auto* matingsPage = new QWidget;
    cubriciones = recordTable(matingsPage, "cubriciones",
                        {QStringLiteral("Fecha"), QStringLiteral("Macho"), QStringLiteral("Tipo"), QStringLiteral("Notas")});
    planificada = new QComboBox(matingsPage);
    planificada->setObjectName(QStringLiteral("planificada"));
    fechaCubricion = fullDateBox(matingsPage, "fechaCubricion");
    macho = new QComboBox(matingsPage);
    macho->setObjectName(QStringLiteral("macho"));
    macho->setEditable(true);
    macho->setInsertPolicy(QComboBox::NoInsert);
    macho->setMinimumWidth(toolkit().twipsToPixelsX(2600));
    tipo = new QComboBox(matingsPage);
    tipo->setObjectName(QStringLiteral("tipo"));
    // The enum value travels as item data, and addMating() reads it back from there. The shown
    // wording and the order of the list can therefore change without altering what is recorded.
    for (MatingMethod m : kMatingMethods) tipo->addItem(methodName(m), int(m));
    notasCubricion = new QLineEdit(matingsPage);
    notasCubricion->setObjectName(QStringLiteral("notasCubricion"));
    anadirCubricion = namedButton(matingsPage, "anadirCubricion", QStringLiteral("&Añadir cubrición"));
    quitarCubricion = namedButton(matingsPage, "quitarCubricion", QStringLiteral("&Quitar cubrición"));
    auto* matingForm = new QFormLayout;
    // With a text label, addRow() makes the QLabel itself and sets the field as its buddy, so the
    // shortcut letters work here without the setBuddy() calls used elsewhere.
    matingForm->addRow(QStringLiteral("Desde una &cría planificada:"), planificada);
    matingForm->addRow(QStringLiteral("F&echa:"), fechaCubricion);
    matingForm->addRow(QStringLiteral("&Macho:"), macho);
    matingForm->addRow(QStringLiteral("&Tipo:"), tipo);
    matingForm->addRow(QStringLiteral("Nota&s:"), notasCubricion);
    auto* matingButtons = new QHBoxLayout;
    matingButtons->addStretch();
    matingButtons->addWidget(anadirCubricion);
    matingButtons->addWidget(quitarCubricion);
    auto* matingsLayout = new QVBoxLayout(matingsPage);
    matingsLayout->addWidget(cubriciones, 1);
    matingsLayout->addLayout(matingForm);
    matingsLayout->addLayout(matingButtons);
    registros->addTab(matingsPage, QStringLiteral("C&ubriciones"));

    // Pregnancy checks.
    auto* checksPage = new QWidget;
    diagnosticos = recordTable(checksPage, "diagnosticos",
                         {QStringLiteral("Fecha"), QStringLiteral("Método"), QStringLiteral("Resultado"), QStringLiteral("Notas")});
    fechaDiagnostico = fullDateBox(checksPage, "fechaDiagnostico");
    metodo = new QComboBox(checksPage);
    metodo->setObjectName(QStringLiteral("metodo"));
    // As with tipo, the enum values are kept as item data; addCheck() casts them back for both the
    // method and the result.
    for (CheckMethod m : kCheckMethods) metodo->addItem(methodName(m), int(m));
    resultado = new QComboBox(checksPage);
    resultado->setObjectName(QStringLiteral("resultado"));
    for (CheckResult r : kCheckResults) resultado->addItem(resultName(r), int(r));
    notasDiagnostico = new QLineEdit(checksPage);
    notasDiagnostico->setObjectName(QStringLiteral("notasDiagnostico"));
    anadirDiagnostico = namedButton(checksPage, "anadirDiagnostico", QStringLiteral("&Añadir diagnóstico"));
    quitarDiagnostico = namedButton(checksPage, "quitarDiagnostico", QStringLiteral("&Quitar diagnóstico"));
    auto* checkForm = new QFormLayout;
    checkForm->addRow(QStringLiteral("F&echa:"), fechaDiagnostico);
    checkForm->addRow(QStringLiteral("&Método:"), metodo);
    checkForm->addRow(QStringLiteral("Resul&tado:"), resultado);
    checkForm->addRow(QStringLiteral("Nota&s:"), notasDiagnostico);
    auto* checkButtons = new QHBoxLayout;
    checkButtons->addStretch();
    checkButtons->addWidget(anadirDiagnostico);
    checkButtons->addWidget(quitarDiagnostico);
    auto* checksLayout = new QVBoxLayout(checksPage);
    checksLayout->addWidget(diagnosticos, 1);
    checksLayout->addLayout(checkForm);
    checksLayout->addLayout(checkButtons);
    registros->addTab(checksPage, QStringLiteral("&Diagnóstico"));

    // Closing with the born litter.
    auto* closingPage = new QWidget;
    estadoCierre = new QLabel(closingPage);
    estadoCierre->setObjectName(QStringLiteral("estadoCierre"));
    // showSeason() puts the litter's text, which comes from a file, into this label, so it must
    // not be read as markup.
    estadoCierre->setTextFormat(Qt::PlainText);
    estadoCierre->setWordWrap(true);
    camada = new QComboBox(closingPage);
    camada->setObjectName(QStringLiteral("camada"));
    cerrarConCamada = namedButton(closingPage, "cerrarConCamada", QStringLiteral("Cerrar con esta c&amada"));
    cerrarSinCamada = namedButton(closingPage, "cerrarSinCamada", QStringLiteral("Cerrar &sin camada"));
    reabrir = namedButton(closingPage, "reabrir", QStringLiteral("Reabrir el c&elo"));
    auto* litterRow = new QHBoxLayout;
    auto* litterLabel = new QLabel(QStringLiteral("&Camada nacida:"), closingPage);
    litterLabel->setBuddy(camada);
    litterRow->addWidget(litterLabel);
    litterRow->addWidget(camada, 1);
    auto* closingButtons = new QHBoxLayout;
    closingButtons->addWidget(cerrarConCamada);
    closingButtons->addWidget(cerrarSinCamada);
    closingButtons->addWidget(reabrir);
    closingButtons->addStretch();
    auto* closingLayout = new QVBoxLayout(closingPage);
    closingLayout->addWidget(estadoCierre);
    closingLayout->addLayout(litterRow);
    closingLayout->addLayout(closingButtons);
    auto* closingNote = new QLabel(QStringLiteral("Cerrar el celo con la camada que dio solo lo anota aquí: la lista de "
                                                  "crías nacidas no cambia."),
                                   closingPage);
    closingNote->setWordWrap(true);
    closingLayout->addWidget(closingNote);
    closingLayout->addStretch();
    registros->addTab(closingPage, QStringLiteral("Cie&rre"));

    auto* predictionsGroup = new QGroupBox(QStringLiteral("Previsiones"), this);
    previsiones = new QLabel(predictionsGroup);
    previsiones->setObjectName(QStringLiteral("previsiones"));
    previsiones->setWordWrap(true);
    previsiones->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    previsiones->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label takes the HTML built by showPredictions(), which escapes headings and texts before
    // adding its own tags.
    previsiones->setTextFormat(Qt::RichText);
    auto* scroll = new QScrollArea(predictionsGroup);
    scroll->setWidget(previsiones);
    // The label takes the width of the view, so its text wraps there and long predictions scroll
    // downwards.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* predictionsLayout = new QVBoxLayout(predictionsGroup);
    predictionsLayout->addWidget(scroll);

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(registros);
    right->addWidget(predictionsGroup);
    right->setStretchFactor(0, 1);
    right->setStretchFactor(1, 1);
    auto* columns = new QSplitter(Qt::Horizontal, this);
    columns->addWidget(seasonsGroup);
    columns->addWidget(right);
    columns->setStretchFactor(0, 1);
    // The stretch factors share out the space gained or lost when the window is resized;
    // setSizes() below gives the starting proportions, about 1000 to 2600 between the two columns.
    columns->setStretchFactor(1, 3);
    columns->setSizes({1000, 2600});
    right->setSizes({1000, 900});

    volver = namedButton(this, "volver", QStringLiteral("&Volver"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(volver);
    bottom->addWidget(makeHelpButton(this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(columns, 1);
    layout->addLayout(bottom);

    // activated comes from the user's choice and not from setCurrentText() or addItems(). Choosing
    // a name and then leaving the box calls femaleTyped() twice; the second call finds the name
    // unchanged and does nothing.
    connect(hembra, QOverload<int>::of(&QComboBox::activated), this, [this] { femaleTyped(); });
    connect(hembra->lineEdit(), &QLineEdit::editingFinished, this, [this] { femaleTyped(); });
    // This signal also comes when code clears or fills the list, hence the filling_ test. Row -1
    // means there is no current item, and item(row) would then be null.
    connect(celos, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0) return;
        chooseSeason(celos->item(row)->data(Qt::UserRole).toString());
    });
    connect(nuevoCelo, &QPushButton::clicked, this, &SeasonsWindow::newSeason);
    connect(guardarCelo, &QPushButton::clicked, this, &SeasonsWindow::saveSeason);
    connect(borrarCelo, &QPushButton::clicked, this, &SeasonsWindow::deleteSeason);
    connect(anadirPrueba, &QPushButton::clicked, this, &SeasonsWindow::addTest);
    connect(quitarPrueba, &QPushButton::clicked, this, &SeasonsWindow::removeTest);
    connect(anadirCubricion, &QPushButton::clicked, this, &SeasonsWindow::addMating);
    connect(quitarCubricion, &QPushButton::clicked, this, &SeasonsWindow::removeMating);
    connect(anadirDiagnostico, &QPushButton::clicked, this, &SeasonsWindow::addCheck);
    connect(quitarDiagnostico, &QPushButton::clicked, this, &SeasonsWindow::removeCheck);
    connect(cerrarConCamada, &QPushButton::clicked, this, &SeasonsWindow::closeWithLitter);
    connect(cerrarSinCamada, &QPushButton::clicked, this, &SeasonsWindow::closeWithoutLitter);
    connect(reabrir, &QPushButton::clicked, this, &SeasonsWindow::reopen);
    // Because activated reacts to the user alone, addMating() can set the list back to its first
    // entry without starting usePlannedLitter() again.
    connect(planificada, QOverload<int>::of(&QComboBox::activated), this, &SeasonsWindow::usePlannedLitter);
    connect(volver, &QPushButton::clicked, this, [this] { emit returned(); });
    // The remove buttons depend on a selected row, so a change of selection has to run
    // setEditable() again.
    for (QTableWidget* t : {pruebas, cubriciones, diagnosticos})
        connect(t, &QTableWidget::itemSelectionChanged, this, [this] { setEditable(); });
}

// Reads the files and fills the lists, then shows the first female. The book must be read first,
// because fillFemales() and showFemale() take names and seasons from it. Calling it again goes
// back to the first female in the list.
void SeasonsWindow::load() {
    (void)book_.read();
    bornLitters_ = bornLitterTexts(dataFolder());
    QString planned;
    (void)readDataFile(dataFolder(), kPlannedLittersFile, &planned);
    planificada->clear();
    // This entry takes index 0, so the plan at combo index i has its sire and dam at i - 1 in
    // plannedSires_ and plannedDams_. usePlannedLitter() depends on that shift and on the two
    // lists growing together.
    planificada->addItem(QStringLiteral("(ninguna)"));
    plannedSires_.clear();
    plannedDams_.clear();
    for (const PlannedMating& plan : plannedMatingsOf(planned)) {
        planificada->addItem(plan.listText);
        plannedSires_ << plan.sire;
        plannedDams_ << plan.dam;
    }
    camada->clear();
    // The combo box and bornLitters_ keep the same order, which lets showSeason() use a position
    // in one as an index in the other.
    camada->addItems(bornLitters_);
    macho->clear();
    // Dogs in the table are numbered from 1 up to and including dogCount().
    for (int i = 1; i <= dogs_.dogCount(); ++i)
        if (dogs_.dogAt(i).isMale) macho->addItem(dogs_.dogAt(i).name);
    // Adding items makes the first male current. Clearing the choice leaves the box empty, so a
    // mating is not recorded with him merely because nobody chose.
    macho->setCurrentIndex(-1);
    fillFemales();
    // A problem with the season book itself is reported here. One that concerns the whole folder
    // brings no message from this window at loading, though the book still counts as read-only.
    if (book_.isReadOnly() && !concernsWholeFolder(book_.problem()))
        toolkit().message(this, userMessage(book_.problem()), MessageIcon::Error);
    const QStringList names = [this] {
        QStringList n;
        for (int i = 0; i < hembra->count(); ++i) n << hembra->itemText(i);
        return n;
    }();
    // With no females listed, value(0) gives an empty name, and showFemale() then asks for one to
    // be chosen or typed.
    showFemale(names.value(0));
    hembra->setFocus();
}

// Lists the females of the register first, then names that occur just in the season book. Repeated
// names are listed once; the comparison is case-sensitive, so "Luna" and "luna" would be two
// entries.
void SeasonsWindow::fillFemales() {
    filling_ = true;
    // Clearing and refilling the list changes the text in the box, so the name being shown is put
    // back afterwards. It comes from female_, not from the box, which may hold a name not yet
    // taken over.
    const QString shown = female_;
    hembra->clear();
    QStringList names;
    for (int i = 1; i <= dogs_.dogCount(); ++i)
        if (!dogs_.dogAt(i).isMale && !names.contains(dogs_.dogAt(i).name)) names << dogs_.dogAt(i).name;
    for (const QString& other : femalesWithSeasons(book_.seasons()))
        if (!names.contains(other)) names << other;
    hembra->addItems(names);
    hembra->setCurrentText(shown);
    filling_ = false;
}

// Gives nothing when the name is not in the register or its birth text yields no date.
// saveSeason() passes that on to seasonStartProblem() as an unknown birth date.
std::optional<QDate> SeasonsWindow::birthOf(const QString& female) const {
    const std::optional<int> dog = dogs_.findDogByName(female);
    if (!dog) return std::nullopt;
    return dateOfRecordedText(dogs_.dogAt(*dog).birthDate, today());
}

void SeasonsWindow::femaleTyped() {
    if (filling_) return;
    const QString name = SeasonBook::storedName(hembra->currentText());
    // Showing her again would overwrite a start or notes typed but not yet saved, so leaving the
    // box with the same name must change nothing.
    if (name == female_) return;
    showFemale(name);
}

// Makes a female current and redraws the window for her. With an empty season id it chooses the
// last season in the book's list for her; callers that have just changed a season pass its id to
// stay on it.
void SeasonsWindow::showFemale(const QString& female, const QString& seasonId) {
    female_ = female;
    filling_ = true;
    hembra->setCurrentText(female);
    filling_ = false;
    const std::optional<int> dog = dogs_.findDogByName(female);
    if (female.isEmpty()) {
        fichaHembra->setText(QStringLiteral("Elija una hembra del registro o escriba su nombre."));
    } else if (!dog) {
        fichaHembra->setText(QStringLiteral("No está en el registro."));
    } else if (dogs_.dogAt(*dog).isMale) {
        // The label only informs. Whatever it says about the name, the seasons recorded under that
        // name are listed below.
        fichaHembra->setText(QStringLiteral("En el registro es un macho."));
    } else {
        const QString recorded = dogs_.dogAt(*dog).birthDate;
        const std::optional<QDate> birth = birthOf(female);
        // Both texts go into one arg() call, which replaces the markers in a single pass. With two
        // chained calls, a "%2" inside the recorded text could itself be replaced.
        fichaHembra->setText(birth ? QStringLiteral("Del registro: nacida el %1 («%2» en su ficha).")
                                         .arg(fullDateText(*birth), recorded)
                                   : QStringLiteral("Del registro."));
    }
    const QList<Season> hers = book_.seasonsOf(female);
    // A copy is needed: written() passes seasonId_ itself by reference, and chooseSeason() assigns
    // to seasonId_.
    QString chosen = seasonId;
    if (chosen.isEmpty() && !hers.isEmpty()) chosen = hers.last().id();
    filling_ = true;
    celos->clear();
    for (const Season& s : hers) {
        // Giving the list as parent adds the item to it. The id kept in UserRole, not the row
        // number, leads from a row back to its season.
        auto* item = new QListWidgetItem(seasonSummary(s), celos);
        item->setData(Qt::UserRole, s.id());
    }
    filling_ = false;
    chooseSeason(chosen);
}

// Makes a season current by id. An id the book does not hold, such as that of a season removed by
// another program, becomes an empty seasonId_, and the window then shows the state for entering a
// new season.
void SeasonsWindow::chooseSeason(const QString& id) {
    seasonId_ = book_.season(id) ? id : QString();
    // Setting the current row emits currentRowChanged, which would call this method again from
    // within itself.
    filling_ = true;
    celos->clearSelection();
    for (int row = 0; row < celos->count(); ++row)
        if (celos->item(row)->data(Qt::UserRole).toString() == seasonId_) celos->setCurrentRow(row);
    filling_ = false;
    showSeason();
}

// Looks the season up afresh and returns a copy. Handlers can go on using its id after a write or
// a new reading of the book, but its tests, matings and checks are those from before the change.
std::optional<Season> SeasonsWindow::currentSeason() const {
    if (seasonId_.isEmpty()) return std::nullopt;
    return book_.season(seasonId_);
}

// Fills the boxes and tables from the chosen season, or empties them when there is none. Typed but
// unsaved start and notes are replaced, which is why written() saves them around its redraw.
void SeasonsWindow::showSeason() {
    const std::optional<Season> season = currentSeason();
    inicio->setText(season ? fullDateText(season->start()) : QString());
    // The text box works with plain line feeds, so the stored CR LF pairs are turned into "\n"
    // first.
    notas->setPlainText(season ? QString(season->record.notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                               : QString());
    // Dropping the rows first removes the old items together with their selection, so a row
    // selected for the previous season does not remain selected for this one.
    pruebas->setRowCount(0);
    cubriciones->setRowCount(0);
    diagnosticos->setRowCount(0);
    if (season) {
        pruebas->setRowCount(int(season->tests.size()));
        // Row r shows element r of the season's list. removeTest(), removeMating() and
        // removeCheck() go back from row to record by this position, so the tables must not be
        // sorted or filtered on their own.
        for (int r = 0; r < season->tests.size(); ++r)
            setRow(pruebas, r, {fullDateText(season->tests[r].date), shownLevel(season->tests[r].hundredths)});
        cubriciones->setRowCount(int(season->matings.size()));
        for (int r = 0; r < season->matings.size(); ++r) {
            const MatingRecord& m = season->matings[r];
            setRow(cubriciones, r, {fullDateText(m.date), m.sire, methodName(m.method), oneLine(m.notes)});
        }
        diagnosticos->setRowCount(int(season->checks.size()));
        for (int r = 0; r < season->checks.size(); ++r) {
            const PregnancyCheckRecord& c = season->checks[r];
            setRow(diagnosticos, r, {fullDateText(c.date), methodName(c.method), resultName(c.result), oneLine(c.notes)});
        }
        // Whether the season is open has to be asked first; an empty litter() is read as closed
        // without a litter once that is ruled out.
        if (season->isOpen()) estadoCierre->setText(QStringLiteral("El celo está abierto."));
        else if (season->litter().isEmpty()) estadoCierre->setText(QStringLiteral("Cerrado sin camada."));
        else estadoCierre->setText(QStringLiteral("Cerrado con la camada «%1».").arg(season->litter()));
        // The litter is found again by its full list text. If no entry matches, indexOf() gives -1
        // and camada keeps the choice it had.
        const qsizetype litter = bornLitters_.indexOf(season->litter());
        if (litter >= 0) camada->setCurrentIndex(int(litter));
    } else {
        estadoCierre->setText(female_.isEmpty() ? QString()
                                                : QStringLiteral("Escriba el inicio del celo y pulse «Guardar celo»."));
    }
    for (QTableWidget* t : {pruebas, cubriciones, diagnosticos}) t->resizeColumnsToContents();
    setEditable();
    showPredictions();
}

// Works out afresh what can be used, from the book's read-only state, the female, the season and
// the selected rows. It must run after a change to one of these; showSeason() and the selection
// signals see to that.
void SeasonsWindow::setEditable() {
    const bool writable = !book_.isReadOnly();
    const bool shown = currentSeason().has_value();
    // Start and notes need a female but no chosen season, since a new season is entered through
    // these same boxes.
    inicio->setReadOnly(!writable || female_.isEmpty());
    notas->setReadOnly(!writable || female_.isEmpty());
    nuevoCelo->setEnabled(writable && !female_.isEmpty());
    guardarCelo->setEnabled(writable && !female_.isEmpty());
    borrarCelo->setEnabled(writable && shown);
    // The tabs depend on a chosen season and not on writing, so the records of a read-only book
    // can still be looked through; the buttons that change them are disabled one by one below.
    registros->setEnabled(shown);
    for (QPushButton* b : {anadirPrueba, anadirCubricion, anadirDiagnostico}) b->setEnabled(writable && shown);
    quitarPrueba->setEnabled(writable && shown && !pruebas->selectedItems().isEmpty());
    quitarCubricion->setEnabled(writable && shown && !cubriciones->selectedItems().isEmpty());
    quitarDiagnostico->setEnabled(writable && shown && !diagnosticos->selectedItems().isEmpty());
    const std::optional<Season> season = currentSeason();
    const bool open = season && season->isOpen();
    cerrarConCamada->setEnabled(writable && open && camada->count() > 0);
    cerrarSinCamada->setEnabled(writable && open);
    // Without a season, open is false too, so the season must be tested as well or the button
    // would be enabled with nothing to reopen.
    reabrir->setEnabled(writable && season && !open);
}

// Builds the predictions as HTML paragraphs: the next season from the female's whole history, the
// rest from the chosen season. With no female and no season the box is left empty.
void SeasonsWindow::showPredictions() {
    QStringList parts;
    // The text is escaped before the colour span is put around it; the other way round, the span
    // would appear as text. Both arguments go in one arg() call, so a "%2" in a note or name stays
    // as it is.
    const auto paragraph = [&parts](const QString& heading, const QString& text, bool warn = false) {
        parts << QStringLiteral("<p><b>%1</b> %2</p>")
                     .arg(heading.toHtmlEscaped(),
                          warn ? QStringLiteral("<span style=\"color:#b00000\">%1</span>").arg(text.toHtmlEscaped())
                               : text.toHtmlEscaped());
    };
    if (!female_.isEmpty()) {
        QList<QDate> starts;
        // The starts of her other seasons count too, whichever one is chosen in the list, because
        // the forecast rests on the series of dates.
        for (const Season& s : book_.seasonsOf(female_)) starts << s.start();
        const NextSeason next = predictNextSeason(starts, today());
        if (next.expected) {
            QString text = QStringLiteral("%1. %2").arg(longDateText(*next.expected), next.how);
            paragraph(QStringLiteral("Próximo celo:"), text, next.overdue);
        } else {
            paragraph(QStringLiteral("Próximo celo:"), next.how);
        }
    }
    if (const std::optional<Season> season = currentSeason()) {
        const Whelping w = predictWhelping(*season);
        if (!season->tests.isEmpty()) paragraph(QStringLiteral("Ovulación:"), w.ovulation.how);
        if (!season->isOpen())
            paragraph(QStringLiteral("Celo cerrado:"),
                      season->litter().isEmpty() ? QStringLiteral("sin camada.")
                                                 : QStringLiteral("con la camada «%1».").arg(season->litter()));
        // This warning stands beside the whelping paragraph and does not replace it: what follows
        // still depends on w.predicted.
        if (season->lastResult() == CheckResult::Negative)
            paragraph(QStringLiteral("Diagnóstico:"), QStringLiteral("el último dio vacía: no se espera parto."), true);
        if (w.predicted) {
            paragraph(QStringLiteral("Parto:"), QStringLiteral("%1, entre el %2 y el %3. %4")
                                                    .arg(longDateText(w.due), fullDateText(w.windowStart),
                                                         fullDateText(w.windowEnd), w.how));
            QStringList milestones;
            // A milestone whose end is later than its start is shown as a range; otherwise one
            // date is enough. From the 10th to the 12th gives "del … al …", while from the 10th to
            // the 10th gives the 10th alone.
            for (const Milestone& m : w.milestones)
                milestones << (m.to > m.from ? QStringLiteral("%1: del %2 al %3")
                                                   .arg(m.name, fullDateText(m.from), fullDateText(m.to))
                                             : QStringLiteral("%1: %2").arg(m.name, fullDateText(m.from)));
            paragraph(QStringLiteral("Gestación:"),
                      milestones.join(QStringLiteral("; ")) +
                          QStringLiteral(". Días contados desde %1.")
                              .arg(w.fromOvulation ? QStringLiteral("la ovulación") : QStringLiteral("la primera cubrición")));
        } else {
            paragraph(QStringLiteral("Parto:"), w.how);
        }
    }
    previsiones->setText(parts.join(QString()));
}

// Turns the HTML of showPredictions() back into plain text, one paragraph to a line. It undoes the
// tags and the four entities that toHtmlEscaped() produces, so new markup there may need a
// matching step here.
QString SeasonsWindow::predictionsText() const {
    QString text = previsiones->text();
    // The paragraph ends must become line breaks before the tags are removed, or the paragraphs
    // would run together.
    text.replace(QStringLiteral("</p>"), QStringLiteral("\n"));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // The tags go before the entities are decoded. In the other order, a name written as "<x>"
    // would become a tag again and be deleted.
    text.remove(tags);
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand comes last. The text "&lt;" is escaped as "&amp;lt;"; decoding "&amp;" first
    // would turn it into "<" instead of giving back "&lt;".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.trimmed();
}

// Reads a date box and writes the date back in full, so the user sees how it was understood. On
// failure it has already shown the message and selected the text, so callers simply return. The
// text in what completes the sentence "Escriba …".
std::optional<QDate> SeasonsWindow::typedDate(QLineEdit* box, const QString& what) {
    const DateReading reading = readTypedDate(box->text());
    if (reading.date) {
        box->setText(fullDateText(*reading.date));
        return reading.date;
    }
    toolkit().message(this,
                      reading.isEmpty ? QStringLiteral("Escriba %1 (día/mes/año, con el año de cuatro cifras).").arg(what)
                                      : reading.problem,
                      MessageIcon::Error);
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

// Comes first in the handlers that change the book. The buttons are disabled for a read-only book
// as well, but this check also holds when a handler is called without its button, and it gives the
// reason.
bool SeasonsWindow::refuseWhenReadOnly() {
    if (!book_.isReadOnly()) return false;
    toolkit().message(this, userMessage(book_.problem()), MessageIcon::Error);
    return true;
}

// Judges the result of a write and reports a failure. Callers return at once on false and clear
// their entry boxes only after true, so a failed write does not cost the user what was typed in
// them.
bool SeasonsWindow::written(const IoResult& result) {
    if (result.ok()) return true;
    toolkit().message(this, userMessage(result), MessageIcon::Error);
    if (result.code == IoResult::ChangedOutside) {
        // The file as the other program left it; the boxes keep what was typed.
        const QString keepStart = inicio->text();
        const QString keepNotes = notas->toPlainText();
        (void)book_.read();
        // The newly read book may hold other females, so the list is refilled before the current
        // one is shown again. The refused change is not repeated; the user has to ask for it
        // again.
        fillFemales();
        showFemale(female_, seasonId_);
        inicio->setText(keepStart);
        notas->setPlainText(keepNotes);
        // The new reading can itself leave the book read-only, which is a different problem from
        // the one already reported.
        if (book_.isReadOnly()) toolkit().message(this, userMessage(book_.problem()), MessageIcon::Error);
    }
    return false;
}

// Empties the boxes for a new season without writing anything. The empty seasonId_ is what makes
// saveSeason() add a season instead of changing one.
void SeasonsWindow::newSeason() {
    seasonId_.clear();
    filling_ = true;
    celos->clearSelection();
    // Clearing the selection leaves the current row as it was, and a click on that same row would
    // emit no currentRowChanged. With the current row at -1, the season just left can be chosen
    // again.
    celos->setCurrentRow(-1);
    filling_ = false;
    showSeason();
    inicio->setFocus();
}

// Adds a season when seasonId_ is empty and changes the chosen one otherwise. The checks come
// before the write, so an entry that is refused leaves the book untouched.
void SeasonsWindow::saveSeason() {
    if (refuseWhenReadOnly()) return;
    const QString female = SeasonBook::storedName(hembra->currentText());
    if (female.isEmpty()) {
        toolkit().message(this, QStringLiteral("Elija la hembra o escriba su nombre."), MessageIcon::Error);
        hembra->setFocus();
        return;
    }
    // seasonId_ must belong to the female being saved; otherwise changeSeason() would alter a
    // season of the one shown before.
    if (female != female_) showFemale(female);
    const std::optional<QDate> start = typedDate(inicio, QStringLiteral("el día en que empezó el celo"));
    if (!start) return;
    const QString problem = seasonStartProblem(*start, today(), birthOf(female));
    if (!problem.isEmpty()) {
        toolkit().message(this, problem, MessageIcon::Error);
        inicio->setFocus();
        return;
    }
    // A female may not have two seasons with the same start. The season being edited is skipped by
    // its id, so saving new notes under an unchanged date passes, while a new season on that date,
    // whose id is still empty, is refused.
    for (const Season& s : book_.seasonsOf(female))
        if (s.start() == *start && s.id() != seasonId_) {
            toolkit().message(this, QStringLiteral("%1 ya tiene un celo que empieza el %2.").arg(female, fullDateText(*start)),
                              MessageIcon::Error);
            inicio->setFocus();
            return;
        }
    const QString notes = SeasonBook::storedNotes(notas->toPlainText());
    // The check is made on the converted texts, because those are what gets written.
    if (!isStorable(female) || !isStorable(notes)) {
        toolkit().message(this, QStringLiteral("El nombre o las notas tienen caracteres que no se pueden guardar."),
                          MessageIcon::Error);
        return;
    }
    // Works on a copy, into which addSeason() puts the id of the new season. seasonId_ itself
    // changes later, when showFemale() chooses that season.
    QString id = seasonId_;
    const IoResult result =
        id.isEmpty() ? book_.addSeason(female, *start, notes, &id) : book_.changeSeason(id, *start, notes);
    if (!written(result)) return;
    // A name from outside the register appears in the list through her seasons, so after a first
    // season the list has to be built again.
    fillFemales();
    showFemale(female, id);
}

// Asks before removing the season with everything recorded under it; an answer other than yes
// leaves the book as it is.
void SeasonsWindow::deleteSeason() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    if (!season) return;
    const MessageAnswer answer = toolkit().message(
        this,
        QStringLiteral("¿Está seguro de que desea borrar el celo del %1 de %2, con sus pruebas, cubriciones y "
                       "diagnósticos?")
            .arg(fullDateText(season->start()), season->female()),
        MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) return;
    if (!written(book_.removeSeason(season->id()))) return;
    // A female listed only because of her seasons leaves the list with the last of them. She stays
    // in the box, as female_ is unchanged, and the last season she still has, if there is one, is
    // chosen.
    fillFemales();
    showFemale(female_);
}

// Checks the date against the season and today, then the level, and adds the test to the chosen
// season. The boxes are emptied after the write has succeeded, and the focus goes back to the date
// for the next test.
void SeasonsWindow::addTest() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    if (!season) return;
    const std::optional<QDate> date = typedDate(fechaPrueba, QStringLiteral("la fecha de la prueba"));
    if (!date) return;
    const QString problem = seasonEventProblem(SeasonEvent::Test, *date, *season, today());
    if (!problem.isEmpty()) {
        toolkit().message(this, problem, MessageIcon::Error);
        fechaPrueba->setFocus();
        return;
    }
    // The decimal comma becomes a point before reading, and the level is held in hundredths: "5,2"
    // is read as 5.2 and kept as 520. Negative results are refused, and the upper limit 99999
    // stands for 999,99.
    const int level = levelOfText(nivel->text().trimmed().replace(u',', u'.'));
    if (level < 0 || level > 99999) {
        toolkit().message(this,
                          QStringLiteral("Escriba el nivel de progesterona en ng/ml, con dos decimales como mucho "
                                         "(por ejemplo, 5,2)."),
                          MessageIcon::Error);
        nivel->setFocus();
        nivel->selectAll();
        return;
    }
    if (!written(book_.add(ProgesteroneRecord{season->id(), *date, level}))) return;
    fechaPrueba->clear();
    nivel->clear();
    showFemale(female_, season->id());
    fechaPrueba->setFocus();
}

void SeasonsWindow::removeTest() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    const int row = pruebas->currentRow();
    // currentRow() is -1 when the table has no current row. The bounds are tested because the row
    // number is used directly as an index into the season's tests.
    if (!season || row < 0 || row >= season->tests.size()) return;
    if (!written(book_.remove(season->tests[row]))) return;
    showFemale(female_, season->id());
}

// Carries a planned mating over to the entry boxes: shows the dam, fills in the sire and opens the
// matings tab. Nothing is recorded until addMating() runs.
void SeasonsWindow::usePlannedLitter(int index) {
    // Index 0 is "(ninguna)", so entry 3 of the combo box reads position 2 of the two lists.
    if (index <= 0 || index > plannedSires_.size()) return;
    const QString dam = plannedDams_[index - 1];
    const QString sire = plannedSires_[index - 1];
    if (dam != female_) {
        // Building the list again drops a dam added for an earlier plan. The new dam is then added
        // if neither the register nor the book has her name.
        fillFemales();
        if (hembra->findText(dam) < 0) hembra->addItem(dam);
        showFemale(dam);
    }
    // The box is editable, so a sire missing from the register is accepted as text too.
    macho->setCurrentText(sire);
    // Index 1 is the matings tab, the second one added in buildControls(); the number must follow
    // if the tabs change order.
    registros->setCurrentIndex(1);
    fechaCubricion->setFocus();
}

// Checks the date, the sire and the notes, asks matingCheck_ for its opinion and then adds the
// mating to the chosen season.
void SeasonsWindow::addMating() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    if (!season) return;
    const std::optional<QDate> date = typedDate(fechaCubricion, QStringLiteral("la fecha de la cubrición"));
    if (!date) return;
    const QString problem = seasonEventProblem(SeasonEvent::Mating, *date, *season, today());
    if (!problem.isEmpty()) {
        toolkit().message(this, problem, MessageIcon::Error);
        fechaCubricion->setFocus();
        return;
    }
    const QString sire = SeasonBook::storedName(macho->currentText());
    if (sire.isEmpty()) {
        toolkit().message(this, QStringLiteral("Escriba el nombre del macho."), MessageIcon::Error);
        macho->setFocus();
        return;
    }
    const QString notes = SeasonBook::storedNotes(notasCubricion->text());
    if (!isStorable(sire) || !isStorable(notes)) {
        toolkit().message(this, QStringLiteral("El nombre o las notas tienen caracteres que no se pueden guardar."),
                          MessageIcon::Error);
        return;
    }
    const MatingMethod method = MatingMethod(tipo->currentData().toInt());
    // The check is optional and advisory: an empty text means no objection, and otherwise the user
    // decides. It comes after the other checks, so the question is asked about an entry that has
    // already passed them. Answering no leaves the boxes filled.
    if (matingCheck_) {
        const QString warning = matingCheck_(MatingProposal{season->female(), season->id(), *date, sire, method});
        if (!warning.isEmpty() &&
            toolkit().message(this, warning + QStringLiteral("\n\n¿Desea registrar la cubrición de todos modos?"),
                              MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
    }
    if (!written(book_.add(MatingRecord{season->id(), *date, sire, method, notes}))) return;
    // The male and the type are kept, which makes it quick to enter a second mating of the same
    // pair on another day.
    fechaCubricion->clear();
    notasCubricion->clear();
    planificada->setCurrentIndex(0);
    showFemale(female_, season->id());
    fechaCubricion->setFocus();
}

void SeasonsWindow::removeMating() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    const int row = cubriciones->currentRow();
    // The row is an index into the matings as showSeason() listed them, so it is checked against
    // their number before use.
    if (!season || row < 0 || row >= season->matings.size()) return;
    if (!written(book_.remove(season->matings[row]))) return;
    showFemale(female_, season->id());
}

// Takes the same path as addTest(), with method and result read from the item data. The redraw
// also renews the predictions, where a last result of Negative brings the warning.
void SeasonsWindow::addCheck() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    if (!season) return;
    const std::optional<QDate> date = typedDate(fechaDiagnostico, QStringLiteral("la fecha del diagnóstico"));
    if (!date) return;
    const QString problem = seasonEventProblem(SeasonEvent::Check, *date, *season, today());
    if (!problem.isEmpty()) {
        toolkit().message(this, problem, MessageIcon::Error);
        fechaDiagnostico->setFocus();
        return;
    }
    const QString notes = SeasonBook::storedNotes(notasDiagnostico->text());
    if (!isStorable(notes)) {
        toolkit().message(this, QStringLiteral("Las notas tienen caracteres que no se pueden guardar."), MessageIcon::Error);
        return;
    }
    const PregnancyCheckRecord check{season->id(), *date, CheckMethod(metodo->currentData().toInt()),
                                     CheckResult(resultado->currentData().toInt()), notes};
    if (!written(book_.add(check))) return;
    fechaDiagnostico->clear();
    notasDiagnostico->clear();
    showFemale(female_, season->id());
}

void SeasonsWindow::removeCheck() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    const int row = diagnosticos->currentRow();
    // As in removeTest(), row and record share a position; a missing or outdated row ends the call
    // without a write.
    if (!season || row < 0 || row >= season->checks.size()) return;
    if (!written(book_.remove(season->checks[row]))) return;
    showFemale(female_, season->id());
}

// Records the litter by its list text, not by a number, which is how showSeason() finds it again.
// It must therefore be the text exactly as it stands in bornLitters_. The file of born litters is
// not written.
void SeasonsWindow::closeWithLitter() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    if (!season || camada->currentIndex() < 0) return;
    if (!written(book_.closeSeason(season->id(), camada->currentText()))) return;
    showFemale(female_, season->id());
}

// The marker kClosedWithoutLitter takes the place of a litter's text, which lets a season count as
// closed although no litter belongs to it.
void SeasonsWindow::closeWithoutLitter() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    if (!season) return;
    if (!written(book_.closeSeason(season->id(), kClosedWithoutLitter))) return;
    showFemale(female_, season->id());
}

// Goes through closeSeason() as well, passing a null text where the closing handlers pass a litter
// or the marker. The redraw then enables the closing buttons again according to the season's
// state.
void SeasonsWindow::reopen() {
    if (refuseWhenReadOnly()) return;
    const std::optional<Season> season = currentSeason();
    if (!season) return;
    if (!written(book_.closeSeason(season->id(), QString()))) return;
    showFemale(female_, season->id());
}

}  // namespace velmora
