/*
 * Builds a window that analyses a ticked subset of dogs and shows the result as a headline, two
 * share tables and a text report. The constructor makes the controls, loads the pedigree, lists
 * the dogs and runs the first analysis, in that order, since each step uses what the one before it
 * made. After that, ticks, the generations box and the buttons lead to calculate(), which turns
 * row numbers into the set, reuses the kinship matrix when it can and refills the outputs. Row
 * numbers tie the tree, the matrix and the analysis together, so the three must keep the same
 * order.
 */
#include "rulesui/diversitywindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kinship/kinship.h"
#include "kinship/kinshipreport.h"
#include "store/dogtable.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {

// Columns of the dogs' tree. The tick box sits in the name column, so a change in that column is
// what starts a new analysis.
constexpr int kNameColumn = 0, kSexColumn = 1, kMeanColumn = 2, kDataColumn = 3;

QTreeWidget* makeTable(QWidget* parent, const char* name, const QStringList& headers, const QString& accessible) {
    return columnList(parent, name, headers, accessible, 0);
}

// Two decimals with the Spanish decimal comma, whatever the system's locale: 7.5 gives "7,50".
QString number(double value) { return QLocale(QLocale::Spanish, QLocale::Spain).toString(value, 'f', 2); }

}  // namespace

DiversityWindow::DiversityWindow(Toolkit& tk, const DogTable& dogs)
    : Form(tk, QStringLiteral("Diversidad del criadero"), 12000, 8400), dogs_(dogs) {
    setObjectName(QStringLiteral("DiversidadDelCriadero"));
    makeResizable(13500, 9600, 9000, 6600);
    setHelpAnchor(QStringLiteral("diversidad"));
    setClosesOnEscape(true);
    buildControls();
    // The pedigree is read once, here. The cached kinship is not keyed on it, so code that loaded
    // it again would also have to empty kinshipOf_ to force a new matrix.
    pedigree_ = KinshipPedigree::fromFile(dataFolder());
    fillDogs();
    calculate();
}

void DiversityWindow::buildControls() {
    setFont(defaultFont());
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // In a Qt dialog an auto-default button takes the Enter key while it has the focus; with
        // this off, Enter stays with the default button, "calcular".
        b->setAutoDefault(false);
        return b;
    };
    generacionesLabel = new QLabel(QStringLiteral("&Generaciones:"), this);
    generaciones = new QSpinBox(this);
    generaciones->setObjectName(QStringLiteral("generaciones"));
    // The range and value are set before the signals are connected at the end of this method, so
    // they start no analysis while the tree is still missing or empty.
    generaciones->setRange(kLeastAnalysedGenerations, kMaxKinshipGenerations);
    generaciones->setValue(kDefaultKinshipGenerations);
    generaciones->setAccessibleName(QStringLiteral("Generaciones"));
    generacionesLabel->setBuddy(generaciones);
    todos = button("todos", QStringLiteral("&Todos"));
    ninguno = button("ninguno", QStringLiteral("Ni&nguno"));
    calcular = button("calcular", QStringLiteral("&Calcular"));
    calcular->setDefault(true);

    auto* left = new QWidget(this);
    auto* dogsLabel = new QLabel(QStringLiteral("Perros del &registro (marque los del conjunto):"), left);
    perros = makeTable(left, "perros",
                       {QStringLiteral("Perro"), QStringLiteral("Sexo"), QStringLiteral("Parentesco medio"),
                        QStringLiteral("Datos")},
                       QStringLiteral("Perros del registro"));
    // Rows must stay in the register's order: calculate() uses the row number as the dog's index
    // in the matrix and in the results. Sorting by a column would break that link.
    perros->setSortingEnabled(false);
    dogsLabel->setBuddy(perros);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(dogsLabel);
    leftLayout->addWidget(perros, 1);
    auto* marks = new QHBoxLayout;
    marks->addWidget(todos);
    marks->addWidget(ninguno);
    marks->addStretch(1);
    leftLayout->addLayout(marks);

    auto* right = new QWidget(this);
    cifras = new QLabel(right);
    cifras->setObjectName(QStringLiteral("cifras"));
    cifras->setWordWrap(true);
    cifras->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The figures carry bold tags and line breaks, so the format is fixed rather than left to Qt's
    // guess from the text.
    cifras->setTextFormat(Qt::RichText);
    vistas = new QTabWidget(right);
    vistas->setObjectName(QStringLiteral("vistas"));
    fundadores = makeTable(vistas, "fundadores", {QStringLiteral("Fundador"), QStringLiteral("Aporte")},
                           QStringLiteral("Fundadores"));
    antepasados = makeTable(vistas, "antepasados",
                            {QStringLiteral("Antepasado"), QStringLiteral("Aporte marginal")},
                            QStringLiteral("Antepasados que explican los genes"));
    informe = new QPlainTextEdit(vistas);
    informe->setObjectName(QStringLiteral("informe"));
    informe->setReadOnly(true);
    // Long report lines scroll sideways instead of wrapping, which together with the fixed-width
    // font keeps text lined up by spaces in place.
    informe->setLineWrapMode(QPlainTextEdit::NoWrap);
    informe->setFont(uiFont(Face::CourierNew, 9));
    vistas->addTab(fundadores, QStringLiteral("&Fundadores"));
    vistas->addTab(antepasados, QStringLiteral("&Antepasados"));
    vistas->addTab(informe, QStringLiteral("&Informe"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(cifras);
    rightLayout->addWidget(vistas, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    volver = button("volver", QStringLiteral("&Volver"));
    auto* top = new QHBoxLayout;
    top->addWidget(generacionesLabel);
    top->addWidget(generaciones);
    top->addWidget(calcular);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(volver);
    bottom->addWidget(makeHelpButton(this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    connect(calcular, &QPushButton::clicked, this, &DiversityWindow::calculate);
    connect(generaciones, &QSpinBox::valueChanged, this, &DiversityWindow::calculate);
    connect(volver, &QPushButton::clicked, this, &Form::returned);
    for (QPushButton* b : {todos, ninguno})
        connect(b, &QPushButton::clicked, this, [this, b] {
            {
                // One analysis for all the dogs, not one for each.
                const QSignalBlocker quiet(perros);
                for (int i = 0; i < perros->topLevelItemCount(); ++i)
                    perros->topLevelItem(i)->setCheckState(kNameColumn, b == todos ? Qt::Checked : Qt::Unchecked);
            }
            // Asks for one repaint after the whole batch, once the blocker has gone out of scope.
            perros->viewport()->update();
            calculate();
        });
    // Ticking changes the name column. The texts that an analysis writes go to other columns, so
    // even without the blocker they would not start another analysis from here.
    connect(perros, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == kNameColumn) calculate();
    });
}

void DiversityWindow::fillDogs() {
    // Setting a check state emits itemChanged; unblocked, filling the list would run an analysis
    // for each dog on a half-filled tree.
    const QSignalBlocker quiet(perros);
    perros->clear();
    // The table counts its dogs from 1 while tree rows count from 0, so entry 1 becomes row 0.
    for (int entry = 1; entry <= dogs_.dogCount(); ++entry) {
        const DogRecord& dog = dogs_.dogAt(entry);
        auto* item = new QTreeWidgetItem(perros, {dog.name, dog.isMale ? QStringLiteral("macho") : QStringLiteral("hembra")});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(kNameColumn, Qt::Checked);
        item->setTextAlignment(kMeanColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Gathers the names of the whole register and the row numbers of the ticked dogs. With rows A, B
// and C and B unticked, names holds three entries and set holds 0 and 2. An empty register and an
// empty set each end early with a hint, so the analysis below gets at least one dog.
void DiversityWindow::calculate() {
    QStringList names;
    QList<int> set;
    for (int i = 0; i < perros->topLevelItemCount(); ++i) {
        names << perros->topLevelItem(i)->text(kNameColumn);
        if (perros->topLevelItem(i)->checkState(kNameColumn) == Qt::Checked) set << i;
    }
    if (names.isEmpty()) {
        analysis_ = DiversityAnalysis();
        cifras->setText(QStringLiteral("El registro no tiene perros: agréguelos en «Perros» para ver la diversidad del criadero."));
        informe->clear();
        return;
    }
    if (set.isEmpty()) {
        clearFigures();
        cifras->setText(QStringLiteral("Marque los perros del conjunto (o pulse «Todos»)."));
        return;
    }
    // The matrix covers the whole register, so ticking a dog reruns the analysis but not this
    // step. The box's value is clamped before comparing; otherwise a value outside the limits
    // could never equal the matrix's own and would force a new matrix each time. On the first run
    // kinshipOf_ is empty and differs from names, so the matrix is computed.
    if (kinshipOf_ != names || kinship_.generations() != clampKinshipGenerations(generaciones->value())) {
        kinship_ = KinshipMatrix::compute(pedigree_, names, generaciones->value());
        kinshipOf_ = names;
    }
    analysis_ = analyseDiversity(pedigree_, kinship_, set);
    {
        const QSignalBlocker quiet(perros);
        // Result i belongs to row i. The loop stops at the shorter of the two, so a result list of
        // another length is not read past its end.
        for (int i = 0; i < perros->topLevelItemCount() && i < analysis_.dogs.size(); ++i) {
            QTreeWidgetItem* item = perros->topLevelItem(i);
            item->setText(kMeanColumn, percentText(analysis_.dogs[i].meanKinship));
            item->setText(kDataColumn, analysis_.dogs[i].hasData ? QString() : QStringLiteral("sin antepasados conocidos"));
        }
    }
    // Each arg() call fills the lowest markers still open, so the calls must follow the numbering.
    // Calls with two strings fill two markers in one pass.
    QString figures =
        QStringLiteral("<b>%1 perros, %2 generaciones.</b> Parentesco medio: <b>%3</b> · Diversidad génica: <b>%4</b><br>"
                       "Fundadores: <b>%5</b> · Fundadores equivalentes (fe): <b>%6</b> · Número efectivo de "
                       "antepasados (fa): <b>%7</b>")
            .arg(set.size())
            .arg(analysis_.generations)
            .arg(percentText(analysis_.meanKinship), percentText(analysis_.geneDiversity))
            .arg(analysis_.founders)
            .arg(number(analysis_.founderEquivalents), number(analysis_.effectiveAncestors));
    // The note appears when fa is below three quarters of fe. With fe 8 the limit is 6: fa 5 adds
    // it, fa 6 does not. Without founders the comparison is skipped.
    if (analysis_.founders > 0 && analysis_.effectiveAncestors < analysis_.founderEquivalents * 0.75)
        figures += QStringLiteral("<br>fa es bastante menor que fe: pocos antepasados (un macho muy usado, por ejemplo) "
                                  "explican gran parte de los genes del criadero.");
    cifras->setText(figures);
    fundadores->clear();
    for (const FounderShare& f : analysis_.founderShares) {
        // Giving the tree as parent appends the row and hands its ownership to the tree, which
        // deletes it on the next clear().
        auto* item = new QTreeWidgetItem(fundadores, {f.name, percentText(f.share)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    antepasados->clear();
    for (const FounderShare& f : analysis_.ancestorShares) {
        auto* item = new QTreeWidgetItem(antepasados, {f.name, percentText(f.share)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    informe->setPlainText(diversityReport(analysis_));
}

// Resets the results and empties the tables, but keeps kinship_ and kinshipOf_: ticking a dog
// again at the same generations needs no new matrix.
void DiversityWindow::clearFigures() {
    analysis_ = DiversityAnalysis();
    {
        const QSignalBlocker quiet(perros);
        for (int i = 0; i < perros->topLevelItemCount(); ++i) {
            perros->topLevelItem(i)->setText(kMeanColumn, QString());
            perros->topLevelItem(i)->setText(kDataColumn, QString());
        }
    }
    fundadores->clear();
    antepasados->clear();
    informe->clear();
}

QString DiversityWindow::report() const { return informe->toPlainText(); }

}  // namespace velmora
