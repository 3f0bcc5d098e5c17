#pragma once
// Windows-1252 text as the data files hold it: one byte per character.
#include <QByteArray>
#include <QString>
#include <optional>

namespace velmora {

// Every byte maps to exactly one character, so byte counts equal character counts.
QString decodeText(const QByteArray& bytes);

// The bytes of the text, or nothing when a character has no Windows-1252 byte.
std::optional<QByteArray> encodeText(const QString& text);

// Whether the character (or every character of the text) can be stored.
bool isStorable(QChar c);
bool isStorable(const QString& text);

}  // namespace velmora
