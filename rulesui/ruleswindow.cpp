/*
 * Edits breeding rule sets kept in one file: a list on the left picks a set, and the boxes on the
 * right show it. Data goes from the file's records through showEdited() into the boxes, and back
 * through editedSet() and write(). The key to the set on screen is shownName_, its stored name,
 * which may differ from the name being typed. While filling_ is true, signals caused by the
 * program do not count as edits; changed_ marks unsaved edits, and settleChanges() asks about them
 * before the window moves on. Call load() after construction to fill the list.
 */
#include "rulesui/ruleswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "kinship/kinship.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {

// The object name of a rule's control: "on_EDAD_MINIMA_PADRE".
QString controlName(const char* what, RuleKind kind) {
    QString word = ruleWord(kind);
    word.replace(u' ', u'_');
    // Spaces and Ñ are replaced so that the controls can be looked up by a plain name without
    // either.
    word.replace(QStringLiteral("Ñ"), QStringLiteral("N"));
    return QString::fromLatin1(what) + u'_' + word;
}

// The four rules whose number comes with a unit box and is kept in rule.age; the other whole
// numbers are kept in rule.count. The interval between litters is also in months, but its unit is
// fixed, so it is not one of them.
bool isAge(RuleKind kind) {
    return kind == RuleKind::SireMinAge || kind == RuleKind::SireMaxAge || kind == RuleKind::DamMinAge ||
           kind == RuleKind::DamMaxAge;
}

// The range of a rule counted in a whole number, and the word after it.
struct CountShape {
    // Both ends are allowed values, as QSpinBox::setRange() takes them.
    int least, most;
    QString suffix;
};
// Ages fall through to the last line: 1 to 360 with no suffix, because their unit stands in the
// box beside the number. A new counted rule without a case here gets the same range and no unit
// word.
CountShape countShape(RuleKind kind) {
    switch (kind) {
        case RuleKind::DamMaxLitters: return {1, 30, QStringLiteral(" camadas")};
        case RuleKind::DamMinInterval: return {1, 60, QStringLiteral(" meses")};
        case RuleKind::MinAvk: return {1, 30, QStringLiteral(" de 30")};
        case RuleKind::Eyes: return {1, 120, QStringLiteral(" meses")};
        case RuleKind::SireMaxLittersYear: return {1, 100, QStringLiteral(" camadas")};
        case RuleKind::SireMaxLitters: return {1, 1000, QStringLiteral(" camadas")};
        default: break;
    }
    return {1, 360, QString()};
}

// Columns of the DNA table: the test's name as text, then two columns that hold tick boxes.
constexpr int kTestColumn = 0, kOnColumn = 1, kUntestedColumn = 2;

}  // namespace

RulesWindow::RulesWindow(Toolkit& tk) : Form(tk, QStringLiteral("Reglamento de cría"), 12000, 9000), file_(tk.dataFolder()) {
    setObjectName(QStringLiteral("ReglamentoDeCria"));
    makeResizable(13500, 10500, 9600, 7200);
    setHelpAnchor(QStringLiteral("reglamento"));
    setClosesOnEscape(true);
    buildControls();
}

void RulesWindow::buildControls() {
    setFont(defaultFont());
    // Returns the widget with its own type, so a control can be created, named and stored in one
    // expression.
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = named(new QPushButton(caption, this), name);
        b->setAutoDefault(false);
        return b;
    };

    // The sets.
    auto* left = new QWidget(this);
    auto* listLabel = new QLabel(QStringLiteral("Reg&lamentos:"), left);
    conjuntos = named(new QListWidget(left), "conjuntos");
    conjuntos->setAccessibleName(QStringLiteral("Reglamentos"));
    listLabel->setBuddy(conjuntos);
    nuevo = button("nuevo", QStringLiteral("&Nuevo"));
    copiar = button("copiar", QStringLiteral("Co&piar"));
    ejemplo = button("ejemplo", QStringLiteral("Agregar el &ejemplo"));
    ejemplo->setToolTip(QStringLiteral("Un reglamento de ejemplo, que no es el de ningún club, para copiar y cambiar"));
    borrar = button("borrar", QStringLiteral("&Borrar"));
    elegir = button("elegir", QStringLiteral("Elegir para el c&riadero"));
    elegir->setToolTip(QStringLiteral("Las cruzas se comprueban con el reglamento elegido para el criadero"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(listLabel);
    leftLayout->addWidget(conjuntos, 1);
    auto* setButtons = new QGridLayout;
    setButtons->addWidget(nuevo, 0, 0);
    setButtons->addWidget(copiar, 0, 1);
    setButtons->addWidget(ejemplo, 1, 0, 1, 2);
    setButtons->addWidget(borrar, 2, 0);
    setButtons->addWidget(elegir, 3, 0, 1, 2);
    leftLayout->addLayout(setButtons);

    // The set shown.
    auto* right = new QWidget(this);
    estado = named(new QLabel(right), "estado");
    estado->setWordWrap(true);
    auto* nameLabel = new QLabel(QStringLiteral("N&ombre:"), right);
    nombre = named(new QLineEdit(right), "nombre");
    nombre->setMaxLength(80);
    nameLabel->setBuddy(nombre);
    auto* notesLabel = new QLabel(QStringLiteral("No&tas:"), right);
    notas = named(new QPlainTextEdit(right), "notas");
    // Tab moves on to the next control instead of being typed into the notes.
    notas->setTabChangesFocus(true);
    // Room for about three lines of the current font, plus 12 pixels for frame and margins.
    notas->setFixedHeight(QFontMetrics(notas->font()).height() * 3 + 12);
    notesLabel->setBuddy(notas);

    auto* rulesBox = new QGroupBox(QStringLiteral("Reglas (marque las que se comprueban)"), right);
    auto* grid = new QGridLayout(rulesBox);
    // Counted apart from the loop, since the skipped DNA kind would otherwise leave a gap in the
    // grid.
    int row = 0;
    for (const RuleKind kind : kRuleKinds) {
        // The other kinds have one fixed row each. A set can hold several DNA rules, one for each
        // test, so they get the table below.
        if (kind == RuleKind::Dna) continue;
        // Only the controls that suit the kind are created. The pointers of the others must stay
        // null: the rest of the class tests them to learn what a row has.
        RuleEditor e;
        e.kind = kind;
        e.on = new QCheckBox(ruleCaption(kind), rulesBox);
        e.on->setObjectName(controlName("on", kind));
        grid->addWidget(e.on, row, 0);
        auto* values = new QHBoxLayout;
        // The box shows a percentage, while the rule keeps a fraction: 6.25 on screen is 0.0625 in
        // the rule. showEdited() and editedSet() do the conversion.
        if (kind == RuleKind::MaxCoi) {
            e.coi = new QDoubleSpinBox(rulesBox);
            e.coi->setObjectName(controlName("value", kind));
            e.coi->setRange(0.0, 100.0);
            e.coi->setDecimals(2);
            e.coi->setSingleStep(0.25);
            e.coi->setSuffix(QStringLiteral(" %"));
            e.generations = new QSpinBox(rulesBox);
            e.generations->setObjectName(controlName("generations", kind));
            // The same limits as the generations box of the diversity window.
            e.generations->setRange(kLeastAnalysedGenerations, kMaxKinshipGenerations);
            e.generations->setPrefix(QStringLiteral("en "));
            e.generations->setSuffix(QStringLiteral(" generaciones"));
            values->addWidget(e.coi);
            values->addWidget(e.generations);
            e.coi->setAccessibleName(QStringLiteral("COI máximo"));
            e.generations->setAccessibleName(QStringLiteral("Generaciones del COI"));
        } else if (kind == RuleKind::Hips || kind == RuleKind::Elbows) {
            e.grade = new QComboBox(rulesBox);
            e.grade->setObjectName(controlName("value", kind));
            // The visible text is also the rule's value: it is written as it stands and looked up
            // by text when a set is shown. Translating or decorating these entries would change
            // what is stored.
            e.grade->addItems(kind == RuleKind::Hips ? QStringList{"A", "B", "C", "D", "E"}
                                                     : QStringList{"0", "1", "2", "3"});
            e.grade->setAccessibleName(ruleCaption(kind));
            values->addWidget(new QLabel(QStringLiteral("grado"), rulesBox));
            values->addWidget(e.grade);
            values->addWidget(new QLabel(QStringLiteral("o mejor"), rulesBox));
        } else {
            e.amount = new QSpinBox(rulesBox);
            e.amount->setObjectName(controlName("value", kind));
            e.amount->setAccessibleName(ruleCaption(kind));
            const CountShape shape = countShape(kind);
            e.amount->setRange(shape.least, shape.most);
            e.amount->setSuffix(shape.suffix);
            values->addWidget(e.amount);
            if (isAge(kind)) {
                e.unit = new QComboBox(rulesBox);
                e.unit->setObjectName(controlName("unit", kind));
                // The position matters: showEdited() and editedSet() take index 0 as months and
                // index 1 as years.
                e.unit->addItems({QStringLiteral("meses"), QStringLiteral("años")});
                e.unit->setAccessibleName(ruleCaption(kind) + QStringLiteral(", unidad"));
                values->addWidget(e.unit);
            }
        }
        values->addStretch(1);
        grid->addLayout(values, row, 1);
        ++row;
        // The list keeps a copy of the pointers; the widgets themselves belong to the group box.
        editors_ << e;
    }
    grid->setColumnStretch(1, 1);

    auto* dnaBox = new QGroupBox(QStringLiteral("Pruebas de ADN: ninguna cruza de la que puedan nacer cachorros afectados"),
                                 right);
    pruebasAdn = named(new QTableWidget(0, 3, dnaBox), "pruebasAdn");
    pruebasAdn->setHorizontalHeaderLabels({QStringLiteral("Prueba"), QStringLiteral("Se comprueba"),
                                           QStringLiteral("Tampoco portador × sin análisis")});
    pruebasAdn->horizontalHeader()->setSectionResizeMode(kTestColumn, QHeaderView::Stretch);
    pruebasAdn->horizontalHeader()->setSectionResizeMode(kOnColumn, QHeaderView::ResizeToContents);
    pruebasAdn->horizontalHeader()->setSectionResizeMode(kUntestedColumn, QHeaderView::ResizeToContents);
    pruebasAdn->verticalHeader()->hide();
    pruebasAdn->setAccessibleName(QStringLiteral("Pruebas de ADN"));
    pruebasAdn->setMinimumHeight(QFontMetrics(font()).height() * 6);
    anadirAdn = button("anadirAdn", QStringLiteral("Añadir prueba de A&DN"));
    quitarAdn = button("quitarAdn", QStringLiteral("&Quitar prueba"));
    auto* dnaLayout = new QVBoxLayout(dnaBox);
    dnaLayout->addWidget(pruebasAdn, 1);
    auto* dnaButtons = new QHBoxLayout;
    dnaButtons->addWidget(anadirAdn);
    dnaButtons->addWidget(quitarAdn);
    dnaButtons->addStretch(1);
    dnaLayout->addLayout(dnaButtons);

    // Made without a parent because setWidget() below gives it to the scroll area, which then owns
    // it.
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->addWidget(rulesBox);
    innerLayout->addWidget(dnaBox, 1);
    auto* scroll = new QScrollArea(right);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* head = new QGridLayout;
    head->addWidget(nameLabel, 0, 0);
    head->addWidget(nombre, 0, 1);
    head->addWidget(notesLabel, 1, 0, Qt::AlignTop);
    head->addWidget(notas, 1, 1);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(estado);
    rightLayout->addLayout(head);
    rightLayout->addWidget(scroll, 1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setChildrenCollapsible(false);

    guardar = button("guardar", QStringLiteral("&Guardar"));
    volver = button("volver", QStringLiteral("&Volver"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(guardar);
    bottom->addStretch(1);
    bottom->addWidget(volver);
    bottom->addWidget(makeHelpButton(this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    // Runs for user choices; rows that fillList() changes are skipped through filling_, and -1
    // means no row. The stored name comes from the item's data, as the visible text may carry
    // "(del criadero)". If the other set cannot be shown, for example because saving the edits
    // failed, the list is filled again to put the highlight back on the set still in the boxes.
    connect(conjuntos, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0) return;
        const QString name = conjuntos->item(row)->data(Qt::UserRole).toString();
        if (name == shownName_) return;
        if (!showSet(name)) fillList(shownName_);
    });
    // Edits are settled before the name is sought, since saving them may rename a set and so
    // change which names are free.
    connect(nuevo, &QPushButton::clicked, this, [this] {
        if (settleChanges()) addSet(emptyRuleSet(freeName(QStringLiteral("Reglamento nuevo"))));
    });
    connect(copiar, &QPushButton::clicked, this, [this] {
        if (shownName_.isEmpty() || !settleChanges()) return;
        RuleSet copy = editedSet();
        copy.name = freeName(QStringLiteral("Copia de %1").arg(shownName_));
        // addSet() decides this flag again: a copy becomes the kennel's set only if no set is
        // chosen yet.
        copy.chosen = false;
        addSet(copy);
    });
    connect(ejemplo, &QPushButton::clicked, this, [this] {
        if (!settleChanges()) return;
        RuleSet example = exampleRuleSet();
        // The example can be added more than once; each further one gets a number after its name.
        example.name = freeName(example.name);
        addSet(example);
    });
    connect(borrar, &QPushButton::clicked, this, &RulesWindow::removeSet);
    connect(elegir, &QPushButton::clicked, this, &RulesWindow::chooseSet);
    // The result is dropped on purpose: save() shows its own messages, and nothing follows here
    // that depends on success.
    connect(guardar, &QPushButton::clicked, this, [this] { (void)save(); });
    connect(volver, &QPushButton::clicked, this, [this] {
        if (settleChanges()) emit returned();
    });
    // Each row needs an item in all three columns, because editedSet() reads them without testing
    // for null. The new row starts with a sample test name, checked, and opens for typing at once.
    connect(anadirAdn, &QPushButton::clicked, this, [this] {
        const int row = pruebasAdn->rowCount();
        pruebasAdn->insertRow(row);
        pruebasAdn->setItem(row, kTestColumn, new QTableWidgetItem(QStringLiteral("PRA-prcd")));
        for (int column : {kOnColumn, kUntestedColumn}) {
            auto* check = new QTableWidgetItem;
            // Without the editable flag these cells take a tick but no text.
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            check->setCheckState(column == kOnColumn ? Qt::Checked : Qt::Unchecked);
            pruebasAdn->setItem(row, column, check);
        }
        pruebasAdn->setCurrentCell(row, kTestColumn);
        pruebasAdn->editItem(pruebasAdn->item(row, kTestColumn));
        markChanged();
    });
    connect(quitarAdn, &QPushButton::clicked, this, [this] {
        if (pruebasAdn->currentRow() < 0) return;
        pruebasAdn->removeRow(pruebasAdn->currentRow());
        // Removing a row emits no itemChanged, so the edit is marked by hand.
        markChanged();
    });
    // Covers both a retyped test name and a changed tick.
    connect(pruebasAdn, &QTableWidget::itemChanged, this, &RulesWindow::markChanged);
    // textEdited comes from typing alone, not from setText(). The other signals connected here
    // also fire when the program sets a value, which is why markChanged() looks at filling_.
    connect(nombre, &QLineEdit::textEdited, this, &RulesWindow::markChanged);
    connect(notas, &QPlainTextEdit::textChanged, this, &RulesWindow::markChanged);
    for (const RuleEditor& e : editors_) {
        connect(e.on, &QCheckBox::toggled, this, &RulesWindow::markChanged);
        if (e.amount) connect(e.amount, &QSpinBox::valueChanged, this, &RulesWindow::markChanged);
        if (e.unit) connect(e.unit, &QComboBox::currentIndexChanged, this, &RulesWindow::markChanged);
        if (e.coi) connect(e.coi, &QDoubleSpinBox::valueChanged, this, &RulesWindow::markChanged);
        if (e.generations) connect(e.generations, &QSpinBox::valueChanged, this, &RulesWindow::markChanged);
        if (e.grade) connect(e.grade, &QComboBox::currentIndexChanged, this, &RulesWindow::markChanged);
    }
    // Nothing can be edited until a set is shown.
    setEditorsEnabled(false);
}

// Gives the row of controls for a kind. The DNA kind has none, so callers must handle it first;
// asking for it ends the program.
const RulesWindow::RuleEditor& RulesWindow::editor(RuleKind kind) const {
    for (const RuleEditor& e : editors_)
        if (e.kind == kind) return e;
    qFatal("no editor for the rule");
}

// Reads the file and shows the kennel's set, or the first one if none is chosen. It starts afresh
// without asking about edits, so unsaved text in the boxes is replaced.
void RulesWindow::load() {
    (void)file_.read();
    // told_ keeps the message to one showing, even when load() is called again while the file
    // stays read-only.
    if (file_.isReadOnly() && !told_) {
        told_ = true;
        toolkit().message(this,
                          userMessage(file_.problem()) +
                              QStringLiteral(" El reglamento se muestra, pero no se puede cambiar."),
                          MessageIcon::Error);
    }
    const QList<RuleSet> sets = ruleSetsOf(file_.records());
    // If several sets were marked as chosen, the last one would be selected, since the loop does
    // not stop at the first.
    QString select;
    for (const RuleSet& set : sets)
        if (set.chosen) select = set.name;
    if (select.isEmpty() && !sets.isEmpty()) select = sets.first().name;
    fillList(select);
    changed_ = false;
    if (select.isEmpty()) {
        // An empty stored name stands for "no set": it shows the hint and disables the editors.
        showEdited(RuleSet(), QString());
    } else {
        for (const RuleSet& set : sets)
            if (set.name == select) showEdited(set, set.name);
    }
}

// Rebuilds the list from the records and highlights the set named, leaving the boxes alone.
// Clearing the list and setting the current item both emit currentRowChanged; filling_ stops that
// from being taken as the user's choice.
void RulesWindow::fillList(const QString& select) {
    filling_ = true;
    conjuntos->clear();
    for (const RuleSet& set : ruleSetsOf(file_.records())) {
        auto* item = new QListWidgetItem(set.chosen ? QStringLiteral("%1  (del criadero)").arg(set.name) : set.name,
                                         conjuntos);
        // The plain name is kept beside the visible text, so it can be found again without
        // removing the suffix.
        item->setData(Qt::UserRole, set.name);
        if (set.chosen) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        if (set.name == select) conjuntos->setCurrentItem(item);
    }
    filling_ = false;
}

// Returns false when the edits could not be settled or no set has that name; the boxes then do not
// move to it. The records are read after settling, because saving may have replaced them.
bool RulesWindow::showSet(const QString& name) {
    if (!settleChanges()) return false;
    for (const RuleSet& set : ruleSetsOf(file_.records()))
        if (set.name == name) {
            fillList(name);
            showEdited(set, name);
            return true;
        }
    return false;
}

// Puts a set in the boxes and makes storedName the key for later saving, removing and choosing.
// The key is kept apart from the name box so that typing a new name there still leads back to the
// set being renamed.
void RulesWindow::showEdited(const RuleSet& set, const QString& storedName) {
    filling_ = true;
    shownName_ = storedName;
    nombre->setText(set.name);
    notas->setPlainText(set.description);
    const RuleSet defaults = emptyRuleSet(QString());
    for (RuleEditor& e : editors_) {
        // The default is dereferenced before value_or() looks at the set, even when the set has
        // the rule. emptyRuleSet() must therefore supply a rule for each kind that has an editor;
        // a new kind needs its default there too.
        Rule rule = set.rule(e.kind).value_or(*defaults.rule(e.kind));
        // A rule that could not be understood shows the default values but keeps its own tick. A
        // checked rule with a bad number thus appears still checked, with the default number, and
        // saving writes that number.
        if (!rule.valid) {
            const Rule fallback = *defaults.rule(e.kind);
            const bool on = rule.on;
            rule = fallback;
            rule.on = on;
        }
        e.on->setChecked(rule.on);
        if (e.amount) e.amount->setValue(isAge(e.kind) ? rule.age.amount : rule.count);
        if (e.unit) e.unit->setCurrentIndex(rule.age.years ? 1 : 0);
        if (e.coi) e.coi->setValue(rule.coi * 100.0);
        if (e.generations) e.generations->setValue(rule.generations);
        if (e.grade) e.grade->setCurrentText(rule.grade);
    }
    // Drops the rows of the set shown before, along with their items, and then builds them again
    // in the order of the set's DNA rules.
    pruebasAdn->setRowCount(0);
    for (const Rule& dna : set.dnaRules()) {
        const int row = pruebasAdn->rowCount();
        pruebasAdn->insertRow(row);
        pruebasAdn->setItem(row, kTestColumn, new QTableWidgetItem(dna.test));
        for (int column : {kOnColumn, kUntestedColumn}) {
            auto* check = new QTableWidgetItem;
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            // One loop makes both tick cells: the first shows whether the test is checked, the
            // second whether a carrier with an untested partner is refused too.
            check->setCheckState((column == kOnColumn ? dna.on : dna.refuseUntested) ? Qt::Checked : Qt::Unchecked);
            pruebasAdn->setItem(row, column, check);
        }
    }
    if (storedName.isEmpty()) {
        estado->setText(QStringLiteral("No hay reglamentos. Pulse «Nuevo» para escribir el de su club, o «Agregar el "
                                       "ejemplo» para ver uno de ejemplo."));
    } else if (set.chosen) {
        estado->setText(QStringLiteral("Este es el reglamento del criadero: las cruzas se comprueban con él."));
    } else {
        estado->setText(QStringLiteral("Este reglamento no es el del criadero. Pulse «Elegir para el criadero» para "
                                       "comprobar las cruzas con él."));
    }
    // An empty stored name leaves the editors disabled, since there is no set that saving could
    // replace.
    setEditorsEnabled(!storedName.isEmpty());
    // Reset after the last box is filled; any earlier and the remaining values would count as
    // edits.
    filling_ = false;
    changed_ = false;
}

// The argument tells whether a set is shown; a read-only file overrides it. "nuevo" and "ejemplo"
// need no set on screen, so they depend on the file alone. The list and "volver" are not touched
// here, which lets a read-only file still be looked through.
void RulesWindow::setEditorsEnabled(bool enabled) {
    const bool writable = !file_.isReadOnly();
    for (QWidget* w : std::initializer_list<QWidget*>{nombre, notas, pruebasAdn, anadirAdn, quitarAdn, guardar})
        w->setEnabled(enabled && writable);
    for (const RuleEditor& e : editors_)
        for (QWidget* w : std::initializer_list<QWidget*>{e.on, e.amount, e.unit, e.coi, e.generations, e.grade})
            if (w) w->setEnabled(enabled && writable);
    copiar->setEnabled(enabled && writable);
    borrar->setEnabled(enabled && writable);
    elegir->setEnabled(enabled && writable);
    nuevo->setEnabled(writable);
    ejemplo->setEnabled(writable);
}

// Shared by the edit signals. It just sets the flag; nothing is checked or written until save().
void RulesWindow::markChanged() {
    if (!filling_) changed_ = true;
}

// Builds a set from what the boxes hold, without judging it; save() does the checking. Rules come
// out in the order of kRuleKinds, with unticked ones included, so their values are kept for when
// they are switched on again.
RuleSet RulesWindow::editedSet() const {
    RuleSet set;
    set.name = nombre->text().trimmed();
    set.description = notas->toPlainText();
    // Line ends are first brought down to \n and then turned into \r\n. Doing only the second step
    // would make an existing \r\n into \r\r\n. "a\r\nb\nc" ends as "a\r\nb\r\nc".
    set.description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    set.description.replace(u'\n', QStringLiteral("\r\n"));
    // No box shows the chosen flag, so it is taken from the stored set, found by its old name.
    // Looking it up by the typed name would lose it on a rename.
    for (const RuleSet& stored : ruleSetsOf(file_.records()))
        if (stored.name == shownName_) set.chosen = stored.chosen;
    for (const RuleKind kind : kRuleKinds) {
        if (kind == RuleKind::Dna) {
            for (int row = 0; row < pruebasAdn->rowCount(); ++row) {
                // Outer spaces go and inner runs shrink to one, so "  PRA-prcd " becomes
                // "PRA-prcd". A row left blank gives no rule and is gone after saving.
                const QString test = pruebasAdn->item(row, kTestColumn)->text().simplified();
                if (test.isEmpty()) continue;
                set.rules << Rule::make(RuleKind::Dna, pruebasAdn->item(row, kOnColumn)->checkState() == Qt::Checked,
                                        test,
                                        pruebasAdn->item(row, kUntestedColumn)->checkState() == Qt::Checked
                                            ? kUntestedUnit
                                            : QString());
            }
            continue;
        }
        const RuleEditor& e = editor(kind);
        const bool on = e.on->isChecked();
        // The value texts follow the kind: a number and a unit for ages, a fraction and
        // generations for the COI, a letter or digit for grades, and a bare number for the rest.
        // For example, 18 with the second unit is written as "18" and kYearsUnit.
        if (isAge(kind))
            set.rules << Rule::make(kind, on, QString::number(e.amount->value()),
                                    e.unit->currentIndex() == 1 ? kYearsUnit : kMonthsUnit);
        else if (kind == RuleKind::MaxCoi)
            set.rules << Rule::make(kind, on, coiValueText(e.coi->value() / 100.0), QString::number(e.generations->value()));
        else if (e.grade)
            set.rules << Rule::make(kind, on, e.grade->currentText());
        else
            set.rules << Rule::make(kind, on, QString::number(e.amount->value()));
    }
    return set;
}

// The one way from this class to the file. The records passed in must already hold the whole
// wanted content. On failure it tells the user and returns false, and the callers then stop before
// they touch the boxes.
bool RulesWindow::write(const QList<RuleRecord>& records) {
    const IoResult result = file_.save(records);
    if (result.ok()) return true;
    toolkit().message(this, userMessage(result), MessageIcon::Error);
    // The records were built on content that is now out of date, so the file is read again for the
    // next attempt. That attempt must build its records anew, as the callers do from
    // file_.records().
    if (result.code == IoResult::ChangedOutside) {
        // The file as the other program left it; the boxes keep what was typed.
        const bool wasChanged = changed_;
        (void)file_.read();
        fillList(shownName_);
        changed_ = wasChanged;
        // The new reading may have changed whether the file can be written, so the controls are
        // set again to match.
        setEditorsEnabled(!shownName_.isEmpty());
    }
    return false;
}

// True means the caller may go on, which includes the case of no set on screen. It is false when
// the file is read-only, the set has a problem or writing fails; the typed text then stays in the
// boxes.
bool RulesWindow::save() {
    if (shownName_.isEmpty()) return true;
    if (file_.isReadOnly()) {
        toolkit().message(this, userMessage(file_.problem()), MessageIcon::Error);
        return false;
    }
    const RuleSet set = editedSet();
    QList<RuleSet> others = ruleSetsOf(file_.records());
    // The stored form of this set is taken out by its old name, so that a set saved under an
    // unchanged name is not compared with itself.
    others.removeIf([&](const RuleSet& s) { return s.name == shownName_; });
    if (const QString problem = ruleSetProblem(set, others); !problem.isEmpty()) {
        toolkit().message(this, problem, MessageIcon::Error);
        nombre->setFocus();
        return false;
    }
    // The old name tells which stored set is being replaced, so a rename changes that set instead
    // of adding a second one.
    if (!write(withRuleSet(file_.records(), set, shownName_))) return false;
    fillList(set.name);
    // Showing the stored set again moves shownName_ to the new name and clears changed_. Without
    // this, the next save after a rename would look for the old name.
    for (const RuleSet& stored : ruleSetsOf(file_.records()))
        if (stored.name == set.name) showEdited(stored, set.name);
    return true;
}

// Called before actions that leave or replace the set shown; false means stop. There is no
// question when nothing has changed, no set is shown or the file cannot be written. "Yes" depends
// on save(), so a rejected set holds the user here; "No" clears the flag and lets the action go
// on.
bool RulesWindow::settleChanges() {
    if (!changed_ || shownName_.isEmpty() || file_.isReadOnly()) return true;
    const MessageAnswer answer =
        toolkit().message(this, QStringLiteral("¿Desea guardar los cambios del reglamento «%1»?").arg(shownName_),
                          MessageIcon::Question, MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes) return save();
    changed_ = false;
    return true;
}

// Tries the base name and then numbers from 2 upwards. If "Reglamento nuevo" and "Reglamento nuevo
// (2)" exist, the result is "Reglamento nuevo (3)". The comparison is exact, so names that differ
// in case count as different.
QString RulesWindow::freeName(const QString& base) const {
    QStringList taken;
    for (const RuleSet& set : ruleSetsOf(file_.records())) taken << set.name;
    QString name = base;
    for (int n = 2; taken.contains(name); ++n) name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

// Takes the set by value because it sets the chosen flag itself, whatever the caller put there.
// Callers settle open edits and pick a free name first, since the boxes are filled with the new
// set at the end.
void RulesWindow::addSet(RuleSet set) {
    // The first set of a kennel is its set.
    set.chosen = !chosenRuleSet(file_.records()).has_value();
    // If writing fails, the set shown before stays in place.
    if (!write(withRuleSet(file_.records(), set))) return;
    fillList(set.name);
    showEdited(set, set.name);
    // The name made up by the program is selected, so typing replaces it straight away.
    nombre->setFocus();
    nombre->selectAll();
}

// Asks for confirmation but not about unsaved edits, which would go with the set anyway.
void RulesWindow::removeSet() {
    if (shownName_.isEmpty()) return;
    if (toolkit().message(this, QStringLiteral("¿Esta seguro que desea borrar el reglamento «%1»?").arg(shownName_),
                          MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    if (!write(withoutRuleSet(file_.records(), shownName_))) return;
    // Cleared only after the file was written: if removing fails, the edits still count as
    // unsaved.
    changed_ = false;
    const QList<RuleSet> sets = ruleSetsOf(file_.records());
    // The first remaining set is shown next. With none left, the empty name brings back the hint
    // and disables the editors.
    const QString next = sets.isEmpty() ? QString() : sets.first().name;
    fillList(next);
    showEdited(sets.isEmpty() ? RuleSet() : sets.first(), next);
}

// Edits are settled first, because the boxes are filled again from the records at the end. Saving
// may also rename the set, so shownName_ is read for the choice only after that.
void RulesWindow::chooseSet() {
    if (shownName_.isEmpty() || !settleChanges()) return;
    if (!write(withChosenSet(file_.records(), shownName_))) return;
    const QString name = shownName_;
    fillList(name);
    // Fills the boxes again so that the line about the kennel's set matches the new choice.
    for (const RuleSet& set : ruleSetsOf(file_.records()))
        if (set.name == name) showEdited(set, name);
}

// Follows the same path as "volver": if the user wants to save and saving fails, returned() is not
// emitted.
void RulesWindow::closedByUser() {
    if (settleChanges()) emit returned();
}

}  // namespace velmora
