/*
 * Gives the calendar code a table of libical's functions, found by name at run time. The first
 * request builds one shared holder from the platform's library name and the binder that fills the
 * table; later requests reuse that holder. Callers must check the returned pointer before calling
 * through it.
 */
#include "breeding/icallibrary.h"

namespace velmora {

namespace {

// The chain stops at the first function that fails to bind and the whole result is then false, so
// a partly filled table does not count as bound. A function added to IcalFunctions needs its entry
// here too.
bool bindIcal(SymbolBinder& b, IcalFunctions& f) {
    return VELMORA_BIND(b, f, icalcomponent_new) && VELMORA_BIND(b, f, icalcomponent_free) &&
           VELMORA_BIND(b, f, icalcomponent_add_component) && VELMORA_BIND(b, f, icalcomponent_add_property) &&
           VELMORA_BIND(b, f, icalcomponent_as_ical_string_r) && VELMORA_BIND(b, f, icalcomponent_isa) &&
           VELMORA_BIND(b, f, icalcomponent_get_first_component) &&
           VELMORA_BIND(b, f, icalcomponent_get_next_component) &&
           VELMORA_BIND(b, f, icalcomponent_get_first_property) && VELMORA_BIND(b, f, icalcomponent_get_uid) &&
           VELMORA_BIND(b, f, icalcomponent_get_summary) && VELMORA_BIND(b, f, icalcomponent_get_description) &&
           VELMORA_BIND(b, f, icalcomponent_get_dtstart) && VELMORA_BIND(b, f, icalcomponent_get_dtend) &&
           VELMORA_BIND(b, f, icalcomponent_count_errors) && VELMORA_BIND(b, f, icalrestriction_check) &&
           VELMORA_BIND(b, f, icalparser_parse_string) && VELMORA_BIND(b, f, icalproperty_new_version) &&
           VELMORA_BIND(b, f, icalproperty_new_prodid) && VELMORA_BIND(b, f, icalproperty_new_calscale) &&
           VELMORA_BIND(b, f, icalproperty_new_x) && VELMORA_BIND(b, f, icalproperty_set_x_name) &&
           VELMORA_BIND(b, f, icalproperty_new_uid) && VELMORA_BIND(b, f, icalproperty_new_dtstamp) &&
           VELMORA_BIND(b, f, icalproperty_new_dtstart) && VELMORA_BIND(b, f, icalproperty_new_dtend) &&
           VELMORA_BIND(b, f, icalproperty_new_summary) && VELMORA_BIND(b, f, icalproperty_new_description) &&
           VELMORA_BIND(b, f, icalproperty_new_categories) && VELMORA_BIND(b, f, icalproperty_new_transp) &&
           VELMORA_BIND(b, f, icalproperty_get_value_as_string) && VELMORA_BIND(b, f, icaltime_null_date) &&
           VELMORA_BIND(b, f, icaltime_from_timet_with_zone) &&
           VELMORA_BIND(b, f, icaltimezone_get_utc_timezone) && VELMORA_BIND(b, f, icalmemory_free_buffer);
}

}  // namespace

LibraryName icalLibraryName() {
#ifdef Q_OS_WIN
    return {QStringLiteral("libical"), {QStringLiteral("libical.dll")}, {}};
#else
    // The file name carries the major version, since the function types come from the libical
    // header compiled against and must match the library loaded.
    return {QStringLiteral("libical"), {QStringLiteral("libical.so.3")}, QStringLiteral("libical3")};
#endif
}

const IcalFunctions* icalLibrary(QString* problem) {
    // A local static is constructed once, on the first call, even if several threads arrive
    // together.
    static LibraryFunctions<IcalFunctions> functions(icalLibraryName(), bindIcal);
    return functions.get(problem);
}

}  // namespace velmora
