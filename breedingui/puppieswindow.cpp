/*
 * Shows a born litter chosen at the top and edits its puppies, weighings, treatments, schedule and
 * new owners in five tabs. load() reads the files and fills the list of litters; chooseLitter sets
 * litter_ and birth_, and refresh() takes the litter into shown_, from which the tabs and the
 * chart are filled. The handlers that save check what was typed, write through book_, pass the
 * result to written() and call refresh() when it went well. While code fills the controls,
 * filling_ is set so that their signals do not start another round.
 */
#include "breedingui/puppieswindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "breeding/fulldates.h"
#include "breeding/puppiesagenda.h"
#include "breedingui/growthchart.h"
#include "breedingui/puppysheet.h"
#include "copies/picturelookup.h"
#include "dogs/picture.h"
#include "store/codec.h"
#include "store/filenames.h"
#include "store/folderaccess.h"
#include "store/kennelfile.h"
#include "store/litterfile.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/ownership.h"
#include "toolkit/plaintip.h"
#include "toolkit/printer.h"
#include "toolkit/toolkit.h"

namespace velmora {

namespace {

// The limit holds for text set by code as well as for typing, so no box made here contains more
// than maxLength characters.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength = 200) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

QComboBox* combo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The table takes ownership of the item when it is set. An empty tip is not set at all, and a
// given one goes through plainTip.
QTableWidgetItem* cell(const QString& text, const QString& tip = {}) {
    auto* item = new QTableWidgetItem(text);
    if (!tip.isEmpty()) item->setToolTip(plainTip(tip));
    return item;
}

// Stored notes separate their lines with a carriage return and a line feed; a cell or a one-line
// box shows "A", break, "B" as "A · B".
QString oneLine(const QString& text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" · ")); }

// The letter after & in the text moves the focus to the buddy. Without a buddy the label would
// show the ampersand itself and have no shortcut.
QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// Shared by the puppies with marks and by the scheduled steps whose date has passed.
const QColor kMarkColour(0xc6, 0x28, 0x28);

}  // namespace

// Builds the controls without reading a file: the lists stay empty until load() is called. The
// data folder goes to book_ here, and the clock is kept so that every date the window compares
// with comes from it.
PuppiesWindow::PuppiesWindow(Toolkit& tk, Clock clock)
    : Form(tk, QStringLiteral("Cachorros"), 15600, 10800), clock_(std::move(clock)), book_(tk.dataFolder()) {
    setObjectName(QStringLiteral("Cachorros"));
    makeResizable(15600, 10800, 10800, 7800);
    buildControls();
    setHelpAnchor(QStringLiteral("cachorros"));
    setClosesOnEscape(true);
}

// Asked of the clock each time, so a window left open past midnight works with the new day at its
// next refresh.
QDate PuppiesWindow::today() const { return clock_().date(); }

// The tabs are built before the litter box's signal is connected, because chooseLitter leads to
// refresh(), which uses controls of every tab.
void PuppiesWindow::buildControls() {
    setFont(defaultFont());
    camada = combo(this, "camada");
    camada->setMinimumWidth(toolkit().twipsToPixelsX(3600));
    fichaCamada = new QLabel(this);
    fichaCamada->setObjectName(QStringLiteral("fichaCamada"));
    fichaCamada->setWordWrap(true);
    // The label reads HTML, so text from the files must be escaped before it goes in, as
    // showPuppies does with names and dates; a "<" in a name would otherwise be read as a tag.
    fichaCamada->setTextFormat(Qt::RichText);
    // Puppies of litters the born litters' file no longer lists (their
    // description was changed there): seen here, and passed to a litter of the list.
    fueraDeLaLista = new QWidget(this);
    fueraDeLaLista->setObjectName(QStringLiteral("fueraDeLaLista"));
    huerfanas = combo(fueraDeLaLista, "huerfanas");
    // The box keeps a width of about 30 characters. Its entries list the names of whole litters,
    // and sizing it to the longest would push the window wider.
    huerfanas->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    huerfanas->setMinimumContentsLength(30);
    pasarACamada = namedButton(fueraDeLaLista, "pasarACamada", QStringLiteral("Pasar a esta camada..."));
    pasarACamada->setToolTip(QStringLiteral("Pasa los cachorros de la camada elegida aquí, con sus pesadas, "
                                            "tratamientos y propietarios, a la camada elegida arriba"));
    {
        auto* row = new QHBoxLayout(fueraDeLaLista);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(caption(fueraDeLaLista, QStringLiteral("Camadas que &ya no están en «Crías nacidas»:"), huerfanas));
        row->addWidget(huerfanas, 1);
        row->addWidget(pasarACamada);
    }
    // Hidden at first; showLeftLitters shows it when there is a litter to pass on.
    fueraDeLaLista->hide();
    pestanas = new QTabWidget(this);
    pestanas->setObjectName(QStringLiteral("pestanas"));
    // The order of the tabs matters: saveOwner brings the owner's tab forward by its index, 4, so
    // a tab added before that one would need the number changed.
    pestanas->addTab(buildPuppiesTab(), QStringLiteral("Cac&horros"));
    pestanas->addTab(buildWeightsTab(), QStringLiteral("Pe&sos"));
    pestanas->addTab(buildChartTab(), QStringLiteral("&Gráfica"));
    pestanas->addTab(buildTreatmentsTab(), QStringLiteral("&Tratamientos"));
    pestanas->addTab(buildOwnerTab(), QStringLiteral("Pr&opietario"));
    certificado = namedButton(this, "certificado", QStringLiteral("Certifica&do..."));
    ficha = namedButton(this, "ficha", QStringLiteral("&Ficha del cachorro..."));
    volver = namedButton(this, "volver", QStringLiteral("&Volver"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(caption(this, QStringLiteral("Ca&mada:"), camada));
    top->addWidget(camada, 1);
    layout->addLayout(top);
    layout->addWidget(fichaCamada);
    layout->addWidget(fueraDeLaLista);
    layout->addWidget(pestanas, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(certificado);
    bottom->addWidget(ficha);
    bottom->addStretch(1);
    bottom->addWidget(makeHelpButton(this));
    bottom->addWidget(volver);
    layout->addLayout(bottom);

    connect(camada, &QComboBox::currentIndexChanged, this, &PuppiesWindow::chooseLitter);
    connect(certificado, &QPushButton::clicked, this, &PuppiesWindow::openCertificate);
    connect(pasarACamada, &QPushButton::clicked, this, &PuppiesWindow::moveLeftLitter);
    connect(ficha, &QPushButton::clicked, this, &PuppiesWindow::printSheet);
    connect(volver, &QPushButton::clicked, this, &PuppiesWindow::closedByUser);
}

// The boxes under the table show the current row, or are blank for a new puppy. What is typed in
// them reaches the data only through savePuppy.
QWidget* PuppiesWindow::buildPuppiesTab() {
    auto* page = new QWidget;
    cachorros = recordTable(page, "cachorros",
                      {QStringLiteral("Nombre o collar"), QStringLiteral("Sexo"), QStringLiteral("Color y marcas"),
                       QStringLiteral("Microchip"), QStringLiteral("Peso al nacer"), QStringLiteral("Estado"),
                       QStringLiteral("Notas")});
    nombre = lineEdit(page, "nombre", 60);
    collar = combo(page, "collar");
    // Its data is the empty string, the value stored for a puppy without a collar. It must stay
    // first, since showPuppy falls back to entry 0 when it cannot find the collar.
    collar->addItem(QStringLiteral("(sin collar)"), QString());
    // The name is what the user reads and the word is what is stored, so a name can be changed
    // without touching the saved records.
    for (const Collar& c : kCollars) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor::fromRgb(c.rgb));
        collar->addItem(QIcon(swatch), QString::fromUtf8(c.name), QString::fromLatin1(c.word));
    }
    sexo = combo(page, "sexo");
    // savePuppy takes the sex from kPuppySexes by the index of this box, while showPuppy sets the
    // index from the value itself. The array's order and the values must therefore agree, 0 first
    // and without gaps.
    for (PuppySex s : kPuppySexes) sexo->addItem(sexName(s));
    color = lineEdit(page, "color", 80);
    microchip = lineEdit(page, "microchip", 30);
    pesoNacer = lineEdit(page, "pesoNacer", 8);
    estado = combo(page, "estado");
    // The same agreement of index and value holds for kPuppyStatuses.
    for (PuppyStatus s : kPuppyStatuses) estado->addItem(statusName(s));
    notas = lineEdit(page, "notas", 400);
    nuevoCachorro = namedButton(page, "nuevoCachorro", QStringLiteral("&Nuevo"));
    guardarCachorro = namedButton(page, "guardarCachorro", QStringLiteral("G&uardar cachorro"));
    quitarCachorro = namedButton(page, "quitarCachorro", QStringLiteral("&Quitar cachorro"));

    auto* form = new QFormLayout;
    auto* first = new QHBoxLayout;
    first->addWidget(nombre, 1);
    first->addWidget(caption(page, QStringLiteral("Co&llar:"), collar));
    first->addWidget(collar);
    first->addWidget(caption(page, QStringLiteral("Se&xo:"), sexo));
    first->addWidget(sexo);
    form->addRow(caption(page, QStringLiteral("Nom&bre:"), nombre), first);
    auto* second = new QHBoxLayout;
    second->addWidget(color, 1);
    second->addWidget(caption(page, QStringLiteral("Micro&chip:"), microchip));
    second->addWidget(microchip);
    form->addRow(caption(page, QStringLiteral("Color y ma&rcas:"), color), second);
    auto* third = new QHBoxLayout;
    third->addWidget(pesoNacer);
    third->addWidget(caption(page, QStringLiteral("&Estado:"), estado));
    third->addWidget(estado);
    third->addStretch(1);
    form->addRow(caption(page, QStringLiteral("&Peso al nacer (g):"), pesoNacer), third);
    form->addRow(caption(page, QStringLiteral("Not&as:"), notas), notas);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nuevoCachorro);
    buttons->addWidget(guardarCachorro);
    buttons->addWidget(quitarCachorro);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cachorros, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Refilling the table moves the selection too; the flag keeps those changes from writing over
    // the boxes.
    connect(cachorros, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!filling_) showPuppy();
    });
    connect(nuevoCachorro, &QPushButton::clicked, this, &PuppiesWindow::newPuppy);
    connect(guardarCachorro, &QPushButton::clicked, this, &PuppiesWindow::savePuppy);
    connect(quitarCachorro, &QPushButton::clicked, this, &PuppiesWindow::removePuppy);
    return page;
}

// The height depends on the headings, which are the puppies' names, so it is worked out when the
// tab is built and again by showWeighings once the names are set.
void PuppiesWindow::fitWeighingRow() {
    // The headings as they are now (their names set), a row, the frame and a
    // horizontal scroll bar.
    const int row = nuevaPesada->verticalHeader()->defaultSectionSize();
    nuevaPesada->setFixedHeight(nuevaPesada->horizontalHeader()->sizeHint().height() + row +
                                2 * nuevaPesada->frameWidth() + nuevaPesada->horizontalScrollBar()->sizeHint().height());
}

QWidget* PuppiesWindow::buildWeightsTab() {
    auto* page = new QWidget;
    // The day and the puppies' columns come later: showWeighings sets the column count anew for
    // each litter, with three fixed columns first.
    pesadas = recordTable(page, "pesadas", {QStringLiteral("Fecha"), QStringLiteral("Hora")});
    // With the last column stretched, the last puppy's would take the spare width and
    // showWeighings could not set it.
    pesadas->horizontalHeader()->setStretchLastSection(false);
    fechaPesada = fullDateBox(page, "fechaPesada");
    horaPesada = lineEdit(page, "horaPesada", 6);
    horaPesada->setPlaceholderText(QStringLiteral("hh:mm"));
    horaPesada->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Wide enough for one digit more than hh:mm, plus 16 pixels for the frame and the cursor.
    horaPesada->setMinimumWidth(horaPesada->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 16);
    // One row and, for now, no columns; showWeighings adds one for each puppy, in the order of
    // shown_.
    nuevaPesada = new QTableWidget(1, 0, page);
    nuevaPesada->setObjectName(QStringLiteral("nuevaPesada"));
    nuevaPesada->verticalHeader()->setVisible(true);
    nuevaPesada->setVerticalHeaderLabels({QStringLiteral("Gramos")});
    // A cell opens for typing as soon as it becomes current, so the user can go from puppy to
    // puppy with Tab and type the grams without a double click.
    nuevaPesada->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // One row, as high as the table lets it: whole with or without the scroll
    // bar a large litter's columns bring (the height makes room for it).
    nuevaPesada->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    nuevaPesada->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitWeighingRow();
    registrarPesada = namedButton(page, "registrarPesada", QStringLiteral("&Registrar pesada"));
    quitarPesada = namedButton(page, "quitarPesada", QStringLiteral("&Quitar pesada"));
    auto* entry = new QHBoxLayout;
    entry->addWidget(caption(page, QStringLiteral("F&echa:"), fechaPesada));
    entry->addWidget(fechaPesada);
    entry->addWidget(caption(page, QStringLiteral("Hor&a:"), horaPesada));
    entry->addWidget(horaPesada);
    entry->addWidget(registrarPesada);
    entry->addWidget(quitarPesada);
    entry->addStretch(1);
    auto* note = new QLabel(QStringLiteral("Escriba los gramos de cada cachorro (Tab pasa al siguiente) y pulse "
                                           "«Registrar pesada». Elija una pesada de la lista para corregirla."),
                            page);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pesadas, 1);
    layout->addWidget(note);
    layout->addLayout(entry);
    layout->addWidget(nuevaPesada);
    // The keyboard follows the order of the work: date, time, grams, then the button that records
    // them.
    QWidget::setTabOrder(fechaPesada, horaPesada);
    QWidget::setTabOrder(horaPesada, nuevaPesada);
    QWidget::setTabOrder(nuevaPesada, registrarPesada);
    QWidget::setTabOrder(registrarPesada, quitarPesada);
    // A chosen weighing is copied into the entry row, where it can be corrected and recorded again
    // with the same date and time.
    connect(pesadas, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!filling_) weighingChosen();
    });
    connect(registrarPesada, &QPushButton::clicked, this, &PuppiesWindow::recordWeighing);
    connect(quitarPesada, &QPushButton::clicked, this, &PuppiesWindow::removeWeighing);
    return page;
}

// The view looks after its own zoom, so the fit button is connected straight to it; printing goes
// through the window, which adds the title and the dates.
QWidget* PuppiesWindow::buildChartTab() {
    auto* page = new QWidget;
    grafica = new GrowthChartView(page);
    grafica->setObjectName(QStringLiteral("grafica"));
    ajustarGrafica = namedButton(page, "ajustarGrafica", QStringLiteral("&Ajustar"));
    imprimirGrafica = namedButton(page, "imprimirGrafica", QStringLiteral("&Imprimir gráfica..."));
    auto* row = new QHBoxLayout;
    auto* hint = new QLabel(QStringLiteral("Arrastre un recuadro para ampliar; la rueda del ratón, + y − acercan y "
                                           "alejan. Los puntos con círculo rojo necesitan atención: pase el ratón por "
                                           "encima para ver por qué."),
                            page);
    hint->setWordWrap(true);
    row->addWidget(hint, 1);
    row->addWidget(ajustarGrafica);
    row->addWidget(imprimirGrafica);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grafica, 1);
    layout->addLayout(row);
    connect(ajustarGrafica, &QPushButton::clicked, grafica, &GrowthChartView::showAll);
    connect(imprimirGrafica, &QPushButton::clicked, this, &PuppiesWindow::printChart);
    return page;
}

// Holds the treatments given above and the steps still to come below. Both tables and the list of
// puppies are filled by showTreatments and showSchedule.
QWidget* PuppiesWindow::buildTreatmentsTab() {
    auto* page = new QWidget;
    tratamientos = recordTable(page, "tratamientos",
                         {QStringLiteral("Fecha"), QStringLiteral("Cachorro"), QStringLiteral("Tratamiento"),
                          QStringLiteral("Producto"), QStringLiteral("Lote"), QStringLiteral("Veterinario"),
                          QStringLiteral("Notas")});
    tipoTratamiento = combo(page, "tipoTratamiento");
    // addTreatment takes the kind from kTreatmentKinds by this box's index, so the entries must
    // stay in the array's order.
    for (TreatmentKind k : kTreatmentKinds) tipoTratamiento->addItem(treatmentName(k));
    paraQuien = combo(page, "paraQuien");
    fechaTratamiento = fullDateBox(page, "fechaTratamiento");
    producto = lineEdit(page, "producto", 80);
    lote = lineEdit(page, "lote", 40);
    veterinario = lineEdit(page, "veterinario", 80);
    notasTratamiento = lineEdit(page, "notasTratamiento", 200);
    anadirTratamiento = namedButton(page, "anadirTratamiento", QStringLiteral("&Añadir tratamiento"));
    quitarTratamiento = namedButton(page, "quitarTratamiento", QStringLiteral("&Quitar tratamiento"));
    proximos = recordTable(page, "proximos", {QStringLiteral("Fecha"), QStringLiteral("Qué"), QStringLiteral("Para")});
    semanasDesparasitacion = lineEdit(page, "semanasDesparasitacion", 40);
    semanasVacunas = lineEdit(page, "semanasVacunas", 40);
    semanaCasa = lineEdit(page, "semanaCasa", 3);
    guardarCalendario = namedButton(page, "guardarCalendario", QStringLiteral("Guardar &calendario"));

    auto* form = new QFormLayout;
    auto* first = new QHBoxLayout;
    first->addWidget(tipoTratamiento);
    first->addWidget(caption(page, QStringLiteral("Pa&ra:"), paraQuien));
    first->addWidget(paraQuien, 1);
    first->addWidget(caption(page, QStringLiteral("F&echa:"), fechaTratamiento));
    first->addWidget(fechaTratamiento);
    form->addRow(caption(page, QStringLiteral("T&ipo:"), tipoTratamiento), first);
    auto* second = new QHBoxLayout;
    second->addWidget(producto, 2);
    second->addWidget(caption(page, QStringLiteral("&Lote:"), lote));
    second->addWidget(lote, 1);
    second->addWidget(caption(page, QStringLiteral("Veteri&nario:"), veterinario));
    second->addWidget(veterinario, 2);
    form->addRow(caption(page, QStringLiteral("&Producto:"), producto), second);
    form->addRow(QStringLiteral("Notas:"), notasTratamiento);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(anadirTratamiento);
    buttons->addWidget(quitarTratamiento);
    buttons->addStretch(1);

    auto* schedule = new QGroupBox(QStringLiteral("Próximos según el calendario del criadero"), page);
    auto* scheduleForm = new QFormLayout;
    scheduleForm->addRow(QStringLiteral("Desparasitaciones (semanas de edad):"), semanasDesparasitacion);
    scheduleForm->addRow(QStringLiteral("Vacunas (semanas de edad):"), semanasVacunas);
    scheduleForm->addRow(QStringLiteral("A casa desde la semana:"), semanaCasa);
    scheduleForm->addRow(QString(), guardarCalendario);
    auto* scheduleLayout = new QHBoxLayout(schedule);
    scheduleLayout->addWidget(proximos, 3);
    scheduleLayout->addLayout(scheduleForm, 2);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tratamientos, 3);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(schedule, 2);
    connect(anadirTratamiento, &QPushButton::clicked, this, &PuppiesWindow::addTreatment);
    connect(quitarTratamiento, &QPushButton::clicked, this, &PuppiesWindow::removeTreatment);
    connect(guardarCalendario, &QPushButton::clicked, this, &PuppiesWindow::saveSchedule);
    return page;
}

// Edits the owner of the puppy chosen in the first tab. It has no list of its own, which is why
// the label at the top says whose owner is shown.
QWidget* PuppiesWindow::buildOwnerTab() {
    auto* page = new QWidget;
    propietarioDe = new QLabel(page);
    propietarioDe->setTextFormat(Qt::RichText);  // the puppy's name in it escaped
    propietarioDe->setObjectName(QStringLiteral("propietarioDe"));
    propietario = lineEdit(page, "propietario", 80);
    telefono = lineEdit(page, "telefono", 40);
    correo = lineEdit(page, "correo", 80);
    domicilio = new QPlainTextEdit(page);
    domicilio->setObjectName(QStringLiteral("domicilio"));
    // Tab leaves the address instead of being typed into it, as in the one-line boxes around it.
    domicilio->setTabChangesFocus(true);
    // Room for four lines of text and the frame.
    domicilio->setMaximumHeight(domicilio->fontMetrics().lineSpacing() * 4 + 12);
    reserva = fullDateBox(page, "reserva");
    senal = lineEdit(page, "senal", 14);
    precio = lineEdit(page, "precio", 14);
    entrega = fullDateBox(page, "entrega");
    notasPropietario = lineEdit(page, "notasPropietario", 400);
    guardarPropietario = namedButton(page, "guardarPropietario", QStringLiteral("Guardar propiet&ario"));
    quitarPropietario = namedButton(page, "quitarPropietario", QStringLiteral("&Quitar propietario"));
    auto* form = new QFormLayout;
    form->addRow(caption(page, QStringLiteral("&Nombre:"), propietario), propietario);
    form->addRow(caption(page, QStringLiteral("Te&léfono:"), telefono), telefono);
    form->addRow(caption(page, QStringLiteral("&Correo electrónico:"), correo), correo);
    form->addRow(caption(page, QStringLiteral("Dom&icilio:"), domicilio), domicilio);
    auto* dates = new QHBoxLayout;
    dates->addWidget(reserva);
    dates->addWidget(new QLabel(QStringLiteral("Señal (€):"), page));
    dates->addWidget(senal);
    dates->addWidget(caption(page, QStringLiteral("&Precio (€):"), precio));
    dates->addWidget(precio);
    dates->addWidget(caption(page, QStringLiteral("Fecha de &entrega:"), entrega));
    dates->addWidget(entrega);
    dates->addStretch(1);
    form->addRow(caption(page, QStringLiteral("Fecha de &reserva:"), reserva), dates);
    form->addRow(QStringLiteral("Notas:"), notasPropietario);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(guardarPropietario);
    buttons->addWidget(quitarPropietario);
    buttons->addStretch(1);
    auto* note = new QLabel(QStringLiteral("Con propietario, el cachorro queda «Reservado»; con la fecha de entrega "
                                           "ya llegada, «Vendido»."),
                            page);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(propietarioDe);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(note);
    layout->addStretch(1);
    connect(guardarPropietario, &QPushButton::clicked, this, &PuppiesWindow::saveOwner);
    connect(quitarPropietario, &QPushButton::clicked, this, &PuppiesWindow::removeOwner);
    return page;
}

// Reads the files anew and keeps the litter that was shown, if it is still listed. It can be
// called again while the window is open; the litters go first, then the left-over ones, then the
// chosen litter with its tabs.
void PuppiesWindow::load() {
    (void)book_.read();
    litters_.clear();
    QString text;
    (void)readDataFile(dataFolder(), kBornLittersFile, &text);
    LitterFile file(bornLitterLayout(), DataFolder());
    (void)file.loadFromText(text);
    for (int r = 0; r < file.recordCount(); ++r) {
        // value() gives an empty string for a field the record lacks, and toInt() gives 0 for text
        // that is not a number, so a short or odd record still makes an entry.
        const QStringList v = file.values(r);
        litters_.append(BornLitter{file.listText(r), v.value(BornLitterRecord::sireName),
                                   v.value(BornLitterRecord::damName), v.value(BornLitterRecord::birthDate).trimmed(),
                                   v.value(BornLitterRecord::maleCount).trimmed().toInt(),
                                   v.value(BornLitterRecord::femaleCount).trimmed().toInt()});
    }
    const QString keep = litter_;
    // Clearing the box and adding the first entry both change its index. Without the flag,
    // chooseLitter would run in between with a half-filled list.
    filling_ = true;
    camada->clear();
    for (const BornLitter& l : litters_) camada->addItem(l.listText);
    filling_ = false;
    // A problem of the whole folder is passed over here; one of this book's own is told at once.
    // In both cases showPuppies repeats it in the litter's card.
    if (book_.isReadOnly() && !concernsWholeFolder(book_.problem()))
        toolkit().message(this, userMessage(book_.problem()), MessageIcon::Error);
    showLeftLitters();
    // Falls back to the first litter when the one shown before is gone.
    int index = 0;
    for (int i = 0; i < litters_.size(); ++i)
        if (litters_[i].listText == keep) index = i;
    camada->setCurrentIndex(litters_.isEmpty() ? -1 : index);
    // Called directly as well, because the box sends no signal when its index stays the same:
    // after the filling it is already 0, so choosing the first litter would show nothing.
    chooseLitter(camada->currentIndex());
    camada->setFocus();
}

// For opening the window at a given litter, and at a puppy of it if one is named. It searches the
// list that load() filled, so load() must come first; a text that is not found leaves the litter
// as it was.
void PuppiesWindow::showLitter(const QString& listText, const QString& puppy) {
    for (int i = 0; i < litters_.size(); ++i)
        if (litters_[i].listText == listText) {
            // The signal is held back so that the litter is read once, by the direct call, which
            // also works if the litter was already chosen.
            filling_ = true;
            camada->setCurrentIndex(i);
            filling_ = false;
            litter_.clear();
            chooseLitter(i);
            break;
        }
    // A second refresh, because chooseLitter cannot be told which puppy to select.
    if (!puppy.isEmpty()) refresh(puppy);
}

// Sets the two values the other methods depend on: litter_, the litter's text, under which the
// book keeps its puppies, and birth_. An index outside the list, such as -1 for an empty one,
// clears both.
void PuppiesWindow::chooseLitter(int index) {
    if (filling_) return;
    if (index < 0 || index >= litters_.size()) {
        litter_.clear();
        birth_ = {};
    } else {
        litter_ = litters_[index].listText;
        // A birth date that cannot be read becomes an invalid QDate. The rest of the window tests
        // isValid() and then leaves out the days of life and the checks against the birth.
        birth_ = litterBirthDate(litters_[index].birthText, today()).value_or(QDate());
    }
    refresh();
}

// The id is kept with the row's first cell, so it does not depend on what the cell displays. It is
// the current row that counts, not the selected one, and no current row gives an empty id.
QString PuppiesWindow::puppyId() const {
    const int row = cachorros->currentRow();
    if (row < 0 || !cachorros->item(row, 0)) return {};
    return cachorros->item(row, 0)->data(Qt::UserRole).toString();
}

// The pointer leads into the litter passed in. The handlers pass shown_, which refresh() replaces,
// so the pointer must not be used after a refresh.
const Puppy* PuppiesWindow::currentPuppy(const LitterPuppies& litter) const { return litter.find(puppyId()); }

// Brings the whole window in line with the book, and is called after each change that was written.
// The puppy named stays chosen, or else the one chosen until now.
void PuppiesWindow::refresh(const QString& keepPuppy) {
    // Taken before the table is refilled, as that removes the cells the id is read from.
    const QString keep = keepPuppy.isEmpty() ? puppyId() : keepPuppy;
    shown_ = puppies();
    showPuppies();
    for (int row = 0; row < cachorros->rowCount(); ++row)
        if (cachorros->item(row, 0)->data(Qt::UserRole).toString() == keep) {
            // Selecting the row would call showPuppy through the signal; it is called once below,
            // also when the puppy was not found.
            filling_ = true;
            cachorros->selectRow(row);
            filling_ = false;
        }
    showPuppy();
    showWeighings();
    showTreatments();
    showSchedule();
    grafica->showGrowth(growthChartOf(shown_, birth_, today()));
    // Comes last because it looks at the rows of the tables just filled.
    setEditable();
}

// Fills the litter's card and the table of puppies. The card says where the puppies entered differ
// from the numbers given at the birth, and why the book cannot be changed when that is so.
void PuppiesWindow::showPuppies() {
    const LitterPuppies& litter = shown_;
    const int index = camada->currentIndex();
    QStringList info;
    if (index >= 0 && index < litters_.size()) {
        const BornLitter& l = litters_[index];
        info << QStringLiteral("Padre: <b>%1</b> · Madre: <b>%2</b> · Nacida el %3 · %4 machos y %5 hembras")
                    .arg(l.sire.toHtmlEscaped(), l.dam.toHtmlEscaped(),
                         birth_.isValid() ? fullDateText(birth_) : l.birthText.toHtmlEscaped())
                    .arg(l.males)
                    .arg(l.females);
        // Anything not recorded as male counts as female in the comparison: 7 puppies with 4 males
        // are taken as 4 and 3.
        int males = 0;
        for (const Puppy& p : litter.puppies) males += p.record.sex == PuppySex::Male ? 1 : 0;
        const QString note =
            countsNote(int(litter.puppies.size()), l.males, l.females, males, int(litter.puppies.size()) - males);
        if (!note.isEmpty()) info << QStringLiteral("<span style=\"color:#b00000\">%1</span>").arg(note.toHtmlEscaped());
        if (!birth_.isValid())
            info << QStringLiteral("<span style=\"color:#b00000\">La fecha de nacimiento «%1» no es una fecha: sin ella "
                                   "no hay días de vida ni calendario.</span>")
                        .arg(l.birthText.toHtmlEscaped());
    } else {
        info << QStringLiteral("No hay crías nacidas: regístrelas en «Crías» → «Nacidas».");
    }
    if (book_.isReadOnly())
        info << QStringLiteral("<span style=\"color:#b00000\">%1</span>").arg(userMessage(book_.problem()).toHtmlEscaped());
    fichaCamada->setText(info.join(QStringLiteral("<br>")));

    // Emptying and refilling the table may move its selection, and the boxes must not follow that.
    filling_ = true;
    cachorros->clearContents();
    cachorros->setRowCount(int(litter.puppies.size()));
    int row = 0;
    for (const Puppy& p : litter.puppies) {
        const PuppyRecord& r = p.record;
        const QList<WeightMark> marks = weightMarks(p, birth_, today());
        // The reasons become the tip of every cell in the row, so the mouse finds them wherever it
        // rests.
        const QString reasons = markReasons(marks);
        QTableWidgetItem* first = cell(puppyLabel(r), reasons);
        // puppyId() reads the id from here, so the first cell must carry it whatever its text.
        first->setData(Qt::UserRole, r.id);
        QPixmap swatch(12, 12);
        // The same 12-pixel square as in the collar box, so a row can be matched with its collar
        // at a glance; the row number goes along with the collar to choose the colour.
        swatch.fill(QColor::fromRgb(puppyRgb(r.collar, row)));
        first->setIcon(QIcon(swatch));
        if (!marks.isEmpty()) {
            first->setText(QStringLiteral("⚠ ") + puppyLabel(r));
            first->setForeground(kMarkColour);
            QFont bold = first->font();
            bold.setBold(true);
            first->setFont(bold);
        }
        // With an owner, the status shown is worked out for today from the owner's dates, and the
        // record is left as it is. The table can therefore show another status than the box below,
        // which holds the stored one.
        const PuppyStatus status = p.owner ? statusWithOwner(r.status, p.owner, today()) : r.status;
        // The first entry is only a placeholder: column 0 already has its own item with icon and
        // id, and the loop starts at 1. A birth weight of 0 means none and shows blank.
        const QStringList cells{QString(), sexName(r.sex), r.colour, r.microchip,
                                r.birthGrams > 0 ? QStringLiteral("%1 g").arg(r.birthGrams) : QString(),
                                statusName(status), oneLine(r.notes)};
        cachorros->setItem(row, 0, first);
        for (int c = 1; c < cells.size(); ++c) cachorros->setItem(row, c, cell(cells[c], reasons));
        ++row;
    }
    cachorros->resizeColumnsToContents();
    filling_ = false;
}

// With no puppy chosen it shows a default record, which empties the boxes; newPuppy relies on
// that.
void PuppiesWindow::showPuppy() {
    const LitterPuppies& litter = shown_;
    const Puppy* p = currentPuppy(litter);
    const PuppyRecord r = p ? p->record : PuppyRecord{};
    nombre->setText(r.name);
    // findData gives -1 for a collar that is not in the list, and the maximum turns it into entry
    // 0, no collar.
    collar->setCurrentIndex(std::max(0, collar->findData(r.collar)));
    sexo->setCurrentIndex(int(r.sex));
    color->setText(r.colour);
    microchip->setText(r.microchip);
    pesoNacer->setText(r.birthGrams > 0 ? QString::number(r.birthGrams) : QString());
    // The stored status, not the one worked out from the owner, so that saving the puppy does not
    // store a status that came from the owner's dates.
    estado->setCurrentIndex(int(r.status));
    notas->setText(oneLine(r.notes));
    showOwner();
    setEditable();
}

// Builds one row for each moment of weighing and one column for each puppy, then clears the entry
// row and gives it the same columns. The order of shown_ ties both tables together, and the other
// weighing methods count on it.
void PuppiesWindow::showWeighings() {
    const LitterPuppies& litter = shown_;
    QStringList headings{QStringLiteral("Fecha"), QStringLiteral("Hora"), QStringLiteral("Día")};
    QStringList names;
    for (const Puppy& p : litter.puppies) names << puppyLabel(p.record);
    // Every moment of weighing, in order, with each puppy's grams then.
    QMap<std::pair<QDate, QTime>, QMap<QString, int>> moments;
    // Puppies weighed at the same date and time share a row. Two weighed at 08:00 and one of them
    // again at 20:00 make two rows, the second with a blank for the other puppy.
    for (const Puppy& p : litter.puppies)
        for (const WeighingRecord& w : p.weighings) moments[{w.date, w.time}][p.record.id] = w.grams;
    filling_ = true;
    // clear() removes the headings as well, so the count and the names are set again afterwards.
    pesadas->clear();
    pesadas->setColumnCount(int(headings.size() + names.size()));
    pesadas->setHorizontalHeaderLabels(headings + names);
    pesadas->setRowCount(int(moments.size()));
    int row = 0;
    for (auto it = moments.cbegin(); it != moments.cend(); ++it, ++row) {
        auto* date = cell(fullDateText(it.key().first));
        // Date and time are kept as values beside the text, and removeWeighing reads them from
        // here without having to interpret what is displayed.
        date->setData(Qt::UserRole, it.key().first);
        date->setData(Qt::UserRole + 1, it.key().second);
        pesadas->setItem(row, 0, date);
        pesadas->setItem(row, 1, cell(timeText(it.key().second)));
        // The day of birth is day 0, so a litter born on the 1st and weighed on the 4th shows 3.
        // Without a birth date the cell is blank.
        pesadas->setItem(row, 2, cell(birth_.isValid() ? QString::number(birth_.daysTo(it.key().first)) : QString()));
        // Date, time and day take columns 0 to 2. weighingChosen adds the same 3 to find a puppy's
        // grams, so a new fixed column would have to change both.
        int column = 3;
        for (const Puppy& p : litter.puppies) {
            const auto grams = it->constFind(p.record.id);
            auto* item = cell(grams == it->cend() ? QString() : QString::number(*grams));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            pesadas->setItem(row, column++, item);
        }
    }
    // Widths from the headings and the widest value a column may hold, rather
    // than from measuring every cell of a long litter.
    const QFontMetrics metrics = pesadas->fontMetrics();
    const int digits = metrics.horizontalAdvance(QStringLiteral("00000")) + 14;
    pesadas->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("00/00/00000")) + 14);
    pesadas->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("00:000")) + 14);
    for (int c = 2; c < pesadas->columnCount(); ++c)
        pesadas->setColumnWidth(c, std::max(digits, metrics.horizontalAdvance(pesadas->horizontalHeaderItem(c)->text()) + 20));
    // The latest weighing is the last row, so the list opens at its end.
    if (pesadas->rowCount() > 0) pesadas->scrollToBottom();
    nuevaPesada->clear();
    nuevaPesada->setColumnCount(int(names.size()));
    nuevaPesada->setHorizontalHeaderLabels(names);
    nuevaPesada->setVerticalHeaderLabels({QStringLiteral("Gramos")});
    for (int c = 0; c < names.size(); ++c) {
        // Each cell gets an item even though it is blank: weighingChosen, recordWeighing and
        // written() read these items without asking whether they exist.
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        nuevaPesada->setItem(0, c, item);
    }
    nuevaPesada->resizeColumnsToContents();
    // At least 70 pixels, so a short name still leaves room to type the grams.
    for (int c = 0; c < names.size(); ++c) nuevaPesada->setColumnWidth(c, std::max(nuevaPesada->columnWidth(c), 70));
    fitWeighingRow();
    if (!names.isEmpty()) nuevaPesada->setCurrentCell(0, 0);
    filling_ = false;
    // A date already typed is left alone, so several old weighings can be entered one after
    // another; today is proposed only in an empty box.
    if (fechaPesada->text().isEmpty()) fechaPesada->setText(fullDateText(today()));
}

// Copies the chosen weighing to the entry row, which recordWeighing reads. A puppy not weighed
// then gets a blank, replacing what the cell held before.
void PuppiesWindow::weighingChosen() {
    const int row = pesadas->currentRow();
    if (row < 0 || !pesadas->item(row, 0)) return;
    fechaPesada->setText(pesadas->item(row, 0)->text());
    horaPesada->setText(pesadas->item(row, 1)->text());
    for (int c = 0; c < nuevaPesada->columnCount(); ++c)
        nuevaPesada->item(0, c)->setText(pesadas->item(row, c + 3) ? pesadas->item(row, c + 3)->text() : QString());
}

// Lists the treatments of the whole litter by date, then refills the list of puppies a new one can
// be for.
void PuppiesWindow::showTreatments() {
    const LitterPuppies& litter = shown_;
    QList<std::pair<TreatmentRecord, QString>> all;
    for (const Puppy& p : litter.puppies)
        for (const TreatmentRecord& t : p.treatments) all.append({t, puppyLabel(p.record)});
    // The sort must be stable: treatments of one day stay in the order of the puppies.
    // removeTreatment builds the same order again to find the record behind a row, so the two
    // sorts have to match.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first.date < b.first.date; });
    tratamientos->setRowCount(int(all.size()));
    int row = 0;
    for (const auto& [t, name] : all) {
        auto* first = cell(fullDateText(t.date));
        first->setData(Qt::UserRole, QVariant::fromValue(row));
        tratamientos->setItem(row, 0, first);
        const QStringList cells{name, treatmentName(t.kind), t.product, t.batch, t.veterinarian, oneLine(t.notes)};
        for (int c = 0; c < cells.size(); ++c) tratamientos->setItem(row, c + 1, cell(cells[c]));
        ++row;
    }
    tratamientos->resizeColumnsToContents();
    // Remembered by id, as the labels may have changed. If that puppy is not in the litter now
    // shown, the choice returns to the whole litter.
    const QString keep = paraQuien->currentData().toString();
    paraQuien->clear();
    // Empty data stands for the whole litter; addTreatment tests for it.
    paraQuien->addItem(QStringLiteral("Toda la camada"), QString());
    for (const Puppy& p : litter.puppies) paraQuien->addItem(puppyLabel(p.record), p.record.id);
    paraQuien->setCurrentIndex(std::max(0, paraQuien->findData(keep)));
    if (fechaTratamiento->text().isEmpty()) fechaTratamiento->setText(fullDateText(today()));
}

// Shows the kennel's weeks and, for this litter, the steps still due. The weeks belong to the book
// as a whole and not to the litter, so they are shown even when there are no puppies.
void PuppiesWindow::showSchedule() {
    const LitterPuppies& litter = shown_;
    const ScheduleRecord schedule = book_.schedule();
    semanasDesparasitacion->setText(weeksText(schedule.wormingWeeks));
    semanasVacunas->setText(weeksText(schedule.vaccinationWeeks));
    semanaCasa->setText(QString::number(schedule.homeWeek));
    // Each step due, with the puppies it is still due for.
    QMap<std::tuple<QDate, int, int>, std::pair<ScheduledStep, QStringList>> due;
    // Puppies due for the same step on the same day are gathered in one line. The key begins with
    // the date, so the map also puts the lines in date order; kind and ordinal keep two steps of
    // one day apart.
    for (const Puppy& p : litter.puppies)
        for (const ScheduledStep& s : stepsDue(scheduleFor(p, schedule, birth_, today()))) {
            auto& d = due[{s.date, int(s.kind), s.ordinal}];
            d.first = s;
            d.second << puppyLabel(p.record);
        }
    proximos->setRowCount(int(due.size()));
    int row = 0;
    for (const auto& [step, names] : due) {
        auto* date = cell(fullDateText(step.date));
        // Red from the day after: a step due today is not late yet.
        if (step.date < today()) date->setForeground(kMarkColour);
        proximos->setItem(row, 0, date);
        proximos->setItem(row, 1, cell(step.title()));
        // If 6 of 6 puppies are due the line says the whole litter; if 5 are, it names them.
        proximos->setItem(row, 2, cell(names.size() == litter.puppies.size() ? QStringLiteral("Toda la camada")
                                                                              : names.join(QStringLiteral(", "))));
        ++row;
    }
    proximos->resizeColumnsToContents();
}

// A puppy without an owner gets a default record, which blanks the boxes, and with no puppy chosen
// the label asks for one.
void PuppiesWindow::showOwner() {
    const LitterPuppies& litter = shown_;
    const Puppy* p = currentPuppy(litter);
    const OwnerRecord o = p && p->owner ? *p->owner : OwnerRecord{};
    if (p) {
        const PuppyStatus status = p->owner ? statusWithOwner(p->record.status, p->owner, today()) : p->record.status;
        propietarioDe->setText(QStringLiteral("Nuevo propietario de <b>%1</b> · estado: %2")
                                   .arg(puppyLabel(p->record).toHtmlEscaped(), statusName(status)));
    } else {
        propietarioDe->setText(QStringLiteral("Elija un cachorro en la pestaña «Cachorros»."));
    }
    propietario->setText(o.name);
    telefono->setText(o.phone);
    correo->setText(o.email);
    // The text box separates lines with a line feed alone, while the stored address uses a
    // carriage return and a line feed.
    domicilio->setPlainText(QString(o.address).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    reserva->setText(fullDateText(o.reserved));
    // Amounts are shown with a decimal comma, in the form 150,50 that saveOwner's message gives as
    // its example.
    senal->setText(moneyText(o.deposit).replace(u'.', u','));
    precio->setText(moneyText(o.price).replace(u'.', u','));
    entrega->setText(fullDateText(o.delivered));
    notasPropietario->setText(oneLine(o.notes));
}

// Decides which buttons can be used from four facts: the book can be written, a litter is chosen,
// a puppy is chosen, there are puppies. The sheet, the chart and the certificate do not ask for a
// book that can be written, since they change nothing in it here.
void PuppiesWindow::setEditable() {
    const bool writable = !book_.isReadOnly();
    const bool any = !litter_.isEmpty();
    const bool chosen = !puppyId().isEmpty();
    const bool puppiesThere = cachorros->rowCount() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{nuevoCachorro, guardarCachorro})
        w->setEnabled(writable && any);
    quitarCachorro->setEnabled(writable && chosen);
    registrarPesada->setEnabled(writable && puppiesThere);
    // A list with rows is enough, chosen or not; removeWeighing asks for a choice when there is
    // none.
    quitarPesada->setEnabled(writable && pesadas->rowCount() > 0);
    anadirTratamiento->setEnabled(writable && puppiesThere);
    quitarTratamiento->setEnabled(writable && tratamientos->rowCount() > 0);
    guardarCalendario->setEnabled(writable);
    guardarPropietario->setEnabled(writable && chosen);
    quitarPropietario->setEnabled(writable && chosen);
    // The certificate needs someone to open its window, so the button stays off until an opener
    // has been given.
    certificado->setEnabled(chosen && bool(certificateOpener_));
    ficha->setEnabled(chosen);
    imprimirGrafica->setEnabled(puppiesThere);
}

// Has three outcomes: the date typed, an invalid QDate for an empty box that may be empty, or
// nothing after the user has been told and put back in the box. Callers stop on nothing, and with
// an optional date must still ask isValid().
std::optional<QDate> PuppiesWindow::typedDate(QLineEdit* box, const QString& what, bool needed) {
    const DateReading reading = readTypedDate(box->text());
    if (reading.date) return reading.date;
    if (reading.isEmpty && !needed) return QDate();
    // The same phrase serves both messages: "la fecha de entrega" goes inside a sentence when the
    // box is empty, and gets a capital to head the one that explains what is wrong.
    toolkit().message(this,
                      reading.isEmpty ? QStringLiteral("Escriba %1 (día/mes/año, por ejemplo 07/03/2026).").arg(what)
                                      : QStringLiteral("%1: %2").arg(what.left(1).toUpper() + what.mid(1), reading.problem),
                      MessageIcon::Error);
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

// True means the user has been told and the caller must stop. The handlers that change the book
// ask this first, before checking what was typed.
bool PuppiesWindow::refuseWhenReadOnly() {
    if (!book_.isReadOnly()) return false;
    toolkit().message(this, userMessage(book_.problem()), MessageIcon::Error);
    return true;
}

bool PuppiesWindow::refuseWithoutLitter() {
    if (!litter_.isEmpty()) return false;
    toolkit().message(this, QStringLiteral("Elija antes una camada nacida."), MessageIcon::Error);
    return true;
}

// Every write to the book passes its result through here, and the caller goes on only when it is
// true. After a failure the user has already been told.
bool PuppiesWindow::written(const IoResult& result) {
    if (result.ok()) return true;
    toolkit().message(this, userMessage(result), MessageIcon::Error);
    if (result.code == IoResult::ChangedOutside) {
        // The file as the other program left it; the boxes keep what was typed.
        const QString keepName = nombre->text(), keepColour = color->text(), keepChip = microchip->text(),
                      keepBirth = pesoNacer->text(), keepNotes = notas->text();
        // refresh() empties the entry row, so the grams typed are set aside first.
        QStringList grams;
        for (int c = 0; c < nuevaPesada->columnCount(); ++c) grams << nuevaPesada->item(0, c)->text();
        (void)book_.read();
        refresh();
        nombre->setText(keepName);
        color->setText(keepColour);
        microchip->setText(keepChip);
        pesoNacer->setText(keepBirth);
        notas->setText(keepNotes);
        // The file read again may hold more or fewer puppies, so the copy ends with the shorter of
        // the two rows.
        for (int c = 0; c < nuevaPesada->columnCount() && c < grams.size(); ++c)
            nuevaPesada->item(0, c)->setText(grams[c]);
        if (book_.isReadOnly()) toolkit().message(this, userMessage(book_.problem()), MessageIcon::Error);
        showLeftLitters();
    }
    // Still false after the file was read again: nothing of the user's was stored, and they must
    // press the button once more, now over the new contents.
    return false;
}

// Lists the litters the book has records for and the born litters' file does not name. It runs
// after the book is read or a litter is moved, as those change the answer.
void PuppiesWindow::showLeftLitters() {
    QStringList listed;
    for (const BornLitter& l : litters_) listed << l.listText;
    const QString keep = huerfanas->currentData().toString();
    huerfanas->clear();
    for (const QString& left : littersNotListed(book_.file().records(), listed)) {
        const LitterPuppies puppies = book_.litter(left);
        QStringList names;
        for (const Puppy& p : puppies.puppies) names << puppyLabel(p.record);
        const QString count = puppies.puppies.size() == 1 ? QStringLiteral("1 cachorro")
                                                           : QStringLiteral("%1 cachorros").arg(puppies.puppies.size());
        // Spaces are tidied for display only. The entry's data keeps the text exactly as the
        // records have it, since moveLitter and litter() look it up by that.
        huerfanas->addItem(names.isEmpty() ? QStringLiteral("%1 (pesadas o tratamientos sin cachorro)").arg(left.simplified())
                                           : QStringLiteral("%1: %2 (%3)").arg(left.simplified(), count, names.join(QStringLiteral(", "))),
                           left);
        huerfanas->setItemData(huerfanas->count() - 1, names.join(u'\n'), Qt::ToolTipRole);
    }
    huerfanas->setCurrentIndex(std::max(0, huerfanas->findData(keep)));
    fueraDeLaLista->setVisible(huerfanas->count() > 0);
    // Passing the puppies on needs three things: somewhere to take them from, a book that can be
    // written, and a born litter to receive them.
    pasarACamada->setEnabled(huerfanas->count() > 0 && !book_.isReadOnly() && !litters_.isEmpty());
}

// Gives the records of a left-over litter to the one chosen at the top, after asking. Then both
// lists are shown anew: the old entry goes, and its puppies appear in the table.
void PuppiesWindow::moveLeftLitter() {
    if (refuseWhenReadOnly() || refuseWithoutLitter()) return;
    const QString from = huerfanas->currentData().toString();
    if (from.isEmpty()) return;
    const qsizetype count = book_.litter(from).puppies.size();
    const QString who = count == 1 ? QStringLiteral("el cachorro") : QStringLiteral("los %1 cachorros").arg(count);
    if (toolkit().message(this,
                          QStringLiteral("¿Pasar %1 de «%2» a la camada «%3»?\n\nSus pesadas, tratamientos y "
                                         "propietarios pasan con ellos. «%2» ya no está en «Crías nacidas» "
                                         "(quizás se cambió allí su descripción).")
                              .arg(who, from.simplified(), litter_.simplified()),
                          MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    if (!written(book_.moveLitter(from, litter_))) return;
    showLeftLitters();
    refresh();
}

void PuppiesWindow::newPuppy() {
    filling_ = true;
    cachorros->clearSelection();
    // Clearing the selection is not enough: puppyId() looks at the current row, and with one left
    // savePuppy would change that puppy instead of adding another.
    cachorros->setCurrentCell(-1, -1);
    filling_ = false;
    showPuppy();
    // Nothing is stored yet; the puppy exists once savePuppy has written it.
    nombre->setFocus();
}

// Changes the chosen puppy, or adds one when none is chosen. The record is written whole, from the
// boxes.
void PuppiesWindow::savePuppy() {
    if (refuseWhenReadOnly() || refuseWithoutLitter()) return;
    const int grams = gramsTyped(pesoNacer->text());
    // A negative number is the sign of text that is no weight. Zero passes and is shown as a
    // blank, so the birth weight may be left out.
    if (grams < 0) {
        toolkit().message(this,
                          QStringLiteral("El peso al nacer se escribe en gramos, un número entero de 1 a %1 "
                                         "(por ejemplo 420).")
                              .arg(kMostGrams),
                          MessageIcon::Error);
        pesoNacer->setFocus();
        pesoNacer->selectAll();
        return;
    }
    const LitterPuppies& litter = shown_;
    const Puppy* current = currentPuppy(litter);
    // Starts from the existing record, so that what has no box of its own, the id above all, is
    // kept.
    PuppyRecord r = current ? current->record : PuppyRecord{};
    r.litter = litter_;
    r.name = PuppyBook::storedLine(nombre->text());
    r.collar = collar->currentData().toString();
    // An empty box has index -1, and the maximum makes it the first entry rather than a place
    // before the array.
    r.sex = kPuppySexes[std::max(0, sexo->currentIndex())];
    r.colour = PuppyBook::storedLine(color->text());
    r.microchip = PuppyBook::storedLine(microchip->text());
    r.birthGrams = grams;
    r.status = kPuppyStatuses[std::max(0, estado->currentIndex())];
    r.notes = PuppyBook::storedNotes(notas->text());
    if (current) {
        if (written(book_.changePuppy(r))) refresh(r.id);
        return;
    }
    QString id;
    // The book gives the new puppy its id, and refresh() uses it to select the row just added.
    if (!written(book_.addPuppy(r, &id))) return;
    refresh(id);
    // Compared after the puppy is stored, and only for an added one, as a reminder that does not
    // undo anything. shown_ already includes the new puppy: a fifth one in a litter noted with 4
    // is counted as 5 here.
    const int index = camada->currentIndex();
    if (index >= 0 && index < litters_.size()) {
        const BornLitter& l = litters_[index];
        const LitterPuppies& now = shown_;
        int males = 0;
        for (const Puppy& p : now.puppies) males += p.record.sex == PuppySex::Male ? 1 : 0;
        const QString note =
            countsNote(int(now.puppies.size()), l.males, l.females, males, int(now.puppies.size()) - males);
        if (!note.isEmpty())
            toolkit().message(this,
                              note + QStringLiteral(" El cachorro queda registrado; corrija los números en "
                                                    "«Crías» → «Nacidas» si hace falta."),
                              MessageIcon::Information);
    }
}

// Asks first, since the puppy's weighings, treatments and owner go with it. refresh() is called
// without an id because the puppy is no longer there to be chosen.
void PuppiesWindow::removePuppy() {
    if (refuseWhenReadOnly()) return;
    const LitterPuppies& litter = shown_;
    const Puppy* p = currentPuppy(litter);
    if (!p) return;
    if (toolkit().message(this,
                          QStringLiteral("¿Quitar a %1 con sus pesadas, tratamientos y propietario?")
                              .arg(puppyLabel(p->record)),
                          MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    if (written(book_.removePuppy(litter_, p->record.id))) refresh();
}

// Stores the entry row as one moment of weighing for the litter. Everything is checked before
// anything is written, so an error in the last cell leaves the book as it was.
void PuppiesWindow::recordWeighing() {
    // The grams of a cell still being typed count: leaving the cell keeps them.
    nuevaPesada->setCurrentIndex(QModelIndex());
    if (refuseWhenReadOnly() || refuseWithoutLitter()) return;
    const std::optional<QDate> date = typedDate(fechaPesada, QStringLiteral("la fecha de la pesada"), true);
    if (!date) return;
    // Today is allowed, and below so is the day of the birth.
    if (*date > today()) {
        toolkit().message(this, QStringLiteral("La fecha de la pesada no puede ser posterior a hoy."), MessageIcon::Error);
        fechaPesada->setFocus();
        return;
    }
    if (birth_.isValid() && *date < birth_) {
        toolkit().message(this,
                          QStringLiteral("La fecha de la pesada es anterior al nacimiento de la camada (%1).")
                              .arg(fullDateText(birth_)),
                          MessageIcon::Error);
        fechaPesada->setFocus();
        return;
    }
    // A blank time stands for 08:00, so two weighings entered on one day without a time are the
    // same moment; to keep both, one needs its time typed.
    const QTime time = horaPesada->text().trimmed().isEmpty() ? QTime(8, 0) : timeTyped(horaPesada->text());
    if (!time.isValid()) {
        toolkit().message(this, QStringLiteral("La hora se escribe como 08:30 o 20:00."), MessageIcon::Error);
        horaPesada->setFocus();
        horaPesada->selectAll();
        return;
    }
    const LitterPuppies& litter = shown_;
    QMap<QString, int> grams;
    // Column c belongs to puppy c, the order showWeighings gave them.
    for (int c = 0; c < nuevaPesada->columnCount() && c < litter.puppies.size(); ++c) {
        const int g = gramsTyped(nuevaPesada->item(0, c)->text());
        if (g < 0) {
            toolkit().message(this,
                              QStringLiteral("El peso de %1 se escribe en gramos, un número entero de 1 a %2.")
                                  .arg(puppyLabel(litter.puppies[c].record))
                                  .arg(kMostGrams),
                              MessageIcon::Error);
            nuevaPesada->setFocus();
            nuevaPesada->setCurrentCell(0, c);
            return;
        }
        // Blank cells go in too, as 0, so the book is told about each puppy and not only about
        // those with a weight.
        grams.insert(litter.puppies[c].record.id, g);
    }
    // A row without any weight is refused unless a weighing with that date and time exists.
    // Clearing all the cells of the one from 08:00 is a correction; the same blank row at 09:00,
    // never recorded, is a slip.
    bool anyWeight = false;
    for (int g : grams) anyWeight = anyWeight || g > 0;
    bool existed = false;
    for (const Puppy& p : litter.puppies)
        for (const WeighingRecord& w : p.weighings) existed = existed || (w.date == *date && w.time == time);
    if (!anyWeight && !existed) {
        toolkit().message(this, QStringLiteral("Escriba el peso en gramos de al menos un cachorro."), MessageIcon::Error);
        nuevaPesada->setFocus();
        return;
    }
    if (!written(book_.setWeighings(litter_, *date, time, grams))) return;
    // Writes the time out in full, so a blank box now shows the 08:00 that was stored.
    horaPesada->setText(timeText(time));
    refresh();
    // Of the marks, only losses are told at once; the others are seen in the table and the chart.
    // All the puppies' weighings are looked at, so an earlier loss that still has its mark is told
    // again.
    QStringList marked;
    for (const Puppy& p : shown_.puppies)
        for (const WeightMark& m : weightMarks(p, birth_, today()))
            if (m.kind == WeightMark::Loss) marked << QStringLiteral("%1: %2").arg(puppyLabel(p.record), m.reason);
    if (!marked.isEmpty())
        toolkit().message(this, marked.join(u'\n'), MessageIcon::Information);
}

void PuppiesWindow::removeWeighing() {
    if (refuseWhenReadOnly()) return;
    const int row = pesadas->currentRow();
    if (row < 0 || !pesadas->item(row, 0)) {
        toolkit().message(this, QStringLiteral("Elija en la lista la pesada que quiere quitar."), MessageIcon::Error);
        return;
    }
    // Date and time come from the values showWeighings kept in the first cell; the pair identifies
    // the weighing for the whole litter.
    const QDate date = pesadas->item(row, 0)->data(Qt::UserRole).toDate();
    const QTime time = pesadas->item(row, 0)->data(Qt::UserRole + 1).toTime();
    if (toolkit().message(this,
                          QStringLiteral("¿Quitar la pesada del %1 a las %2 de toda la camada?")
                              .arg(fullDateText(date), timeText(time)),
                          MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    if (written(book_.removeWeighings(litter_, date, time))) refresh();
}

// Makes one record for each puppy treated, also when the treatment is for the whole litter, so
// each can later be removed by itself.
void PuppiesWindow::addTreatment() {
    if (refuseWhenReadOnly() || refuseWithoutLitter()) return;
    const std::optional<QDate> date = typedDate(fechaTratamiento, QStringLiteral("la fecha del tratamiento"), true);
    if (!date) return;
    if (birth_.isValid() && *date < birth_) {
        toolkit().message(this,
                          QStringLiteral("La fecha del tratamiento es anterior al nacimiento de la camada (%1).")
                              .arg(fullDateText(birth_)),
                          MessageIcon::Error);
        fechaTratamiento->setFocus();
        return;
    }
    const LitterPuppies& litter = shown_;
    const QString only = paraQuien->currentData().toString();
    QList<TreatmentRecord> given;
    for (const Puppy& p : litter.puppies) {
        if (!only.isEmpty() && p.record.id != only) continue;
        // A puppy recorded as dead is left out of a treatment for the whole litter. Chosen by name
        // it is accepted, since the treatment may have been given earlier.
        if (only.isEmpty() && p.record.status == PuppyStatus::Died) continue;
        given.append(TreatmentRecord{litter_, p.record.id, kTreatmentKinds[std::max(0, tipoTratamiento->currentIndex())],
                                     *date, PuppyBook::storedLine(producto->text()), PuppyBook::storedLine(lote->text()),
                                     PuppyBook::storedLine(veterinario->text()),
                                     PuppyBook::storedNotes(notasTratamiento->text())});
    }
    // Happens when there is no puppy left to treat, for example when all of them have died;
    // nothing is written then.
    if (given.isEmpty()) return;
    if (written(book_.addTreatments(given))) {
        // Only the notes are emptied. Product, batch and vet stay, ready for the next puppy of the
        // same round.
        notasTratamiento->clear();
        refresh();
    }
}

void PuppiesWindow::removeTreatment() {
    if (refuseWhenReadOnly()) return;
    const int row = tratamientos->currentRow();
    if (row < 0) {
        toolkit().message(this, QStringLiteral("Elija en la lista el tratamiento que quiere quitar."), MessageIcon::Error);
        return;
    }
    // Rebuilds the list as showTreatments did, puppy by puppy and then by date with a stable sort,
    // so that position and row mean the same record. Two puppies treated on one day are rows 0 and
    // 1 in both, in the litter's order.
    QList<TreatmentRecord> all;
    for (const Puppy& p : shown_.puppies) all += p.treatments;
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    if (row >= all.size()) return;
    if (written(book_.removeTreatment(all[row]))) refresh();
}

// Stores the weeks for the kennel, not for this litter alone. All three boxes must be right before
// any is written.
void PuppiesWindow::saveSchedule() {
    if (refuseWhenReadOnly()) return;
    // Commas are accepted besides spaces: "2, 4,6" becomes "2  4 6" and then, its spaces tidied,
    // "2 4 6".
    const auto weeksOf = [](const QString& typed) {
        QString text = typed.simplified();
        text.replace(QStringLiteral(","), QStringLiteral(" "));
        return weeksOfText(text.simplified());
    };
    const std::optional<QList<int>> worming = weeksOf(semanasDesparasitacion->text());
    const std::optional<QList<int>> vaccines = weeksOf(semanasVacunas->text());
    const std::optional<QList<int>> home = weeksOf(semanaCasa->text());
    const QString rule =
        QStringLiteral("Escriba las semanas de edad de menor a mayor, de 1 a %1, separadas por espacios (por ejemplo «2 4 6 8»).")
            .arg(kMostWeeks);
    // Stops at the first box that cannot be read and puts the cursor in it, so the user corrects
    // one at a time.
    for (const auto& [weeks, box] : {std::pair{worming, semanasDesparasitacion}, std::pair{vaccines, semanasVacunas}})
        if (!weeks) {
            toolkit().message(this, rule, MessageIcon::Error);
            box->setFocus();
            box->selectAll();
            return;
        }
    // The same reader is used for the week of going home, so a list such as "8 9" is understood
    // and has to be refused for its length.
    if (!home || home->size() != 1) {
        toolkit().message(this, QStringLiteral("Escriba una sola semana de edad, de 1 a %1, desde la que los cachorros "
                                               "pueden irse a casa.")
                                    .arg(kMostWeeks),
                          MessageIcon::Error);
        semanaCasa->setFocus();
        semanaCasa->selectAll();
        return;
    }
    // The values can be taken without asking because the checks above returned when one was
    // missing.
    if (written(book_.setSchedule(ScheduleRecord{*worming, *vaccines, home->first()}))) refresh();
}

// Stores the owner of the chosen puppy. Only the name is required; dates and amounts may be blank,
// but if typed they must be readable.
void PuppiesWindow::saveOwner() {
    if (refuseWhenReadOnly()) return;
    const QString id = puppyId();
    if (id.isEmpty()) return;
    if (propietario->text().trimmed().isEmpty()) {
        toolkit().message(this, QStringLiteral("Escriba el nombre del nuevo propietario."), MessageIcon::Error);
        // The owner's tab, the fifth in the order buildControls adds them; it has to be in front
        // for the box to take the cursor.
        pestanas->setCurrentIndex(4);
        propietario->setFocus();
        return;
    }
    // Here a blank box gives an invalid date, which is stored as no date; only a wrong one stops
    // the saving.
    const std::optional<QDate> reserved = typedDate(reserva, QStringLiteral("la fecha de reserva"), false);
    if (!reserved) return;
    const std::optional<QDate> delivered = typedDate(entrega, QStringLiteral("la fecha de entrega"), false);
    if (!delivered) return;
    // -1 means no amount, and stays for a blank box. A typed 0 is kept as 0, so a deposit of
    // nothing differs from one not written down.
    qint64 amounts[2] = {-1, -1};
    QLineEdit* boxes[2] = {senal, precio};
    for (int i = 0; i < 2; ++i) {
        if (boxes[i]->text().trimmed().isEmpty()) continue;
        amounts[i] = moneyTyped(boxes[i]->text());
        if (amounts[i] < 0) {
            toolkit().message(this, QStringLiteral("Escriba el importe en euros, por ejemplo 150 o 150,50."),
                              MessageIcon::Error);
            boxes[i]->setFocus();
            boxes[i]->selectAll();
            return;
        }
    }
    // Compared only when both are given; reserving and taking home on the same day is allowed.
    if (reserved->isValid() && delivered->isValid() && *delivered < *reserved) {
        toolkit().message(this, QStringLiteral("La fecha de entrega es anterior a la de reserva."), MessageIcon::Error);
        entrega->setFocus();
        return;
    }
    // The values go in the order the record declares its fields. Deposit and price are both plain
    // numbers, so the compiler would not notice if the two were exchanged.
    const OwnerRecord owner{litter_,
                            id,
                            PuppyBook::storedLine(propietario->text()),
                            PuppyBook::storedLine(telefono->text()),
                            PuppyBook::storedLine(correo->text()),
                            PuppyBook::storedNotes(domicilio->toPlainText()),
                            *reserved,
                            amounts[0],
                            amounts[1],
                            *delivered,
                            PuppyBook::storedNotes(notasPropietario->text())};
    if (written(book_.setOwner(litter_, id, owner, today()))) refresh(id);
}

// Handing over no owner, std::nullopt, is what removes the one there is. The puppy itself stays
// and is chosen again after the refresh.
void PuppiesWindow::removeOwner() {
    if (refuseWhenReadOnly()) return;
    const LitterPuppies& litter = shown_;
    const Puppy* p = currentPuppy(litter);
    if (!p || !p->owner) return;
    if (toolkit().message(this,
                          QStringLiteral("¿Quitar a %1 como propietario de %2?")
                              .arg(p->owner->name, puppyLabel(p->record)),
                          MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const QString id = p->record.id;
    if (written(book_.setOwner(litter_, id, std::nullopt, today()))) refresh(id);
}

// The litter is read for the print rather than taken from the chart on screen, so a zoom there
// does not reach the paper: the page shows the whole range.
void PuppiesWindow::printChart() {
    if (refuseWithoutLitter()) return;
    const GrowthChart growth = growthChartOf(puppies(), birth_, today());
    const QString title = QStringLiteral("Crecimiento de la camada %1").arg(shownLitter(litter_));
    const bool one = growth.puppies.size() == 1;
    const QString subtitle =
        QStringLiteral("%1 %2 · %3 el %4 · línea discontinua: la media de la camada · impresa el %5")
            .arg(growth.puppies.size())
            .arg(one ? QStringLiteral("cachorro") : QStringLiteral("cachorros"),
                 one ? QStringLiteral("nacido") : QStringLiteral("nacidos"),
                 birth_.isValid() ? fullDateText(birth_) : QStringLiteral("(fecha desconocida)"), fullDateText(today()));
    DocumentPage page;
    page.orientation = QPageLayout::Landscape;
    // The drawing function holds its own copies of the data and the texts, and does not depend on
    // the window's lists while the print dialog is open.
    printDocument(
        toolkit(), this, title, QStringLiteral("Guardar la gráfica como PDF"),
        [growth, title, subtitle](QPrinter& printer) { return drawGrowthChartPage(printer, growth, title, subtitle); },
        page, {}, QStringLiteral("La gráfica"));
}

// Gathers everything the sheet needs into one value and then prints from that copy alone.
void PuppiesWindow::printSheet() {
    const LitterPuppies& litter = shown_;
    const Puppy* p = currentPuppy(litter);
    if (!p) {
        toolkit().message(this, QStringLiteral("Elija el cachorro en la pestaña «Cachorros»."), MessageIcon::Error);
        return;
    }
    PuppySheet sheet;
    // The kennel's details are read at each printing, so a change made while this window is open
    // appears on the next sheet.
    KennelFile kennel(dataFolder());
    (void)kennel.read();
    sheet.kennel = kennel.kennel();
    // A logo that is not set or cannot be loaded leaves the sheet without one; the printing goes
    // on.
    if (!sheet.kennel.logo().isEmpty())
        if (const std::optional<QImage> logo =
                loadPicture(locatePicture(dataFolder().path(), sheet.kennel.logo()), QSize(600, 400)))
            sheet.logo = *logo;
    sheet.litter = litter_;
    const int index = camada->currentIndex();
    if (index >= 0 && index < litters_.size()) {
        sheet.sire = litters_[index].sire;
        sheet.dam = litters_[index].dam;
    }
    sheet.birth = birth_;
    sheet.puppy = *p;
    sheet.growth = growthChartOf(litter, birth_, today());
    // The same steps as in the schedule's table, but for this puppy alone.
    sheet.due = stepsDue(scheduleFor(*p, book_.schedule(), birth_, today()));
    sheet.printed = today();
    printDocument(toolkit(), this, QStringLiteral("Ficha de %1").arg(puppyLabel(p->record)),
                  QStringLiteral("Guardar la ficha como PDF"),
                  [sheet](QPrinter& printer) { return drawPuppySheet(printer, sheet); }, {}, {},
                  QStringLiteral("La ficha"));
}

// Opens the certificate's window with the puppy's details filled in. Nothing happens without a
// puppy or an opener, or while a window opened before is still there.
void PuppiesWindow::openCertificate() {
    const LitterPuppies& litter = shown_;
    const Puppy* p = currentPuppy(litter);
    if (!p || !certificateOpener_ || opened_) return;
    const PuppyRecord& r = p->record;
    QString colour = r.colour;
    // A puppy without a name goes under its label. The sex is passed as a yes or no for male, and
    // without an owner the last text is empty.
    Form* window = certificateOpener_(PuppyForCertificate{litter_, r.name.isEmpty() ? puppyLabel(r) : r.name,
                                                          r.sex == PuppySex::Male, colour, r.microchip,
                                                          p->owner ? p->owner->name : QString()});
    if (!window) return;
    opened_ = window;
    // This window takes no input while the certificate is open, so the puppy cannot be changed or
    // removed behind it. The handler for returned enables it again, and is connected before the
    // window is shown.
    setEnabled(false);
    connect(window, &Form::returned, this, [this, window] {
        window->unload();
        setEnabled(true);
        activateWindow();
    });
    window->showOwnedBy(this);
}

// With a certificate open, closing is refused and that window is brought to the front. Otherwise
// returned() tells whoever opened this one, which does not close itself here.
void PuppiesWindow::closedByUser() {
    if (opened_) {
        bringChainForward(opened_);
        return;
    }
    emit returned();
}

}  // namespace velmora
