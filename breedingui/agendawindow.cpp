/*
 * Shows the kennel's overdue and coming dates as a list grouped by week, from which a date can be
 * opened, exported or printed. The constructor only builds the controls; load() must follow to
 * read the records into items_. From these rebuild() makes agenda_ for the chosen number of weeks,
 * and fillList() draws it and fills lines_, which ties each tree line to its item. showDetail()
 * and openItem() look the line up there and find in openers_ the function that opens its window.
 * Exporting and printing work from agenda_, so they follow the weeks on screen.
 */
#include "breedingui/agendawindow.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "breeding/breedingagenda.h"
#include "breeding/calendar.h"
#include "breeding/fulldates.h"
#include "store/kennelfile.h"
#include "toolkit/controls.h"
#include "toolkit/fonts.h"
#include "toolkit/ownership.h"
#include "toolkit/plaintip.h"
#include "toolkit/printer.h"

namespace velmora {

namespace {

// The first column's text for an item that is not overdue; the end day appears only when it is
// later than the start, so a one-day item reads as one date.
QString dayOf(const AgendaItem& item) {
    QString day = shortDayText(item.date);
    if (item.until.isValid() && item.until > item.date)
        day += QStringLiteral(" al %1").arg(item.until.toString(QStringLiteral("dd/MM")));
    return day;
}

// The list's key: Enter opens the line, as a double click does.
class AgendaList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem*)> open;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The key is used up here even on a heading, which openItem() then ignores. With no
        // current line or no callback set, it goes on to the tree's own handling.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && open) {
            open(currentItem());
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
};

}  // namespace

AgendaWindow::AgendaWindow(Toolkit& tk, Clock clock)
    : Form(tk, QStringLiteral("Agenda"), 10200, 7800), clock_(std::move(clock)) {
    setObjectName(QStringLiteral("Agenda"));
    makeResizable(10200, 7800, 7800, 5400);
    setHelpAnchor(QStringLiteral("agenda"));
    setClosesOnEscape(true);
    buildControls();
}

void AgendaWindow::buildControls() {
    setFont(defaultFont());
    semanas = new QSpinBox(this);
    semanas->setObjectName(QStringLiteral("semanas"));
    semanas->setRange(1, kMostAgendaWeeks);
    semanas->setValue(kDefaultAgendaWeeks);
    auto* weeksLabel = new QLabel(QStringLiteral("&Semanas por delante:"), this);
    weeksLabel->setBuddy(semanas);
    resumen = new QLabel(this);
    resumen->setObjectName(QStringLiteral("resumen"));
    resumen->setTextFormat(Qt::PlainText);
    auto* top = new QHBoxLayout;
    top->addWidget(weeksLabel);
    top->addWidget(semanas);
    top->addSpacing(12);
    top->addWidget(resumen, 1);

    auto* list = new AgendaList(this);
    list->open = [this](QTreeWidgetItem* line) { openItem(line); };
    lista = list;
    lista->setObjectName(QStringLiteral("lista"));
    lista->setColumnCount(2);
    lista->setHeaderLabels({QStringLiteral("Día"), QStringLiteral("Qué")});
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->header()->setStretchLastSection(true);
    detalle = new QLabel(this);
    detalle->setObjectName(QStringLiteral("detalle"));
    // Names and list texts as the files hold them: words, never a page.
    detalle->setTextFormat(Qt::PlainText);
    detalle->setWordWrap(true);
    detalle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detalle->setMinimumHeight(toolkit().twipsToPixelsY(700));
    detalle->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    abrir = namedButton(this, "abrir", QStringLiteral("&Abrir"));
    exportar = namedButton(this, "exportar", QStringLiteral("E&xportar al calendario..."));
    imprimir = namedButton(this, "imprimir", QStringLiteral("&Imprimir..."));
    volver = namedButton(this, "volver", QStringLiteral("&Volver"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(abrir);
    buttons->addStretch();
    buttons->addWidget(exportar);
    buttons->addWidget(imprimir);
    buttons->addWidget(volver);
    buttons->addWidget(makeHelpButton(this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lista, 1);
    layout->addWidget(detalle);
    layout->addLayout(buttons);

    // Connected after setValue() above, so the starting value does not set off a rebuild before
    // load() has read anything.
    connect(semanas, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { rebuild(); });
    connect(lista, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* line) { openItem(line); });
    connect(lista, &QTreeWidget::currentItemChanged, this, [this] { showDetail(); });
    connect(abrir, &QPushButton::clicked, this, [this] { openItem(lista->currentItem()); });
    connect(exportar, &QPushButton::clicked, this, &AgendaWindow::exportCalendar);
    connect(imprimir, &QPushButton::clicked, this, &AgendaWindow::print);
    connect(volver, &QPushButton::clicked, this, [this] { emit returned(); });
}

// Reads everything afresh, so it also serves to refresh the list after an opened window returns.
// The list is filled before any problem is reported: what could be read is already there when the
// message appears.
void AgendaWindow::load() {
    const KennelAgenda kennel = readKennelAgenda(dataFolder(), clock_().date());
    items_.clear();
    for (const AgendaSource* source : kennel.list()) items_ += source->agendaItems(clock_().date());
    rebuild();
    if (!kennel.problems.isEmpty())
        toolkit().message(this,
                          kennel.problems.join(u'\n') +
                              QStringLiteral("\n\nLa agenda muestra lo que se pudo leer."),
                          MessageIcon::Error);
    lista->setFocus();
}

// Works from the items already in memory, so changing the number of weeks reads no file. The date
// is asked of the clock again each time.
void AgendaWindow::rebuild() {
    agenda_ = buildAgenda(items_, clock_().date(), semanas->value());
    fillList();
}

void AgendaWindow::fillList() {
    // Clearing the tree deletes its lines, and lines_ is keyed by their addresses, so the two must
    // be emptied together or old keys would point at deleted lines.
    lista->clear();
    lines_.clear();
    const QDate today = agenda_.today;
    const auto addGroup = [this](const QString& heading, bool overdue) {
        auto* group = new QTreeWidgetItem(lista, {heading});
        // Qt ignores this on a line that is not yet in a tree; the constructor above has already
        // put it in lista.
        group->setFirstColumnSpanned(true);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        if (overdue) group->setForeground(0, QColor(0xb0, 0, 0));
        // Enabled but not selectable. Headings are not entered in lines_ either, so itemOf() finds
        // nothing for them.
        group->setFlags(Qt::ItemIsEnabled);
        return group;
    };
    const auto addLine = [this, today](QTreeWidgetItem* group, const AgendaItem& item, bool overdue) {
        QString what = item.title;
        if (overdue) what += u' ' + overdueSince(item, today);
        // An overdue day may be of another year: written whole.
        auto* line = new QTreeWidgetItem(group, {overdue ? fullDateText(item.date) : dayOf(item), what});
        line->setToolTip(1, plainTip(item.detail));
        if (overdue) line->setForeground(1, QColor(0xb0, 0, 0));
        lines_.insert(line, item);
    };
    if (!agenda_.overdue.isEmpty()) {
        QTreeWidgetItem* group = addGroup(QStringLiteral("Atrasado"), true);
        for (const AgendaItem& item : agenda_.overdue) addLine(group, item, true);
    }
    for (const AgendaWeek& week : agenda_.ahead) {
        QTreeWidgetItem* group = addGroup(week.heading, false);
        for (const AgendaItem& item : week.items) addLine(group, item, false);
    }
    lista->expandAll();
    lista->resizeColumnToContents(0);
    const int upcoming = int(agenda_.upcoming().size());
    QString summary = upcoming == 0   ? QStringLiteral("Nada previsto")
                      : upcoming == 1 ? QStringLiteral("1 fecha")
                                      : QStringLiteral("%1 fechas").arg(upcoming);
    summary += QStringLiteral(" hasta el %1").arg(longDateText(agenda_.lastDay));
    if (!agenda_.overdue.isEmpty())
        summary += agenda_.overdue.size() == 1 ? QStringLiteral("; 1 atrasada")
                                               : QStringLiteral("; %1 atrasadas").arg(agenda_.overdue.size());
    resumen->setText(summary + u'.');
    // The hint to record seasons is for a kennel with no dates at all. When there are dates but
    // none within the chosen weeks, items_ is not empty and the hint stays away.
    if (lines_.isEmpty() && items_.isEmpty()) {
        auto* none = new QTreeWidgetItem(
            lista, {QStringLiteral("Nada previsto: registre los celos y las cubriciones en «Celos y cubriciones»."), {}});
        none->setFirstColumnSpanned(true);
        none->setFlags(Qt::ItemIsEnabled);
    }
    // Selects the first date, which is an overdue one when there are any, since that group is
    // added first. Groups without lines are passed over, and so is the hint, which has no
    // children.
    for (int g = 0; g < lista->topLevelItemCount(); ++g)
        if (lista->topLevelItem(g)->childCount() > 0) {
            lista->setCurrentItem(lista->topLevelItem(g)->child(0));
            break;
        }
    // Needed when no line was selected above: the detail is then emptied and the button disabled.
    showDetail();
}

// Gives nullptr for a heading, the hint or no line at all. The pointer leads into lines_, so it
// must not be kept past the next fillList().
const AgendaItem* AgendaWindow::itemOf(QTreeWidgetItem* line) const {
    const auto found = lines_.constFind(line);
    return found == lines_.cend() ? nullptr : &*found;
}

void AgendaWindow::showDetail() {
    const AgendaItem* item = itemOf(lista->currentItem());
    detalle->setText(item ? QStringLiteral("%1: %2").arg(longDateText(item->date), item->detail) : QString());
    abrir->setEnabled(item && openers_.contains(item->origin.window));
}

// Reached by double click, Enter and the button, so it checks for itself that the line has an item
// and an opener, and that no window is already open. An opener may return nullptr, and then
// nothing changes here. Otherwise this window stays disabled until the other one returns.
void AgendaWindow::openItem(QTreeWidgetItem* line) {
    const AgendaItem* item = itemOf(line);
    if (!item || opened_) return;
    const auto opener = openers_.constFind(item->origin.window);
    if (opener == openers_.cend()) return;
    Form* window = (*opener)(item->origin);
    if (!window) return;
    opened_ = window;
    setEnabled(false);
    connect(window, &Form::returned, this, [this, window] {
        window->unload();
        // Must come before load(), which gives the list the focus: Qt does not focus a disabled
        // widget.
        setEnabled(true);
        // What was changed there shows here.
        load();
        activateWindow();
    });
    window->showOwnedBy(this);
}

// While a window opened from here is still up, closing does not emit returned(); that window is
// brought forward instead, as it would otherwise lose the one it returns to.
void AgendaWindow::closedByUser() {
    if (opened_) {
        bringChainForward(opened_);
        return;
    }
    emit returned();
}

void AgendaWindow::exportCalendar() {
    const QList<AgendaItem> upcoming = agenda_.upcoming();
    if (upcoming.isEmpty()) {
        toolkit().message(this,
                          QStringLiteral("No hay nada previsto en las próximas %1 semanas que exportar.")
                              .arg(agenda_.weeks),
                          MessageIcon::Information);
        return;
    }
    const std::optional<QString> chosen = toolkit().chooseSaveFile(
        this, QStringLiteral("Exportar al calendario"), QStringLiteral("Calendarios iCalendar (*.ics)"),
        QStringLiteral("Agenda del criadero.ics"), dialogkind::kCalendar);
    if (!chosen) return;
    QString path = *chosen;
    // "agenda" becomes "agenda.ics", while "agenda.ICS" is kept as typed.
    if (!path.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive)) path += QStringLiteral(".ics");
    const QString problem = writeCalendarFile(path, calendarEvents(upcoming), clock_().toUTC());
    if (!problem.isEmpty()) {
        toolkit().message(this, problem, MessageIcon::Error);
        return;
    }
    toolkit().message(this,
                      QStringLiteral("%1 exportadas a «%2».\n\nImportado en el calendario del teléfono o del "
                                     "ordenador, una exportación posterior actualiza estas fechas en lugar de "
                                     "repetirlas.")
                          .arg(upcoming.size() == 1 ? QStringLiteral("1 fecha")
                                                    : QStringLiteral("%1 fechas").arg(upcoming.size()),
                               QDir::toNativeSeparators(path)),
                      MessageIcon::Information);
}

void AgendaWindow::print() {
    KennelFile kennel(dataFolder());
    (void)kennel.read();
    // The name is used only in the heading, where drawAgendaPage() manages without it when it is
    // empty.
    const QString kennelName = kennel.kennel().kennelName;
    // The drawing function holds its own copy, so the page is the agenda as it stood when printing
    // was asked for, even if agenda_ is rebuilt meanwhile.
    const Agenda agenda = agenda_;
    (void)printDocument(toolkit(), this, QStringLiteral("Agenda del criadero"),
                        QStringLiteral("Guardar la agenda como PDF"),
                        [agenda, kennelName](QPrinter& printer) { return drawAgendaPage(printer, agenda, kennelName); },
                        {}, dialogkind::kCalendar, QStringLiteral("La agenda"));
}

}  // namespace velmora
