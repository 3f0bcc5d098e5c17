#pragma once
// The agenda as an iCalendar file (RFC 5545) for a phone's or a desktop's
// calendar, written and read through libical (loaded when first used).
//
// One all-day event per item, on the item's day (DTSTART;VALUE=DATE and
// DTEND the next day), free time (TRANSP:TRANSPARENT), with the item's title
// as its summary, how its date was reached as its description, and the
// item's identity as its UID: importing a newer export into the same calendar
// updates its events, moved to their new days, instead of adding them again.
// The text is UTF-8 with CR LF line ends, long lines folded by libical.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "breeding/agenda.h"

namespace velmora {

struct CalendarEvent {
    QString uid;
    QDate date;
    QString summary;
    QString description;
    QString category;
    bool operator==(const CalendarEvent&) const = default;
};

// The events of the items (one each).
QList<CalendarEvent> calendarEvents(const QList<AgendaItem>& items);

struct CalendarText {
    QByteArray utf8;
    QString problem;  // Spanish, after a colon: why it could not be written
    bool ok() const { return problem.isEmpty(); }
};
// The calendar's text; `stamp` is the moment of the export (DTSTAMP, UTC).
CalendarText calendarText(const QList<CalendarEvent>& events, const QDateTime& stamp);

// Writes the calendar to the file (replaced whole, or left as it was when
// anything fails). The Spanish message on failure; empty when written.
QString writeCalendarFile(const QString& path, const QList<CalendarEvent>& events, const QDateTime& stamp);

// A calendar read back through libical.
struct CalendarRead {
    QList<CalendarEvent> events;  // the VEVENTs, in file order
    bool allDay = true;           // every event starts on a date and ends the next day
    int errors = 0;               // what libical's parser and its RFC 5545 checks found wrong
    QString problem;              // Spanish: the library is missing, or the text is no calendar
};
CalendarRead readCalendar(const QByteArray& utf8);

}  // namespace velmora
