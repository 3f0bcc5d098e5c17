#pragma once
// Small readers of the data files written from the file rules alone, without
// the program's reader classes: lines ending in CR LF (the last one may lack
// it), record markers "~~", value lines, Boolean lines "True"/"False", and
// counted blocks (a count line " n ", then n characters whatever they are,
// then the rest of that line). The fuzz targets compare each program reader
// with the reader of the same name here: both must read the same records and
// meet damage on the same line.
#include <QString>

#include "tests/support/writeactions.h"

namespace velmora::testing {

// The outcome in the form of the program reader named `reader` in fileReaders().
ReadOutcome referenceRead(const QString& reader, const QString& text);

// What makes the two outcomes differ; empty when they agree.
QString outcomeDifference(const ReadOutcome& program, const ReadOutcome& reference);

}  // namespace velmora::testing
