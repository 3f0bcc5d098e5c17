/*
 * Turns dated items into the overdue list and the weeks ahead. The overload that takes sources
 * gathers their items and hands them to the one that takes items, which sorts once and then fills
 * the agenda in a single pass. Both the week grouping and the early stop in that pass rely on the
 * sort, so before() must compare the date first.
 */
#include "breeding/agenda.h"

#include <QLocale>
#include <algorithm>

#include "breeding/fulldates.h"

namespace velmora {

namespace {

// Title and uid break the remaining ties because std::sort keeps no order among equals; without
// them, items of one day and rank could change places between runs.
bool before(const AgendaItem& a, const AgendaItem& b) {
    if (a.date != b.date) return a.date < b.date;
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.title != b.title) return a.title < b.title;
    return a.uid < b.uid;
}

QString monthName(int month) {
    static const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    return spanish.monthName(month, QLocale::LongFormat);
}

}  // namespace

int Agenda::itemCount() const {
    qsizetype n = overdue.size();
    for (const AgendaWeek& week : ahead) n += week.items.size();
    return int(n);
}

QList<AgendaItem> Agenda::upcoming() const {
    QList<AgendaItem> items;
    for (const AgendaWeek& week : ahead) items += week.items;
    return items;
}

QString weekHeading(const QDate& monday) {
    const QDate sunday = monday.addDays(6);
    int isoYear = 0;
    // The ISO year can differ from the Monday's own: Monday 29 December 2025 gives number 1 and
    // isoYear 2026, and the range then spells out both years.
    const int number = monday.weekNumber(&isoYear);
    QString range;
    if (monday.year() != sunday.year())
        range = QStringLiteral("del lunes %1 de %2 de %3 al domingo %4 de %5 de %6")
                    .arg(monday.day())
                    .arg(monthName(monday.month()))
                    .arg(monday.year())
                    .arg(sunday.day())
                    .arg(monthName(sunday.month()))
                    .arg(sunday.year());
    else if (monday.month() != sunday.month())
        range = QStringLiteral("del lunes %1 de %2 al domingo %3 de %4")
                    .arg(monday.day())
                    .arg(monthName(monday.month()))
                    .arg(sunday.day())
                    .arg(monthName(sunday.month()));
    else
        range = QStringLiteral("del lunes %1 al domingo %2 de %3")
                    .arg(monday.day())
                    .arg(sunday.day())
                    .arg(monthName(monday.month()));
    return QStringLiteral("Semana %1 de %2: %3").arg(number).arg(isoYear).arg(range);
}

QString overdueSince(const AgendaItem& item, const QDate& today) {
    // At least 1 for the items buildAgenda puts in overdue, whose last day is before today.
    const qint64 late = item.lastDay().daysTo(today);
    return late == 1 ? QStringLiteral("(desde ayer)") : QStringLiteral("(hace %1 días)").arg(late);
}

Agenda buildAgenda(QList<AgendaItem> items, const QDate& today, int weeks) {
    Agenda agenda;
    agenda.today = today;
    agenda.weeks = std::clamp(weeks, 1, kMostAgendaWeeks);
    const QDate firstMonday = mondayOf(today);
    // With weeks at 1 this is Monday plus 6, the Sunday of the present week.
    agenda.lastDay = firstMonday.addDays(7 * agenda.weeks - 1);
    std::sort(items.begin(), items.end(), before);
    for (AgendaItem& item : items) {
        if (!item.date.isValid()) continue;
        if (item.lastDay() < today) {
            if (item.staysUntilDone) agenda.overdue.append(std::move(item));
            continue;
        }
        // The items left begin no earlier than this one, and a last day never precedes its date,
        // so none of them can be due or overdue.
        if (item.date > agenda.lastDay) break;
        // A window begun before today is listed in the present week.
        const QDate monday = mondayOf(std::max(item.date, today));
        // Taken in sorted order, dates raised to today never go backwards, so comparing with the
        // last week alone is enough to avoid a second entry for the same Monday.
        if (agenda.ahead.isEmpty() || agenda.ahead.last().monday != monday) {
            AgendaWeek week;
            week.monday = monday;
            week.number = monday.weekNumber(&week.isoYear);
            week.heading = weekHeading(monday);
            agenda.ahead.append(std::move(week));
        }
        agenda.ahead.last().items.append(std::move(item));
    }
    return agenda;
}

Agenda buildAgenda(const QList<const AgendaSource*>& sources, const QDate& today, int weeks) {
    QList<AgendaItem> items;
    for (const AgendaSource* source : sources) items += source->agendaItems(today);
    return buildAgenda(std::move(items), today, weeks);
}

}  // namespace velmora
