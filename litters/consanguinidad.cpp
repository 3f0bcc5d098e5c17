/*
 * Runs the window that analyses the inbreeding of a mating or of one dog, with a chart, a text
 * report, side figures and tables of trial matings and planned litters. buildControls makes and
 * connects the widgets, then readFiles loads the data and fills them. calculate is the centre: it
 * makes one analysis, draws the chart layout, the health lines, the report and the rules' verdict
 * from it, and hands the layout to showChart, which keeps it in layout_. A null layout_ means that
 * nothing has been calculated yet. The register's kinship matrix is made on demand and dropped
 * when the generations or the pedigrees change.
 */
#include "litters/consanguinidad.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/chartfigures.h"
#include "chart/chartprint.h"
#include "chart/kinshipchart.h"
#include "kinship/kinshipreport.h"
#include "rules/matingfacts.h"
#include "pedigree/namecorrectionwindow.h"
#include "store/kennelfile.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/plaintip.h"
#include "toolkit/printer.h"

namespace velmora {

namespace {

QTreeWidget* makeTable(QWidget* parent, const char* name, const QStringList& headers, const QString& accessible) {
    return columnList(parent, name, headers, accessible, 1);
}

// None falls through to the empty string, which leaves the relationship cell of the row blank.
QString relativeText(DamRelative relative) {
    switch (relative) {
        case DamRelative::DamsSire: return QStringLiteral("padre de la madre");
        case DamRelative::Son: return QStringLiteral("hijo de la madre");
        case DamRelative::FullBrother: return QStringLiteral("hermano");
        case DamRelative::HalfBrother: return QStringLiteral("medio hermano");
        case DamRelative::None: break;
    }
    return {};
}

// The amber at the end stands for missing data. The tables use the colour itself, and
// showRulesVerdict writes its name() into the label's markup.
QColor verdictColour(Verdict verdict) {
    switch (verdict) {
        case Verdict::Meets: return QColor(0x1b, 0x6e, 0x20);
        case Verdict::Fails: return QColor(0xb0, 0x00, 0x20);
        case Verdict::MissingData: break;
    }
    return QColor(0x8a, 0x5a, 0x00);
}

// The verdict's cell of a table: its word, the rules in the way, its colour;
// each rule's value and limit are in the report of the mating (a double click).
void setVerdictCell(QTreeWidgetItem* item, int column, const RulesVerdict& verdict) {
    item->setText(column, verdict.summary());
    // The hint about the double click is added only when there are rules for the report to list.
    item->setToolTip(column, plainTip(verdict.hasSet() && !verdict.rules.isEmpty()
                                          ? verdict.summary() +
                                                QStringLiteral("\nDoble clic: cada regla, su valor y su límite en el informe.")
                                          : verdict.summary()));
    // Without a set, or with no rule in it, the cell keeps the table's own text colour, so a
    // colour tells that rules were really asked.
    if (verdict.hasSet() && !verdict.rules.isEmpty()) item->setForeground(column, verdictColour(verdict.overall()));
}

// A row's DNA column: "⚠ CEA" in red where affected puppies would come, "? DM"
// where they might; every test's outcome in its tooltip.
void showMatingHealth(QTreeWidgetItem* item, int column, const MatingHealth& health) {
    item->setText(column, health.summary());
    item->setToolTip(column, health.tests.isEmpty() ? QStringLiteral("Sin pruebas de ADN de los padres")
                                                    : plainTip(health.lines().join(u'\n')));
    if (!health.anyWarning()) return;
    item->setForeground(column, QColor(0xb0, 0x00, 0x20));
    // The bold font starts from the cell's own, so that only the weight differs from the rest of
    // the row.
    QFont bold = item->font(column);
    bold.setBold(true);
    item->setFont(column, bold);
}
// What the "Datos" figure of a trial mating says, for its hover text.
QString dataKnownText(double completeness, int completeGenerations, int generations) {
    // The markers are filled in the order of the sentence, which is not that of the parameters:
    // generations goes in before completeGenerations. Both are whole numbers, so a swap would go
    // unnoticed by the compiler.
    return QStringLiteral("Se conoce %1 de los antepasados de la cría en %2 generaciones; completas: %3.")
        .arg(percentText(completeness))
        .arg(generations)
        .arg(completeGenerations);
}

// 4 to 12 generations, and after 12 "todas": every generation the data hold.
class GenerationsBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // The step above kMaxKinshipGenerations has no number to show: with a maximum of 12, the value
    // 13 reads "todas". valueFromText is the way back, and the two must agree, since the spin box
    // turns its value into text and the text into a value again.
    QString textFromValue(int value) const override {
        return value > kMaxKinshipGenerations ? QStringLiteral("todas") : QSpinBox::textFromValue(value);
    }
    // One letter "t" is enough for "todas", in either case, so a word still being typed already
    // reads as that step. Anything else is left to the spin box as a number.
    int valueFromText(const QString& text) const override {
        return text.trimmed().startsWith(u't', Qt::CaseInsensitive) ? kMaxKinshipGenerations + 1
                                                                     : QSpinBox::valueFromText(text);
    }
    QValidator::State validate(QString& text, int& pos) const override {
        const QString t = text.trimmed();
        // The test for empty text is needed because every word starts with the empty string: a
        // cleared box would otherwise be judged here and not by the spin box.
        if (!t.isEmpty() && QStringLiteral("todas").startsWith(t, Qt::CaseInsensitive))
            return t.size() == 5 ? QValidator::Acceptable : QValidator::Intermediate;
        return QSpinBox::validate(text, pos);
    }
};

QIcon swatchIcon(const ChartLegendEntry& entry) {
    QPixmap pixmap(22, 18);
    // A new pixmap has undefined contents, so it is cleared before the swatch is painted. The
    // swatch leaves a margin of one pixel on each side.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintLegendSwatch(painter, QRectF(1, 1, 20, 16), entry);
    return QIcon(pixmap);
}

}  // namespace

Consanguinidad::Consanguinidad(Toolkit& tk, const DogTable& dogs, const QDate& today)
    : Form(tk, QStringLiteral("Consanguinidad"), 13455, 8415),
      dogs_(dogs),
      planned_(plannedLitterLayout(), tk.dataFolder()),
      healthFile_(tk.dataFolder()),
      today_(today) {
    setObjectName(QStringLiteral("Consanguinidad"));
    makeResizable(17700, 11700, 11400, 7800);
    setHelpAnchor(QStringLiteral("consanguinidad"));
    setClosesOnEscape(true);
    // This order is needed: readFiles adds items to the boxes and writes into the report, the
    // selection line and the tables that buildControls makes.
    buildControls();
    readFiles();
}

void Consanguinidad::buildControls() {
    // Set before any child is made, so that the children inherit it and the widths and heights
    // measured from their fonts further down come out right.
    setFont(defaultFont());
    const auto named = [](QWidget* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    const auto combo = [&](const char* name, const QString& accessible) {
        auto* c = new QComboBox(this);
        named(c, name);
        // The boxes are editable because a dog of the pedigrees need not be in the register.
        // NoInsert keeps a typed name from being added to the list when Enter is pressed.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // The width follows these 18 characters and not the longest name of the register, so that
        // one long name can't stretch the window.
        c->setMinimumContentsLength(18);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setAccessibleName(accessible);
        return c;
    };
    const auto button = [&](QWidget* parent, const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, parent);
        named(b, name);
        // Enter is kept for calculateButton, which is made the default button below.
        b->setAutoDefault(false);
        return b;
    };

    // What is analysed: a mating or one dog, and how far back.
    auto* what = new QGroupBox(QStringLiteral("Qué analizar"), this);
    named(what, "whatBox");
    matingMode = new QRadioButton(QStringLiteral("C&ruza"), what);
    named(matingMode, "matingMode");
    matingMode->setChecked(true);
    sireLabel = new QLabel(QStringLiteral("&Padre:"), what);
    named(sireLabel, "sireLabel");
    sireBox = combo("sireBox", QStringLiteral("Padre"));
    sireLabel->setBuddy(sireBox);
    damLabel = new QLabel(QStringLiteral("&Madre:"), what);
    named(damLabel, "damLabel");
    damBox = combo("damBox", QStringLiteral("Madre"));
    damLabel->setBuddy(damBox);
    dogMode = new QRadioButton(QStringLiteral("&Un perro:"), what);
    named(dogMode, "dogMode");
    dogBox = combo("dogBox", QStringLiteral("Perro"));
    generationsLabel = new QLabel(QStringLiteral("&Generaciones:"), what);
    named(generationsLabel, "generationsLabel");
    generations = new GenerationsBox(what);
    named(generations, "generations");
    // The top of the range is one past the deepest chart. GenerationsBox shows that extra step as
    // "todas", and analysedGenerations turns it into kAllGenerations.
    generations->setRange(kMinKinshipGenerations, kMaxKinshipGenerations + 1);
    generations->setToolTip(QStringLiteral("De 4 a 12 generaciones, o «todas»: el COI de todas las que tienen los datos "
                                           "(el gráfico llega a 12)"));
    // Set before the signal is connected further down, so nothing is ranked or calculated while
    // the window is still being built.
    generations->setValue(kDefaultKinshipGenerations);
    generations->setAccessibleName(QStringLiteral("Generaciones"));
    generationsLabel->setBuddy(generations);
    calculateButton = new QPushButton(QStringLiteral("&Calcular"), what);
    named(calculateButton, "calculate");
    calculateButton->setDefault(true);
    auto* modes = new QButtonGroup(this);
    modes->addButton(matingMode);
    modes->addButton(dogMode);

    // The three combo boxes were made as children of the window. Adding them to this grid moves
    // them into the group box.
    auto* whatGrid = new QGridLayout(what);
    whatGrid->addWidget(matingMode, 0, 0);
    whatGrid->addWidget(sireLabel, 0, 1);
    whatGrid->addWidget(sireBox, 0, 2);
    whatGrid->addWidget(damLabel, 0, 3);
    whatGrid->addWidget(damBox, 0, 4);
    whatGrid->addWidget(generationsLabel, 0, 5);
    whatGrid->addWidget(generations, 0, 6);
    whatGrid->addWidget(dogMode, 1, 0);
    whatGrid->addWidget(dogBox, 1, 2);
    whatGrid->addWidget(calculateButton, 1, 5, 1, 2);
    whatGrid->setColumnStretch(2, 1);
    whatGrid->setColumnStretch(4, 1);

    // The chart and the report.
    views = new QTabWidget(this);
    named(views, "views");
    auto* chartPage = new QWidget(views);
    named(chartPage, "chartPage");
    treeView = button(chartPage, "treeView", QStringLiteral("Árb&ol"));
    fanView = button(chartPage, "fanView", QStringLiteral("A&banico"));
    for (QPushButton* b : {treeView, fanView}) b->setCheckable(true);
    treeView->setChecked(true);
    // In an exclusive group a click on the pressed button doesn't release it, so one of the two
    // views is pressed at all times. It also lets the signal of treeView alone tell of both
    // changes.
    auto* viewGroup = new QButtonGroup(this);
    viewGroup->setExclusive(true);
    viewGroup->addButton(treeView);
    viewGroup->addButton(fanView);
    treeView->setToolTip(QStringLiteral("La cría a la izquierda y las generaciones hacia la derecha"));
    fanView->setToolTip(QStringLiteral("Medio círculo: cada generación un anillo; se ven todas a la vez"));
    zoomOut = button(chartPage, "zoomOut", QStringLiteral("−"));
    zoomOut->setToolTip(QStringLiteral("Alejar (Ctrl+-)"));
    zoomOut->setAccessibleName(QStringLiteral("Alejar"));
    zoomIn = button(chartPage, "zoomIn", QStringLiteral("+"));
    zoomIn->setToolTip(QStringLiteral("Acercar (Ctrl++)"));
    zoomIn->setAccessibleName(QStringLiteral("Acercar"));
    // The width is taken from the height, which makes these buttons with a single sign nearly
    // square.
    for (QPushButton* b : {zoomOut, zoomIn}) b->setFixedWidth(b->sizeHint().height() + 8);
    fitChart = button(chartPage, "fitChart", QStringLiteral("A&justar"));
    fitChart->setToolTip(QStringLiteral("Todo el gráfico en la ventana"));
    auto* hint = new QLabel(
        QStringLiteral("Pulse un casillero (o use las flechas) para ver quién es; un antepasado común muestra sus líneas."),
        chartPage);
    named(hint, "chartHint");
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    chart = new KinshipChart(chartPage);
    named(chart, "chart");
    selectionInfo = new QLabel(chartPage);
    named(selectionInfo, "selectionInfo");
    // Names as the pedigrees write them: words, never read as a page.
    selectionInfo->setTextFormat(Qt::PlainText);
    selectionInfo->setWordWrap(true);
    selectionInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two lines is kept even when the text is short, so that the chart above doesn't
    // change its height when one or two lines are shown.
    selectionInfo->setMinimumHeight(QFontMetrics(selectionInfo->font()).height() * 2);
    auto* tools = new QHBoxLayout;
    tools->addWidget(treeView);
    tools->addWidget(fanView);
    tools->addSpacing(12);
    tools->addWidget(zoomOut);
    tools->addWidget(zoomIn);
    tools->addWidget(fitChart);
    tools->addSpacing(12);
    tools->addWidget(hint, 1);
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->addLayout(tools);
    chartLayout->addWidget(chart, 1);
    chartLayout->addWidget(selectionInfo);

    reportText = new QPlainTextEdit(views);
    named(reportText, "report");
    reportText->setAccessibleName(QStringLiteral("Informe"));
    reportText->setReadOnly(true);
    // These flags must come after setReadOnly, which puts its own in their place. Selecting by
    // keyboard is what makes Ctrl+A and the arrows with Shift work in a text that can't be edited.
    reportText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The report is laid out in columns of characters: wrapped lines or a proportional font would
    // break them.
    reportText->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportText->setFont(uiFont(Face::CourierNew, 9));
    // The chart has to stay the first tab: analysePair opens tab 0 to show it, and the slot of
    // currentChanged gives the keyboard to the chart on tab 0 and to the report on the other.
    views->addTab(chartPage, QStringLiteral("Grá&fico"));
    views->addTab(reportText, QStringLiteral("I&nforme"));

    // The figures, the legend and the trial matings.
    auto* side = new QWidget(this);
    named(side, "sidePanel");
    figures = new ChartFigures(side);
    named(figures, "figures");
    wholeTreeCoi = new QLabel(side);
    named(wholeTreeCoi, "wholeTreeCoi");
    wholeTreeCoi->setTextFormat(Qt::PlainText);
    wholeTreeCoi->setWordWrap(true);
    wholeTreeCoi->setTextInteractionFlags(Qt::TextSelectableByMouse);
    wholeTreeCoi->setToolTip(QStringLiteral("El coeficiente de Wright sobre todo el árbol familiar que tienen los pedigríes, "
                                            "sin límite de generaciones"));
    // Names of the chart that are probably one dog, said beside the COI.
    auto* sameDogPane = new QFrame(side);
    named(sameDogPane, "sameDogPane");
    sameDogPane->setFrameShape(QFrame::StyledPanel);
    // Without this the pane would not paint its own background. The palette sets the text colour
    // along with the amber, so that the note stays readable when the desktop uses light text on
    // dark.
    sameDogPane->setAutoFillBackground(true);
    QPalette amber = sameDogPane->palette();
    amber.setColor(QPalette::Window, QColor(0xfd, 0xf3, 0xd6));
    amber.setColor(QPalette::WindowText, QColor(0x30, 0x24, 0x00));
    sameDogPane->setPalette(amber);
    sameDogNote = new QLabel(sameDogPane);
    named(sameDogNote, "sameDogNote");
    sameDogNote->setTextFormat(Qt::PlainText);
    sameDogNote->setWordWrap(true);
    sameDogNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    correctName = button(sameDogPane, "correctName", QStringLiteral("Corr&egir el nombre..."));
    correctName->setToolTip(QStringLiteral("Cambia una escritura por la otra en todos los pedigríes"));
    auto* sameDogLayout = new QVBoxLayout(sameDogPane);
    sameDogLayout->addWidget(sameDogNote);
    sameDogLayout->addWidget(correctName, 0, Qt::AlignRight);
    // Hidden until showChart has an analysis with look-alike names to tell of.
    sameDogPane->hide();
    legendLabel = new QLabel(QStringLiteral("Antepa&sados comunes (elija uno para ver sus líneas):"), side);
    named(legendLabel, "legendLabel");
    legendLabel->setWordWrap(true);
    legend = makeTable(side, "legend",
                       {QStringLiteral("N.º"), QStringLiteral("Antepasado"), QStringLiteral("Caminos"),
                        QStringLiteral("Aporte"), QStringLiteral("% del COI")},
                       QStringLiteral("Antepasados comunes"));
    legendLabel->setBuddy(legend);
    legend->setIconSize(QSize(22, 18));
    trialTabs = new QTabWidget(side);
    named(trialTabs, "trialTabs");
    healthInfo = new QLabel(side);
    named(healthInfo, "healthInfo");
    healthInfo->setWordWrap(true);
    healthInfo->setTextFormat(Qt::PlainText);
    healthInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    healthInfo->hide();
    // Unlike the other labels here, this one keeps the automatic text format, because
    // showRulesVerdict gives it markup. Whatever is put into it from the data must therefore be
    // escaped.
    rulesVerdict = new QLabel(side);
    named(rulesVerdict, "rulesVerdict");
    rulesVerdict->setWordWrap(true);
    rulesVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rulesVerdict->hide();
    auto* trialPane = new QWidget(side);
    trialOrderLabel = new QLabel(QStringLiteral("Or&denar por:"), trialPane);
    named(trialOrderLabel, "trialOrderLabel");
    trialOrder = new QComboBox(trialPane);
    named(trialOrder, "trialOrder");
    // The place of each entry matters: rankMales sorts by mean kinship when the index is 1, and
    // otherwise keeps the order in which the trial matings come.
    trialOrder->addItems({QStringLiteral("COI de la cría"), QStringLiteral("Parentesco medio con el criadero")});
    trialOrder->setToolTip(QStringLiteral("Parentesco medio con el criadero: el de la cría con los perros del registro; "
                                          "el más bajo primero es la cruza que más diversidad conserva"));
    trialOrderLabel->setBuddy(trialOrder);
    // The columns are addressed by number in other places: rankMales fills 0 to 3 and 5,
    // showMatingHealth writes 4 and setVerdictCell 6. A new column in the middle would shift them
    // all, here and in the header settings below.
    trialMatings = makeTable(trialTabs, "trialMatings",
                             {QStringLiteral("Padre"), QStringLiteral("Parentesco"), QStringLiteral("COI"),
                              QStringLiteral("Datos"), QStringLiteral("ADN"), QStringLiteral("Parentesco medio"),
                              QStringLiteral("Reglamento")},
                             QStringLiteral("Machos para la madre elegida"));
    trialMatings->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    trialMatings->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    trialMatings->setToolTip(QStringLiteral("Los machos del registro con la madre elegida: el COI más bajo primero; "
                                            "al final, los que no tienen antepasados conocidos"));
    const QString dataKnown = QStringLiteral("Datos: qué parte de los antepasados de la cría se conoce en las generaciones "
                                             "analizadas (100 % = todos). Un COI bajo con pocos datos no es una buena "
                                             "noticia: es falta de información.");
    trialMatings->headerItem()->setToolTip(3, dataKnown);
    trialMatings->headerItem()->setToolTip(2, QStringLiteral("COI que tendría la cría de ese macho con la madre"));
    plannedLitters = makeTable(trialTabs, "plannedLitters",
                               {QStringLiteral("Cría"), QStringLiteral("COI"), QStringLiteral("Datos"),
                                QStringLiteral("ADN"), QStringLiteral("Reglamento")},
                               QStringLiteral("Crías planificadas"));
    plannedLitters->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    plannedLitters->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    plannedLitters->headerItem()->setToolTip(2, dataKnown);
    // The verdict of the breeding rules shown right after the name, whatever its place in the columns' order.
    trialMatings->header()->moveSection(6, 1);
    plannedLitters->header()->moveSection(4, 1);
    // As wide as its start ("no cumple: COI"): the name keeps the room; the whole verdict is its hover text.
    const int verdictWidth = QFontMetrics(trialMatings->font()).horizontalAdvance(QStringLiteral("no cumple: COI, edad")) + 12;
    for (const auto& [table, column] : {std::pair{trialMatings, 6}, std::pair{plannedLitters, 4}}) {
        // A column that resizes to its contents would ignore the width given next. Interactive
        // takes it as a start and lets the user drag it.
        table->header()->setSectionResizeMode(column, QHeaderView::Interactive);
        table->header()->resizeSection(column, verdictWidth);
    }
    // The heading counts toward the width of a column that fits its contents, so a short one
    // leaves more room for the sire's name. The tooltip gives the whole term.
    trialMatings->headerItem()->setText(5, QStringLiteral("P. medio"));
    trialMatings->headerItem()->setToolTip(5, QStringLiteral("Parentesco medio de la cría con los perros del registro: "
                                                             "el más bajo conserva más diversidad"));
    trialTabs->addTab(trialMatings, QStringLiteral("Machos para la madre"));
    trialTabs->addTab(plannedLitters, QStringLiteral("Crías planificadas"));
    auto* sideSplit = new QSplitter(Qt::Vertical, side);
    auto* legendPane = new QWidget(sideSplit);
    auto* legendLayout = new QVBoxLayout(legendPane);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    legendLayout->addWidget(legendLabel);
    legendLayout->addWidget(legend);
    sideSplit->addWidget(legendPane);
    // trialTabs was made as a child of the side panel. This layout moves it into trialPane, below
    // the choice of order, so the splitter handles both as one piece.
    auto* trialLayout = new QVBoxLayout(trialPane);
    trialLayout->setContentsMargins(0, 0, 0, 0);
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(trialOrderLabel);
    orderRow->addWidget(trialOrder, 1);
    trialLayout->addLayout(orderRow);
    trialLayout->addWidget(trialTabs, 1);
    sideSplit->addWidget(trialPane);
    // Neither the legend nor the trial matings can be dragged down to nothing, where the user
    // might not find them again.
    sideSplit->setChildrenCollapsible(false);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(figures);
    sideLayout->addWidget(healthInfo);
    sideLayout->addWidget(wholeTreeCoi);
    sideLayout->addWidget(sameDogPane);
    sideLayout->addWidget(rulesVerdict);
    sideLayout->addWidget(sideSplit, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    named(split, "split");
    split->addWidget(views);
    split->addWidget(side);
    // With these factors and the starting sizes below, the chart and the report take the larger
    // part of any width the window gains.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    split->setSizes({820, 330});

    printButton = new QPushButton(QStringLiteral("&Imprimir"), this);
    named(printButton, "print");
    printButton->setAutoDefault(false);
    printButton->setToolTip(QStringLiteral("Imprime lo que se ve: el gráfico en una hoja apaisada, o el informe"));
    backButton = new QPushButton(QStringLiteral("&Volver"), this);
    named(backButton, "back");
    backButton->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(printButton);
    bottom->addStretch(1);
    bottom->addWidget(backButton);
    bottom->addWidget(makeHelpButton(this));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    connect(calculateButton, &QPushButton::clicked, this, &Consanguinidad::calculate);
    connect(printButton, &QPushButton::clicked, this, &Consanguinidad::print);
    connect(correctName, &QPushButton::clicked, this, &Consanguinidad::openNameCorrection);
    connect(backButton, &QPushButton::clicked, this, &Form::returned);
    // This fires on each letter typed as well as on a choice from the list, so the males are
    // ranked again for every change of the dam's name.
    connect(damBox, &QComboBox::currentTextChanged, this, &Consanguinidad::rankMales);
    connect(trialOrder, &QComboBox::currentIndexChanged, this, &Consanguinidad::rankMales);
    // The lists depend on the number of generations and are made again at once. The analysis is
    // repeated only if one is already on show, so that changing the number in a fresh window
    // doesn't replace the opening text with an empty result.
    connect(generations, &QSpinBox::valueChanged, this, [this] {
        kennelKinship_ = KinshipMatrix();
        rankMales();
        listPlannedLitters();
        if (layout_) calculate();
    });
    connect(matingMode, &QRadioButton::toggled, this, &Consanguinidad::modeChanged);
    connect(dogBox, &QComboBox::currentTextChanged, this, [this] {
        // Only a name chooses the mode. Emptying the box, as readFiles does, must not switch to
        // the single dog.
        if (!dogMode->isChecked() && !dogBox->currentText().isEmpty()) dogMode->setChecked(true);
    });
    for (QComboBox* box : {sireBox, damBox})
        connect(box, &QComboBox::currentTextChanged, this, [this] {
            // Both boxes are looked at, not just the one that changed: clearing the sire while a
            // dam is still named also counts as working on a mating.
            if (!matingMode->isChecked() && (!sireBox->currentText().isEmpty() || !damBox->currentText().isEmpty()))
                matingMode->setChecked(true);
        });
    // The sire comes from the item's data and not from its text, because rankMales adds a remark
    // to the shown name of a male without known ancestors. The dam is the one in the box, for whom
    // the list was made.
    connect(trialMatings, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { analysePair(item->data(0, Qt::UserRole).toString(), damBox->currentText()); });
    connect(plannedLitters, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        analysePair(item->data(0, Qt::UserRole).toString(), item->data(1, Qt::UserRole).toString());
    });
    // Pressing fanView releases treeView through the exclusive group, so this single connection
    // sees both: on is the tree, off is the fan.
    connect(treeView, &QPushButton::toggled, this, [this](bool on) {
        chart->setView(on ? ChartView::Tree : ChartView::Fan);
    });
    connect(zoomIn, &QPushButton::clicked, chart, &KinshipChart::zoomIn);
    connect(zoomOut, &QPushButton::clicked, chart, &KinshipChart::zoomOut);
    connect(fitChart, &QPushButton::clicked, chart, &KinshipChart::fitToView);
    // The zoom keys work wherever the keyboard is in the window (after a
    // click on a button of the chart too), while the chart is shown.
    const auto zoomKeys = [this](std::initializer_list<QKeySequence> keys, void (KinshipChart::*zoom)()) {
        for (const QKeySequence& sequence : keys) {
            auto* shortcut = new QShortcut(sequence, this);
            shortcut->setContext(Qt::WindowShortcut);
            // zoom is captured by value, since it is a parameter of zoomKeys and is gone by the
            // time a key is pressed.
            connect(shortcut, &QShortcut::activated, this, [this, zoom] {
                if (views->currentWidget() != reportText) (chart->*zoom)();
            });
        }
    };
    // Ctrl and = is added because on many keyboards the plus sign shares that key and would need
    // Shift.
    zoomKeys({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, &KinshipChart::zoomIn);
    zoomKeys({QKeySequence::ZoomOut}, &KinshipChart::zoomOut);
    zoomKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, &KinshipChart::fitToView);
    connect(chart, &KinshipChart::boxSelected, this, &Consanguinidad::showSelection);
    connect(chart, &KinshipChart::ancestorTraced, this, [this](int ancestor) {
        // The chart has just traced this ancestor. Without the blocker, the legend's
        // currentItemChanged would send the choice back to the chart. The legend's rows stand in
        // the order of the layout's legend, so the ancestor's index is also the row.
        const QSignalBlocker quiet(legend);
        legend->setCurrentItem(ancestor >= 0 ? legend->topLevelItem(ancestor) : nullptr);
        // Taking away the current item doesn't take away the highlight of the selected row, which
        // has to be cleared as well.
        if (ancestor < 0) legend->clearSelection();
    });
    // The tab chosen takes the keyboard: the chart's arrows, the report's Ctrl+A.
    connect(views, &QTabWidget::currentChanged, this, [this](int tab) {
        (tab == 0 ? static_cast<QWidget*>(chart) : static_cast<QWidget*>(reportText))->setFocus();
    });
    // The item is null when the legend loses its current row, and then there is no ancestor to
    // trace.
    connect(legend, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) chart->selectAncestor(legend->indexOfTopLevelItem(item));
    });

    // Each call starts from the control where the last one ended, which makes one chain. A control
    // added in between must be linked on both sides, or the chain breaks there. calculateButton
    // comes before dogMode, so a mating can be entered and calculated without passing the single
    // dog.
    setTabOrder(matingMode, sireBox);
    setTabOrder(sireBox, damBox);
    setTabOrder(damBox, generations);
    setTabOrder(generations, calculateButton);
    setTabOrder(calculateButton, dogMode);
    setTabOrder(dogMode, dogBox);
    setTabOrder(dogBox, views);
    setTabOrder(views, treeView);
    setTabOrder(treeView, fanView);
    setTabOrder(fanView, zoomOut);
    setTabOrder(zoomOut, zoomIn);
    setTabOrder(zoomIn, fitChart);
    setTabOrder(fitChart, chart);
    setTabOrder(chart, reportText);
    setTabOrder(reportText, correctName);
    setTabOrder(correctName, legend);
    setTabOrder(legend, trialOrder);
    setTabOrder(trialOrder, trialTabs);
    setTabOrder(trialTabs, trialMatings);
    setTabOrder(trialMatings, plannedLitters);
    setTabOrder(plannedLitters, printButton);
    setTabOrder(printButton, backButton);
    sireBox->setFocus();
    // matingMode was checked before its signal was connected, so the labels get their first
    // colours through this direct call.
    modeChanged();
}

void Consanguinidad::readFiles() {
    // The pedigrees, the health results and the rules are all read before the boxes are filled.
    // Adding the first dam makes damBox show her, and that runs rankMales, which uses all three.
    // health_ and rules_ are also given the address of pedigree_, so the pedigrees have to come
    // first.
    pedigree_ = KinshipPedigree::fromFile(dataFolder());
    (void)planned_.load();
    (void)healthFile_.read();
    health_ = HealthIndex(healthFile_.records(), &pedigree_);
    rules_ = KennelRules::read(dataFolder(), dogs_, today_, &pedigree_);
    QStringList dogNames;
    // Entries of the register count from 1, while the positions in the kinship matrix count from
    // 0: entry 1 is position 0 in kennelSet.
    for (int entry = 1; entry <= dogs_.dogCount(); ++entry) {
        const DogRecord& dog = dogs_.dogAt(entry);
        (dog.isMale ? sireBox : damBox)->addItem(dog.name);
        dogNames << dog.name;
    }
    // One dog: the registered ones first, then every other dog with a pedigree of its own.
    QStringList entries;
    // A dog that is only named as somebody's ancestor is left out of the list, though its name can
    // still be typed. The registered names are skipped because they are already in dogNames.
    for (int id = 0; id < pedigree_.individualCount(); ++id)
        if (pedigree_.hasOwnEntry(id) && !dogNames.contains(pedigree_.name(id))) entries << pedigree_.name(id);
    entries.sort();
    dogBox->addItems(dogNames + entries);
    // A combo box shows its first entry as soon as it is filled. With -1 the three boxes start
    // empty, and rankMales, run once more by damBox, leaves its list empty too.
    for (QComboBox* box : {sireBox, damBox, dogBox}) box->setCurrentIndex(-1);
    // The opening text collects what went wrong while reading, one paragraph for each file, so
    // that the user learns of it before trusting a figure.
    opening_ = QStringLiteral("Elija el padre y la madre (o escriba sus nombres como están en los pedigríes), "
                              "o un perro, y pulse «Calcular».\n");
    if (!pedigree_.source().result.ok())
        opening_ += u'\n' + userMessage(pedigree_.source().result) +
                    (pedigree_.source().result.code == IoResult::Damaged
                         ? QStringLiteral(" El análisis usa lo leído hasta ahí.\n")
                         : QStringLiteral("\n"));
    if (planned_.isReadOnly()) opening_ += u'\n' + userMessage(planned_.problem()) + u'\n';
    // Only damage and a failed read are told. Any other outcome of reading the health results is
    // passed over in silence.
    if (healthFile_.problem().isDamage() || healthFile_.problem().code == IoResult::ReadFailed)
        opening_ += u'\n' + userMessage(healthFile_.problem()) + QStringLiteral(" Las pruebas de ADN usan lo leído hasta ahí.\n");
    if (!rules_.problems().isEmpty()) opening_ += u'\n' + rules_.problems() + u'\n';
    reportText->setPlainText(opening_);
    // The text ends in a line break, which suits the report but would add an empty line to this
    // label.
    selectionInfo->setText(opening_.trimmed());
    // This list depends on none of the boxes, so no signal has filled it yet.
    listPlannedLitters();
}

// The boxes of the mode not chosen stay usable (typing in them chooses it
// again); their labels are greyed.
void Consanguinidad::modeChanged() {
    const bool mating = matingMode->isChecked();
    sireLabel->setForegroundRole(mating ? QPalette::WindowText : QPalette::PlaceholderText);
    damLabel->setForegroundRole(mating ? QPalette::WindowText : QPalette::PlaceholderText);
}

// Setting the dam also ranks the males again when her name changes. The mode is set outright
// because names that are already in the boxes send no signal, and then calculate would still
// follow the single dog.
void Consanguinidad::analysePair(const QString& sire, const QString& dam) {
    sireBox->setCurrentText(sire);
    damBox->setCurrentText(dam);
    matingMode->setChecked(true);
    calculate();
    views->setCurrentIndex(0);
}

void Consanguinidad::calculate() {
    const MatingAnalysis analysis =
        dogMode->isChecked() ? analyseDog(pedigree_, dogBox->currentText(), analysedGenerations())
                             : analyseMating(pedigree_, sireBox->currentText(), damBox->currentText(), analysedGenerations());
    // The layout is built before showHealth, which adds the health warnings to it, and handed over
    // only after that. From showChart on it is const and the marks can't be added any more.
    ChartLayout layout = ChartLayout::build(pedigree_, analysis);
    const ReportHealth health = showHealth(analysis, layout);
    // The parts go in reading order: the warning about affected puppies, if there is one, then the
    // kinship report, the DNA results, and last the rules with the kennel's diversity.
    reportText->setPlainText(health.head + kinshipReport(analysis) + health.tail + rulesAndDiversityReport(analysis));
    // When the analysis holds no generation of the whole tree, the label is emptied, so that the
    // figures of the analysis before don't stay beside the new one.
    wholeTreeCoi->setText(analysis.wholeTreeGenerations > 0
                              ? QStringLiteral("COI (%1 generaciones): %2\n%3")
                                    .arg(analysis.generations)
                                    .arg(coiText(analysis), wholeTreeCoiText(analysis))
                              : QString());
    // layout is moved from here and must not be used afterwards. The verdict below reads the local
    // analysis instead.
    showChart(std::move(layout));
    showRulesVerdict(analysis);
}

// Shows the health results beside the chart and returns what the report should say of them: head
// goes above the kinship report and tail below it. For a mating with a warning it also marks the
// parents' boxes in the layout, which is why it takes the layout by reference before showChart has
// it.
Consanguinidad::ReportHealth Consanguinidad::showHealth(const MatingAnalysis& analysis, ChartLayout& layout) {
    // Cleared first because several ways out follow: the red frame of a mating with a warning
    // would otherwise stay around the next text.
    healthInfo->setStyleSheet(QString());
    if (analysis.ofDog) {
        const QString line = health_.healthLine(analysis.dog);
        healthInfo->setVisible(!line.isEmpty());
        healthInfo->setText(QStringLiteral("Salud: %1").arg(line));
        // A dog without results adds nothing to the report, and the label has just been hidden.
        if (line.isEmpty()) return {};
        return {QString(), QStringLiteral("\nSalud: %1\n").arg(line)};
    }
    const MatingHealth mating = health_.mating(analysis.sire, analysis.dam);
    // A kennel that keeps no health results is not told about them at every mating.
    healthInfo->setVisible(!health_.dogs().isEmpty());
    if (health_.dogs().isEmpty()) return {};
    // Here the kennel does keep results, but none that tell of this mating. Saying so keeps
    // silence from being read as a good result.
    if (mating.tests.isEmpty()) {
        const QString none = QStringLiteral("Pruebas de ADN: ninguno de los padres tiene resultados en «Salud y pruebas».");
        healthInfo->setText(none);
        return {QString(), QStringLiteral("\n%1\n").arg(none)};
    }
    QString text = QStringLiteral("Pruebas de ADN, cachorros esperados:\n") + mating.lines().join(u'\n');
    QString top;
    // One warning goes to three places: the top of the label, the head of the report, and the two
    // parents' boxes of the chart.
    if (mating.anyWarning()) {
        const QString warning = QStringLiteral("¡AVISO! Esta cruza daría cachorros afectados de %1.")
                                    .arg(mating.warningTests().join(QStringLiteral(", ")));
        text = QStringLiteral("⚠ ") + warning + u'\n' + text;
        top = warning + QStringLiteral(" Vea «Pruebas de ADN» al final.\n\n");
        healthInfo->setStyleSheet(QStringLiteral("QLabel { background: #fde8ea; color: #8c0018; border: 2px solid "
                                                 "#c62828; padding: 4px; font-weight: bold; }"));
        // The parents' boxes carry the mark, each with what it hands on.
        for (const TestOutcome& t : mating.tests) {
            if (!t.warning()) continue;
            const QString why = QStringLiteral("Salud: %1 %2 × %3: %4").arg(t.test, t.sire.text(), t.dam.text(), t.text());
            // Generation 1 is the parents', so its boxes 0 and 1 are the two of them. Both get the
            // same sentence, since it takes the results of both to explain the outcome.
            layout.addWarning(layout.boxAt(1, 0), why);
            layout.addWarning(layout.boxAt(1, 1), why);
        }
    }
    healthInfo->setText(text);
    // top is still empty when nothing warns, and then the report begins with the kinship itself.
    return {top, QStringLiteral("\nPruebas de ADN (cachorros esperados):\n  ") +
                     mating.lines().join(QStringLiteral("\n  ")) + u'\n'};
}

void Consanguinidad::showChart(ChartLayout layout) {
    // One const layout is shared by the window, the chart and the figures, so nothing is copied
    // and all three show the same analysis. It must be in place before fillLegend and
    // showSelection, which read layout_.
    layout_ = std::make_shared<const ChartLayout>(std::move(layout));
    chart->setChart(layout_);
    figures->setChart(layout_);
    const QString same = likelySameNote(layout_->analysis(), false);
    sameDogNote->setText(same);
    // The pane has no member of its own, so it is reached as the parent of its note. Hiding it
    // hides the button for correcting the name as well.
    sameDogNote->parentWidget()->setVisible(!same.isEmpty());
    fillLegend();
    // No box is selected in a new chart, and -1 puts the summary of the analysis under it.
    showSelection(-1);
}

void Consanguinidad::fillLegend() {
    // Clearing and filling the list can change its current row, and that would ask the chart to
    // trace an ancestor nobody chose.
    const QSignalBlocker quiet(legend);
    legend->clear();
    // The rows are added in the order of the layout's legend. Both directions of the link with the
    // chart rely on this, as they pass the row's index for the ancestor's, so the list must not be
    // sorted.
    for (const ChartLegendEntry& e : layout_->legend()) {
        auto* item = new QTreeWidgetItem(legend, {QString::number(e.number), e.name, QString::number(e.pathPairs),
                                                  percentText(e.contribution), percentText(e.share)});
        item->setIcon(0, swatchIcon(e));
        item->setToolTip(1, plainTip(e.name));
        for (int c = 2; c <= 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (layout_->legend().isEmpty()) {
        auto* none = new QTreeWidgetItem(legend, {QStringLiteral("Ninguno en las generaciones analizadas")});
        // Without flags the row can't be chosen with the mouse or the keys, so its index 0 is not
        // passed to the chart as an ancestor that doesn't exist.
        none->setFlags(Qt::NoItemFlags);
        // This works only on an item that is already in a tree, which the constructor above has
        // seen to.
        none->setFirstColumnSpanned(true);
    }
    // The list repaints only the cells it thinks changed: the numbers and
    // colours of a longer legend shown before would stay on the screen.
    legend->viewport()->update();
}

void Consanguinidad::showSelection(int box) {
    if (!layout_) return;
    // A negative box means that none is selected. The line then tells the COI of the whole
    // analysis, or what data are missing if it can't be told.
    if (box < 0) {
        const MatingAnalysis& a = layout_->analysis();
        const QString missing = missingDataText(a);
        // Both texts go into a single arg call, so a percent sign with a digit after it in a dog's
        // name is not taken for the next marker.
        QString text = missing.isEmpty() ? QStringLiteral("%1: COI %2.").arg(layout_->title(), coiText(a)) : missing;
        // The look-alike names, marked on the chart, named under it too.
        for (const LikelySameDog& same : a.likelySame)
            text += QStringLiteral(" ¿El mismo perro? «%1» y «%2» (marcados con «!»).").arg(same.firstName, same.secondName);
        selectionInfo->setText(text);
        return;
    }
    QString text = layout_->description(box);
    // The description comes in several lines, and the label has a minimum height of two: joined by
    // dots it takes less room.
    text.replace(u'\n', QStringLiteral(" · "));
    selectionInfo->setText(text);
}

QString Consanguinidad::report() const { return reportText->toPlainText(); }

// The spin box has no value for "every generation" but the one past the chart's maximum, which
// becomes kAllGenerations here. The analyses must get the number from this method and not from the
// box, or they would take 13 for a real depth.
int Consanguinidad::analysedGenerations() const {
    return generations->value() > kMaxKinshipGenerations ? kAllGenerations : generations->value();
}

void Consanguinidad::openNameCorrection() {
    // There is nothing to propose without an analysis that has look-alike names, and while
    // correction_ is set a second window is not opened.
    if (!layout_ || layout_->analysis().likelySame.isEmpty() || correction_) return;
    // Only the first pair is proposed. Once it is mended, the analysis is made again and a pair
    // that is left becomes the first.
    const LikelySameDog& same = layout_->analysis().likelySame.first();
    auto* tool = new NameCorrectionWindow(toolkit(), dogs_);
    correction_ = tool;
    // The tool is made without an owner, so it is deleted when this window is destroyed. With the
    // tool as the context of the connection, a tool that goes first takes the connection with it
    // and is not deleted twice.
    connect(this, &QObject::destroyed, tool, [tool] { delete tool; });
    connect(tool, &NameCorrectionWindow::pedigreesChanged, this, &Consanguinidad::readPedigreesAgain);
    tool->openOver(this);
    tool->load();
    tool->propose(same.firstName, same.secondName);
}

// After the pedigrees were mended: the analysis shown is made again from the file.
void Consanguinidad::readPedigreesAgain() {
    pedigree_ = KinshipPedigree::fromFile(dataFolder());
    // kennelKinship compares only the number of generations, which has not changed here, so it
    // would go on using the matrix of the old pedigrees. It has to be dropped before rankMales
    // asks for it.
    kennelKinship_ = KinshipMatrix();
    rankMales();
    listPlannedLitters();
    // The boxes are read again by calculate, so the names standing in them now are the ones
    // analysed.
    if (layout_) calculate();
}

// Makes the matrix of the registered dogs the first time it is needed and keeps it for the next
// calls, as both the ranking and the report use it. The reference is to the member itself, so it
// must not be held across a change of generations or of pedigrees.
const KinshipMatrix& Consanguinidad::kennelKinship() {
    const int generationsShown = clampKinshipGenerations(analysedGenerations());
    // The clamped number is compared because it is the one given to compute. With the box's own
    // number, a choice outside the range would make the matrix again at each call. An empty matrix
    // stands for one not made yet.
    if (kennelKinship_.size() == 0 || kennelKinship_.generations() != generationsShown) {
        QStringList names;
        for (int entry = 1; entry <= dogs_.dogCount(); ++entry) names << dogs_.dogAt(entry).name;
        kennelKinship_ = KinshipMatrix::compute(pedigree_, names, generationsShown);
    }
    return kennelKinship_;
}

// Positions of the registered dogs in the kinship matrix, from 0, in the order in which
// kennelKinship lists their names. With 3 dogs this gives 0, 1 and 2.
QList<int> Consanguinidad::kennelSet() const {
    QList<int> all;
    for (int i = 0; i < dogs_.dogCount(); ++i) all << i;
    return all;
}

void Consanguinidad::rankMales() {
    // The list is emptied before the name is looked at, so that clearing the dam's box leaves no
    // males of the dam before.
    trialMatings->clear();
    const QString dam = damBox->currentText();
    if (ancestorName(dam).isEmpty()) return;
    const KinshipMatrix& kennel = kennelKinship();
    const QList<int> set = kennelSet();
    // The dam's mean kinship with the kennel: her row when she is in the register.
    const int damIndex = kennel.indexOf(dam);
    // A dam outside the register has no row in the matrix, so her mean is worked out against the
    // same names and at the same depth, to be comparable with the males'.
    const double damMean = damIndex >= 0 ? kennel.meanKinship(damIndex, set)
                                         : meanKinshipWith(pedigree_, dam, kennel.names(), kennel.generations());
    // Keeps each trial mating with its mean and its verdict, so that sorting can't part them.
    struct Row {
        TrialMating trial;
        double puppyMean = 0.0;
        RulesVerdict verdict;
    };
    // The rules take each trial mating's own COI when they ask it at the generations shown.
    const int damId = pedigree_.find(dam);
    // One known parent is enough for the dam to count as having data. A dam who is in no pedigree
    // gets -1 from find and has none.
    const bool damHasData = damId >= 0 && (pedigree_.sire(damId) >= 0 || pedigree_.dam(damId) >= 0);
    const QList<TrialMating> trials = rankTrialMatings(pedigree_, dogs_, dam, analysedGenerations());
    QList<KennelRules::Sire> sires;
    for (const TrialMating& trial : trials) {
        KennelRules::Sire sire{trial.sire, {}};
        // With every generation asked there is no numbered depth to file the COI under, so the
        // rules are given nothing and work out what they need.
        if (analysedGenerations() != kAllGenerations)
            sire.known << CoiFacts{analysedGenerations(), trial.coi, trial.completeness, trial.hasData && damHasData};
        sires << sire;
    }
    // All the males are asked in one call, and the verdicts are read back by index below:
    // verdicts[i] belongs to trials[i], because sires was filled in the same order.
    const QList<RulesVerdict> verdicts = rules_.checkSires(sires, dam, today_, RuleWords::VerdictsOnly);
    QList<Row> rows;
    for (qsizetype i = 0; i < trials.size(); ++i) {
        const TrialMating& trial = trials[i];
        const int male = kennel.indexOf(trial.sire);
        const double maleMean = male >= 0 ? kennel.meanKinship(male, set) : 0.0;
        // A puppy's mean kinship is half the sum of its parents': a sire with 0.10 and a dam with
        // 0.06 give 0.08. With an empty register there is nobody to compare with, and 0 is shown.
        rows.append({trial, set.isEmpty() ? 0.0 : 0.5 * (maleMean + damMean), verdicts[i]});
    }
    // For the other choice the rows stay as rankTrialMatings gave them. The sort is stable, so
    // rows alike in all three tests keep that order between them.
    if (trialOrder->currentIndex() == 1)
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            // Males without data go last whatever their figures: their low mean comes from
            // ancestors nobody knows and would put them at the top.
            if (a.trial.hasData != b.trial.hasData) return a.trial.hasData;
            if (a.puppyMean != b.puppyMean) return a.puppyMean < b.puppyMean;
            return a.trial.coi < b.trial.coi;
        });
    for (const Row& row : rows) {
        const TrialMating& trial = row.trial;
        const QString coi = trial.hasData ? percentText(trial.coi) : QStringLiteral("sin datos");
        // The DNA cell is left empty here and filled by showMatingHealth. The seventh column, the
        // verdict, is written by setVerdictCell.
        auto* item = new QTreeWidgetItem(trialMatings, {trial.sire, relativeText(trial.relative), coi,
                                                        percentText(trial.completeness), QString(),
                                                        percentText(row.puppyMean)});
        // The bare name is kept apart from the text, which may get a remark below, so that
        // activating the row analyses the right dog.
        item->setData(0, Qt::UserRole, trial.sire);
        setVerdictCell(item, 6, row.verdict);
        if (!trial.hasData) {
            item->setText(0, trial.sire + QStringLiteral(" (sin antepasados conocidos)"));
            item->setToolTip(0, plainTip(item->text(0)));
            item->setForeground(0, palette().brush(QPalette::PlaceholderText));
            // Some COI can be found even when the data are judged insufficient. It is then a lower
            // bound, since unknown ancestors can only add to it, and it takes the place of "sin
            // datos".
            if (trial.coi > 0) item->setText(2, percentText(trial.coi) + QStringLiteral(" o más"));
        }
        for (int column : {2, 3, 5}) item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        showMatingHealth(item, 4, health_.mating(trial.sire, damBox->currentText()));
        item->setToolTip(3, dataKnownText(trial.completeness, trial.completeGenerations, generations->value()));
    }
}

void Consanguinidad::listPlannedLitters() {
    plannedLitters->clear();
    // The loop may use the field of a temporary result because the language keeps the whole result
    // alive while its member is bound. With a function returning a reference in place of the
    // field, that would no longer hold.
    for (const PlannedLitterKinship& litter : analysePlannedLitters(pedigree_, planned_, analysedGenerations()).litters) {
        auto* item = new QTreeWidgetItem(plannedLitters,
                                         {litter.listText, percentText(litter.coi), percentText(litter.completeness)});
        // Both names travel with the row, the sire in column 0 and the dam in column 1, because
        // the text shown is one label for the litter. The slot of itemActivated reads them from
        // these same columns.
        item->setData(0, Qt::UserRole, litter.sire);
        item->setData(1, Qt::UserRole, litter.dam);
        // Only the verdicts are asked for, as in the list of males: the cell shows a summary, and
        // the full wording is made when the mating itself is analysed.
        setVerdictCell(item, 4, rules_.check(litter.sire, litter.dam, today_, {}, {}, RuleWords::VerdictsOnly));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        showMatingHealth(item, 3, health_.mating(litter.sire, litter.dam));
    }
}

void Consanguinidad::showRulesVerdict(const MatingAnalysis& analysis) {
    // The rules judge a mating, so a single dog, or a mating with a parent left out, has no
    // verdict. Hiding the label also takes away that of the mating before.
    if (analysis.ofDog || analysis.sire.isEmpty() || analysis.dam.isEmpty()) {
        rulesVerdict->hide();
        return;
    }
    const RulesVerdict verdict = rules_.check(analysis.sire, analysis.dam, today_);
    // The label reads markup, so each text from the data is escaped: a set's name with a < or an &
    // in it would otherwise be taken for a tag or an entity.
    QString text = QStringLiteral("<b>Reglamento:</b> %1").arg(verdict.summary().toHtmlEscaped());
    if (verdict.hasSet() && !verdict.rules.isEmpty())
        text = QStringLiteral("<b>Reglamento «%1»:</b> <span style=\"color:%2\">%3</span>")
                   .arg(verdict.setName.toHtmlEscaped(), verdictColour(verdict.overall()).name(),
                        verdict.summary().toHtmlEscaped());
    rulesVerdict->setText(text);
    // The label holds the summary only. The lines of the single rules are in the hover text, which
    // is why this check is made with its full wording.
    rulesVerdict->setToolTip(plainTip(verdict.lines().join(u'\n')));
    rulesVerdict->show();
}

// The last part of the report: what the rules say of the mating, then what the litter would mean
// for the kennel's diversity. It is empty for a single dog or when a parent is not named, the same
// condition that hides the verdict's label.
QString Consanguinidad::rulesAndDiversityReport(const MatingAnalysis& analysis) {
    if (analysis.ofDog || analysis.sire.isEmpty() || analysis.dam.isEmpty()) return {};
    QString r = u'\n' + rulesReport(rules_.check(analysis.sire, analysis.dam, today_), today_);
    const KinshipMatrix& kennel = kennelKinship();
    const QList<int> set = kennelSet();
    // With no dog in the register there is no kennel to measure, and the report ends with the
    // rules.
    if (set.isEmpty()) return r;
    const DiversityAnalysis diversity = analyseDiversity(pedigree_, kennel, set);
    // The same way as in rankMales, the matrix for a registered dog and a separate sum for
    // another, so that the report and the table of males give the same mean for the same pair.
    const auto meanOf = [&](const QString& dog) {
        const int i = kennel.indexOf(dog);
        return i >= 0 ? kennel.meanKinship(i, set) : meanKinshipWith(pedigree_, dog, kennel.names(), kennel.generations());
    };
    // Fixed to Spanish so that the figures take a decimal comma, as the text around them does,
    // whatever language the system is set to: 7,5 and not 7.5.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    r += QStringLiteral("\nDiversidad del criadero (%1 perros del registro, %2 generaciones):\n")
             .arg(set.size())
             .arg(kennel.generations());
    r += QStringLiteral("  Parentesco medio de la cría con el criadero: %1\n")
             .arg(percentText(0.5 * (meanOf(analysis.sire) + meanOf(analysis.dam))));
    r += QStringLiteral("  Parentesco medio del criadero: %1; diversidad génica: %2\n")
             .arg(percentText(diversity.meanKinship), percentText(diversity.geneDiversity));
    r += QStringLiteral("  Fundadores: %1; fundadores equivalentes (fe): %2; número efectivo de antepasados (fa): %3\n")
             .arg(diversity.founders)
             .arg(spanish.toString(diversity.founderEquivalents, 'f', 1), spanish.toString(diversity.effectiveAncestors, 'f', 1));
    return r;
}

void Consanguinidad::print() {
    // Printing before any calculation analyses what the boxes hold now. It also makes sure that
    // layout_ is set, which both ways below rely on.
    if (!layout_) calculate();
    // The tab in view decides what is printed. The chart goes out in the view it has on the
    // screen, tree or fan.
    if (views->currentWidget() != reportText) {
        // The page names the kennel when "Criadero.dat" gives its name.
        KennelFile kennel(dataFolder());
        (void)kennel.read();
        printKinshipChart(toolkit(), this, *layout_, chart->view(), ChartPageNote{kennel.kennel().kennelName});
        return;
    }
    const QString title = QStringLiteral("Consanguinidad - %1").arg(layout_->title());
    const QString text = report();
    printDocument(toolkit(), this, title, QStringLiteral("Guardar el análisis en un archivo PDF"),
                  [&](QPrinter& printer) {
                      // A document of its own is made from the plain text, so that the screen's
                      // colours and width don't reach the paper. The font is the report's fixed
                      // one, which keeps the columns in line.
                      QTextDocument document;
                      document.setDefaultFont(uiFont(Face::CourierNew, 9));
                      document.setPlainText(text);
                      document.print(&printer);
                      // Tells printDocument whether the printer ended without an error, since
                      // QTextDocument::print itself returns nothing.
                      return printer.printerState() != QPrinter::Error;
                  },
                  {}, dialogkind::kChart, QStringLiteral("El análisis"));
}

}  // namespace velmora
