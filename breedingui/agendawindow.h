#pragma once
// The window "Agenda": what is due in the coming weeks (8 unless the user
// asks for more or fewer) and what is overdue, in date order and grouped by
// week; each line opens the window it comes from. "Exportar al calendario..."
// writes the weeks shown as an iCalendar file; "Imprimir..." prints them on
// one page through the print set-up dialog (a PDF file too).
#include <QHash>
#include <QPointer>
#include <functional>

#include "breeding/agenda.h"
#include "copies/clock.h"
#include "toolkit/form.h"

class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

class AgendaWindow : public Form {
    Q_OBJECT
public:
    AgendaWindow(Toolkit& toolkit, Clock clock);

    // Makes the window an item opens (the seasons window for a season's
    // items): given the item's origin, a window ready to be shown.
    using Opener = std::function<Form*(const AgendaOrigin& origin)>;
    void setOpener(const QString& window, Opener opener) { openers_.insert(window, std::move(opener)); }

    // Reads the data files and shows the agenda; a file that could not be
    // read whole is said once.
    void load();
    // The agenda as shown.
    const Agenda& agenda() const { return agenda_; }
    // The item of a line of the list, if it is one.
    const AgendaItem* itemOf(QTreeWidgetItem* line) const;
    // The window opened from a line, while it is open.
    Form* openedWindow() const { return opened_.data(); }

    void openItem(QTreeWidgetItem* line);
    void exportCalendar();
    void print();

    // Controls, by object name.
    QSpinBox* semanas = nullptr;       // "&Semanas:" how many weeks ahead
    QLabel* resumen = nullptr;         // what the list holds
    QTreeWidget* lista = nullptr;      // overdue, then the weeks with their days
    QLabel* detalle = nullptr;         // the chosen line's detail
    QPushButton* abrir = nullptr;      // "&Abrir"
    QPushButton* exportar = nullptr;   // "E&xportar al calendario..."
    QPushButton* imprimir = nullptr;   // "&Imprimir..."
    QPushButton* volver = nullptr;     // "&Volver"

protected:
    void closedByUser() override;

private:
    void buildControls();
    void rebuild();
    void fillList();
    void showDetail();

    Clock clock_;
    QList<AgendaItem> items_;  // every item of every source, as read
    Agenda agenda_;
    QHash<QTreeWidgetItem*, AgendaItem> lines_;
    QHash<QString, Opener> openers_;
    QPointer<Form> opened_;
};

// Draws the agenda on one page of a printer already set up; false when the printer fails.
bool drawAgendaPage(QPrinter& printer, const Agenda& agenda, const QString& kennelName);

}  // namespace velmora
