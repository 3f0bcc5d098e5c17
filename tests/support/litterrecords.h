#pragma once
// Litter records written out by hand, as the two litter files hold them.
#include <QByteArray>
#include <QString>

#include "tests/support/tempfolder.h"

namespace velmora::testing {

// "Criasplanificadas.dat": marker, sire, dam, description.
inline QByteArray plan(const QString& sire, const QString& dam, const QString& description) {
    return cp1252(QStringLiteral("~~\r\n%1\r\n%2\r\n%3\r\n").arg(sire, dam, description));
}

// "Criasnacidas.dat", in file order: marker, letter, description, sire, dam,
// birth date, males, females.
inline QByteArray litter(const QString& letter, const QString& description, const QString& sire = "REX",
                         const QString& dam = "LAIKA", const QString& date = "07/03/83",
                         const QString& males = "3", const QString& females = "2") {
    return cp1252(QStringLiteral("~~\r\n%1\r\n%2\r\n%3\r\n%4\r\n%5\r\n%6\r\n%7\r\n")
                      .arg(letter, description, sire, dam, date, males, females));
}

// One record of either file ("planned" or "born"), named by a short id.
inline QByteArray recordOf(const QString& kind, const QString& id) {
    return kind == "planned" ? plan("SIRE " + id, "DAM " + id, "DESC " + id) : litter(id, "DESC " + id);
}

}  // namespace velmora::testing
