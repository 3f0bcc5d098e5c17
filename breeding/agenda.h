#pragma once
// The kennel's agenda: what is due in the coming weeks and what is overdue,
// gathered from sources of dated items (the seasons and their predictions,
// the planned matings; any subject with dates of its own adds a source), in
// date order and grouped by ISO week, Monday first.
//
// An item is one day, or the first day of a window (a scan from day 25 to
// day 30): while its window lasts it is listed in the present week. Once its
// last day has passed, an item that stays until it is done (a season not yet
// begun, a whelping not yet recorded) is listed as overdue; a reminder (the
// radiograph, the whelping box) is dropped.
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace velmora {

inline constexpr int kDefaultAgendaWeeks = 8;
inline constexpr int kMostAgendaWeeks = 104;

// The window an item opens, and what to show there.
struct AgendaOrigin {
    QString window;  // kSeasonsWindow, ...
    QString key;     // the female's name, ...
    QString detail;  // the season's id, ...
    bool operator==(const AgendaOrigin&) const = default;
};
inline const QString kSeasonsWindow = QStringLiteral("celos");

struct AgendaItem {
    QDate date;
    QDate until;       // the last day of its window; none for an item of one day
    QString title;     // "Parto previsto de LUNA"
    QString detail;    // how the date was reached, and what it is about
    QString category;  // "Celo", "Cubrición", "Gestación", "Parto", ...
    // What the item is about, never where it stands or when it was made:
    // the calendar's events keep it from one export to the next.
    QString uid;
    AgendaOrigin origin;
    bool staysUntilDone = false;
    int rank = 0;  // order among items of the same day: lower first
    bool operator==(const AgendaItem&) const = default;
    QDate lastDay() const { return until.isValid() && until > date ? until : date; }
};

// A source of dated items.
class AgendaSource {
public:
    virtual ~AgendaSource() = default;
    virtual QList<AgendaItem> agendaItems(const QDate& today) const = 0;
};

struct AgendaWeek {
    QDate monday;
    int isoYear = 0;
    int number = 0;
    QString heading;  // "Semana 12: del lunes 16 al domingo 22 de marzo de 2026"
    QList<AgendaItem> items;
};

struct Agenda {
    QDate today;
    int weeks = kDefaultAgendaWeeks;
    QDate lastDay;  // the Sunday that ends the last week shown
    QList<AgendaItem> overdue;
    QList<AgendaWeek> ahead;  // only the weeks that hold items
    int itemCount() const;
    // The items due from today on, in order (what a calendar export takes).
    QList<AgendaItem> upcoming() const;
};

// The week holding today and the weeks-1 after it (1 to kMostAgendaWeeks).
Agenda buildAgenda(QList<AgendaItem> items, const QDate& today, int weeks);
Agenda buildAgenda(const QList<const AgendaSource*>& sources, const QDate& today, int weeks);

QString weekHeading(const QDate& monday);

// How long an overdue item has been due, counted from its last day, as the
// agenda writes it after the item's title: "(desde ayer)", "(hace 8 días)".
QString overdueSince(const AgendaItem& item, const QDate& today);

}  // namespace velmora
