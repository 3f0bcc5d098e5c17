#pragma once
// libical, which writes and reads the calendar files (RFC 5545), loaded the
// first time a calendar is exported or read (services/sharedlibrary.h).
#include <libical/ical.h>

#include <QString>

#include "services/sharedlibrary.h"

namespace velmora {

struct IcalFunctions {
    VELMORA_FUNCTION(icalcomponent_new);
    VELMORA_FUNCTION(icalcomponent_free);
    VELMORA_FUNCTION(icalcomponent_add_component);
    VELMORA_FUNCTION(icalcomponent_add_property);
    VELMORA_FUNCTION(icalcomponent_as_ical_string_r);
    VELMORA_FUNCTION(icalcomponent_isa);
    VELMORA_FUNCTION(icalcomponent_get_first_component);
    VELMORA_FUNCTION(icalcomponent_get_next_component);
    VELMORA_FUNCTION(icalcomponent_get_first_property);
    VELMORA_FUNCTION(icalcomponent_get_uid);
    VELMORA_FUNCTION(icalcomponent_get_summary);
    VELMORA_FUNCTION(icalcomponent_get_description);
    VELMORA_FUNCTION(icalcomponent_get_dtstart);
    VELMORA_FUNCTION(icalcomponent_get_dtend);
    VELMORA_FUNCTION(icalcomponent_count_errors);
    VELMORA_FUNCTION(icalrestriction_check);
    VELMORA_FUNCTION(icalparser_parse_string);
    VELMORA_FUNCTION(icalproperty_new_version);
    VELMORA_FUNCTION(icalproperty_new_prodid);
    VELMORA_FUNCTION(icalproperty_new_calscale);
    VELMORA_FUNCTION(icalproperty_new_x);
    VELMORA_FUNCTION(icalproperty_set_x_name);
    VELMORA_FUNCTION(icalproperty_new_uid);
    VELMORA_FUNCTION(icalproperty_new_dtstamp);
    VELMORA_FUNCTION(icalproperty_new_dtstart);
    VELMORA_FUNCTION(icalproperty_new_dtend);
    VELMORA_FUNCTION(icalproperty_new_summary);
    VELMORA_FUNCTION(icalproperty_new_description);
    VELMORA_FUNCTION(icalproperty_new_categories);
    VELMORA_FUNCTION(icalproperty_new_transp);
    VELMORA_FUNCTION(icalproperty_get_value_as_string);
    VELMORA_FUNCTION(icaltime_null_date);
    VELMORA_FUNCTION(icaltime_from_timet_with_zone);
    VELMORA_FUNCTION(icaltimezone_get_utc_timezone);
    VELMORA_FUNCTION(icalmemory_free_buffer);
};

// Its name, for messages and for ScopedLibraryRefusal.
LibraryName icalLibraryName();

// libical's functions, loaded when first asked for; nothing when the library
// cannot be loaded, with the reason in *problem (missingLibraryText).
const IcalFunctions* icalLibrary(QString* problem = nullptr);

}  // namespace velmora
