/*
 * Flattens the merged family tree into a list of dogs and writes that list out as GEDCOM or as a
 * spreadsheet. A dog's place in the list is its id in the tree, so the sire and dam numbers work
 * as indices in both, and the list must not be reordered or filtered before it is exported. The
 * spreadsheet goes back to the register for the owner and address, which the list has no fields
 * for.
 */
#include "exchange/pedigreeexport.h"

#include <QHash>
#include <QRegularExpression>

#include "copies/csvexport.h"
#include "exchange/gedcom.h"

namespace velmora {

QList<ImportedDog> familyOf(const PedigreeRead& read, const KinshipPedigree& tree, const DogTable& dogs) {
    const int count = tree.individualCount();
    QList<ImportedDog> family(count);
    // What cells say under a dog's name, the first cell that says something.
    QHash<QString, QString> notes;
    for (qsizetype e = 0; e < read.entryNames.size(); ++e) {
        const qsizetype at = read.keyPositions[e];
        // Cells sit at every second item after the key, 2 * kCellsPerSide of them for each entry.
        for (int item = 2; item <= 4 * kCellsPerSide; item += 2) {
            const QString& cell = read.image[at + item];
            const qsizetype lineEnd = cell.indexOf(u'\n');
            if (lineEnd < 0) continue;
            const QString who = ancestorName(cell);
            if (who.isEmpty() || notes.contains(who)) continue;
            // Carriage returns and blank lines are dropped: "REX\nCH\r\n\nJCH" gives "CH / JCH".
            const QString rest = cell.mid(lineEnd + 1).split(u'\n').replaceInStrings(QStringLiteral("\r"), QString())
                                     .filter(QRegularExpression(QStringLiteral("\\S")))
                                     .join(QStringLiteral(" / "));
            // A cell with only blank lines under the name is not recorded, so a later cell can
            // still supply the titles.
            if (!rest.isEmpty()) notes.insert(who, rest.simplified());
        }
    }
    for (int id = 0; id < count; ++id) {
        ImportedDog& dog = family[id];
        dog.name = tree.name(id);
        dog.sire = tree.sire(id);
        dog.dam = tree.dam(id);
        dog.titles = notes.value(dog.name);
        // Sex is deduced from the part a dog plays as a parent. The first part met stands, even if
        // the dog appears elsewhere in the other one.
        if (dog.sire >= 0 && family[dog.sire].sex == DogSex::Unknown) family[dog.sire].sex = DogSex::Male;
        if (dog.dam >= 0 && family[dog.dam].sex == DogSex::Unknown) family[dog.dam].sex = DogSex::Female;
    }
    for (int id = 0; id < count; ++id) {
        if (tree.isUnnamed(id)) continue;
        const std::optional<int> entry = dogs.findDogByName(tree.name(id));
        if (!entry) continue;
        const DogRecord& record = dogs.dogAt(*entry);
        ImportedDog& dog = family[id];
        // The register's sex replaces the one deduced above.
        dog.sex = record.isMale ? DogSex::Male : DogSex::Female;
        dog.birthDate = record.birthDate;
        dog.registration = record.tattoo;
        dog.breeder = record.breeder;
    }
    return family;
}

QByteArray gedcomExport(const QList<ImportedDog>& family, const QString& kennelName) {
    return writeGedcom(family, kennelName);
}

CsvExport csvExport(const QList<ImportedDog>& family, const DogTable& dogs) {
    CsvExport out;
    QString text;
    text.reserve(family.size() * 80 + 200);
    text += csvRow({QStringLiteral("Nombre"), QStringLiteral("Padre"), QStringLiteral("Madre"), QStringLiteral("Sexo"),
                    QStringLiteral("Fecha de nacimiento"), QStringLiteral("Tatuaje"), QStringLiteral("Criador"),
                    QStringLiteral("Propietario"), QStringLiteral("Domicilio"), QStringLiteral("Títulos")});
    // An unnamed parent gives an empty cell just as an unknown one does, so the row loses the link
    // to any ancestors behind it.
    auto nameOf = [&](int id) { return id < 0 ? QString() : family[id].name; };
    for (const ImportedDog& dog : family) {
        if (dog.name.isEmpty()) {
            ++out.unnamedLeftOut;
            continue;
        }
        QString owner, address;
        if (const std::optional<int> entry = dogs.findDogByName(dog.name)) {
            owner = dogs.dogAt(*entry).owner;
            address = dogs.dogAt(*entry).address;
        }
        const QString sex = dog.sex == DogSex::Male ? QStringLiteral("Macho")
                            : dog.sex == DogSex::Female ? QStringLiteral("Hembra")
                                                        : QString();
        // The order must match the ten headings written above.
        const QStringList fields = {dog.name, nameOf(dog.sire), nameOf(dog.dam), sex, dog.birthDate,
                                    dog.registration, dog.breeder, owner, address, dog.titles};
        text += csvRow(fields);
        ++out.rows;
    }
    // The three bytes of the mark are put before the encoded text, so they are not part of the
    // first heading.
    out.bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return out;
}

}  // namespace velmora
