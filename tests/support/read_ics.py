#!/usr/bin/python3
"""Reads iCalendar files with the python3-icalendar package, a reader written
apart from libical, and prints their events as JSON lines: uid, start and end
(ISO dates; "datetime:" before a time that is not a date), summary,
description and categories. Several files are taken as a calendar program
takes successive imports: an event whose UID is already there is replaced."""
import datetime
import json
import sys

import icalendar


def day(value):
    if value is None:
        return None
    value = value.dt
    if isinstance(value, datetime.datetime):
        return "datetime:" + value.isoformat()
    return value.isoformat()


events = {}
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    if calendar.name != "VCALENDAR" or str(calendar.get("VERSION")) != "2.0":
        sys.exit(f"{path}: not an iCalendar 2.0 file")
    for event in calendar.walk("VEVENT"):
        categories = event.get("CATEGORIES")
        cats = []
        if categories is not None:
            for c in categories if isinstance(categories, list) else [categories]:
                cats += [str(x) for x in c.cats]
        events[str(event.get("UID"))] = {
            "uid": str(event.get("UID")),
            "start": day(event.get("DTSTART")),
            "end": day(event.get("DTEND")),
            "summary": str(event.get("SUMMARY", "")),
            "description": str(event.get("DESCRIPTION", "")),
            "categories": cats,
        }
for event in events.values():
    print(json.dumps(event, ensure_ascii=False))
