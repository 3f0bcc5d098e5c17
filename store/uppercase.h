#pragma once
#include <QString>

namespace velmora {

// The upper case under which typed texts are stored: character by character,
// accented letters included (á → Á, ñ → Ñ, ÿ → Ÿ). The length never changes: a
// character without a one-character upper case that the files can hold (ß, µ)
// stays as it is.
QString storedUpperCase(const QString& text);

}  // namespace velmora
