/*
 * Raises each character on its own, keeping those whose upper case isStorable() turns down.
 */
#include "store/uppercase.h"

#include "store/codec.h"

namespace velmora {

QString storedUpperCase(const QString& text) {
    QString upper = text;
    for (QChar& c : upper) {
        const QChar big = c.toUpper();
        if (big != c && isStorable(big)) c = big;
    }
    return upper;
}

}  // namespace velmora
