#pragma once
// Names the data files cannot hold (their Windows-1252 code page has no Č, Ł,
// ő or Cyrillic letters) written in the nearest Latin letters. Only the letters
// outside the code page change: á, ñ, ü, ß and the rest it holds stay. ICU's
// transliterator ("Any-Latin; Latin-ASCII"), which Qt already brings, is
// loaded when first used; without it a letter loses its accents, and what is
// still not storable becomes "?".
#include <QString>

namespace velmora {

// The text with every run of characters the code page cannot hold replaced.
QString toStorable(const QString& text);

// Whether ICU's transliterator could be loaded (for the tests and the summary).
bool transliteratorAvailable();

}  // namespace velmora
