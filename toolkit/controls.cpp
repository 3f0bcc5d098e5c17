/*
 * Builds widgets with the settings the windows share, hands each to the given parent, which owns
 * it when not null, and returns it for the caller to fill and connect. Nothing is kept between
 * calls.
 */
#include "toolkit/controls.h"

#include <QHeaderView>

namespace velmora {

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Buttons inside a QDialog are auto-default unless told otherwise, so a focused one would take
    // over Enter.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* fullDateBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    // A full date has ten characters, so this limit checks no format; whoever reads the text must
    // validate it.
    box->setMaxLength(12);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

QTableWidget* recordTable(QWidget* parent, const char* name, const QStringList& headings) {
    auto* t = new QTableWidget(0, int(headings.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setTabKeyNavigation(false);
    return t;
}

QTreeWidget* columnList(QWidget* parent, const char* name, const QStringList& headers, const QString& accessible,
                        int stretched) {
    auto* table = new QTreeWidget(parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(accessible);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setAllColumnsShowFocus(true);
    table->setHeaderLabels(headers);
    table->header()->setStretchLastSection(false);
    table->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for all sections, which would overwrite it, and the labels, which
    // create the columns; `stretched` counts from 0 and must be below headers.size().
    table->header()->setSectionResizeMode(stretched, QHeaderView::Stretch);
    return table;
}

}  // namespace velmora
