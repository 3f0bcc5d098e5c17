/*
 * Converts agenda items to calendar events, writes them as iCalendar text and reads such text
 * back. Every libical call goes through the function table from icalLibrary, so writing and
 * reading both begin by asking for it and return with a problem text when it is not there. For an
 * export, the text is built whole in memory before the target file is touched.
 */
#include "breeding/calendar.h"

#include <QSaveFile>
#include <memory>

#include "breeding/icallibrary.h"

namespace velmora {

namespace {

// The bytes last to the end of the calling expression, which is enough for the constData() calls
// below because libical copies the strings it is given.
QByteArray utf8(const QString& text) { return text.toUtf8(); }

// libical returns null for a property the event lacks, which becomes an empty string here.
QString fromUtf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// is_date makes libical write a plain date with no hour or time zone, so the event does not shift
// when the calendar is opened in another zone.
icaltimetype dateOf(const IcalFunctions& ical, const QDate& date) {
    icaltimetype t = ical.icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.is_date = 1;
    return t;
}

// libical's null time has year 0 and gives an invalid QDate.
QDate qdateOf(const icaltimetype& t) {
    if (t.year <= 0) return {};
    return QDate(t.year, t.month, t.day);
}

// Freeing a component also frees the properties and components added to it, so only the top one
// needs this owner.
struct ComponentFree {
    const IcalFunctions* ical;
    void operator()(icalcomponent* c) const {
        if (c) ical->icalcomponent_free(c);
    }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

}  // namespace

// Only the item's first day is carried over: a window from the 10th to the 13th becomes one event
// on the 10th.
QList<CalendarEvent> calendarEvents(const QList<AgendaItem>& items) {
    QList<CalendarEvent> events;
    for (const AgendaItem& item : items)
        events.append(CalendarEvent{item.uid, item.date, item.title, item.detail, item.category});
    return events;
}

CalendarText calendarText(const QList<CalendarEvent>& events, const QDateTime& stamp) {
    CalendarText text;
    const IcalFunctions* ical = icalLibrary(&text.problem);
    if (!ical) return text;
    Component calendar(ical->icalcomponent_new(ICAL_VCALENDAR_COMPONENT), ComponentFree{ical});
    icalcomponent* cal = calendar.get();
    ical->icalcomponent_add_property(cal, ical->icalproperty_new_version("2.0"));
    ical->icalcomponent_add_property(cal, ical->icalproperty_new_prodid("-//Velmora//Agenda del criadero//ES"));
    ical->icalcomponent_add_property(cal, ical->icalproperty_new_calscale("GREGORIAN"));
    icalproperty* name = ical->icalproperty_new_x("Velmora: agenda del criadero");
    ical->icalproperty_set_x_name(name, "X-WR-CALNAME");
    ical->icalcomponent_add_property(cal, name);
    // One UTC moment shared by all the events of the export.
    const icaltimetype stamped =
        ical->icaltime_from_timet_with_zone(time_t(stamp.toSecsSinceEpoch()), 0, ical->icaltimezone_get_utc_timezone());
    for (const CalendarEvent& event : events) {
        icalcomponent* e = ical->icalcomponent_new(ICAL_VEVENT_COMPONENT);
        ical->icalcomponent_add_property(e, ical->icalproperty_new_uid(utf8(event.uid).constData()));
        ical->icalcomponent_add_property(e, ical->icalproperty_new_dtstamp(stamped));
        ical->icalcomponent_add_property(e, ical->icalproperty_new_dtstart(dateOf(*ical, event.date)));
        // DTEND is exclusive: an event on 31 March ends on 1 April and still covers a single day.
        ical->icalcomponent_add_property(e, ical->icalproperty_new_dtend(dateOf(*ical, event.date.addDays(1))));
        ical->icalcomponent_add_property(e, ical->icalproperty_new_summary(utf8(event.summary).constData()));
        if (!event.description.isEmpty())
            ical->icalcomponent_add_property(e, ical->icalproperty_new_description(utf8(event.description).constData()));
        if (!event.category.isEmpty())
            ical->icalcomponent_add_property(e, ical->icalproperty_new_categories(utf8(event.category).constData()));
        ical->icalcomponent_add_property(e, ical->icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        // From here on the calendar owns the event and frees it.
        ical->icalcomponent_add_component(cal, e);
    }
    char* written = ical->icalcomponent_as_ical_string_r(cal);
    if (!written) {
        text.problem = QStringLiteral("la biblioteca libical no pudo escribir el calendario");
        return text;
    }
    // Copied before the buffer is released; the _r variant hands its buffer to the caller, who
    // must return it to libical.
    text.utf8 = QByteArray(written);
    ical->icalmemory_free_buffer(written);
    return text;
}

QString writeCalendarFile(const QString& path, const QList<CalendarEvent>& events, const QDateTime& stamp) {
    const CalendarText text = calendarText(events, stamp);
    if (!text.ok()) return QStringLiteral("No se pudo exportar el calendario: %1.").arg(text.problem);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed
    // open, a short write or a failed commit ends in the message, and the old calendar remains.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.utf8) != text.utf8.size() || !file.commit())
        return QStringLiteral("No se pudo escribir el calendario en «%1»: %2.").arg(path, file.errorString());
    return {};
}

CalendarRead readCalendar(const QByteArray& bytes) {
    CalendarRead read;
    const IcalFunctions* ical = icalLibrary(&read.problem);
    if (!ical) return read;
    Component calendar(ical->icalparser_parse_string(bytes.constData()), ComponentFree{ical});
    // Text that parses to some other component, such as a lone VEVENT, is refused as well.
    if (!calendar || ical->icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        read.problem = QStringLiteral("el archivo no es un calendario");
        return read;
    }
    icalcomponent* cal = calendar.get();
    read.errors = ical->icalcomponent_count_errors(cal);
    // The check can add errors of its own, hence the second count. The minimum of 1 makes a failed
    // check show even when that count is 0.
    if (!ical->icalrestriction_check(cal)) read.errors = std::max(1, ical->icalcomponent_count_errors(cal));
    // The position of this walk is kept inside the calendar component, so the loop must not start
    // another walk over it or change its components.
    for (icalcomponent* e = ical->icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); e;
         e = ical->icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = ical->icalcomponent_get_dtstart(e);
        const icaltimetype end = ical->icalcomponent_get_dtend(e);
        CalendarEvent event;
        event.uid = fromUtf8(ical->icalcomponent_get_uid(e));
        event.date = qdateOf(start);
        event.summary = fromUtf8(ical->icalcomponent_get_summary(e));
        event.description = fromUtf8(ical->icalcomponent_get_description(e));
        // Only the first CATEGORIES property is read, and its text is copied at once because
        // libical reuses that buffer.
        if (icalproperty* categories = ical->icalcomponent_get_first_property(e, ICAL_CATEGORIES_PROPERTY))
            event.category = fromUtf8(ical->icalproperty_get_value_as_string(categories));
        // One event that has a time of day, or does not end the day after it starts, clears the
        // flag for the whole calendar; the event is still listed.
        if (!start.is_date || !end.is_date || qdateOf(end) != event.date.addDays(1)) read.allDay = false;
        read.events.append(event);
    }
    return read;
}

}  // namespace velmora
