#pragma once
// How the text of one pedigree box is broken into the lines of its printed
// cell. The box text is split at its line breaks (CR LF) into paragraphs, and
// each paragraph wider than the wrap width is broken:
//  - after the last blank or comma at which the piece, that blank or comma
//    included, is narrower than the wrap width;
//  - when there is no such place, the longest beginning narrower than
//    kCutWidth is cut off (it may be wider than the column);
//  - when not even the first character is narrower than kCutWidth, the rest
//    of the paragraph stays on one line.
// A cut that takes the whole rest of a paragraph leaves no empty line behind.
// Every width is measured in the pedigree window's font, in twips; every
// comparison with a limit is strict.
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

// Width in twips of one line of text in the pedigree window's font.
using WidthMeasure = std::function<double(const QString&)>;

// Width of the word cut, the same for every cell and paper.
inline constexpr double kCutWidth = 2500.0;

// Breaks one paragraph (a text without CR LF) into lines. The width of a
// beginning of the paragraph never shrinks as it grows by one character; the
// search relies on it and measures only a few beginnings per line.
QStringList breakParagraph(const QString& paragraph, double wrapWidth, const WidthMeasure& width);

// The same lines found the plain way: every beginning measured, from the
// longest down, for every line. Kept as the reference the fast search must
// match; it costs time quadratic in the paragraph's length.
QStringList breakParagraphPlain(const QString& paragraph, double wrapWidth, const WidthMeasure& width);

// The lines of a whole box text: its paragraphs as written to a file with a
// final CR LF and read back line by line, each broken as above. An empty box
// gives one empty line; a text ending in CR LF gives a last empty line.
QStringList breakCellText(const QString& boxText, double wrapWidth, const WidthMeasure& width);

}  // namespace velmora
