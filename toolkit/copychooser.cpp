/*
 * Lets the user pick a restore source and leaves its path for the caller; nothing is restored
 * here. Both ways of choosing, a row of the list or a file from the toolkit's dialog, store the
 * path first and then accept the dialog. Cancelling stores nothing, so the caller should read the
 * path only after acceptance.
 */
#include "toolkit/copychooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "toolkit/fonts.h"
#include "toolkit/plaintip.h"

namespace velmora {

// The toolkit is held by reference and must outlive the dialog; the list is copied, so the
// caller's may go.
CopyChooser::CopyChooser(Toolkit& toolkit, const QList<CopyChoice>& copies, QWidget* parent)
    : QDialog(parent), toolkit_(toolkit), copies_(copies) {
    setObjectName(QStringLiteral("CopyChooser"));
    setWindowTitle(QStringLiteral("Restaurar copia"));

    auto* label = new QLabel(copies.isEmpty()
                                 ? QStringLiteral("Todavía no hay copias diarias. Puede abrir una copia de "
                                                  "seguridad (.zip) hecha con «Copia de seguridad...».")
                                 : QStringLiteral("Copias diarias de los datos (la más reciente primero):"),
                             this);
    label->setWordWrap(true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Items go in unsorted, so row n of List1 is copies_[n]. Sorting or filtering the list would
    // make "Restaurar" return another copy's path.
    for (const CopyChoice& copy : copies) {
        auto* item = new QListWidgetItem(copy.label + u'\n' + QStringLiteral("    ") + copy.details, List1);
        item->setToolTip(plainTip(copy.path));
    }
    // Nothing chosen at first: the newest copy may be today's, of data that
    // were empty this morning. "Restaurar" waits for a choice; Enter cancels.
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    // No current row either, so none looks chosen when the list takes the
    // keyboard; the first Down chooses the newest copy.
    List1->setCurrentIndex(QModelIndex());

    abrirZip = new QPushButton(QStringLiteral("Abrir copia de &seguridad (.zip)..."), this);
    abrirZip->setObjectName(QStringLiteral("abrirZip"));
    aceptar = new QPushButton(QStringLiteral("&Restaurar"), this);
    aceptar->setObjectName(QStringLiteral("aceptar"));
    aceptar->setEnabled(false);
    cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setDefault(true);

    connect(abrirZip, &QPushButton::clicked, this, &CopyChooser::openZip);
    connect(List1, &QListWidget::itemSelectionChanged, this,
            [this] { aceptar->setEnabled(!List1->selectedItems().isEmpty()); });
    // The row is looked up again at the click: choosing row 2 returns copies_[2].path. With no
    // selection the dialog stays open.
    connect(aceptar, &QPushButton::clicked, this, [this] {
        const QList<QListWidgetItem*> chosen = List1->selectedItems();
        if (chosen.isEmpty()) return;
        chosen_ = copies_[List1->row(chosen.first())].path;
        accept();
    });
    // Going through the button keeps one path to acceptance, and click() does nothing while the
    // button is disabled.
    connect(List1, &QListWidget::itemDoubleClicked, aceptar, &QPushButton::click);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(abrirZip);
    buttons->addStretch();
    buttons->addWidget(aceptar);
    buttons->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(List1);
    layout->addLayout(buttons);
    resize(560, 380);
    fitTitle(this);
}

// Dismissing the file dialog returns here with the list and its selection as they were. The second
// filter admits files of other types, so the path may not be a .zip.
void CopyChooser::openZip() {
    const std::optional<QString> file =
        toolkit_.chooseFile(this, {{QStringLiteral("Copias de seguridad de Velmora (*.zip)"), QStringLiteral("*.zip")},
                                   {QStringLiteral("Todos los archivos (*.*)"), QStringLiteral("*.*")}},
                            dialogkind::kBackup);
    if (!file) return;
    chosen_ = *file;
    accept();
}

}  // namespace velmora
