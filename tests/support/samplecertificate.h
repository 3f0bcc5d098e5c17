#pragma once
// Certificates to lay out and to look at: a kennel with every datum, a dog,
// and charts of short names or of the longest cells the program stores (a
// name of 30 letters, the register's longest, with three further lines of
// titles and registrations).
#include <QDate>
#include <QStringList>

#include "print/certificate.h"

namespace velmora::testing {

inline KennelRecord sampleKennel() {
    KennelRecord k;
    k.kennelName = QStringLiteral("Criadero Los Álamos del Guadalquivir");
    k.breederName = QStringLiteral("María del Carmen Peña Fernández");
    k.address = QStringLiteral("Camino de la Dehesa 12\r\n41370 Cazalla de la Sierra (Sevilla)");
    k.town = QStringLiteral("Cazalla de la Sierra");
    k.phone = QStringLiteral("+34 954 88 12 34");
    k.email = QStringLiteral("criadero@losalamos.example");
    k.website = QStringLiteral("www.losalamos.example");
    k.logoPath = QStringLiteral("/fotos/logo.png");
    return k;
}

inline CertifiedDog sampleDog() {
    CertifiedDog dog;
    dog.name = QStringLiteral("ÑANDÚ DE LOS ÁLAMOS");
    dog.isMale = true;
    dog.birthDate = QStringLiteral("07/03/23");
    dog.tattoo = QStringLiteral("T-101");
    dog.breeder = QStringLiteral("MARÍA DEL CARMEN PEÑA FERNÁNDEZ");
    dog.owner = QStringLiteral("JOSÉ PÉREZ GARCÍA");
    return dog;
}

// Exactly n characters of the text (which is at least that long).
inline QString exactly(const QString& text, qsizetype n) {
    Q_ASSERT(text.size() >= n);
    return text.left(n);
}

// A dog whose every field is as long as the register lets it be: 30
// characters for the name, the breeder and the owner, 10 for the tattoo.
inline CertifiedDog longestDog() {
    CertifiedDog dog;
    dog.name = exactly(QStringLiteral("ÑANDÚ DE LOS ÁLAMOS DEL GUADALQUIVIR"), 30);
    dog.isMale = false;
    dog.birthDate = QStringLiteral("28/12/99");
    dog.tattoo = QStringLiteral("MAD-123456");
    dog.microchip = QStringLiteral("941000024681357");
    dog.colour = exactly(QStringLiteral("ATIGRADO OSCURO CON EL PECHO BLANCO"), 30);
    dog.breeder = exactly(QStringLiteral("MARÍA DEL CARMEN PEÑA FERNÁNDEZ DE CASTRO"), 30);
    dog.owner = exactly(QStringLiteral("JOSÉ ANTONIO GARCÍA DE LA VEGA Y MORALES"), 30);
    return dog;
}

// Nothing a breeder would type: one word as long as a name may be, and cells
// of hundreds of characters.
inline CertifiedDog outlandishDog() {
    CertifiedDog dog = longestDog();
    dog.name = QString(30, u'W');
    dog.breeder = QString(30, u'M');
    return dog;
}

inline const QStringList& sampleNames() {
    static const QStringList names{
        "ZEUS DEL RÍO", "HERA", "CRONOS", "REA", "OCÉANO", "TETIS", "URANO", "GEA", "HIPERIÓN", "FEBE", "CEO",
        "TEMIS", "PONTO", "NIX", "CAOS", "ÉREBO", "ETER", "HÉMERA", "TÁRTARO", "EROS", "ARGOS", "LUNA", "TRUENO",
        "ÁGATA", "BRUNO", "CANELA", "DUQUE", "ESTRELLA", "FARAÓN", "GALA", "HÉRCULES", "ISLA", "JÚPITER", "KIRA",
        "LEÓN", "MORA", "NERÓN", "OLIVIA", "PANCHO", "QUIMERA", "RAYO", "SALVIA", "TOBÍAS", "ÚRSULA", "VENTURA",
        "WANDA", "XENA", "YAGO", "ZAFIRO", "ALBA", "BOLT", "CIRO", "DANA", "ELMO", "FINA", "GORDO", "HUGO",
        "IRIS", "JADE", "KAI", "LOLA", "MAX"};
    return names;
}

// Short names, a title under a few of them; the fifth generation names only.
inline QStringList shortCells(int generations) {
    QStringList cells;
    for (int g = 1; g <= generations; ++g)
        for (int p = 0; p < (1 << g); ++p) {
            QString cell = sampleNames()[((1 << g) - 2 + p) % sampleNames().size()];
            if (g <= 3 && p % 3 == 0) cell += QStringLiteral("\r\nCH. ESPAÑA");
            cells << cell;
        }
    return cells;
}

// Every cell as long as the program stores them: a name of 30 characters
// (as long as the register's) and two further lines of 30 (titles, the
// registration and health tests); the fifth generation, which comes from the
// merged family tree, names of 30 characters.
inline QStringList longestCells(int generations) {
    QStringList cells;
    for (int g = 1; g <= generations; ++g)
        for (int p = 0; p < (1 << g); ++p) {
            const QString name =
                exactly(QStringLiteral("%1 DE LOS ÁLAMOS DEL GUADALQUIVIR Y DE LA SIERRA")
                            .arg(sampleNames()[((1 << g) - 2 + p) % sampleNames().size()]),
                        30);
            if (g == 5) {
                cells << name;
                continue;
            }
            cells << name + QStringLiteral("\r\n") +
                         exactly(QStringLiteral("CH. ESPAÑA, CH. PORTUGAL, CH. INTERNACIONAL"), 30) +
                         QStringLiteral("\r\n") +
                         exactly(QStringLiteral("LOE %1 · HD A · ED 0 · OJOS LIBRES").arg(2345000 + p), 30);
        }
    return cells;
}

// Cells of hundreds of characters, words wider than any box.
inline QStringList outlandishCells(int generations) {
    QStringList cells;
    for (int g = 1; g <= generations; ++g)
        for (int p = 0; p < (1 << g); ++p)
            cells << QString(30, u'W') + QStringLiteral("\r\n") +
                         QStringLiteral("CAMPEÓN DE ESPAÑA, PORTUGAL Y FRANCIA %1, ").arg(p).repeated(8) +
                         QStringLiteral("\r\nCRIADOR: JOSÉ ANTONIO FERNÁNDEZ DE LA VEGA");
    return cells;
}

enum class SampleCells { Short, Longest, Outlandish };

inline CertificateInput sampleInput(int generations, SampleCells kind) {
    CertificateInput input;
    input.kennel = sampleKennel();
    input.logoSize = QSizeF(400, 300);
    input.dog = kind == SampleCells::Short ? sampleDog() : kind == SampleCells::Longest ? longestDog() : outlandishDog();
    input.photoSize = QSizeF(400, 300);
    input.generations = generations;
    input.cells = kind == SampleCells::Short     ? shortCells(generations)
                  : kind == SampleCells::Longest ? longestCells(generations)
                                                 : outlandishCells(generations);
    input.knownParents = true;
    input.coi = 0.03125;
    input.coiGenerations = std::max(generations, 4);
    input.completeGenerations = 2;
    input.issued = QDate(2026, 3, 5);
    return input;
}

}  // namespace velmora::testing
