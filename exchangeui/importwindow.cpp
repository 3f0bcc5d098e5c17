/*
 * Brings pedigrees in from a CSV or GEDCOM file in two steps, a preview and a summary, and writes
 * them out again through exportPedigrees. openFile loads the bytes and sets the reading controls
 * from what it detects; refreshPreview reads the first rows with those controls; makePlan reads
 * the whole file into source_, and rebuildPlan compares that with the stored data to make plan_,
 * which showPlan lists. runImport writes the plan with the ticks found in the lists and keeps the
 * folder of the earlier copy in beforeCopy_, which undoImport needs. While filling_ is true, the
 * controls' change handlers do nothing, so code that fills controls has to set it first.
 */
#include "exchangeui/importwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "copies/kenneldata.h"
#include "copies/restore.h"
#include "exchange/gedcom.h"
#include "exchange/pedigreeexport.h"
#include "exchange/textdecoding.h"
#include "kinship/mergedpedigree.h"
#include "store/folderaccess.h"
#include "store/importcolumnsfile.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {

constexpr int kPreviewRows = 50;

QString number(qsizetype n) { return QLocale(QLocale::Spanish).toString(qlonglong(n)); }

// "Padre · Madre · Padre": who a cell is, from the dog up.
QString cellName(int side, int k) {
    // The cells of a side form a binary tree laid out in an array: cell 0 is the parent, and cell
    // n has its sire at 2n + 1 and its dam at 2n + 2. The loop climbs back to 0, an odd number
    // being a sire. Cell 4 of side 0 is even (madre), its parent cell 1 is odd (padre), so it
    // reads "Padre · padre · madre".
    QStringList path;
    for (int cell = k; cell > 0; cell = (cell - 1) / 2) path.prepend(cell % 2 == 1 ? QStringLiteral("padre") : QStringLiteral("madre"));
    path.prepend(side == 0 ? QStringLiteral("Padre") : QStringLiteral("Madre"));
    return path.join(QStringLiteral(" · "));
}

// Cut at either kind of line break, so CR LF, CR and LF all work; a cell without a break comes
// back whole.
QString firstLine(const QString& cell) { return cell.section(u'\r', 0, 0).section(u'\n', 0, 0); }

QTreeWidget* makeList(QWidget* parent, const char* name, const QStringList& headers) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    // Qt then measures one row and takes the rest to be as tall, which keeps lists of thousands
    // quick. Cells put in these lists should therefore hold a single line, which is what firstLine
    // is for.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
    return list;
}

}  // namespace

ImportWindow::ImportWindow(Toolkit& tk, DogTable& dogs, std::function<QDateTime()> clock)
    : Form(tk, QStringLiteral("Importar pedigríes"), 12000, 8400), dogs_(dogs), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("Importar"));
    makeResizable(14400, 9600, 10200, 7200);
    setHelpAnchor(QStringLiteral("importar"));
    setClosesOnEscape(true);
    // The controls must exist before showStep, which enables and disables them.
    buildControls();
    showStep(0);
}

// Makes both steps and the buttons under them, then connects the signals. Most connections come
// last, after the fixed choices are in the boxes, so that filling these sets nothing off. The
// widgets are owned by their Qt parents, and the object names give each a fixed handle apart from
// its Spanish text.
void ImportWindow::buildControls() {
    setFont(defaultFont());
    steps = new QStackedWidget(this);
    steps->setObjectName(QStringLiteral("steps"));

    // Step 1: the file, how it is read, and its first rows.
    auto* first = new QWidget(steps);
    chooseButton = new QPushButton(QStringLiteral("&Elegir archivo..."), first);
    chooseButton->setObjectName(QStringLiteral("choose"));
    fileLabel = new QLabel(QStringLiteral("Elija una planilla guardada como CSV (.csv, .txt) o un archivo GEDCOM (.ged) "
                                          "con los pedigríes."),
                           first);
    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    // The file's name and what it says of itself, as written: never read as a page.
    fileLabel->setTextFormat(Qt::PlainText);
    fileLabel->setWordWrap(true);
    auto* how = new QGroupBox(QStringLiteral("Cómo se lee"), first);
    encodingBox = new QComboBox(how);
    encodingBox->setObjectName(QStringLiteral("encoding"));
    // The codec travels as the item's data. The rest of the window reads currentData and never the
    // label, so labels can be reworded freely.
    for (const TextEncoding& e : offeredEncodings()) encodingBox->addItem(e.label, e.codec);
    // From here to the end of the method this local hides the function encodingLabel of the same
    // name.
    auto* encodingLabel = new QLabel(QStringLiteral("&Codificación:"), how);
    encodingLabel->setBuddy(encodingBox);
    encodingNote = new QLabel(how);
    encodingNote->setObjectName(QStringLiteral("encodingNote"));
    encodingNote->setTextFormat(Qt::PlainText);
    encodingNote->setForegroundRole(QPalette::PlaceholderText);
    delimiterBox = new QComboBox(how);
    delimiterBox->setObjectName(QStringLiteral("delimiter"));
    // Kept as an int because that is what the item data and findData compare; the readers of this
    // box cast it back to char.
    for (const char d : {';', ',', '\t'}) delimiterBox->addItem(delimiterLabel(d), int(d));
    auto* delimiterLabelText = new QLabel(QStringLiteral("Se&parador:"), how);
    delimiterLabelText->setBuddy(delimiterBox);
    headerRow = new QCheckBox(QStringLiteral("La primera fila tiene los &nombres de las columnas"), how);
    headerRow->setObjectName(QStringLiteral("headerRow"));
    auto* howGrid = new QGridLayout(how);
    howGrid->addWidget(encodingLabel, 0, 0);
    howGrid->addWidget(encodingBox, 0, 1);
    howGrid->addWidget(encodingNote, 0, 2, 1, 3);
    howGrid->addWidget(delimiterLabelText, 1, 0);
    howGrid->addWidget(delimiterBox, 1, 1);
    howGrid->addWidget(headerRow, 1, 2, 1, 3);
    howGrid->setColumnStretch(4, 1);

    auto* columns = new QGroupBox(QStringLiteral("Qué tiene cada columna"), first);
    columns->setObjectName(QStringLiteral("columns"));
    auto* columnsGrid = new QGridLayout(columns);
    // A box's place in mappingBoxes is its ImportField number, which fillMappingBoxes and
    // chosenMapping count on. The grid holds three fields a row, each a label and a box: field 4
    // goes to row 1, its label in column 2 and its box in column 3.
    for (int f = 0; f < kImportFieldCount; ++f) {
        auto* box = new QComboBox(columns);
        box->setObjectName(QStringLiteral("mapping%1").arg(f));
        box->setAccessibleName(fieldLabel(ImportField(f)));
        auto* label = new QLabel(fieldLabel(ImportField(f)) + u':', columns);
        label->setBuddy(box);
        columnsGrid->addWidget(label, f / 3, 2 * (f % 3));
        columnsGrid->addWidget(box, f / 3, 2 * (f % 3) + 1);
        columnsGrid->setColumnStretch(2 * (f % 3) + 1, 1);
        mappingBoxes << box;
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_) refreshPreview();
        });
    }
    preview = new QTableWidget(first);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview->verticalHeader()->setDefaultSectionSize(preview->fontMetrics().height() + 6);
    preview->verticalHeader()->hide();  // the file's own line numbers stand in the first column
    preview->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    preview->setAccessibleName(QStringLiteral("Primeras filas"));
    previewNote = new QLabel(first);
    previewNote->setObjectName(QStringLiteral("previewNote"));
    previewNote->setTextFormat(Qt::PlainText);
    previewNote->setWordWrap(true);
    auto* firstLayout = new QVBoxLayout(first);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(chooseButton);
    fileRow->addWidget(fileLabel, 1);
    firstLayout->addLayout(fileRow);
    firstLayout->addWidget(how);
    firstLayout->addWidget(columns);
    auto* previewTitle = new QLabel(QStringLiteral("Primeras filas, como se leerán:"), first);
    firstLayout->addWidget(previewTitle);
    firstLayout->addWidget(preview, 1);
    firstLayout->addWidget(previewNote);

    // Step 2: the summary.
    auto* second = new QWidget(steps);
    summary = new QLabel(second);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shortenNames = new QCheckBox(QStringLiteral("Acortar a 30 letras los nombres más largos (y el registro y el criador a lo que "
                                                "caben en el registro)"),
                                 second);
    shortenNames->setObjectName(QStringLiteral("shortenNames"));
    details = new QTabWidget(second);
    details->setObjectName(QStringLiteral("details"));
    newEntries = makeList(details, "newEntries", {QStringLiteral("Perro"), QStringLiteral("Padre"), QStringLiteral("Madre")});
    disagreements = makeList(details, "disagreements",
                             {QStringLiteral("Pedigrí / casilla"), QStringLiteral("Ahora en Velmora"),
                              QStringLiteral("En el archivo")});
    // The other lists are flat; this one needs the arrows, as each pedigree opens to show the
    // cells that differ.
    disagreements->setRootIsDecorated(true);
    registerList = makeList(details, "registerList",
                            {QStringLiteral("Perro"), QStringLiteral("Sexo"), QStringLiteral("Nacimiento"),
                             QStringLiteral("Registro"), QStringLiteral("Criador"), QStringLiteral("Nota")});
    changedNames = makeList(details, "changedNames",
                            {QStringLiteral("En el archivo"), QStringLiteral("En Velmora"), QStringLiteral("Por qué")});
    problems = makeList(details, "problems", {QStringLiteral("Línea"), QStringLiteral("Qué pasa")});
    details->addTab(newEntries, QStringLiteral("Pedigríes nuevos"));
    details->addTab(disagreements, QStringLiteral("Desacuerdos"));
    details->addTab(registerList, QStringLiteral("Al registro"));
    details->addTab(changedNames, QStringLiteral("Nombres cambiados"));
    details->addTab(problems, QStringLiteral("No leído y avisos"));
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->addWidget(summary);
    secondLayout->addWidget(shortenNames);
    secondLayout->addWidget(details, 1);
    steps->addWidget(first);
    steps->addWidget(second);

    backStep = new QPushButton(QStringLiteral("< &Anterior"), this);
    backStep->setObjectName(QStringLiteral("backStep"));
    nextStep = new QPushButton(QStringLiteral("&Siguiente >"), this);
    nextStep->setObjectName(QStringLiteral("nextStep"));
    importButton = new QPushButton(QStringLiteral("&Importar"), this);
    importButton->setObjectName(QStringLiteral("import"));
    undoButton = new QPushButton(QStringLiteral("&Deshacer la importación"), this);
    undoButton->setObjectName(QStringLiteral("undo"));
    backButton = new QPushButton(QStringLiteral("&Volver"), this);
    backButton->setObjectName(QStringLiteral("back"));
    // In a dialog, Enter presses an auto-default button; with this off, typing Enter in a field
    // does not start an import or an undo.
    for (QPushButton* b : {chooseButton, backStep, nextStep, importButton, undoButton, backButton}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backStep);
    buttons->addWidget(nextStep);
    buttons->addWidget(importButton);
    buttons->addStretch(1);
    buttons->addWidget(undoButton);
    buttons->addWidget(backButton);
    buttons->addWidget(makeHelpButton(this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(steps, 1);
    layout->addLayout(buttons);

    connect(chooseButton, &QPushButton::clicked, this, &ImportWindow::choose);
    // The mapping boxes stay as they are when the encoding changes; only the rows are read again.
    connect(encodingBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) refreshPreview();
    });
    connect(delimiterBox, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        // Other columns: the mapping is made again from their names.
        filling_ = true;
        // One row is enough to name the columns. If nothing could be read, value(0) gives an empty
        // row and the boxes are left with their "none" choice. The preview is refreshed once,
        // after filling_ is off again.
        CsvOptions options;
        options.codec = encodingBox->currentData().toByteArray();
        options.delimiter = char(delimiterBox->currentData().toInt());
        options.maxRows = 1;
        fillMappingBoxes(readCsv(bytes_, options).rows.value(0).fields);
        filling_ = false;
        refreshPreview();
    });
    connect(headerRow, &QCheckBox::toggled, this, [this] {
        if (!filling_) refreshPreview();
    });
    connect(nextStep, &QPushButton::clicked, this, &ImportWindow::makePlan);
    connect(backStep, &QPushButton::clicked, this, [this] { showStep(0); });
    connect(importButton, &QPushButton::clicked, this, &ImportWindow::runImport);
    connect(undoButton, &QPushButton::clicked, this, &ImportWindow::undoImport);
    connect(backButton, &QPushButton::clicked, this, &Form::returned);
    // The plan is made again from source_, so ticking this does not read the file a second time.
    connect(shortenNames, &QCheckBox::toggled, this, &ImportWindow::rebuildPlan);
    connect(registerList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // While the lists are filled every item changes; the counts follow once, at the end.
        if (filling_) return;
        // Only a tick newly set in the first column can overfill the register; other changes just
        // need new counts.
        if (column != 0 || item->checkState(0) != Qt::Checked) {
            updateCounts();
            return;
        }
        // The signal comes after the change, so the count includes the tick just made. With room
        // for 3, the fourth tick gives 4 > 3 and is taken off again.
        int checked = 0;
        for (int i = 0; i < registerList->topLevelItemCount(); ++i)
            if (registerList->topLevelItem(i)->checkState(0) == Qt::Checked) ++checked;
        if (checked > plan_.roomInRegister) {
            // Unticking fires this same signal; filling_ makes that inner call return at once.
            filling_ = true;
            item->setCheckState(0, Qt::Unchecked);
            filling_ = false;
            toolkit().message(this,
                              QStringLiteral("El registro tiene sitio para %1 perros más (a lo sumo %2).")
                                  .arg(plan_.roomInRegister)
                                  .arg(MAX_DOGS),
                              MessageIcon::Error);
        }
        updateCounts();
    });
    connect(disagreements, &QTreeWidget::itemChanged, this, [this] {
        if (!filling_) updateCounts();
    });
}

// Besides turning the page, this is where the enabled state of the controls is worked out from
// bytes_, plan_, gedcom_ and beforeCopy_. After one of those changes it has to be called again,
// even for the step already shown.
void ImportWindow::showStep(int step) {
    steps->setCurrentIndex(step);
    // A non-empty beforeCopy_ means an import has been written: going back and importing again are
    // both closed until it is undone.
    backStep->setEnabled(step == 1 && beforeCopy_.isEmpty());
    nextStep->setEnabled(step == 0 && !bytes_.isEmpty());
    importButton->setEnabled(step == 1 && plan_.ok() && beforeCopy_.isEmpty());
    undoButton->setEnabled(!beforeCopy_.isEmpty());
    // A GEDCOM file states its own encoding and has no columns, so the controls for these are of
    // use to CSV alone.
    const bool csv = !gedcom_;
    delimiterBox->setEnabled(csv && !bytes_.isEmpty());
    headerRow->setEnabled(csv && !bytes_.isEmpty());
    for (QComboBox* box : mappingBoxes) box->setEnabled(csv && !bytes_.isEmpty());
    encodingBox->setEnabled(csv && !bytes_.isEmpty());
}

void ImportWindow::choose() {
    const std::optional<QString> file = toolkit().chooseFile(
        this, {{QStringLiteral("Pedigríes (*.csv *.txt *.ged *.gedcom)"), QStringLiteral("*.csv;*.txt;*.ged;*.gedcom")},
               {QStringLiteral("Planillas CSV (*.csv *.txt)"), QStringLiteral("*.csv;*.txt")},
               {QStringLiteral("Archivos GEDCOM (*.ged)"), QStringLiteral("*.ged;*.gedcom")},
               {QStringLiteral("Todos los archivos (*.*)"), QStringLiteral("*.*")}},
        dialogkind::kImport);
    if (file) openFile(*file);
}

// Loads a file and fills the first step from it. The checks come before any member is changed, so
// when a file is refused with a message the one opened earlier stays in place. Returns whether the
// new file was taken.
bool ImportWindow::openFile(const QString& path) {
    QFile file(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        toolkit().message(this, QStringLiteral("No se pudo abrir «%1».").arg(shown), MessageIcon::Error);
        return false;
    }
    // Asked before readAll, so that a file over the limit is not brought into memory.
    if (file.size() > kMaxImportBytes) {
        toolkit().message(this,
                          QStringLiteral("«%1» es demasiado grande (%2): Velmora importa archivos de hasta %3.")
                              .arg(shown, sizeText(file.size()), sizeText(kMaxImportBytes)),
                          MessageIcon::Error);
        return false;
    }
    QByteArray bytes = file.readAll();
    // readAll gives back what it got even when reading broke off midway, so the error has to be
    // asked for separately.
    if (file.error() != QFileDevice::NoError) {
        toolkit().message(this, QStringLiteral("No se pudo leer «%1».").arg(shown), MessageIcon::Error);
        return false;
    }
    const DetectedEncoding detected = detectEncoding(bytes);
    QString why;
    // Empty input is tested first: detectEncoding calls it UTF-8 and looksBinary finds nothing
    // wrong with it. In that case why stays empty, and the message below brings its own reason.
    if (bytes.isEmpty() || looksBinary(bytes, detected.codec, &why)) {
        toolkit().message(this,
                          QStringLiteral("No se puede importar «%1»: %2.")
                              .arg(shown, bytes.isEmpty() ? QStringLiteral("el archivo está vacío") : why),
                          MessageIcon::Error);
        return false;
    }
    path_ = path;
    bytes_ = std::move(bytes);
    gedcom_ = looksLikeGedcom(bytes_);
    // With a new file the undo of an earlier import is no longer offered.
    beforeCopy_.clear();
    filling_ = true;
    // findData answers -1 for a codec not on the list, such as KOI8-R; the box then stands at its
    // first entry for a moment, the comparison below notices, and the codec is added at the end
    // and chosen.
    encodingBox->setCurrentIndex(std::max(0, encodingBox->findData(detected.codec)));
    if (encodingBox->currentData().toByteArray() != detected.codec) {
        encodingBox->addItem(encodingLabel(detected.codec), detected.codec);
        encodingBox->setCurrentIndex(encodingBox->count() - 1);
    }
    if (gedcom_) {
        const GedcomHeader header = gedcomHeader(bytes_);
        fileLabel->setText(QStringLiteral("%1\nArchivo GEDCOM %2 (%3)")
                               .arg(shown, header.version.isEmpty() ? QStringLiteral("sin versión") : header.version,
                                    header.charset.isEmpty() ? QStringLiteral("UTF-8") : header.charset));
        encodingNote->setText(QStringLiteral("La dice el propio archivo."));
    } else {
        // The delimiter is guessed from the first 64 KiB, decoded, as in UTF-16 the raw bytes
        // would not show it plainly.
        const QString start = decodeBytes(bytes_.left(64 * 1024), detected.codec);
        const char delimiter = detectDelimiter(start);
        delimiterBox->setCurrentIndex(delimiterBox->findData(int(delimiter)));
        fileLabel->setText(QStringLiteral("%1\nPlanilla CSV, %2").arg(shown, sizeText(bytes_.size())));
        encodingNote->setText(detected.note);
        CsvOptions options;
        options.codec = detected.codec;
        options.delimiter = delimiter;
        options.maxRows = 1;
        fillMappingBoxes(readCsv(bytes_, options).rows.value(0).fields);
    }
    // The signals are let through again only now, so the preview is drawn once instead of at each
    // control set above.
    filling_ = false;
    refreshPreview();
    showStep(0);
    return true;
}

// Offers the file's columns in each field's box and selects the mapping found for them. The caller
// must have filling_ set: clearing and filling the boxes and ticking headerRow would otherwise
// redraw the preview from boxes half filled.
void ImportWindow::fillMappingBoxes(const QStringList& firstRow) {
    // The choices made before for these columns, as the file holds them now
    // (a file that cannot be read gives none, and is told when they are kept).
    ImportColumnsFile remembered(dataFolder());
    (void)remembered.read();
    const ColumnMapping mapping = mappingFor(firstRow, remembered.records());
    headerRow->setChecked(mapping.headerRow);
    for (int f = 0; f < kImportFieldCount; ++f) {
        QComboBox* box = mappingBoxes[f];
        box->clear();
        // The item data is the column counted from 0, with -1 for none, while the text counts from
        // 1: a third column headed Madre reads "3: Madre" and carries 2.
        box->addItem(QStringLiteral("(ninguna)"), -1);
        for (int c = 0; c < firstRow.size(); ++c) {
            // A column whose heading is blank is named by its number, even when the first row
            // holds headings.
            const QString name = mapping.headerRow && !firstRow[c].trimmed().isEmpty()
                                     ? firstRow[c].simplified()
                                     : QStringLiteral("Columna %1").arg(c + 1);
            box->addItem(QStringLiteral("%1: %2").arg(c + 1).arg(name), c);
        }
        // A mapped column that this row does not have is not found either; max turns the -1 into
        // entry 0, the "none" choice.
        box->setCurrentIndex(std::max(0, box->findData(mapping.column[size_t(f)])));
    }
}

// Keeps the chosen mapping for the next file with such columns. It reads the records, adds this
// one and saves them all; failing here does not hold up the import, it only brings a message.
void ImportWindow::rememberColumns(const QStringList& firstRow, const ColumnMapping& mapping) {
    ImportColumnsFile file(dataFolder());
    IoResult result = file.read();
    if (result.ok()) {
        // A save refused because the file changed meanwhile is tried once more on freshly read
        // records, so the other program's entries are not overwritten. A second refusal goes to
        // the message below.
        result = file.save(rememberMapping(file.records(), firstRow, mapping));
        // Another program changed the file since it was read: its records as
        // they are now, with this choice among them.
        if (result.code == IoResult::ChangedOutside && (result = file.read()).ok())
            result = file.save(rememberMapping(file.records(), firstRow, mapping));
    }
    // Told once, as Next may be pressed many times and would repeat the same message.
    if (result.ok() || columnsToldOnce_) return;
    columnsToldOnce_ = true;
    toolkit().message(this,
                      QStringLiteral("Las columnas elegidas no se recordarán para la próxima importación: %1")
                          .arg(userMessage(result)),
                      MessageIcon::Information);
}

// The reverse of fillMappingBoxes, which must have run before: the data of an empty box turns into
// 0, and that would mean the first column instead of none.
ColumnMapping ImportWindow::chosenMapping() const {
    ColumnMapping mapping;
    mapping.headerRow = headerRow->isChecked();
    for (int f = 0; f < kImportFieldCount; ++f) mapping.column[size_t(f)] = mappingBoxes[f]->currentData().toInt();
    return mapping;
}

// Reads the start of the file with the present controls and draws it anew. It does not touch
// source_ or plan_, so nothing shown here reaches the import without makePlan.
void ImportWindow::refreshPreview() {
    // clear takes away cells and headings but keeps the size of the table, so the rows are dropped
    // separately and the headings set again below.
    preview->clear();
    preview->setRowCount(0);
    if (bytes_.isEmpty()) return;
    ImportSource shown;
    if (gedcom_) {
        // The cut at 256 KiB may fall in the middle of a record, so the last one previewed can be
        // incomplete; makePlan reads the whole.
        shown = readGedcom(bytes_.left(256 * 1024));
    } else {
        CsvOptions options;
        options.codec = encodingBox->currentData().toByteArray();
        options.delimiter = char(delimiterBox->currentData().toInt());
        // One row more than is shown, since the first may be the headings.
        options.maxRows = kPreviewRows + 1;
        previewTable_ = readCsv(bytes_, options);
        shown = dogsFromRows(previewTable_, chosenMapping());
    }
    const QStringList headers{QStringLiteral("Línea"), QStringLiteral("Nombre"), QStringLiteral("Padre"),
                              QStringLiteral("Madre"), QStringLiteral("Sexo"), QStringLiteral("Nacimiento"),
                              QStringLiteral("Registro"), QStringLiteral("Color"), QStringLiteral("Títulos"),
                              QStringLiteral("Criador")};
    preview->setColumnCount(int(headers.size()));
    preview->setHorizontalHeaderLabels(headers);
    int row = 0;
    for (const ImportedDog& dog : shown.dogs) {
        if (dog.line == 0) continue;  // named only as a parent
        if (row >= kPreviewRows) break;
        preview->insertRow(row);
        // Parents are positions in shown.dogs, and a negative one means unknown.
        auto nameOf = [&](int d) { return d < 0 ? QString() : storedName(shown.dogs[d].name); };
        const QString sex = dog.sex == DogSex::Male ? QStringLiteral("Macho")
                            : dog.sex == DogSex::Female ? QStringLiteral("Hembra")
                                                        : QString();
        // The order must match the headings above, cell for cell.
        const QStringList cells{QString::number(dog.line), storedName(dog.name), nameOf(dog.sire), nameOf(dog.dam), sex,
                                dog.birthDate, dog.registration, dog.colour, dog.titles, dog.breeder};
        for (int c = 0; c < cells.size(); ++c) preview->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
    }
    preview->resizeColumnsToContents();
    QStringList notes;
    // A refusal comes first, then problems until there are four notes in all, so a bad file does
    // not push the table off the window.
    if (!shown.refusal.isEmpty()) notes << shown.refusal;
    for (const ReadProblem& p : shown.problems)
        if (notes.size() < 4) notes << QStringLiteral("Línea %1: %2.").arg(p.line).arg(p.why);
    if (notes.isEmpty()) notes << QStringLiteral("Pulse «Siguiente» para leer todo el archivo y ver el resumen antes de importar.");
    previewNote->setText(notes.join(u'\n'));
}

// Reads the whole file as the controls say and moves to the summary. Returns true only if the
// resulting plan can be imported; a reading the user cancelled ends quietly, a refused one with
// its reason.
bool ImportWindow::makePlan() {
    if (bytes_.isEmpty()) return false;
    {
        const std::unique_ptr<Progress> progress =
            toolkit().startProgress(this, QStringLiteral("Leyendo «%1»...").arg(QFileInfo(path_).fileName()));
        // What update returns is handed to the reader, which is how a cancel in the progress
        // window reaches it and comes back as source_.cancelled.
        const ReadProgress report = [&](qint64 done, qint64 total) { return progress->update(done, total); };
        if (gedcom_) {
            source_ = readGedcom(bytes_, report);
        } else {
            CsvOptions options;
            options.codec = encodingBox->currentData().toByteArray();
            options.delimiter = char(delimiterBox->currentData().toInt());
            const ColumnMapping mapping = chosenMapping();
            QStringList firstRow;
            source_ = readCsvDogs(bytes_, options, mapping, report, &firstRow);
            // Remembered from the first row the reader saw; with no row there are no columns to
            // recognise later.
            if (!firstRow.isEmpty()) rememberColumns(firstRow, mapping);
        }
    }
    if (source_.cancelled) return false;
    if (!source_.ok()) {
        toolkit().message(this, source_.refusal, MessageIcon::Error);
        return false;
    }
    rebuildPlan();
    // Shown even if the plan was refused: the summary then holds the reason and Import stays
    // disabled.
    showStep(1);
    return plan_.ok();
}

// Makes the plan again from source_ and the data as they are on disk now, which may have changed
// since the last time. The lists are filled afresh, so ticks the user had made go back to their
// defaults. Needs source_ to have been read by makePlan.
void ImportWindow::rebuildPlan() {
    if (dogs_.changedOutside()) (void)dogs_.load();
    const PedigreeRead read = readPedigreeFile(dataFolder(), QString(), true);
    plan_ = buildImportPlan(source_, read, dogs_, shortenNames->isChecked());
    if (!plan_.ok()) toolkit().message(this, plan_.refusal, MessageIcon::Error);
    showPlan();
    // The same page again, only to bring the buttons in line with the new plan_.ok().
    showStep(steps->currentIndex());
}

// Fills the five lists from plan_. Rows of disagreements and registerList must keep the plan's
// order with none left out, because choices() answers by row number.
void ImportWindow::showPlan() {
    filling_ = true;
    newEntries->clear();
    QList<QTreeWidgetItem*> items;
    for (const PedigreeEntry& e : plan_.newEntries) {
        items << new QTreeWidgetItem({e.key, firstLine(e.padre[0]), firstLine(e.madre[0])});
        if (items.size() >= 5000) break;  // the rest are counted above
    }
    // Added in one go, which costs the widget far less than thousands of single insertions.
    newEntries->addTopLevelItems(items);

    disagreements->clear();
    for (const EntryDisagreement& d : plan_.disagreements) {
        const QString kind = d.kind == EntryDisagreement::Completes ? QStringLiteral("el archivo completa")
                             : d.kind == EntryDisagreement::KnowsLess ? QStringLiteral("el archivo sabe menos")
                                                                      : QStringLiteral("el archivo dice otros antepasados");
        auto* top = new QTreeWidgetItem(disagreements, {QStringLiteral("%1 (%2)").arg(d.key, kind),
                                                        QStringLiteral("Dejar la de ahora"),
                                                        QStringLiteral("Usar la del archivo")});
        // The tick sits in the third column, beside the file's version, so updateCounts and
        // choices look at column 2 here and at column 0 in the register list.
        top->setFlags(top->flags() | Qt::ItemIsUserCheckable);
        top->setCheckState(2, d.takeImportedByDefault ? Qt::Checked : Qt::Unchecked);
        top->setToolTip(2, QStringLiteral("Marcado: el pedigrí de Velmora se cambia por el del archivo"));
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < kCellsPerSide; ++k) {
                const QString& before = side == 0 ? d.present.padre[size_t(k)] : d.present.madre[size_t(k)];
                const QString& after = side == 0 ? d.imported.padre[size_t(k)] : d.imported.madre[size_t(k)];
                // Cells are compared by ancestorName, so those that differ only in what it leaves
                // out get no line.
                if (ancestorName(before) == ancestorName(after)) continue;
                new QTreeWidgetItem(top, {cellName(side, k), firstLine(before), firstLine(after)});
            }
        // Opened out only when there are at most 20, to keep a long list readable.
        top->setExpanded(plan_.disagreements.size() <= 20);
    }

    registerList->clear();
    for (const RegisterCandidate& c : plan_.registerCandidates) {
        const DogRecord& r = c.record;
        QString note = c.why.isEmpty() ? c.changes.join(QStringLiteral("; ")) : QStringLiteral("No se puede: %1").arg(c.why);
        auto* item = new QTreeWidgetItem(registerList, {r.name, r.isMale ? QStringLiteral("Macho") : QStringLiteral("Hembra"),
                                                        r.birthDate, r.tattoo, r.breeder, note});
        // A dog that cannot go in still gets a row, greyed and without a box, with the reason as
        // its note; dropping it would shift the row numbers that choices() returns.
        if (c.why.isEmpty()) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
    }

    changedNames->clear();
    for (const NameChange& c : plan_.nameChanges) new QTreeWidgetItem(changedNames, {c.from, c.to, c.why});
    // Nothing was changed in these, so the same name stands in both columns and the third
    // explains.
    for (const QString& name : plan_.longNames)
        new QTreeWidgetItem(changedNames, {name, name,
                                           QStringLiteral("más de %1 letras: se guarda entero en los pedigríes y no puede ir "
                                                          "al registro (marque «Acortar» para acortarlo)")
                                               .arg(kMaxNameLength)});

    problems->clear();
    for (const ReadProblem& p : plan_.problems)
        new QTreeWidgetItem(problems, {p.line > 0 ? QString::number(p.line) : QString(), QStringLiteral("No se leyó: %1").arg(p.why)});
    for (const ReadProblem& p : plan_.notes)
        new QTreeWidgetItem(problems, {p.line > 0 ? QString::number(p.line) : QString(), p.why});
    // Once names are shortened longNames may be empty; plan_.shortened keeps the box enabled so it
    // can be unticked.
    shortenNames->setEnabled(!plan_.longNames.isEmpty() || plan_.shortened);
    filling_ = false;
    updateCounts();
}

// Turns the ticks into what writeImport takes: a true or false for each disagreement, in order,
// and the set of register rows ticked. Ticks on rows 0 and 3 give the set {0, 3}, numbers into
// plan_.registerCandidates.
ImportChoices ImportWindow::choices() const {
    ImportChoices c;
    for (int i = 0; i < disagreements->topLevelItemCount(); ++i)
        c.takeImported << (disagreements->topLevelItem(i)->checkState(2) == Qt::Checked);
    for (int i = 0; i < registerList->topLevelItemCount(); ++i)
        if (registerList->topLevelItem(i)->checkState(0) == Qt::Checked) c.register_.insert(i);
    return c;
}

// Writes the summary from plan_ and the ticks of the moment, so it has to follow each change of
// either. A refused plan shows its reason in place of the counts.
void ImportWindow::updateCounts() {
    if (!plan_.ok()) {
        summary->setText(plan_.refusal);
        return;
    }
    const ImportChoices c = choices();
    const int taken = int(std::count(c.takeImported.begin(), c.takeImported.end(), true));
    QStringList lines;
    lines << QStringLiteral("Pedigríes nuevos: %1").arg(number(plan_.newEntries.size()))
          << QStringLiteral("Ya estaban iguales (no se tocan): %1").arg(number(plan_.unchanged.size()))
          << QStringLiteral("Desacuerdos con los pedigríes de Velmora: %1 (se cambiarán %2)")
                 .arg(number(plan_.disagreements.size()), number(taken))
          << QStringLiteral("Perros nuevos en el registro: %1 de %2 posibles (el registro tiene sitio para %3 más)")
                 .arg(number(c.register_.size()), number(plan_.registerCandidates.size()), number(plan_.roomInRegister))
          << QStringLiteral("Nombres cambiados: %1; nombres de más de %2 letras: %3")
                 .arg(number(plan_.nameChanges.size()))
                 .arg(kMaxNameLength)
                 .arg(number(plan_.longNames.size()))
          << QStringLiteral("Filas o registros no leídos: %1; avisos: %2")
                 .arg(number(plan_.problems.size()), number(plan_.notes.size()));
    if (plan_.withoutAncestry > 0)
        lines << QStringLiteral("Perros sin padres conocidos (sin pedigrí propio): %1").arg(number(plan_.withoutAncestry));
    summary->setText(lines.join(u'\n'));
}

// Writes the plan with the present ticks. It refuses while beforeCopy_ is set, so the same plan
// cannot be written twice; after a failure beforeCopy_ is still empty and the user may try again.
bool ImportWindow::runImport() {
    if (!plan_.ok() || !beforeCopy_.isEmpty()) return false;
    // Asked before anything is written, so a folder that cannot be used is told without starting.
    if (const IoResult access = folderAccess(dataFolder()); !access.ok()) {
        toolkit().message(this, userMessage(access), MessageIcon::Error);
        return false;
    }
    ImportResult result;
    {
        const std::unique_ptr<Progress> progress = toolkit().startProgress(this, QStringLiteral("Importando..."));
        (void)progress->update(0, 1);
        result = writeImport(dataFolder(), plan_, choices(), dogs_, clock_());
    }
    (void)dogs_.load();  // the table as the file is now, whatever happened
    if (!result.ok) {
        toolkit().message(this, result.message, MessageIcon::Error);
        return false;
    }
    // Set before showStep, which reads it to close Import and open Undo.
    beforeCopy_ = result.beforeFolder;
    showStep(1);
    toolkit().message(this, result.message, MessageIcon::Information);
    return true;
}

// Puts back the copy made before the import, after the user agrees to lose whatever was changed
// since. If restoring fails, beforeCopy_ is kept, so the undo can be tried again.
bool ImportWindow::undoImport() {
    if (beforeCopy_.isEmpty()) return false;
    const QString question = QStringLiteral("¿Deshacer la importación?\n\nSe pone en su lugar la copia de los datos de "
                                            "antes de importar («%1»); lo que se haya cambiado después se pierde.")
                                 .arg(QDir::toNativeSeparators(beforeCopy_));
    if (toolkit().message(this, question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return false;
    const RestoreResult result = restoreBackup(dataFolder().path(), beforeCopy_, clock_);
    (void)dogs_.load();
    if (!result.ok()) {
        toolkit().message(this, result.message, MessageIcon::Error);
        return false;
    }
    // Cleared before rebuildPlan, whose showStep would otherwise leave Import disabled. The new
    // plan is compared with the restored data, and the same file can be imported again.
    beforeCopy_.clear();
    toolkit().message(this, QStringLiteral("Se deshizo la importación: los datos son los de antes de importar."),
                      MessageIcon::Information);
    rebuildPlan();
    return true;
}

// Writes the stored pedigrees to a file the user chooses. A damaged pedigree file does not stop
// it: what could be read is exported and the closing message says so; any other read error ends
// here.
void exportPedigrees(Toolkit& toolkit, QWidget* parent, const DogTable& dogs) {
    const PedigreeRead read = readPedigreeFile(toolkit.dataFolder(), QString(), true);
    if (!read.result.ok() && read.result.code != IoResult::Damaged) {
        toolkit.message(parent, userMessage(read.result), MessageIcon::Error);
        return;
    }
    const KinshipPedigree tree = KinshipPedigree::fromRead(read);
    if (tree.individualCount() == 0) {
        toolkit.message(parent, QStringLiteral("Todavía no hay pedigríes que exportar."), MessageIcon::Information);
        return;
    }
    const std::optional<QString> chosen = toolkit.chooseSaveFile(
        parent, QStringLiteral("Exportar pedigríes"), QStringLiteral("Archivos GEDCOM (*.ged);;Planillas CSV (*.csv)"),
        QStringLiteral("Pedigríes de Velmora.ged"), dialogkind::kPedigreeExport);
    if (!chosen) return;
    QString path = *chosen;
    // The ending of the name decides the format, not the filter picked in the dialog: csv and txt
    // give a sheet, anything else GEDCOM. A name without an ending gets .ged.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool csv = suffix == u"csv" || suffix == u"txt";
    if (suffix.isEmpty()) path += QStringLiteral(".ged");
    const QList<ImportedDog> family = familyOf(read, tree, dogs);
    QByteArray bytes;
    QString extra;
    if (csv) {
        const CsvExport sheet = csvExport(family, dogs);
        bytes = sheet.bytes;
        // A sheet has no way to name these ancestors, so the number left out is told to the user.
        if (sheet.unnamedLeftOut > 0)
            extra = QStringLiteral("\n\n%1 antepasados sin nombre (casillas «-» con antepasados conocidos detrás) no caben en "
                                   "una planilla y no se exportaron; el archivo GEDCOM sí los lleva.")
                        .arg(sheet.unnamedLeftOut);
    } else {
        bytes = gedcomExport(family, QStringLiteral("Velmora"));
    }
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed export
    // leaves an existing file as it was. Comparing the count written with the size catches a short
    // write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        toolkit.message(parent, QStringLiteral("No se pudo guardar «%1»: %2.").arg(QDir::toNativeSeparators(path), file.errorString()),
                        MessageIcon::Error);
        return;
    }
    // family can hold ancestors without a name; the message counts only those that have one.
    int named = 0;
    for (const ImportedDog& d : family) named += d.name.isEmpty() ? 0 : 1;
    QString text = QStringLiteral("Se exportaron %1 perros con sus padres en «%2».")
                       .arg(QLocale(QLocale::Spanish).toString(named), QDir::toNativeSeparators(path));
    if (read.damaged()) text += u'\n' + userMessage(read.result) + QStringLiteral(" Se exportó lo leído hasta ahí.");
    toolkit.message(parent, text + extra, MessageIcon::Information);
}

}  // namespace velmora
