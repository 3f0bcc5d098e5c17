/*
 * Builds the window that lists the dogs, shows the chosen dog's health results and lets one result
 * at a time be added, changed or removed. The records of file_ feed index_, and both feed the two
 * lists; the result rows carry indices into those records, so a change of the records calls for a
 * new index first and new rows after it. While editing_ is on, the lists are locked and the boxes
 * hold one record, which typed() reads back. accept() checks it, puts it into a copy of the
 * records and hands that to save(). load() must run before the window has anything to show.
 */
#include "healthui/healthwindow.h"

#include <QCollator>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "store/codec.h"
#include "store/litterfile.h"
#include "store/folderaccess.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/plaintip.h"

namespace velmora {

namespace {

// Used when a file is chosen and again when a stored path is opened.
QString notADocumentMessage(const QString& path) {
    return QStringLiteral("«%1» no es un documento que Velmora abra: los adjuntos son certificados en PDF, "
                          "imágenes o textos.")
        .arg(path);
}


// The order serves twice: for the entries of kindBox and for the sorting of a dog's results.
// Settings and unknown kinds are left out, so they cannot be chosen in the box.
constexpr HealthKind kKinds[] = {HealthKind::Hips, HealthKind::Elbows, HealthKind::Eyes, HealthKind::Dna,
                                 HealthKind::Other};

// NoInsert keeps a text typed in an editable box out of its list when Enter is pressed.
QComboBox* combo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The choices of a box; typed text is allowed only where the values are free.
void offer(QComboBox* box, const QStringList& items, bool editable) {
    // Refilling would otherwise send change signals, and sidesChanged would run on a box that is
    // half filled.
    const QSignalBlocker quiet(box);
    box->clear();
    box->setEditable(editable);
    box->addItems(items);
    // Qt makes the first item current when an empty box is filled. Without this a new record would
    // start with a grade nobody chose.
    box->setCurrentIndex(-1);
    if (editable) box->setEditText(QString());
}

// Shows a value in a box, also one its list lacks (a file edited by hand).
void showIn(QComboBox* box, const QString& text) {
    // Signals are not blocked here: showing a side's grade runs sidesChanged as if the user had
    // chosen it.
    if (box->isEditable()) {
        box->setEditText(text);
        return;
    }
    int i = box->findText(text);
    // An empty text the list lacks ends as index -1, nothing chosen; any other missing text is
    // added and stays until the box is next offered its items.
    if (i < 0 && !text.isEmpty()) {
        box->addItem(text);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

// "Caderas (HD) FCI", "ADN: PRA-prcd", "Rótula".
QString testText(const HealthRecord& r) {
    // The trimming drops the blank left at the end when a record has no scheme or no test.
    switch (r.kindOf()) {
        case HealthKind::Hips: return QStringLiteral("Caderas (HD) %1").arg(r.scheme).trimmed();
        case HealthKind::Elbows: return QStringLiteral("Codos (ED)");
        case HealthKind::Eyes:
            return r.test.isEmpty() ? QStringLiteral("Ojos") : QStringLiteral("Ojos: %1").arg(r.test);
        case HealthKind::Dna: return QStringLiteral("ADN: %1").arg(r.test);
        case HealthKind::Other: return r.test;
        case HealthKind::Setting:
        case HealthKind::Unknown: break;
    }
    // Settings and unknown kinds are shown with the file's own word for the kind, so a row of an
    // unknown kind can still be recognised.
    return QStringLiteral("%1 %2").arg(r.kind, r.test).trimmed();
}

// With result "C", left "B" and right "C" this gives "C (izquierda B, derecha C)". One filled side
// is enough to show both. The sides go in through a single arg call, so a "%2" inside the left
// text is not replaced.
QString resultText(const HealthRecord& r) {
    QString text = r.result;
    if (!r.left.isEmpty() || !r.right.isEmpty())
        text += QStringLiteral(" (izquierda %1, derecha %2)").arg(r.left, r.right);
    return text;
}

// The position in kKinds; a kind not listed there gets the array's size, 5, and so sorts after the
// others.
int kindOrder(HealthKind kind) {
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (kKinds[i] == kind) return i;
    return int(std::size(kKinds));
}

// A name as the search compares it: capitals and the accents of the vowels
// aside ("aurea" finds "ÁUREA"); "ñ" stays a letter of its own.
QString searchForm(const QString& text) {
    // Form D splits a letter from its accent: "Á" becomes "A" and a combining mark, the mark is
    // skipped and "a" remains. Marks on consonants other than n go too, so "ç" compares as "c".
    QString folded;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        // The letter before has already been folded, so comparing with a small n covers "Ñ" as
        // well. "ÑANDÚ" keeps its tilde and is not found by "nandu", while "ã" loses it.
        const bool tildeOfN = c == u'\u0303' && folded.endsWith(u'n');
        if (c.category() == QChar::Mark_NonSpacing && !tildeOfN) continue;
        folded += c.toCaseFolded();
    }
    return folded;
}

// Names in the order of the Spanish alphabet: "ÁUREA" among the A, "ÑANDÚ" after the N.
void sortNames(QStringList& names) {
    // A plain comparison of QStrings goes by character code and would put "ÁUREA" and "ÑANDÚ"
    // after the Z. The stable sort leaves names that compare equal in the order they came.
    QCollator spanish{QLocale(QLocale::Spanish, QLocale::Spain)};
    spanish.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&spanish](const QString& a, const QString& b) { return spanish.compare(a, b) < 0; });
}

// Pairs are first reduced to "\n"; replacing directly would turn a "\r\n" already there into
// "\r\r\n".
QString withCrLf(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace

// Only the controls are made here; the health file is read in load(). setEditing comes after
// buildControls because it reads and switches the widgets made there.
HealthWindow::HealthWindow(Toolkit& tk, const DogTable& dogs)
    : Form(tk, QStringLiteral("Salud y pruebas"), 16800, 10200), dogs_(dogs), file_(tk.dataFolder()) {
    setObjectName(QStringLiteral("Salud"));
    makeResizable(16800, 10200, 12000, 8000);
    setHelpAnchor(QStringLiteral("salud"));
    setClosesOnEscape(true);
    buildControls();
    setEditing(false);
}

// The boxes get their first contents before the signals are connected, so filling them runs no
// handler. The call of kindChanged at the end then brings the dependent boxes into line.
void HealthWindow::buildControls() {
    setFont(defaultFont());

    // The dogs, searchable.
    auto* left = new QWidget(this);
    search = lineEdit(left, "search");
    search->setPlaceholderText(QStringLiteral("nombre o parte del nombre"));
    search->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(QStringLiteral("&Buscar:"), left);
    searchLabel->setBuddy(search);
    dogList = new QTreeWidget(left);
    dogList->setObjectName(QStringLiteral("dogList"));
    dogList->setAccessibleName(QStringLiteral("Perros"));
    dogList->setRootIsDecorated(false);
    dogList->setUniformRowHeights(true);
    dogList->setAllColumnsShowFocus(true);
    dogList->setHeaderLabels({QStringLiteral("Perro"), QStringLiteral("Salud")});
    dogList->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    dogList->header()->setStretchLastSection(true);
    dogList->setColumnWidth(0, toolkit().twipsToPixelsX(2200));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search, 1);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(searchRow);
    leftLayout->addWidget(dogList, 1);

    // The chosen dog's results.
    auto* right = new QWidget(this);
    dogTitle = new QLabel(right);
    dogTitle->setObjectName(QStringLiteral("dogTitle"));
    // The title holds a name taken from the files; as plain text a "<" in it is shown and not read
    // as markup.
    dogTitle->setTextFormat(Qt::PlainText);
    dogTitle->setWordWrap(true);
    dogTitle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont titleFont = dogTitle->font();
    titleFont.setBold(true);
    dogTitle->setFont(titleFont);
    results = new QTreeWidget(right);
    results->setObjectName(QStringLiteral("results"));
    results->setAccessibleName(QStringLiteral("Resultados"));
    results->setRootIsDecorated(false);
    results->setUniformRowHeights(true);
    results->setAllColumnsShowFocus(true);
    results->setHeaderLabels({QStringLiteral("Prueba"), QStringLiteral("Resultado"), QStringLiteral("Fecha"),
                              QStringLiteral("Laboratorio o examinador"), QStringLiteral("Certificado"),
                              QStringLiteral("Adjunto"), QStringLiteral("Nota")});
    results->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    results->header()->setStretchLastSection(true);
    addButton = namedButton(right, "addButton", QStringLiteral("A&gregar"));
    changeButton = namedButton(right, "changeButton", QStringLiteral("&Modificar"));
    removeButton = namedButton(right, "removeButton", QStringLiteral("B&orrar"));
    openAttachmentButton = namedButton(right, "openAttachmentButton", QStringLiteral("Abrir ad&junto"));
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(addButton);
    rowButtons->addWidget(changeButton);
    rowButtons->addWidget(removeButton);
    rowButtons->addStretch();
    rowButtons->addWidget(openAttachmentButton);

    // One result in its boxes.
    editor = new QGroupBox(QStringLiteral("Resultado"), right);
    editor->setObjectName(QStringLiteral("editor"));
    kindBox = combo(editor, "kindBox");
    // The kind travels as the item's data, which the handlers and typed() turn back into a
    // HealthKind; the caption is only for display.
    for (HealthKind kind : kKinds) kindBox->addItem(healthKindCaption(kind), int(kind));
    testBox = combo(editor, "testBox");
    schemeBox = combo(editor, "schemeBox");
    // Filling the empty box makes its first scheme current, so a scheme is chosen from the start.
    schemeBox->addItems(healthSchemes(HealthKind::Hips));
    leftBox = combo(editor, "leftBox");
    rightBox = combo(editor, "rightBox");
    resultBox = combo(editor, "resultBox");
    dateBox = lineEdit(editor, "dateBox");
    dateBox->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    // Ten characters are exactly "dd/mm/aaaa".
    dateBox->setMaxLength(10);
    examinerBox = lineEdit(editor, "examinerBox");
    certificateBox = lineEdit(editor, "certificateBox");
    attachmentBox = lineEdit(editor, "attachmentBox");
    // The path cannot be typed: it comes from chooseAttachment, which checks it, or from the
    // record being shown.
    attachmentBox->setReadOnly(true);
    attachmentBox->setPlaceholderText(QStringLiteral("sin archivo adjunto"));
    chooseAttachmentButton = namedButton(editor, "chooseAttachmentButton", QStringLiteral("Elegir arc&hivo..."));
    clearAttachmentButton = namedButton(editor, "clearAttachmentButton", QStringLiteral("&Quitar"));
    noteBox = new QPlainTextEdit(editor);
    noteBox->setObjectName(QStringLiteral("noteBox"));
    // Tab moves on to the next control instead of putting a tab character in the note.
    noteBox->setTabChangesFocus(true);
    noteBox->setMaximumHeight(toolkit().twipsToPixelsY(1000));
    acceptButton = namedButton(editor, "acceptButton", QStringLiteral("&Aceptar"));
    cancelButton = namedButton(editor, "cancelButton", QStringLiteral("&Cancelar"));

    auto* grid = new QGridLayout(editor);
    // The buddy is what makes the caption's "&" letter move the keyboard to the box.
    const auto label = [this](const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, editor);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Cla&se:"), kindBox), 0, 0);
    grid->addWidget(kindBox, 0, 1);
    testLabel = label(QStringLiteral("&Prueba:"), testBox);
    grid->addWidget(testLabel, 0, 2);
    grid->addWidget(testBox, 0, 3, 1, 3);
    schemeLabel = label(QStringLiteral("&Escala:"), schemeBox);
    grid->addWidget(schemeLabel, 1, 0);
    grid->addWidget(schemeBox, 1, 1);
    leftLabel = label(QStringLiteral("&Izquierda:"), leftBox);
    grid->addWidget(leftLabel, 1, 2);
    grid->addWidget(leftBox, 1, 3);
    rightLabel = label(QStringLiteral("&Derecha:"), rightBox);
    grid->addWidget(rightLabel, 1, 4);
    grid->addWidget(rightBox, 1, 5);
    grid->addWidget(label(QStringLiteral("&Resultado:"), resultBox), 2, 0);
    grid->addWidget(resultBox, 2, 1);
    grid->addWidget(label(QStringLiteral("&Fecha:"), dateBox), 2, 2);
    grid->addWidget(dateBox, 2, 3);
    grid->addWidget(label(QStringLiteral("Cer&tificado n.º:"), certificateBox), 2, 4);
    grid->addWidget(certificateBox, 2, 5);
    grid->addWidget(label(QStringLiteral("&Laboratorio o examinador:"), examinerBox), 3, 0);
    grid->addWidget(examinerBox, 3, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Adjunto:"), editor), 4, 0);
    auto* attachmentRow = new QHBoxLayout;
    attachmentRow->addWidget(attachmentBox, 1);
    attachmentRow->addWidget(chooseAttachmentButton);
    attachmentRow->addWidget(clearAttachmentButton);
    grid->addLayout(attachmentRow, 4, 1, 1, 5);
    grid->addWidget(label(QStringLiteral("&Nota:"), noteBox), 5, 0, Qt::AlignTop);
    grid->addWidget(noteBox, 5, 1, 1, 5);
    auto* editorButtons = new QHBoxLayout;
    editorButtons->addStretch();
    editorButtons->addWidget(acceptButton);
    editorButtons->addWidget(cancelButton);
    grid->addLayout(editorButtons, 6, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    // The boxes a kind lacks keep their room: the form does not jump when the kind changes.
    for (QWidget* w : std::initializer_list<QWidget*>{testLabel, testBox, schemeLabel, schemeBox, leftLabel, leftBox,
                                                      rightLabel, rightBox}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // Measured with one digit more than a full date, so the column cannot squeeze the box until a
    // date is cut off.
    dateBox->setMinimumWidth(dateBox->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);

    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(dogTitle);
    rightLayout->addWidget(results, 1);
    rightLayout->addLayout(rowButtons);
    rightLayout->addWidget(editor);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("split"));
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    // Neither half can be dragged down to nothing, which would hide the dogs or the editor.
    split->setChildrenCollapsible(false);
    split->setSizes({toolkit().twipsToPixelsX(5200), toolkit().twipsToPixelsX(11200)});

    inheritanceBox = new QSpinBox(this);
    inheritanceBox->setObjectName(QStringLiteral("inheritanceBox"));
    inheritanceBox->setRange(0, kMaxInheritanceGenerations);
    // Set before valueChanged is connected further down, so showing the default does not try to
    // save it. rebuildIndex later puts in the file's value.
    inheritanceBox->setValue(kDefaultInheritanceGenerations);
    inheritanceBox->setSuffix(QStringLiteral(" generaciones"));
    inheritanceBox->setToolTip(QStringLiteral(
        "Un perro sin análisis propio cuyos padres son libres (analizados, o libres por herencia) se muestra "
        "«libre por herencia», hasta tantas generaciones desde los antepasados analizados. 0: nunca."));
    auto* inheritanceLabel = new QLabel(QStringLiteral("C&uenta como libre por herencia hasta:"), this);
    inheritanceLabel->setBuddy(inheritanceBox);
    backButton = namedButton(this, "backButton", QStringLiteral("&Volver"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(inheritanceLabel);
    bottom->addWidget(inheritanceBox);
    bottom->addStretch();
    bottom->addWidget(backButton);
    bottom->addWidget(makeHelpButton(this));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    // The list is made anew at each change of the text; fillDogList blocks its signals, so typing
    // does not change the dog shown on the right.
    connect(search, &QLineEdit::textChanged, this, &HealthWindow::fillDogList);
    // Enter in the search shows the first dog found, the list taking the keyboard.
    connect(search, &QLineEdit::returnPressed, this, [this] {
        if (dogList->topLevelItemCount() == 0) return;
        // If the dog on show is still in the narrowed list, it stays the chosen one. Otherwise
        // making the first row current also shows that dog, through currentItemChanged.
        if (!dogList->currentItem()) dogList->setCurrentItem(dogList->topLevelItem(0));
        dogList->setFocus();
    });
    connect(dogList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when no row is current, and the dog on show then stays.
        if (item && !editing_) showDog(item->data(0, Qt::UserRole).toString());
    });
    // A move among the results leaves editing_ as it is; the call only works out again which
    // buttons suit the new row. The boxes are filled later, by changeResult.
    connect(results, &QTreeWidget::currentItemChanged, this, [this] { setEditing(editing_); });
    connect(results, &QTreeWidget::itemActivated, this, [this] {
        // A double click or Enter obeys the button's own conditions, so it does nothing on a
        // read-only file, an inherited row or a result of unknown kind.
        if (changeButton->isEnabled()) changeResult();
    });
    connect(addButton, &QPushButton::clicked, this, &HealthWindow::addResult);
    connect(changeButton, &QPushButton::clicked, this, &HealthWindow::changeResult);
    connect(removeButton, &QPushButton::clicked, this, &HealthWindow::removeResult);
    connect(openAttachmentButton, &QPushButton::clicked, this, &HealthWindow::openAttachment);
    connect(kindBox, &QComboBox::currentIndexChanged, this, &HealthWindow::kindChanged);
    connect(schemeBox, &QComboBox::currentIndexChanged, this, &HealthWindow::schemeChanged);
    for (QComboBox* side : {leftBox, rightBox}) {
        connect(side, &QComboBox::currentTextChanged, this, &HealthWindow::sidesChanged);
    }
    connect(dateBox, &QLineEdit::editingFinished, this, [this] {
        const QDate date = healthDate(dateBox->text());
        // A date that can be read is rewritten in the usual form when the box is left. The
        // comparison avoids setting the same text again, and a text that cannot be read stays as
        // typed.
        if (date.isValid() && healthDateText(date) != dateBox->text()) dateBox->setText(healthDateText(date));
    });
    connect(chooseAttachmentButton, &QPushButton::clicked, this, &HealthWindow::chooseAttachment);
    // Only the path in the box goes; the file on the disk is not touched.
    connect(clearAttachmentButton, &QPushButton::clicked, this, [this] { attachmentBox->clear(); });
    connect(acceptButton, &QPushButton::clicked, this, &HealthWindow::accept);
    connect(cancelButton, &QPushButton::clicked, this, &HealthWindow::cancel);
    connect(inheritanceBox, &QSpinBox::valueChanged, this, &HealthWindow::inheritanceChanged);
    connect(backButton, &QPushButton::clicked, this, &HealthWindow::goBack);

    // Each call places one control after another, so the calls form a chain: a control added in
    // the middle needs both neighbouring calls changed. The read-only attachment box is left out
    // of the chain.
    setTabOrder(search, dogList);
    setTabOrder(dogList, results);
    setTabOrder(results, addButton);
    setTabOrder(addButton, changeButton);
    setTabOrder(changeButton, removeButton);
    setTabOrder(removeButton, openAttachmentButton);
    setTabOrder(openAttachmentButton, kindBox);
    setTabOrder(kindBox, testBox);
    setTabOrder(testBox, schemeBox);
    setTabOrder(schemeBox, leftBox);
    setTabOrder(leftBox, rightBox);
    setTabOrder(rightBox, resultBox);
    setTabOrder(resultBox, dateBox);
    setTabOrder(dateBox, certificateBox);
    setTabOrder(certificateBox, examinerBox);
    setTabOrder(examinerBox, chooseAttachmentButton);
    setTabOrder(chooseAttachmentButton, clearAttachmentButton);
    setTabOrder(clearAttachmentButton, noteBox);
    setTabOrder(noteBox, acceptButton);
    setTabOrder(acceptButton, cancelButton);
    setTabOrder(cancelButton, inheritanceBox);
    setTabOrder(inheritanceBox, backButton);
    // kindBox took its first kind before the signal was connected, so the boxes that depend on it
    // are prepared by a direct call.
    kindChanged();
}

// The result of the reading is not looked at here because a failure is asked for at the end,
// through isReadOnly and problem. By then the lists show whatever could be read.
void HealthWindow::load() {
    (void)file_.read();
    pedigree_ = KinshipPedigree::fromFile(dataFolder());
    // The pedigrees of litters are no dogs to test.
    for (const LitterLayout* layout : {&plannedLitterLayout(), &bornLitterLayout()}) {
        LitterFile litters(*layout, dataFolder());
        (void)litters.load();
        // The keys take the same form as the names in the merged pedigree, so fillDogList can look
        // those names up directly.
        for (int r = 0; r < litters.recordCount(); ++r) litterKeys_.insert(healthKey(litters.listText(r)));
    }
    // The pedigree must be in place by now: the index keeps a pointer to pedigree_ and takes each
    // dog's sire and dam from it.
    rebuildIndex();
    fillDogList();
    fillResults();
    // Needed after the reading, since only now is it known whether the file can be written.
    setEditing(false);
    // A data folder that cannot be written was told when the program started.
    if (file_.isReadOnly() && !concernsWholeFolder(file_.problem()))
        toolkit().message(this, userMessage(file_.problem()), MessageIcon::Error);
    search->setFocus();
}

// To be called after every reading or saving of file_. The index holds its own list of the records
// and gives out positions in it, which fillResults applies to file_.records(); the two must be the
// same list.
void HealthWindow::rebuildIndex() {
    index_ = HealthIndex(file_.records(), &pedigree_);
    // The box takes over the setting found in the file, which is no change by the user and must
    // not be saved back.
    const QSignalBlocker quiet(inheritanceBox);
    inheritanceBox->setValue(index_.inheritanceGenerations());
}

void HealthWindow::fillDogList() {
    // simplified() also trims the text, so a search made only of blanks counts as no search and
    // shows the usual list.
    const QString wanted = searchForm(search->text().simplified());
    const auto matches = [&wanted](const QString& name) {
        return wanted.isEmpty() || searchForm(name).contains(wanted);
    };
    // The register's dogs and the dogs with results, by name; searching, the
    // other dogs of the pedigrees too.
    QStringList names;
    QSet<QString> keys;
    // Adds a name once per key, whatever its spelling. The register is gone through first, so its
    // spelling is the one shown for a dog that also has results.
    const auto take = [&](const QString& name) {
        const QString key = healthKey(name);
        if (key.isEmpty() || keys.contains(key) || !matches(name)) return;
        keys.insert(key);
        names << name;
    };
    // The register's entries count from 1, unlike the other lists here.
    for (int entry = 1; entry <= dogs_.dogCount(); ++entry) take(dogs_.dogAt(entry).name);
    for (const QString& dog : index_.dogs()) take(dog);
    sortNames(names);
    QStringList others;
    if (!wanted.isEmpty()) {
        for (int id = 0; id < pedigree_.individualCount(); ++id) {
            const QString& name = pedigree_.name(id);
            // Names in the merged pedigree already have the form of a key, so they are compared
            // without healthKey. Litters are skipped: they are entries of the pedigrees but no
            // dogs.
            if (name.isEmpty() || keys.contains(name) || litterKeys_.contains(name) || !matches(name)) continue;
            keys.insert(name);
            others << name;
        }
        sortNames(others);
    }

    // Clearing and choosing rows would otherwise call showDog, which empties the editor and fills
    // the results again at each letter of the search.
    const QSignalBlocker quiet(dogList);
    dogList->clear();
    QTreeWidgetItem* current = nullptr;
    const QStringList shown = names + others;
    const QString shownDogKey = healthKey(dog_);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QString& name = shown[i];
        const QString line = index_.healthLine(name);
        // The pedigree dogs were appended after the others, so the position alone tells them
        // apart: with 3 names and 2 others, rows 3 and 4 come from the pedigrees.
        const bool fromPedigrees = i >= names.size();
        auto* item = new QTreeWidgetItem(
            dogList, {name, !line.isEmpty()   ? line
                            : fromPedigrees ? QStringLiteral("en los pedigríes; sin resultados")
                                            : QStringLiteral("sin resultados")});
        // The handlers read the dog's name from here and not from the visible text.
        item->setData(0, Qt::UserRole, name);
        item->setToolTip(1, plainTip(item->text(1)));
        if (line.isEmpty()) item->setForeground(1, palette().brush(QPalette::PlaceholderText));
        if (healthKey(name) == shownDogKey) current = item;
    }
    // If the search has filtered the shown dog out, no row is current, but dog_ and its results
    // stay on the right.
    if (current) dogList->setCurrentItem(current);
}

void HealthWindow::showDog(const QString& name) {
    // typed() files the record under dog_, so changing the dog in the middle of an edit would give
    // the result to another dog.
    if (editing_) return;
    dog_ = name;
    // Marks the dog's row also when the call did not come from the list. A dog the search hides
    // has no row and is shown all the same.
    for (int i = 0; i < dogList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = dogList->topLevelItem(i);
        if (healthKey(item->data(0, Qt::UserRole).toString()) == healthKey(name)) {
            // Without this, making the row current would call showDog again from inside itself.
            const QSignalBlocker quiet(dogList);
            dogList->setCurrentItem(item);
        }
    }
    fillResults();
    clearEditor();
    setEditing(false);
}

void HealthWindow::fillResults() {
    const QSignalBlocker quiet(results);
    // Taken before the rows go, so the row with the same record index can be chosen again. After a
    // removal that index belongs to the next record of the file, which is chosen if it is this
    // dog's.
    const std::optional<int> chosen = chosenRecord();
    results->clear();
    if (dog_.isEmpty()) {
        dogTitle->setText(QStringLiteral("Elija un perro de la lista."));
        return;
    }
    const QString line = index_.healthLine(dog_);
    dogTitle->setText(line.isEmpty() ? QStringLiteral("%1: sin resultados").arg(dog_)
                                     : QStringLiteral("%1: %2").arg(dog_, line));
    QList<int> own = index_.resultsOf(dog_);
    const QList<HealthRecord>& records = file_.records();
    // By kind, then by test whatever the capitals, then the latest first. An invalid date counts
    // in Qt as earlier than a valid one, so undated results close their group; results of one day
    // keep the file's order.
    std::stable_sort(own.begin(), own.end(), [&records](int a, int b) {
        const HealthRecord &ra = records[a], &rb = records[b];
        if (kindOrder(ra.kindOf()) != kindOrder(rb.kindOf())) return kindOrder(ra.kindOf()) < kindOrder(rb.kindOf());
        if (const int c = ra.test.compare(rb.test, Qt::CaseInsensitive)) return c < 0;
        return ra.dateValue() > rb.dateValue();
    });
    for (const int i : own) {
        const HealthRecord& r = records[i];
        const QString attached = r.attachmentPath();
        // Qt takes "\" as a separator only on Windows. With the slashes turned, a stored path such
        // as "C:\docs\hd.pdf" shows "hd.pdf" on any platform. The note's column has room for its
        // first line only; the tip gives the whole.
        auto* item = new QTreeWidgetItem(
            results, {testText(r), resultText(r), r.date, r.examiner, r.certificate,
                      attached.isEmpty() ? QString() : QFileInfo(QString(attached).replace(u'\\', u'/')).fileName(),
                      r.note.section(QStringLiteral("\r\n"), 0, 0)});
        // The index into file_.records() that chosenRecord reads back; it is good only until the
        // records change.
        item->setData(0, Qt::UserRole, i);
        // Tips quote the file: shown as written.
        item->setToolTip(5, plainTip(attached));
        item->setToolTip(6, plainTip(QString(r.note).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
        if (r.kindOf() == HealthKind::Dna && genotypeOf(r.result) == Genotype::Affected)
            item->setForeground(1, QColor(0xb0, 0x00, 0x20));
        // The list's signals are blocked, so the buttons do not follow this choice until
        // setEditing is next called.
        if (chosen && *chosen == i) results->setCurrentItem(item);
    }
    // What the dog is free of without a test of its own: said, never as a result.
    for (const QString& test : index_.dnaTests(dog_)) {
        const DnaStatus status = index_.dnaStatus(dog_, test);
        // Tests with a result of the dog's own already have their rows above.
        if (!status.inherited) continue;
        auto* item = new QTreeWidgetItem(
            results, {QStringLiteral("ADN: %1").arg(test),
                      QStringLiteral("libre por herencia (%1)")
                          .arg(status.generations == 1 ? QStringLiteral("sus padres son libres")
                                                       : QStringLiteral("%1 generaciones").arg(status.generations)),
                      QString(), QStringLiteral("sin análisis propio")});
        // -1 is no record: chosenRecord gives nothing for it, so change, remove and open stay
        // disabled on this row.
        item->setData(0, Qt::UserRole, -1);
        // Enabled but not selectable, as there is nothing in the file behind the row.
        item->setFlags(Qt::ItemIsEnabled);
        QFont italic = item->font(0);
        italic.setItalic(true);
        for (int c = 0; c < results->columnCount(); ++c) {
            item->setFont(c, italic);
            item->setForeground(c, palette().brush(QPalette::PlaceholderText));
        }
    }
}

// The one way from the current row to a record. It gives nothing for no row, for an inherited row
// (-1) and for an index past the end, which an old row may hold after the records became fewer.
std::optional<int> HealthWindow::chosenRecord() const {
    const QTreeWidgetItem* item = results->currentItem();
    if (!item) return std::nullopt;
    const int i = item->data(0, Qt::UserRole).toInt();
    if (i < 0 || i >= file_.records().size()) return std::nullopt;
    return i;
}

// Sets the enabled state of the controls from four facts: editing or not, file writable or not, a
// dog shown or not, a record chosen or not. It is also called with the state unchanged, to bring
// the buttons up to date after one of the others changed.
void HealthWindow::setEditing(bool on) {
    editing_ = on;
    const bool writable = !file_.isReadOnly();
    const bool someone = !dog_.isEmpty();
    const std::optional<int> chosen = chosenRecord();
    search->setEnabled(!on);
    // The dog and the row stay fixed during an edit, as does the inheritance setting, whose saving
    // would fill the lists again.
    dogList->setEnabled(!on);
    results->setEnabled(!on);
    addButton->setEnabled(!on && writable && someone);
    // A result of a kind this program does not know is kept as it is: it may be removed, not changed.
    changeButton->setEnabled(!on && writable && chosen &&
                             file_.records()[*chosen].kindOf() != HealthKind::Unknown);
    removeButton->setEnabled(!on && writable && chosen.has_value());
    // Opening writes nothing, so it stays possible when the file is read-only.
    openAttachmentButton->setEnabled(!on && chosen && !file_.records()[*chosen].attachmentPath().isEmpty());
    editor->setEnabled(on);
    inheritanceBox->setEnabled(!on && writable);
}

// Fits the other boxes to the kind. Each box offered its choices again is emptied, so whatever was
// typed for the kind before is lost; showRecord therefore fills the boxes only after this call.
void HealthWindow::kindChanged() {
    const HealthKind kind = HealthKind(kindBox->currentData().toInt());
    const bool hasTest = kind == HealthKind::Eyes || kind == HealthKind::Dna || kind == HealthKind::Other;
    testLabel->setVisible(hasTest);
    testBox->setVisible(hasTest);
    testLabel->setText(kind == HealthKind::Eyes ? QStringLiteral("&Prueba (enfermedades examinadas):")
                                                : QStringLiteral("&Prueba:"));
    if (kind == HealthKind::Dna) offer(testBox, commonDnaTests(), true);
    else if (kind == HealthKind::Other) offer(testBox, commonOtherTests(), true);
    else offer(testBox, {}, true);
    schemeLabel->setVisible(kind == HealthKind::Hips);
    schemeBox->setVisible(kind == HealthKind::Hips);
    // For hips the sides and the result depend on the scheme too, so schemeChanged does the rest,
    // its own call of sidesChanged included.
    if (kind == HealthKind::Hips) {
        schemeChanged();
        return;
    }
    const bool sides = kind == HealthKind::Elbows;
    for (QWidget* w : std::initializer_list<QWidget*>{leftLabel, leftBox, rightLabel, rightBox}) w->setVisible(sides);
    if (sides) {
        // The empty first choice lets a side be left out again after a grade was picked.
        offer(leftBox, QStringList{QString()} + elbowGrades(), false);
        offer(rightBox, QStringList{QString()} + elbowGrades(), false);
    }
    if (kind == HealthKind::Elbows) offer(resultBox, elbowGrades(), false);
    else if (kind == HealthKind::Eyes) offer(resultBox, eyeResults(), false);
    else if (kind == HealthKind::Dna) offer(resultBox, genotypeTexts(), false);
    else offer(resultBox, {}, true);
    // Needed for kinds without sides too: the kind before may have left resultBox disabled, and
    // this call enables it again.
    sidesChanged();
}

void HealthWindow::schemeChanged() {
    // The scheme box keeps its value while it is hidden; without this check hip grades could
    // overwrite the choices of another kind.
    if (HealthKind(kindBox->currentData().toInt()) != HealthKind::Hips) return;
    const QString scheme = schemeBox->currentText();
    const bool sides = hasSides(HealthKind::Hips, scheme);
    for (QWidget* w : std::initializer_list<QWidget*>{leftLabel, leftBox, rightLabel, rightBox}) w->setVisible(sides);
    if (scheme == kSchemeFci) {
        offer(leftBox, QStringList{QString()} + fciHipGrades(), false);
        offer(rightBox, QStringList{QString()} + fciHipGrades(), false);
        offer(resultBox, fciHipGrades(), false);
    } else if (scheme == kSchemeBva) {
        // The sides are typed for BVA. The result box gets no choices because sidesChanged puts
        // the sum there.
        offer(leftBox, {}, true);
        offer(rightBox, {}, true);
        offer(resultBox, {}, false);
    } else {
        // Any scheme besides FCI and BVA gets the OFA grades. A scheme added to healthSchemes
        // needs its own branch here.
        offer(resultBox, ofaHipGrades(), false);
    }
    sidesChanged();
}

// Decides whether the result is worked out from the sides or chosen by the user. With FCI sides
// "B" and "C", "C" appears and the box is locked; with BVA sides 10 and 8 it shows "18". When
// resultFromSides gives nothing, the grade is chosen by hand, except for BVA.
void HealthWindow::sidesChanged() {
    const HealthKind kind = HealthKind(kindBox->currentData().toInt());
    // Elbows have a single scheme, and schemeBox, hidden for them, still holds one for hips.
    const QString scheme = kind == HealthKind::Elbows ? kSchemeIewg : schemeBox->currentText();
    if (!hasSides(kind, scheme)) {
        resultBox->setEnabled(true);
        return;
    }
    const QString fromSides = resultFromSides(kind, scheme, leftBox->currentText(), rightBox->currentText());
    const bool bva = kind == HealthKind::Hips && scheme == kSchemeBva;
    if (!fromSides.isEmpty() || bva) {
        // The dog's grade is the worse side's (the sum for BVA): shown, not typed.
        const QSignalBlocker quiet(resultBox);
        if (bva) {
            // Emptied first, so an old sum does not remain after a side is deleted. The box stays
            // locked even then, as BVA offers no grades to choose from.
            resultBox->clear();
            if (!fromSides.isEmpty()) resultBox->addItem(fromSides);
            resultBox->setCurrentIndex(fromSides.isEmpty() ? -1 : 0);
        } else {
            showIn(resultBox, fromSides);
        }
        resultBox->setEnabled(false);
    } else {
        resultBox->setEnabled(true);
    }
}

// The boxes go back to hips in the FCI scheme whatever kind they showed; the fields of a new
// HealthRecord supply the empty values.
void HealthWindow::clearEditor() {
    HealthRecord empty;
    empty.kind = healthKindWord(HealthKind::Hips);
    empty.scheme = kSchemeFci;
    showRecord(empty);
}

// Fills the boxes from a record, in the order kind, scheme, sides, result. Each step offers new
// choices to the boxes after it and empties them, so a value set too early would be lost.
void HealthWindow::showRecord(const HealthRecord& r) {
    const HealthKind kind = r.kindOf();
    const int kindIndex = kindBox->findData(int(kind));
    // A kind the box does not list falls back to the first one.
    kindBox->setCurrentIndex(kindIndex >= 0 ? kindIndex : 0);
    // Called directly because setCurrentIndex sends no signal when the index stays the same;
    // between two records of one kind the old values would remain.
    kindChanged();
    if (kind == HealthKind::Hips) {
        const int scheme = schemeBox->findText(r.scheme);
        schemeBox->setCurrentIndex(scheme >= 0 ? scheme : 0);
        // Called directly for the same reason: the scheme may be the one already chosen.
        schemeChanged();
    }
    showIn(testBox, r.test);
    showIn(leftBox, r.left);
    showIn(rightBox, r.right);
    // The sides may have been unchanged and so have sent no signal; the lock on resultBox must be
    // right before the next step asks for it.
    sidesChanged();
    // Outside an edit the whole group is disabled and isEnabled would be false. isEnabledTo asks
    // about the box itself, apart from the group. A locked box keeps the grade worked out from the
    // sides, even if the file says another.
    if (resultBox->isEnabledTo(editor)) showIn(resultBox, r.result);
    dateBox->setText(r.date);
    examinerBox->setText(r.examiner);
    certificateBox->setText(r.certificate);
    attachmentBox->setText(r.attachmentPath());
    // The record keeps its line ends as "\r\n" and the note box works with "\n"; typed() turns
    // them back.
    noteBox->setPlainText(QString(r.note).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// Reads the boxes as they stand, with no tidying. Callers pass the record through storedHealthForm
// before they compare or save it, while healthRecordProblem judges the raw text.
HealthRecord HealthWindow::typed() const {
    const HealthKind kind = HealthKind(kindBox->currentData().toInt());
    HealthRecord r;
    r.dog = dog_;
    r.kind = healthKindWord(kind);
    // isVisibleTo asks whether the box is hidden within the editor, whatever the state of the
    // window. What a hidden box still holds does not get into the record.
    if (testBox->isVisibleTo(editor)) r.test = testBox->currentText();
    if (kind == HealthKind::Hips) r.scheme = schemeBox->currentText();
    if (kind == HealthKind::Elbows) r.scheme = kSchemeIewg;
    // Both side boxes are shown and hidden together, so asking about the left one is enough.
    if (leftBox->isVisibleTo(editor)) {
        r.left = leftBox->currentText();
        r.right = rightBox->currentText();
    }
    r.result = resultBox->currentText();
    r.date = dateBox->text();
    r.examiner = examinerBox->text();
    r.certificate = certificateBox->text();
    // A result without an attachment carries "-", not an empty text.
    r.attachment = attachmentBox->text().isEmpty() ? QStringLiteral("-") : attachmentBox->text();
    r.note = withCrLf(noteBox->toPlainText());
    return r;
}

// Tells the user and returns true when nothing can be written. The disabled buttons are not
// enough: save() may read the file again during an edit and find it read-only while the editor is
// still open.
bool HealthWindow::refusedAsReadOnly() {
    if (!file_.isReadOnly()) return false;
    toolkit().message(this, userMessage(file_.problem()), MessageIcon::Error);
    return true;
}

void HealthWindow::addResult() {
    if (dog_.isEmpty() || refusedAsReadOnly()) return;
    // No original means that accept() appends the record instead of replacing one.
    original_.reset();
    clearEditor();
    // A new result of the kind chosen last time, the other boxes empty.
    loaded_ = storedHealthForm(typed());
    // Before the focus is set, since a disabled box cannot take the keyboard.
    setEditing(true);
    kindBox->setFocus();
}

void HealthWindow::changeResult() {
    const std::optional<int> chosen = chosenRecord();
    if (!chosen || file_.records()[*chosen].kindOf() == HealthKind::Unknown || refusedAsReadOnly()) return;
    // A copy of the record and not its index: if another program changes the file during the edit,
    // positions move, but the record can still be found by its contents.
    original_ = file_.records()[*chosen];
    showRecord(*original_);
    // What goBack compares with. It is read back from the boxes and not from the file, so a value
    // the boxes alone alter, such as a grade worked out from the sides, does not count as a change
    // by the user.
    loaded_ = storedHealthForm(typed());
    setEditing(true);
    // The result is the likeliest thing to change; when the sides decide it, its box is locked and
    // the kind takes the keyboard.
    resultBox->isEnabledTo(editor) ? resultBox->setFocus() : kindBox->setFocus();
}

// Writes the whole list and tells the user of a failure, so callers only stop when the result is
// not ok. On success the index is new, but the rows still carry the old positions: the caller must
// fill the lists.
IoResult HealthWindow::save(const QList<HealthRecord>& records) {
    const IoResult result = file_.save(records);
    if (result.ok()) {
        rebuildIndex();
        return result;
    }
    toolkit().message(this, userMessage(result), MessageIcon::Error);
    if (result.code == IoResult::ChangedOutside) {
        // The file as the other program left it is what the next save goes
        // over; the boxes keep what the user typed, to accept it again.
        (void)file_.read();
        rebuildIndex();
        if (original_) {
            // Finds the edited record in the file as just read. If it is still there, accepting
            // again replaces it at its new place.
            const qsizetype again = file_.records().indexOf(*original_);
            if (again < 0) original_.reset();  // gone: accepting adds it anew
        }
        fillDogList();
        fillResults();
        // The new reading can itself have ended in a file that cannot be written.
        if (file_.isReadOnly()) toolkit().message(this, userMessage(file_.problem()), MessageIcon::Error);
    }
    return result;
}

void HealthWindow::accept() {
    if (!editing_) return;
    if (refusedAsReadOnly()) return;
    // Checked before anything is copied or saved; on a problem the editor stays open with the text
    // as typed.
    const QString problem = healthRecordProblem(typed(), QDate::currentDate());
    if (!problem.isEmpty()) {
        toolkit().message(this, problem, MessageIcon::Error);
        return;
    }
    const HealthRecord record = storedHealthForm(typed());
    // A copy: the records of file_ change only if the saving succeeds.
    QList<HealthRecord> records = file_.records();
    qsizetype at = -1;
    if (original_) {
        // Replacing in place keeps the record's position in the file, which decides between two
        // results of one day. Of several equal records the first is replaced.
        at = records.indexOf(*original_);
        if (at >= 0) records[at] = record;
    }
    // Reached for a new result, and for an original that is no longer in the file.
    if (at < 0) {
        records.append(record);
        at = records.size() - 1;
    }
    if (original_ && *original_ == record) {  // nothing changed: nothing to write
        setEditing(false);
        return;
    }
    // After a failure the editor stays open and original_ is kept, unless save() found the record
    // gone, so accepting can be tried again.
    if (!save(records).ok()) return;
    original_.reset();
    setEditing(false);
    fillDogList();
    fillResults();
    // Chooses the row of the record just saved by its position in the saved list. The rows are in
    // another order, sorted by kind, test and date, so the row number would not do.
    for (int i = 0; i < results->topLevelItemCount(); ++i)
        if (results->topLevelItem(i)->data(0, Qt::UserRole).toInt() == int(at))
            results->setCurrentItem(results->topLevelItem(i));
    // Once more, now that the rows are in place: fillResults may have chosen the row silently, and
    // then no signal brought the buttons up to date.
    setEditing(false);
    results->setFocus();
}

// Drops what was typed without asking and shows the chosen record again, or empty boxes if no
// record is chosen. After an abandoned addition the row chosen before it is shown.
void HealthWindow::cancel() {
    original_.reset();
    const std::optional<int> chosen = chosenRecord();
    if (chosen) showRecord(file_.records()[*chosen]);
    else clearEditor();
    setEditing(false);
    results->setFocus();
}

void HealthWindow::removeResult() {
    const std::optional<int> chosen = chosenRecord();
    if (!chosen || refusedAsReadOnly()) return;
    // Copied, so the question describes the record without depending on the file's list.
    const HealthRecord r = file_.records()[*chosen];
    QString what = QStringLiteral("%1 %2").arg(testText(r), resultText(r)).trimmed();
    if (!r.date.isEmpty()) what += QStringLiteral(", ") + r.date;
    // Both texts go in at once, so a "%2" in the result's text is not replaced by the dog's name.
    const QString question = QStringLiteral("¿Está seguro que desea borrar el resultado «%1» de %2?").arg(what, dog_);
    if (toolkit().message(this, question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return;
    QList<HealthRecord> records = file_.records();
    records.removeAt(*chosen);
    // The index and rows are dealt with by save() if the file had changed; nothing was removed, so
    // the editor is left alone.
    if (!save(records).ok()) return;
    fillDogList();
    fillResults();
    clearEditor();
    setEditing(false);
}

void HealthWindow::goBack() {
    // Both sides are in stored form, so only differences that would reach the file bring up the
    // question. On a read-only file it is not asked, as a yes could not be carried out.
    if (editing_ && !file_.isReadOnly() && storedHealthForm(typed()) != loaded_) {
        const MessageAnswer answer =
            toolkit().message(this, QStringLiteral("El resultado cambió y no se guardó. ¿Desea guardarlo?"),
                              MessageIcon::Question, MessageButtons::YesNo);
        if (answer == MessageAnswer::Yes) {
            accept();
            // accept() switches editing_ off only when the record was stored or had not changed.
            // If it is still on, the window stays open.
            if (editing_) return;  // refused: the boxes keep what was typed
        }
    }
    emit returned();
}

void HealthWindow::chooseAttachment() {
    const QList<FileFilter> filters{
        {QStringLiteral("Certificados (PDF e imágenes)"),
         QStringLiteral("*.pdf;*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.tif;*.tiff;*.webp;*.heic")},
        {QStringLiteral("Documentos PDF"), QStringLiteral("*.pdf")},
        {QStringLiteral("Textos (TXT, RTF, ODT, DOC, DOCX)"), QStringLiteral("*.txt;*.rtf;*.odt;*.doc;*.docx")},
    };
    // Asks again after each refused file, until one is fit or the user closes the dialog, which
    // leaves the box as it was.
    for (;;) {
        const std::optional<QString> path = toolkit().chooseFile(this, filters, dialogkind::kHealth);
        if (!path) return;
        // The path is one line of "Salud.dat".
        if (!isStorable(*path) || path->contains(u'\r') || path->contains(u'\n')) {
            toolkit().message(this,
                              QStringLiteral("El nombre del archivo elegido o de su carpeta tiene caracteres que "
                                             "no se pueden guardar. Elija otro archivo o cámbiele el nombre."),
                              MessageIcon::Error);
            continue;
        }
        if (!isDocumentAttachment(*path)) {
            toolkit().message(this, notADocumentMessage(*path), MessageIcon::Error);
            continue;
        }
        // Only the box changes here; the record gets the path when the edit is accepted.
        attachmentBox->setText(*path);
        return;
    }
}

void HealthWindow::openAttachment() {
    const std::optional<int> chosen = chosenRecord();
    if (!chosen) return;
    const QString path = file_.records()[*chosen].attachmentPath();
    if (path.isEmpty()) return;
    // Asked again although chooseAttachment did so: the path comes from the data file, which can
    // be edited by hand, and it is about to be handed to the desktop.
    if (!isDocumentAttachment(path)) {
        toolkit().message(this, notADocumentMessage(path), MessageIcon::Error);
        return;
    }
    // A folder of that name does not pass either, only a file.
    if (!QFileInfo(path).isFile()) {
        toolkit().message(this, QStringLiteral("No se encuentra el archivo adjunto «%1».").arg(path),
                          MessageIcon::Error);
        return;
    }
    if (!toolkit().openDocument(path))
        toolkit().message(this, QStringLiteral("No se pudo abrir «%1» con el programa del escritorio.").arg(path),
                          MessageIcon::Error);
}

// Stores the setting at once, without the editor's accept step, since it is kept among the records
// of the health file.
void HealthWindow::inheritanceChanged(int generations) {
    if (generations == index_.inheritanceGenerations()) return;
    // withInheritanceGenerations gives a whole list of records with the new setting in it, which
    // is saved like any other change.
    if (refusedAsReadOnly() || !save(withInheritanceGenerations(file_.records(), generations)).ok()) {
        const QSignalBlocker quiet(inheritanceBox);
        // Goes back to the value in force. If the file had been changed outside, save() has
        // already read it again, and this is the value found there.
        inheritanceBox->setValue(index_.inheritanceGenerations());
        return;
    }
    // The setting alters which dogs are free by inheritance, in the health column as well as in
    // the results, so both lists are made again.
    fillDogList();
    fillResults();
}

}  // namespace velmora
