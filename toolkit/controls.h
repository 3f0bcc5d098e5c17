#pragma once
// Controls the windows make the same way: each named (tests and the access
// keys find it by its name) and set up as the program's windows use it.
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTreeWidget>

namespace velmora {

// A button that is never the window's default: Enter in a box does not press it.
QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption);

// A box for a date of four-digit year ("dd/mm/aaaa"), as wide as one.
QLineEdit* fullDateBox(QWidget* parent, const char* name);

// A table of records: read-only cells, one row chosen at a time, the last
// column stretched, Tab leaving it.
QTableWidget* recordTable(QWidget* parent, const char* name, const QStringList& headings);

// A list of rows in columns, each as wide as its contents but `stretched`,
// which takes the room left; `accessible` names it for screen readers.
QTreeWidget* columnList(QWidget* parent, const char* name, const QStringList& headers, const QString& accessible,
                        int stretched);

}  // namespace velmora
