/*
 * Replaces one spelling of a dog's name by another throughout "Pedigree.dat", from a choice of
 * look-alike names to the confirmed write. readFiles fills copy_, and the look-alike list and the
 * plan are both worked out from that one read. A pair picked in the list, handed to propose or
 * typed in the boxes ends in showChanges, which builds plan_ and describes it without writing.
 * correct runs showChanges once more, asks, applies the plan to copy_ and reads the files again.
 * The plan holds entry numbers of the copy it was made from, so after a new read it has to be made
 * again before it is used.
 */
#include "pedigree/namecorrectionwindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "store/codec.h"
#include "store/folderaccess.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/plaintip.h"

namespace velmora {

namespace {

QTreeWidget* table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setRootIsDecorated(false);
    // Qt measures one row and takes its height for the others, so cell texts of several lines have
    // to go through oneLine before they are put in a table.
    t->setUniformRowHeights(true);
    t->setAllColumnsShowFocus(true);
    t->setHeaderLabels(headers);
    t->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->header()->setStretchLastSection(true);
    return t;
}

// Where a cell stands in its pedigree, in words: "padre", "madre del padre".
QString cellPlace(int block) {
    // A block number holds the cell number times two, plus one on the dam's side. Block 9 is
    // therefore cell 4 of the dam's side, and reads "madre del padre de la madre".
    int k = block / 2;
    const bool damSide = block % 2 == 1;
    QStringList steps;  // the cell first, then each child down to the parent
    while (k > 0) {
        // The cells of a side are numbered as a binary tree: the parents of cell n are 2n + 1
        // (sire) and 2n + 2 (dam). From cell 4 the child is (4 - 1) / 2 = 1, and 4 is 2 * 1 + 2,
        // so the first step is "madre"; cell 1 then gives "padre" and leads to cell 0.
        const int child = (k - 1) / 2;
        steps << (k == 2 * child + 2 ? QStringLiteral("madre") : QStringLiteral("padre"));
        k = child;
    }
    // Cell 0 is the sire or the dam itself, and the tree numbers do not tell which, so the last
    // step comes from the side.
    steps << (damSide ? QStringLiteral("madre") : QStringLiteral("padre"));
    QString text = steps.first();
    for (qsizetype i = 1; i < steps.size(); ++i)
        text += steps[i] == u"madre" ? QStringLiteral(" de la madre") : QStringLiteral(" del padre");
    return text;
}

// A cell's text on one line.
QString oneLine(const QString& cell) {
    QString text = cell;
    // The pair is replaced before the single characters; otherwise one line break would leave two
    // separators.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" · "));
    text.replace(u'\r', QStringLiteral(" · "));
    text.replace(u'\n', QStringLiteral(" · "));
    return text;
}

// Gives the number with its noun, singular only for 1, so 0 takes the plural. The nouns are read
// as UTF-8 because some carry accents.
QString counted(qsizetype n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

// "1 casillero", "2 casilleros y 1 nombre de pedigrí": what a correction changes.
QString changesCounted(qsizetype cells, qsizetype keys) {
    // A count of zero is left out altogether, and two zeros give an empty text. With 3 cells and 1
    // key the result is "3 casilleros y 1 nombre de pedigrí".
    QStringList parts;
    if (cells > 0) parts << counted(cells, "casillero", "casilleros");
    if (keys > 0) parts << counted(keys, "nombre de pedigrí", "nombres de pedigrí");
    return parts.join(QStringLiteral(" y "));
}

// Joins the names as Spanish does, with "y" before the last: three names give «A», «B» y «C». One
// name stands alone and no names give an empty text, which is why the last name is only split off
// from two upwards.
QString quotedList(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names) quoted << QStringLiteral("«%1»").arg(name);
    if (quoted.size() <= 1) return quoted.join(QString());
    return quoted.mid(0, quoted.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + quoted.last();
}

}  // namespace

// Keeps a reference to the dog table, which must outlive the window. The constructor does not call
// readFiles; copy_ and pedigree_ stay as default-made until load() is called.
NameCorrectionWindow::NameCorrectionWindow(Toolkit& tk, const DogTable& dogs)
    : Form(tk, QStringLiteral("Corregir un nombre en los pedigríes"), 10800, 7800),
      dogs_(dogs),
      planned_(plannedLitterLayout(), tk.dataFolder()),
      born_(bornLitterLayout(), tk.dataFolder()) {
    setObjectName(QStringLiteral("CorregirNombre"));
    makeResizable(10800, 7800, 8400, 6000);
    setHelpAnchor(QStringLiteral("corregirnombre"));
    setClosesOnEscape(true);
    buildControls();
}

// Makes the controls, lays them out and connects them. It needs no file data, and it ends as if
// the boxes had just been edited, so the window starts with the instructions in the notes and an
// empty plan.
void NameCorrectionWindow::buildControls() {
    setFont(defaultFont());
    auto* intro = new QLabel(
        QStringLiteral("Un perro escrito de dos maneras en los pedigríes (con y sin acento, con una letra de más) "
                       "cuenta como dos perros distintos, y el COI sale más bajo. Aquí se cambia una escritura por "
                       "la otra en todos los pedigríes guardados: en los casilleros de los antepasados y en el nombre "
                       "de cada pedigrí."),
        this);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);

    auto* lookAlikesLabel = new QLabel(QStringLiteral("&Nombres que parecen de un mismo perro:"), this);
    lookAlikes = table(this, "lookAlikes",
                       {QStringLiteral("Un nombre"), QStringLiteral("Otro nombre"), QStringLiteral("Se parecen en"),
                        QStringLiteral("Padres")});
    lookAlikes->setAccessibleName(QStringLiteral("Nombres que parecen de un mismo perro"));
    lookAlikesLabel->setBuddy(lookAlikes);

    auto* fromLabel = new QLabel(QStringLiteral("&Cambiar:"), this);
    fromBox = new QLineEdit(this);
    fromBox->setObjectName(QStringLiteral("fromBox"));
    fromBox->setAccessibleName(QStringLiteral("Nombre que se cambia"));
    fromLabel->setBuddy(fromBox);
    auto* toLabel = new QLabel(QStringLiteral("&por:"), this);
    toBox = new QLineEdit(this);
    toBox->setObjectName(QStringLiteral("toBox"));
    toBox->setAccessibleName(QStringLiteral("Nombre que queda"));
    toLabel->setBuddy(toBox);
    swapButton = namedButton(this, "swapButton", QStringLiteral("&Intercambiar"));
    swapButton->setToolTip(QStringLiteral("Deja la otra escritura"));
    showButton = namedButton(this, "showButton", QStringLiteral("&Mostrar los cambios"));
    showButton->setDefault(true);

    auto* changesLabel = new QLabel(QStringLiteral("Lo que &se cambiará en «Pedigree.dat»:"), this);
    changes = table(this, "changes",
                    {QStringLiteral("Pedigrí de"), QStringLiteral("Casillero"), QStringLiteral("Ahora dice"),
                     QStringLiteral("Dirá")});
    changes->setAccessibleName(QStringLiteral("Lo que se cambiará"));
    changesLabel->setBuddy(changes);
    notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("notes"));
    // Names as the pedigrees write them: words, never read as a page.
    notes->setTextFormat(Qt::PlainText);
    notes->setWordWrap(true);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    correctButton = namedButton(this, "correctButton", QStringLiteral("C&orregir"));
    correctButton->setToolTip(QStringLiteral("Cambia los nombres de la lista en «Pedigree.dat», después de preguntar"));
    backButton = namedButton(this, "backButton", QStringLiteral("&Volver"));

    auto* names = new QGridLayout;
    names->addWidget(fromLabel, 0, 0);
    names->addWidget(fromBox, 0, 1);
    names->addWidget(swapButton, 0, 2);
    names->addWidget(toLabel, 1, 0);
    names->addWidget(toBox, 1, 1);
    names->addWidget(showButton, 1, 2);
    names->setColumnStretch(1, 1);

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(lookAlikesLabel);
    topLayout->addWidget(lookAlikes, 1);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addLayout(names);
    bottomLayout->addWidget(changesLabel);
    bottomLayout->addWidget(changes, 1);
    bottomLayout->addWidget(notes);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("split"));
    split->addWidget(top);
    split->addWidget(bottom);
    // Neither half can be dragged down to nothing, so the look-alikes and the boxes with their
    // changes stay reachable at any window size.
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(correctButton);
    buttons->addStretch(1);
    buttons->addWidget(backButton);
    buttons->addWidget(makeHelpButton(this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    connect(showButton, &QPushButton::clicked, this, &NameCorrectionWindow::showChanges);
    connect(correctButton, &QPushButton::clicked, this, &NameCorrectionWindow::correct);
    connect(backButton, &QPushButton::clicked, this, &Form::returned);
    // setText does not emit textEdited, so exchanging the texts does not clear the old changes by
    // itself; the explicit showChanges replaces them with those of the opposite direction.
    connect(swapButton, &QPushButton::clicked, this, [this] {
        const QString from = fromBox->text();
        fromBox->setText(toBox->text());
        toBox->setText(from);
        showChanges();
    });
    for (QLineEdit* box : {fromBox, toBox}) {
        // textEdited rather than textChanged: only typing by the user empties the plan. The
        // setText calls of propose and of the swap button would otherwise run boxesEdited between
        // the two boxes.
        connect(box, &QLineEdit::textEdited, this, &NameCorrectionWindow::boxesEdited);
        connect(box, &QLineEdit::returnPressed, this, &NameCorrectionWindow::showChanges);
    }
    // The current item is null when the list loses its current row, and then there is no pair to
    // propose. The names come from the item's data, where listLookAlikes put them.
    connect(lookAlikes, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) propose(item->data(0, Qt::UserRole).toString(), item->data(1, Qt::UserRole).toString());
    });
    // Each call puts its second control right after its first, so the calls have to follow the
    // chain from front to back.
    setTabOrder(lookAlikes, fromBox);
    setTabOrder(fromBox, toBox);
    setTabOrder(toBox, swapButton);
    setTabOrder(swapButton, showButton);
    setTabOrder(showButton, changes);
    setTabOrder(changes, correctButton);
    setTabOrder(correctButton, backButton);
    boxesEdited();
}

// Reads the pedigrees and both litter files and fills the look-alike list again. The results of
// the litter loads are dropped because those files only serve the notes, and a problem there does
// not stop a correction. plan_ is left alone, so a caller with a plan on show has to call
// showChanges next.
void NameCorrectionWindow::readFiles() {
    copy_ = readPedigreeFile(dataFolder(), QString(), true);
    // Built from the copy just read, so the proposed pairs and the planned changes speak of the
    // same state of the file.
    pedigree_ = KinshipPedigree::fromRead(copy_);
    (void)planned_.load();
    (void)born_.load();
    listLookAlikes();
}

void NameCorrectionWindow::load() {
    readFiles();
    // A data folder that cannot be written was told when the program started.
    if (!copy_.saveAllowed() && !concernsWholeFolder(copy_.problem()))
        toolkit().message(this, userMessage(copy_.problem()), MessageIcon::Error);
    fromBox->setFocus();
}

// Shows the window and blocks its opener meanwhile; a null opener just leaves nothing to block. It
// reads no files, which is the work of load(). Each call adds another connection to returned.
void NameCorrectionWindow::openOver(Form* opener) {
    opener_ = opener;
    if (opener) opener->setEnabled(false);
    // The opener is held by a guarded pointer, because it may be destroyed while this window is
    // open. It is enabled before this window is unloaded, so that it can take input again when
    // this one goes.
    connect(this, &Form::returned, this, [this] {
        if (opener_) opener_->setEnabled(true);
        unload();
    });
    showOwnedBy(opener);
    activateWindow();
}

void NameCorrectionWindow::listLookAlikes() {
    // Clearing and filling the list can change its current item; without the blocker that would
    // run propose and overwrite what the user has in the boxes.
    const QSignalBlocker quiet(lookAlikes);
    lookAlikes->clear();
    for (const LikelySameDog& same : pedigree_.likelySameDogs()) {
        auto* item = new QTreeWidgetItem(
            lookAlikes, {same.firstName, same.secondName,
                         same.likeness == NameLikeness::OneLetter ? QStringLiteral("una letra")
                                                                  : QStringLiteral("acentos, mayúsculas, espacios o signos"),
                         same.sameParents ? QStringLiteral("los mismos") : QStringLiteral("no los distinguen")});
        // The names are kept as data of columns 0 and 1, apart from the shown texts; the selection
        // handler and propose read them from there.
        item->setData(0, Qt::UserRole, same.firstName);
        item->setData(1, Qt::UserRole, same.secondName);
        item->setToolTip(0, plainTip(same.firstName));
        item->setToolTip(1, plainTip(same.secondName));
    }
    if (pedigree_.likelySameDogs().isEmpty()) {
        auto* none = new QTreeWidgetItem(lookAlikes, {QStringLiteral("Ninguno: no hay nombres casi iguales con los "
                                                                     "mismos padres.")});
        // Without flags the row cannot be chosen, so this message, which carries no names, does
        // not reach propose as a pair.
        none->setFlags(Qt::NoItemFlags);
        none->setFirstColumnSpanned(true);
    }
}

// Puts the spelling to keep in the second box and the other one in the first. The order of the
// arguments does not matter: if "Rocío" is preferred over "Rocio", it lands in toBox whichever
// came first.
void NameCorrectionWindow::propose(const QString& one, const QString& other) {
    const QString kept = preferredSpelling(copy_, dogs_, one, other);
    toBox->setText(kept);
    // Both names are compared and shown in the form pedigreeCellName gives them, since the boxes
    // are matched against what the cells say.
    fromBox->setText(kept == pedigreeCellName(one) ? pedigreeCellName(other) : pedigreeCellName(one));
    // The pair chosen in the list too, when it is one of it.
    const QSignalBlocker quiet(lookAlikes);
    // Looks for the row holding both names in either order. The call may come from outside the
    // list, and then the matching row is marked too. With signals blocked, setCurrentItem does not
    // call propose again from within itself.
    for (int r = 0; r < lookAlikes->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = lookAlikes->topLevelItem(r);
        const QStringList pair{item->data(0, Qt::UserRole).toString(), item->data(1, Qt::UserRole).toString()};
        if (pair.contains(fromBox->text()) && pair.contains(toBox->text())) lookAlikes->setCurrentItem(item);
    }
    showChanges();
}

void NameCorrectionWindow::boxesEdited() {
    // What the list shows is no longer what the boxes say.
    changes->clear();
    // Until the changes are shown again, plan() returns an empty plan. nothingToDo_ may keep an
    // older text, which does no harm because correct() runs showChanges before reading it.
    plan_ = {};
    notes->setText(QStringLiteral("Escriba el nombre como está mal y como debe quedar (o elija un par de la lista de "
                                  "arriba) y pulse «Mostrar los cambios»."));
}

// Makes the plan from the boxes and copy_, lists it, and writes the notes from it. Nothing is
// saved here, so it can be run as often as needed, also when the file cannot be changed.
void NameCorrectionWindow::showChanges() {
    plan_ = planPedigreeRename(copy_, fromBox->text(), toBox->text());
    changes->clear();
    // Renamed entries come first, then the single cells. The numbers in the plan index
    // copy_.entryNames, which is why the plan and the copy must belong together.
    for (const qsizetype entry : plan_.keys)
        new QTreeWidgetItem(changes, {copy_.entryNames[entry], QStringLiteral("nombre del pedigrí"),
                                      copy_.entryNames[entry], plan_.to});
    for (const PedigreeRenameCell& cell : plan_.cells) {
        auto* item = new QTreeWidgetItem(changes, {copy_.entryNames[cell.entry], cellPlace(cell.block),
                                                   oneLine(cell.before), oneLine(cell.after)});
        // The tips keep the text with its own line breaks, which the row shows as dots.
        item->setToolTip(2, plainTip(cell.before));
        item->setToolTip(3, plainTip(cell.after));
    }

    QStringList said;
    nothingToDo_.clear();
    // The order of the tests matters. Two empty boxes are also equal, so emptiness is tested
    // first. A name that is only the key of an entry, while the new name has an entry as well,
    // leaves the plan empty too; it is tested before the last case, whose text would be untrue for
    // it.
    if (plan_.from.isEmpty() || plan_.to.isEmpty())
        nothingToDo_ = QStringLiteral("Escriba el nombre como está mal y como debe quedar.");
    else if (plan_.from == plan_.to)
        nothingToDo_ = QStringLiteral("Los dos nombres son iguales: no hay nada que cambiar.");
    else if (plan_.isEmpty() && plan_.keyUnderBoth())
        nothingToDo_ = QStringLiteral("Ningún casillero escribe «%1»: no hay nada que cambiar.").arg(plan_.from);
    else if (plan_.isEmpty())
        nothingToDo_ = QStringLiteral("Ningún pedigrí de «Pedigree.dat» escribe «%1».").arg(plan_.from);
    if (!nothingToDo_.isEmpty()) {
        said << nothingToDo_;
    } else {
        // All texts go in with a single arg call, so a name that itself contains something like %2
        // is not taken for a placeholder. Three cells in two pedigrees read "3 casilleros (2
        // pedigríes)".
        said << QStringLiteral("Se cambiará «%1» por «%2» en %3 (%4).")
                    .arg(plan_.from, plan_.to, changesCounted(plan_.cells.size(), plan_.keys.size()),
                         counted(plan_.entriesChanged(), "pedigrí", "pedigríes"));
    }
    // Stands outside the choice above, so it is said whether or not there are cells to correct.
    // Giving both entries one key would make them collide, so the keys stay as they are.
    if (plan_.keyUnderBoth())
        said << QStringLiteral("Hay pedigríes guardados con las dos escrituras («%1» y «%2»): para no perder ninguno, "
                               "se guardan los dos y no se cambia el nombre de ninguno; los casilleros sí se corrigen. "
                               "Abra los dos desde «Perros» y compárelos: el de «%1» ya no lo nombra ningún casillero.")
                    .arg(plan_.from, plan_.to);
    // The register and the litters are searched only when something will change; with an empty
    // plan their spelling has no consequence to tell.
    if (!plan_.from.isEmpty() && !plan_.isEmpty()) {
        const RenameMentions elsewhere = renameMentions(plan_.from, dogs_, planned_, born_);
        if (!elsewhere.dogs.isEmpty()) {
            QString text = QStringLiteral("El registro de perros («Perros.dat») tiene a %1 escrito así: allí no se cambia.")
                               .arg(quotedList(elsewhere.dogs));
            // Only a renamed key matters here: a dog's pedigree is looked up by the name of the
            // dog, so changes to cells alone leave the register's button working.
            if (!plan_.keys.isEmpty())
                text += QStringLiteral(" Después de corregir, su botón «Pedigree» no encontrará el pedigrí hasta que "
                                       "cambie también allí el nombre a «%1» (o pulse «Intercambiar» para dejar «%2»).")
                            .arg(plan_.to, plan_.from);
            said << text;
        }
        const QStringList litters = elsewhere.plannedLitters + elsewhere.bornLitters;
        if (!litters.isEmpty())
            said << QStringLiteral("Las crías %1 tienen a «%2» como padre o madre: allí no se cambia; cuando arme el "
                                   "pedigrí de la cría, escriba el nombre corregido.")
                        .arg(quotedList(litters), plan_.from);
    }
    // The changes are listed even when they cannot be saved, and the reason goes last in the
    // notes.
    if (!copy_.saveAllowed()) said << userMessage(copy_.problem());
    notes->setText(said.join(QStringLiteral("\n")));
}

// Works out the plan afresh, because the boxes may have been typed in since the last listing. The
// refusals all come before the question, so the user is not asked about something that would then
// be turned down.
void NameCorrectionWindow::correct() {
    showChanges();
    if (!nothingToDo_.isEmpty()) {
        toolkit().message(this, nothingToDo_, MessageIcon::Error);
        return;
    }
    if (!copy_.saveAllowed()) {
        toolkit().message(this, userMessage(copy_.problem()), MessageIcon::Error);
        return;
    }
    // The replacement is the one text that comes from the keyboard and not from the file, so it is
    // tested for being storable before anything is written.
    if (!isStorable(plan_.to)) {
        toolkit().message(this, userMessage(IoResult::failure(IoResult::Unstorable, kPedigreeFile)),
                          MessageIcon::Error);
        return;
    }
    const QString question =
        QStringLiteral("¿Cambiar «%1» por «%2» en %3 de «Pedigree.dat»? Antes de cambiar el archivo se guarda la "
                       "copia del día de los datos.")
            .arg(plan_.from, plan_.to, changesCounted(plan_.cells.size(), plan_.keys.size()));
    if (toolkit().message(this, question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return;
    // A copy, because showChanges replaces plan_ after the write while the closing message still
    // needs the names and counts of what was done.
    const PedigreeRename done = plan_;
    const IoResult result = applyPedigreeRename(copy_, done);
    if (!result.ok()) {
        QString message = userMessage(result);
        // Nothing was written in this case. The old copy no longer fits the file, so both the copy
        // and the plan are renewed, and the user can look at the new list and press the button
        // again. Other failures leave the list as it stands.
        if (result.code == IoResult::ChangedOutside) {
            // The file as the other program left it: the list is made again from it.
            readFiles();
            showChanges();
        }
        toolkit().message(this, message, MessageIcon::Error);
        return;
    }
    // Stays true for the rest of the window's life, even if a later correction fails.
    corrected_ = true;
    readFiles();
    showChanges();
    // Sent once this window holds the new state and before the message, so receivers do not wait
    // for the user to close it.
    emit pedigreesChanged();
    toolkit().message(this,
                      QStringLiteral("Se cambió «%1» por «%2» en %3. La consanguinidad cuenta ahora un solo perro.")
                          .arg(done.from, done.to, changesCounted(done.cells.size(), done.keys.size())),
                      MessageIcon::Information);
}

}  // namespace velmora
