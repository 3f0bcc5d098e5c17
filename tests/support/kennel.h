#pragma once
// A small kennel on disk for the tests of copies: dogs (some with pictures),
// pedigrees, planned and born litters, a notebook and the kennel's data, written as the program
// writes them; and a way to take every byte under a folder, to see that
// nothing changed.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include "health/healthrecord.h"
#include "breeding/puppyfile.h"
#include "breeding/seasonfile.h"
#include "rules/ruleset.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/importcolumnsfile.h"
#include "store/kennelfile.h"
#include "store/notebookfile.h"
#include "store/pedigreefile.h"
#include "store/recordfile.h"

namespace velmora::testing {

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

inline DogRecord kennelDog(const QString& name, const QString& photo = QStringLiteral("-"),
                           bool male = true) {
    DogRecord dog;
    dog.name = name;
    dog.isMale = male;
    dog.tattoo = QStringLiteral("T-") + name.left(3);
    dog.birthDate = QStringLiteral("07/03/83");
    dog.breeder = QStringLiteral("CRIADERO PEÑA");
    dog.owner = QStringLiteral("JOSÉ GARCÍA");
    dog.address = QStringLiteral("CALLE 5, N 3");
    dog.consanguinity = QStringLiteral("LÍNEA A\r\nLÍNEA B");
    dog.siblings = QStringLiteral("NINGUNO");
    dog.exams = QStringLiteral("DISPLASIA: LIBRE");
    dog.services = QStringLiteral("-");
    dog.photoPath = photo;
    return dog;
}

inline QByteArray dogsFile(const QList<DogRecord>& dogs) {
    RecordWriter writer;
    for (const DogRecord& dog : dogs) DogTable::writeRecord(writer, dog);
    return *encodeText(writer.text());
}

inline QByteArray pedigreeFile(const QStringList& keys) {
    QString text;
    for (const QString& key : keys) {
        PedigreeEntry entry;
        entry.key = key;
        for (int k = 0; k < kCellsPerSide; ++k) {
            entry.padre[k] = QStringLiteral("PADRE %1 DE %2").arg(k).arg(key);
            entry.madre[k] =
                k == 0 ? QStringLiteral("MADRE DE %1\r\nCAMPEONA").arg(key) : QStringLiteral("-");
        }
        text += pedigreeEntryText(entry);
    }
    return *encodeText(text);
}

inline QByteArray plannedFile(int count) {
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("~~\r\nREX\r\nLAIKA %1\r\nPLAN %1, PRIMAVERA\r\n").arg(i);
    return *encodeText(text);
}

inline QByteArray bornFile(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("~~\r\n%1\r\nCAMADA %1\r\nREX\r\nLAIKA\r\n01/02/03\r\n3\r\n2\r\n")
                    .arg(QChar(u'A' + i));
    return *encodeText(text);
}

inline QByteArray notebookFile(const QString& text) { return *encodeText(notebookFileContentOf(text)); }

inline QByteArray kennelDataFile(const QString& name,
                                 const QString& logoPath = QStringLiteral("C:\\Criadero\\logo.bmp")) {
    KennelRecord kennel;
    kennel.kennelName = name;
    kennel.breederName = QStringLiteral("María Peña");
    kennel.address = QStringLiteral("Camino Real 12\r\n41001 Sevilla");
    kennel.town = QStringLiteral("Sevilla");
    kennel.phone = QStringLiteral("954 000 000");
    kennel.email = QStringLiteral("maria@example.es");
    kennel.website = QStringLiteral("www.example.es");
    kennel.logoPath = logoPath;
    RecordWriter writer;
    KennelFile::writeRecord(writer, kennel);
    return *encodeText(writer.text());
}

// Health results for two dogs, a note of two lines and the file's setting.
inline QByteArray healthDataFile(const QString& dog = QStringLiteral("REX")) {
    HealthRecord hips;
    hips.dog = dog;
    hips.kind = QStringLiteral("HD");
    hips.scheme = QStringLiteral("FCI");
    hips.left = QStringLiteral("B");
    hips.right = QStringLiteral("A");
    hips.result = QStringLiteral("B");
    hips.date = QStringLiteral("05/03/2024");
    hips.examiner = QStringLiteral("Dr. Peña");
    hips.note = QStringLiteral("Radiografía en Córdoba.\r\nSedado.");
    HealthRecord dna;
    dna.dog = QStringLiteral("LAIKA");
    dna.kind = QStringLiteral("ADN");
    dna.test = QStringLiteral("PRA-prcd");
    dna.result = QStringLiteral("portador (N/m)");
    dna.date = QStringLiteral("29/02/2024");
    dna.attachment = QStringLiteral("C:\\Criadero\\PRA Laika.pdf");
    return *encodeText(HealthFile::textOf(withInheritanceGenerations({hips, dna}, 3)));
}

// A season of the female with a progesterone test, two matings and a scan,
// and a second season closed with a litter: every kind of record.
inline QByteArray seasonsDataFile(const QString& female) {
    RecordWriter writer;
    const QList<BreedingRecord> records{
        SeasonRecord{QStringLiteral("A1"), female, QDate(2026, 1, 3), QString(), QStringLiteral("Primer celo del año")},
        ProgesteroneRecord{QStringLiteral("A1"), QDate(2026, 1, 12), 620},
        MatingRecord{QStringLiteral("A1"), QDate(2026, 1, 13), QStringLiteral("REX"), MatingMethod::Natural, {}},
        MatingRecord{QStringLiteral("A1"), QDate(2026, 1, 15), QStringLiteral("REX"), MatingMethod::ChilledAi, {}},
        PregnancyCheckRecord{QStringLiteral("A1"), QDate(2026, 2, 9), CheckMethod::Ultrasound, CheckResult::Positive,
                             QStringLiteral("6 fetos")},
        SeasonRecord{QStringLiteral("A0"), female, QDate(2025, 7, 1), QStringLiteral("A     [CAMADA A]"), {}}};
    for (const BreedingRecord& record : records) BreedingFormat::write(writer, record);
    return *encodeText(writer.text());
}

// The example rule set and the kennel's own, chosen, with a rule of a later
// version this program does not know: two sets.
inline QByteArray rulesDataFile(const QString& club) {
    RuleSet own = exampleRuleSet();
    own.name = club;
    own.chosen = true;
    own.rules[0] = Rule::make(RuleKind::SireMinAge, true, QStringLiteral("15"), kMonthsUnit);
    QList<RuleRecord> records = withRuleSet(withRuleSet({}, exampleRuleSet()), own);
    records << RuleRecord{club, QStringLiteral("REGLA FUTURA"), true, QStringLiteral("3"), QString(), QStringLiteral("€")};
    RecordWriter writer;
    for (const RuleRecord& record : records) RulesFormat::write(writer, record);
    return *encodeText(writer.text());
}

// A litter's two puppies, one weighed twice, wormed and reserved, and the
// kennel's own schedule: every kind of record.
inline QByteArray puppiesDataFile(const QString& name) {
    RecordWriter writer;
    const QString litter = QStringLiteral("A     [CAMADA A]");
    const QList<PuppyFileRecord> records{
        ScheduleRecord{{2, 4, 6}, {8}, 9},
        PuppyRecord{litter, QStringLiteral("1"), name, QStringLiteral("ROJO"), PuppySex::Female,
                    QStringLiteral("Leonado"), QStringLiteral("941000011112222"), 410, PuppyStatus::Reserved,
                    QStringLiteral("Mancha en el pecho")},
        PuppyRecord{litter, QStringLiteral("2"), QString(), QStringLiteral("AZUL"), PuppySex::Male, {}, {}, 0,
                    PuppyStatus::AtKennel, {}},
        WeighingRecord{litter, QStringLiteral("1"), QDate(2026, 1, 2), QTime(8, 0), 430},
        WeighingRecord{litter, QStringLiteral("1"), QDate(2026, 1, 2), QTime(20, 0), 455},
        TreatmentRecord{litter, QStringLiteral("1"), TreatmentKind::Worming, QDate(2026, 1, 15),
                        QStringLiteral("Milbemax"), QStringLiteral("L1"), QStringLiteral("Dra. Peña"), {}},
        OwnerRecord{litter, QStringLiteral("1"), QStringLiteral("Ana Núñez"), QStringLiteral("600 111 222"), {},
                    QStringLiteral("Calle Mayor 3"), QDate(2026, 1, 20), 15000, 90000, {}, {}}};
    for (const PuppyFileRecord& record : records) PuppyFormat::write(writer, record);
    return *encodeText(writer.text());
}

// The columns of two spreadsheets imported, one naming its columns (the
// first of them `name`, as the import compares names) and one that does not.
inline QByteArray importColumnsDataFile(const QString& name) {
    ImportColumnsRecord named;
    named.columnCount = 3;
    named.names = QStringList{name, QStringLiteral("padre"), QStringLiteral("madre")};
    named.fields = {0, 1, 2, -1, -1, -1, -1, -1, -1};
    ImportColumnsRecord bare;
    bare.headerRow = false;
    bare.columnCount = 4;
    bare.fields = {1, 2, 3, -1, -1, 0, -1, -1, -1};
    RecordWriter writer;
    for (const ImportColumnsRecord& record : {named, bare}) ImportColumnsFormat::write(writer, record);
    return *encodeText(writer.text());
}

// Every file and folder under `folder`, by path relative to it (folders end
// with "/", links with " -> target"), with the bytes of each file.
inline QMap<QString, QByteArray> treeOf(const QString& folder) {
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = root.relativeFilePath(path);
        if (info.isSymLink())
            tree.insert(relative + QStringLiteral(" -> ") + info.symLinkTarget(), {});
        else if (info.isDir())
            tree.insert(relative + u'/', {});
        else
            tree.insert(relative, readBytes(path));
    }
    return tree;
}

// The keys of a tree that differ from another's, for a readable failure.
inline QStringList treeDifferences(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b) {
    QStringList differences;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!b.contains(it.key()) || b.value(it.key()) != it.value()) differences << it.key();
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        if (!a.contains(it.key())) differences << it.key();
    return differences;
}

}  // namespace velmora::testing
