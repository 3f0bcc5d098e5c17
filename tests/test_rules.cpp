// The breeding rules: "Reglamento.dat" byte for byte, the rule sets it makes
// and their changes, and a mating checked against each rule at, just under and
// just over its limit, with the data missing.
#include <QTest>

#include "health/healthstatus.h"
#include "rules/kennelrules.h"
#include "rules/matingfacts.h"
#include "rules/ruleverdict.h"
#include "store/dogtable.h"
#include "store/litterfile.h"
#include "store/recordfile.h"
#include "tests/support/family.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::TempAppFolder;

Q_DECLARE_METATYPE(velmora::Verdict)
Q_DECLARE_METATYPE(velmora::DnaState)

namespace {

QByteArray recordBytes(const QString& set, const QString& word, bool on, const QString& value, const QString& unit,
                       const QString& note = {}) {
    const QString text = QStringLiteral("~~\r\n%1\r\n%2\r\n%3\r\n%4\r\n%5\r\n %6 \r\n%7\r\n")
                             .arg(set, word, on ? QStringLiteral("True") : QStringLiteral("False"), value, unit)
                             .arg(note.size())
                             .arg(note);
    return text.toLatin1();  // the texts below are all within Latin-1, as Windows-1252 writes them
}

RuleSet setWith(const Rule& rule) {
    RuleSet set;
    set.name = QStringLiteral("Club");
    set.chosen = true;
    set.rules << rule;
    return set;
}

// A mating on 1 June 2026 of two registered dogs with every fact known.
MatingFacts facts() {
    MatingFacts f;
    f.matingDate = QDate(2026, 6, 1);
    f.sire.name = QStringLiteral("REX");
    f.sire.inRegister = true;
    f.sire.birthText = QStringLiteral("01/06/22");
    f.sire.birth = QDate(2022, 6, 1);
    f.dam.name = QStringLiteral("LAIKA");
    f.dam.inRegister = true;
    f.dam.birthText = QStringLiteral("01/06/23");
    f.dam.birth = QDate(2023, 6, 1);
    return f;
}

RuleVerdict checkOne(const Rule& rule, const MatingFacts& f) {
    const RulesVerdict v = checkMating(setWith(rule), f);
    if (v.rules.size() != 1) qFatal("one rule gives %d verdicts", int(v.rules.size()));
    return v.rules.first();
}

PastLitter born(const QDate& date, const QString& key) {
    return PastLitter{date, false, QStringLiteral("camada del %1").arg(date.toString(QStringLiteral("dd/MM/yyyy"))), key};
}

// A register of dogs with these names, sexes and birth dates, as the file holds them.
DogTable registerOf(const QList<std::tuple<QString, bool, QString>>& dogs) {
    RecordWriter writer;
    for (const auto& [name, male, birth] : dogs) {
        DogRecord dog;
        dog.name = name;
        dog.isMale = male;
        dog.birthDate = birth;
        dog.photoPath = QStringLiteral("-");
        DogTable::writeRecord(writer, dog);
    }
    DogTable table{DataFolder()};
    if (!table.loadDogsFromText(writer.text()).ok()) qFatal("the register does not read");
    return table;
}

// Born litters: letter, description, sire, dam, birth date, males, females.
LitterFile bornOf(const QList<QStringList>& litters) {
    QString text;
    for (const QStringList& values : litters) text += QStringLiteral("~~\r\n") + values.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    LitterFile file(bornLitterLayout(), DataFolder());
    if (!file.loadFromText(text).ok()) qFatal("the litters do not read");
    return file;
}

Verdict worseOf(Verdict a, Verdict b) {
    if (a == Verdict::Fails || b == Verdict::Fails) return Verdict::Fails;
    if (a == Verdict::MissingData || b == Verdict::MissingData) return Verdict::MissingData;
    return Verdict::Meets;
}

RuleSet onlyRules(std::initializer_list<Rule> rules) {
    RuleSet set;
    set.name = QStringLiteral("Club");
    set.chosen = true;
    set.rules = rules;
    return set;
}

}  // namespace

class TestRules : public QObject {
    Q_OBJECT
private slots:
    // The file's lines, written out by hand, read into sets and written back the same.
    void fileBytes() {
        TempAppFolder app;
        const QByteArray bytes = recordBytes("Club", "REGLAMENTO", true, "", "", "Notas\r\ndel club") +
                                 recordBytes("Club", "EDAD MINIMA MADRE", true, "18", "MESES") +
                                 recordBytes("Club", "COI", false, "6.25", "8") +
                                 recordBytes("Club", "ADN", true, "PRA-prcd", "SIN ANALIZAR") +
                                 recordBytes("Club", "REGLA FUTURA", true, "x", "y") +
                                 recordBytes("Otro", "REGLAMENTO", false, "", "");
        app.writeFile(kRulesFile, bytes);
        RulesFile file(app.folder());
        QVERIFY(file.read().ok());
        QCOMPARE(file.records().size(), 6);
        const QList<RuleSet> sets = ruleSetsOf(file.records());
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets[0].name, QStringLiteral("Club"));
        QCOMPARE(sets[0].description, QStringLiteral("Notas\r\ndel club"));
        QVERIFY(sets[0].chosen);
        QVERIFY(!sets[1].chosen);
        QCOMPARE(sets[0].rules.size(), 4);
        const QList<Rule> active = sets[0].activeRules();
        QCOMPARE(active.size(), 2);  // the COI is off, the unknown rule is checked by nobody
        QCOMPARE(active[0].age, (AgeLimit{18, false}));
        QCOMPARE(active[1].test, QStringLiteral("PRA-prcd"));
        QVERIFY(active[1].refuseUntested);
        QCOMPARE(chosenRuleSet(file.records())->name, QStringLiteral("Club"));
        // Changing a value rewrites the set in its place; the rule this program
        // does not know stays in the file, and so does the other set.
        RuleSet changed = sets[0];
        changed.rules[1] = Rule::make(RuleKind::MaxCoi, true, "5", "6");
        QVERIFY(file.save(withRuleSet(file.records(), changed)).ok());
        QCOMPARE(app.readFile(kRulesFile), recordBytes("Club", "REGLAMENTO", true, "", "", "Notas\r\ndel club") +
                                               recordBytes("Club", "EDAD MINIMA MADRE", true, "18", "MESES") +
                                               recordBytes("Club", "COI", true, "5", "6") +
                                               recordBytes("Club", "ADN", true, "PRA-prcd", "SIN ANALIZAR") +
                                               recordBytes("Club", "REGLA FUTURA", true, "x", "y") +
                                               recordBytes("Otro", "REGLAMENTO", false, "", ""));
    }

    void setChanges() {
        QList<RuleRecord> records = withRuleSet({}, exampleRuleSet());
        RuleSet mine = emptyRuleSet(QStringLiteral("Mi club"));
        mine.chosen = true;
        records = withRuleSet(records, mine);
        QList<RuleSet> sets = ruleSetsOf(records);
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets[0], exampleRuleSet());
        QCOMPARE(chosenRuleSet(records)->name, QStringLiteral("Mi club"));
        QVERIFY(chosenRuleSet(records)->activeRules().isEmpty());
        // Choosing the example leaves one set chosen.
        records = withChosenSet(records, kExampleSetName);
        QCOMPARE(chosenRuleSet(records)->name, kExampleSetName);
        QVERIFY(!ruleSetsOf(records)[1].chosen);
        // Renamed, its rules follow it; removed, nothing of it is left.
        RuleSet renamed = ruleSetsOf(records)[1];
        renamed.name = QStringLiteral("Club nuevo");
        records = withRuleSet(records, renamed, QStringLiteral("Mi club"));
        QCOMPARE(ruleSetsOf(records)[1].name, QStringLiteral("Club nuevo"));
        QCOMPARE(ruleSetsOf(records)[1].rules.size(), mine.rules.size());
        records = withoutRuleSet(records, QStringLiteral("Club nuevo"));
        QCOMPARE(ruleSetsOf(records).size(), 1);
        for (const RuleRecord& r : records) QCOMPARE(r.set, kExampleSetName);
        // A name taken or empty is refused.
        QVERIFY(!ruleSetProblem(exampleRuleSet(), ruleSetsOf(records)).isEmpty());
        QVERIFY(!ruleSetProblem(emptyRuleSet(QStringLiteral(" ")), {}).isEmpty());
        QVERIFY(ruleSetProblem(emptyRuleSet(QStringLiteral("Otro")), ruleSetsOf(records)).isEmpty());
    }

    // The example says it is one, and every one of its values reads.
    void exampleSet() {
        const RuleSet example = exampleRuleSet();
        QVERIFY(example.name.startsWith(QStringLiteral("Ejemplo")));
        QVERIFY(example.name.contains(QStringLiteral("ningún club")));
        QCOMPARE(int(example.rules.size()), int(std::size(kRuleKinds)));
        for (const Rule& rule : example.rules) QVERIFY2(rule.valid, qPrintable(ruleWord(rule.kind)));
        QVERIFY(ruleSetProblem(example, {}).isEmpty());
    }

    void values_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("limit");
        QTest::newRow("months") << "EDAD MINIMA PADRE" << "18" << "MESES" << true << "18 meses";
        QTest::newRow("one year") << "EDAD MAXIMA MADRE" << "1" << "AÑOS" << true << "1 año";
        QTest::newRow("no unit") << "EDAD MAXIMA MADRE" << "8" << "" << false << "«8» (valor no válido)";
        QTest::newRow("words") << "EDAD MINIMA MADRE" << "doce" << "MESES" << false << "«doce» (valor no válido)";
        QTest::newRow("negative") << "CAMADAS MADRE" << "-1" << "" << false << "«-1» (valor no válido)";
        QTest::newRow("COI") << "COI" << "6.25" << "8" << true << "6,25 % en 8 generaciones";
        QTest::newRow("COI whole") << "COI" << "10" << "12" << true << "10,00 % en 12 generaciones";
        QTest::newRow("COI comma") << "COI" << "6,25" << "8" << false << "«6,25» (valor no válido)";
        QTest::newRow("COI over 100") << "COI" << "100.01" << "8" << false << "«100.01» (valor no válido)";
        QTest::newRow("COI 13 generations") << "COI" << "5" << "13" << false << "«5» (valor no válido)";
        QTest::newRow("AVK") << "AVK" << "27" << "" << true << "27 de 30";
        QTest::newRow("AVK 31") << "AVK" << "31" << "" << false << "«31» (valor no válido)";
        QTest::newRow("hips") << "CADERAS" << "b" << "" << true << "grado B o mejor";
        QTest::newRow("hips F") << "CADERAS" << "F" << "" << false << "«F» (valor no válido)";
        QTest::newRow("elbows") << "CODOS" << "1" << "" << true << "grado 1 o mejor";
        QTest::newRow("elbows 4") << "CODOS" << "4" << "" << false << "«4» (valor no válido)";
        QTest::newRow("DNA") << "ADN" << "CEA" << "" << true << "CEA";
        QTest::newRow("DNA untested") << "ADN" << "CEA" << "SIN ANALIZAR" << true
                                      << "CEA, ni portador con un padre sin análisis";
        QTest::newRow("DNA without a test") << "ADN" << " " << "" << false << "« » (valor no válido)";
    }
    void values() {
        QFETCH(QString, word);
        QFETCH(QString, value);
        QFETCH(QString, unit);
        QFETCH(bool, valid);
        QFETCH(QString, limit);
        const Rule rule = ruleOf(RuleRecord{"S", word, true, value, unit, {}});
        QCOMPARE(rule.valid, valid);
        QCOMPARE(rule.limitText(), limit);
        // A rule whose value does not read is never "cumple".
        if (!valid) QCOMPARE(checkOne(rule, facts()).verdict, Verdict::MissingData);
    }

    void coiValues_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("6,25 %") << 0.0625 << "6.25";
        QTest::newRow("5 %") << 0.05 << "5";
        QTest::newRow("12,5 %") << 0.125 << "12.5";
        QTest::newRow("0,01 %") << 0.0001 << "0.01";
    }
    void coiValues() {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(coiValueText(fraction), text);
        QCOMPARE(*coiOfValue(text), fraction);
    }

    void wholeMonths_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("months");
        QTest::newRow("same day") << QDate(2024, 3, 7) << QDate(2024, 3, 7) << 0;
        QTest::newRow("a day short of a month") << QDate(2024, 3, 7) << QDate(2024, 4, 6) << 0;
        QTest::newRow("a month") << QDate(2024, 3, 7) << QDate(2024, 4, 7) << 1;
        QTest::newRow("18 months") << QDate(2023, 1, 15) << QDate(2024, 7, 15) << 18;
        // 31 January plus one month is the last of February.
        QTest::newRow("end of January") << QDate(2023, 1, 31) << QDate(2023, 2, 28) << 1;
        QTest::newRow("29 February to 28 February") << QDate(2024, 2, 29) << QDate(2025, 2, 28) << 12;
        QTest::newRow("backwards") << QDate(2024, 4, 7) << QDate(2024, 3, 7) << -1;
    }
    void wholeMonths() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, months);
        QCOMPARE(wholeMonthsBetween(from, to), months);
    }

    // Each age rule at its limit, a day under and a day over.
    void ages_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<int>("verdict");
        const QDate mating(2026, 6, 1);
        const auto rows = [&](const char* name, RuleKind kind, const char* value, const char* unit, QDate limit,
                              Verdict before, Verdict at, Verdict after) {
            // `limit`: the birth date at which the dog is exactly at the limit on the mating day.
            QTest::addRow("%s, a day younger", name) << int(kind) << value << unit << limit.addDays(1) << int(before);
            QTest::addRow("%s, at the limit", name) << int(kind) << value << unit << limit << int(at);
            QTest::addRow("%s, a day older", name) << int(kind) << value << unit << limit.addDays(-1) << int(after);
        };
        // At least 18 months: 18 months old on 1 June 2026 when born on 1 December 2024.
        rows("dam at least 18 months", RuleKind::DamMinAge, "18", "MESES", mating.addMonths(-18), Verdict::Fails,
             Verdict::Meets, Verdict::Meets);
        rows("sire at least 2 years", RuleKind::SireMinAge, "2", "AÑOS", mating.addYears(-2), Verdict::Fails,
             Verdict::Meets, Verdict::Meets);
        // At most 96 months: not yet 97 months old.
        rows("dam at most 96 months", RuleKind::DamMaxAge, "96", "MESES", mating.addMonths(-97), Verdict::Meets,
             Verdict::Fails, Verdict::Fails);
        // At most 8 years: until the day before the 9th birthday.
        rows("dam at most 8 years", RuleKind::DamMaxAge, "8", "AÑOS", mating.addYears(-9), Verdict::Meets,
             Verdict::Fails, Verdict::Fails);
        rows("sire at most 10 years", RuleKind::SireMaxAge, "10", "AÑOS", mating.addYears(-11), Verdict::Meets,
             Verdict::Fails, Verdict::Fails);
    }
    void ages() {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, unit);
        QFETCH(QDate, birth);
        QFETCH(int, verdict);
        MatingFacts f = facts();
        const bool sire = RuleKind(kind) == RuleKind::SireMinAge || RuleKind(kind) == RuleKind::SireMaxAge;
        (sire ? f.sire : f.dam).birth = birth;
        const RuleVerdict v = checkOne(Rule::make(RuleKind(kind), true, value, unit), f);
        QCOMPARE(int(v.verdict), verdict);
        QCOMPARE(v.value, ageText(wholeMonthsBetween(birth, f.matingDate)));
        QVERIFY(v.reason.contains(sire ? QStringLiteral("REX") : QStringLiteral("LAIKA")));
    }

    // A birth date missing is "faltan datos", never "cumple", whatever the limit.
    void missingBirthDate_data() {
        QTest::addColumn<bool>("inRegister");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not in the register") << false << "" << "no está en el registro";
        QTest::newRow("no date") << true << "" << "Falta la fecha de nacimiento";
        QTest::newRow("not a date") << true << "31/02/20" << "no es una fecha";
    }
    void missingBirthDate() {
        QFETCH(bool, inRegister);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        MatingFacts f = facts();
        f.dam.inRegister = inRegister;
        f.dam.birthText = text;
        f.dam.birth.reset();
        for (RuleKind kind : {RuleKind::DamMinAge, RuleKind::DamMaxAge}) {
            const RuleVerdict v = checkOne(Rule::make(kind, true, "1", "MESES"), f);
            QCOMPARE(v.verdict, Verdict::MissingData);
            QVERIFY2(v.reason.contains(reason), qPrintable(v.reason));
        }
    }

    // At most 3 litters in her life: with 2 before, this third one holds; a
    // season's litter not yet born counts, but not twice, nor this mating's own season.
    void damLitters_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("ownKey");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("value");
        QTest::newRow("none before") << 0 << "" << int(Verdict::Meets) << "1 camada";
        QTest::newRow("one under the limit") << 1 << "" << int(Verdict::Meets) << "2 camadas";
        QTest::newRow("at the limit") << 2 << "" << int(Verdict::Meets) << "3 camadas";
        QTest::newRow("over the limit") << 3 << "" << int(Verdict::Fails) << "4 camadas";
        // The third one before is this mating's own season: it is this litter.
        QTest::newRow("this season already recorded") << 3 << "C3" << int(Verdict::Meets) << "3 camadas";
    }
    void damLitters() {
        QFETCH(int, before);
        QFETCH(QString, ownKey);
        QFETCH(int, verdict);
        QFETCH(QString, value);
        MatingFacts f = facts();
        f.litterKey = ownKey;
        for (int i = 1; i <= before; ++i) {
            f.dam.litters << born(QDate(2020 + i, 1, 1), QStringLiteral("C%1").arg(i));
            f.dam.litters << born(QDate(2020 + i, 1, 1), QStringLiteral("C%1").arg(i));  // two matings of one season
        }
        const RuleVerdict v = checkOne(Rule::make(RuleKind::DamMaxLitters, true, "3"), f);
        QCOMPARE(int(v.verdict), verdict);
        QCOMPARE(v.value, value);
    }

    // At least 12 months between two litters; this one is born 63 days after
    // the mating of 1 June 2026, on 3 August 2026.
    void betweenLitters_data() {
        QTest::addColumn<QDate>("previous");
        QTest::addColumn<int>("verdict");
        const QDate expected = QDate(2026, 6, 1).addDays(63);
        QTest::newRow("first litter") << QDate() << int(Verdict::Meets);
        QTest::newRow("12 months before") << expected.addMonths(-12) << int(Verdict::Meets);
        QTest::newRow("a day short of 12 months") << expected.addMonths(-12).addDays(1) << int(Verdict::Fails);
        QTest::newRow("13 months before") << expected.addMonths(-13) << int(Verdict::Meets);
        // A litter expected later (another season recorded after) counts too.
        QTest::newRow("6 months after") << expected.addMonths(6) << int(Verdict::Fails);
    }
    void betweenLitters() {
        QFETCH(QDate, previous);
        QFETCH(int, verdict);
        MatingFacts f = facts();
        if (previous.isValid()) f.dam.litters << born(previous, QStringLiteral("A"));
        QCOMPARE(int(checkOne(Rule::make(RuleKind::DamMinInterval, true, "12"), f).verdict), verdict);
    }

    void betweenLittersWithoutADate() {
        MatingFacts f = facts();
        f.dam.litters << PastLitter{std::nullopt, false, QStringLiteral("camada B"), QStringLiteral("B")};
        QCOMPARE(checkOne(Rule::make(RuleKind::DamMinInterval, true, "12"), f).verdict, Verdict::MissingData);
        // A dated one too near fails whatever the undated one is.
        f.dam.litters << born(QDate(2026, 1, 1), QStringLiteral("A"));
        QCOMPARE(checkOne(Rule::make(RuleKind::DamMinInterval, true, "12"), f).verdict, Verdict::Fails);
    }

    void coi_data() {
        QTest::addColumn<double>("coi");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<int>("verdict");
        QTest::newRow("under") << 0.0624 << true << int(Verdict::Meets);
        QTest::newRow("at the limit") << 0.0625 << true << int(Verdict::Meets);
        QTest::newRow("over") << 0.0626 << true << int(Verdict::Fails);
        QTest::newRow("no data") << 0.0 << false << int(Verdict::MissingData);
    }
    void coi() {
        QFETCH(double, coi);
        QFETCH(bool, hasData);
        QFETCH(int, verdict);
        MatingFacts f = facts();
        f.coi << CoiFacts{4, 0.5, 1.0, true} << CoiFacts{8, coi, 0.75, hasData};
        const RuleVerdict v = checkOne(Rule::make(RuleKind::MaxCoi, true, "6.25", "8"), f);
        QCOMPARE(int(v.verdict), verdict);
        if (hasData) QVERIFY2(v.reason.contains(QStringLiteral("75,00 %")), qPrintable(v.reason));
    }

    // At least 27 different dogs among the 30 places.
    void avk_data() {
        QTest::addColumn<int>("distinct");
        QTest::addColumn<int>("unknown");
        QTest::addColumn<int>("verdict");
        QTest::newRow("at the limit") << 27 << 0 << int(Verdict::Meets);
        QTest::newRow("over") << 28 << 0 << int(Verdict::Meets);
        QTest::newRow("under") << 26 << 0 << int(Verdict::Fails);
        QTest::newRow("enough known, some unknown") << 27 << 2 << int(Verdict::Meets);
        QTest::newRow("unknown places could reach it") << 25 << 2 << int(Verdict::MissingData);
        QTest::newRow("unknown places cannot reach it") << 20 << 6 << int(Verdict::Fails);
    }
    void avk() {
        QFETCH(int, distinct);
        QFETCH(int, unknown);
        QFETCH(int, verdict);
        MatingFacts f = facts();
        f.avkDistinct = distinct;
        f.avkUnknown = unknown;
        QCOMPARE(int(checkOne(Rule::make(RuleKind::MinAvk, true, "27"), f).verdict), verdict);
    }

    // Hips at most B, elbows at most 1, for each parent; the worse parent decides.
    void healthGrades_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sire");
        QTest::addColumn<QString>("dam");
        QTest::addColumn<int>("verdict");
        QTest::newRow("hips A and B") << int(RuleKind::Hips) << "A" << "B" << int(Verdict::Meets);
        QTest::newRow("hips B2 is a B") << int(RuleKind::Hips) << "B2" << "A1" << int(Verdict::Meets);
        QTest::newRow("hips C") << int(RuleKind::Hips) << "A" << "C" << int(Verdict::Fails);
        QTest::newRow("hips C1") << int(RuleKind::Hips) << "C1" << "A" << int(Verdict::Fails);
        QTest::newRow("hips of one missing") << int(RuleKind::Hips) << "A" << "" << int(Verdict::MissingData);
        QTest::newRow("one fails, one missing") << int(RuleKind::Hips) << "D" << "" << int(Verdict::Fails);
        QTest::newRow("elbows 0 and 1") << int(RuleKind::Elbows) << "0" << "1" << int(Verdict::Meets);
        QTest::newRow("elbows 2") << int(RuleKind::Elbows) << "2" << "0" << int(Verdict::Fails);
        QTest::newRow("elbows missing") << int(RuleKind::Elbows) << "" << "0" << int(Verdict::MissingData);
    }
    void healthGrades() {
        QFETCH(int, kind);
        QFETCH(QString, sire);
        QFETCH(QString, dam);
        QFETCH(int, verdict);
        MatingFacts f = facts();
        const bool hips = RuleKind(kind) == RuleKind::Hips;
        auto& sireGrade = hips ? f.sire.hipsFci : f.sire.elbows;
        auto& damGrade = hips ? f.dam.hipsFci : f.dam.elbows;
        if (!sire.isEmpty()) sireGrade = sire;
        if (!dam.isEmpty()) damGrade = dam;
        const RuleVerdict v = checkOne(Rule::make(RuleKind(kind), true, hips ? "B" : "1"), f);
        QCOMPARE(int(v.verdict), verdict);
        QVERIFY(v.reason.contains(QStringLiteral("REX")) && v.reason.contains(QStringLiteral("LAIKA")));
    }

    // An eye examination of at most 12 months: valid while the mating comes
    // before its date plus 12 months.
    void eyes_data() {
        QTest::addColumn<QDate>("exam");
        QTest::addColumn<int>("verdict");
        const QDate mating(2026, 6, 1);
        QTest::newRow("a day within") << mating.addMonths(-12).addDays(1) << int(Verdict::Meets);
        QTest::newRow("12 months old") << mating.addMonths(-12) << int(Verdict::Fails);
        QTest::newRow("a day older") << mating.addMonths(-12).addDays(-1) << int(Verdict::Fails);
        QTest::newRow("no examination") << QDate() << int(Verdict::MissingData);
    }
    void eyes() {
        QFETCH(QDate, exam);
        QFETCH(int, verdict);
        MatingFacts f = facts();
        f.sire.eyesDate = QDate(2026, 5, 1);
        if (exam.isValid()) f.dam.eyesDate = exam;
        QCOMPARE(int(checkOne(Rule::make(RuleKind::Eyes, true, "12"), f).verdict), verdict);
    }

    void dna_data() {
        QTest::addColumn<DnaState>("sire");
        QTest::addColumn<DnaState>("dam");
        QTest::addColumn<bool>("refuseUntested");
        QTest::addColumn<int>("verdict");
        using S = DnaState;
        QTest::newRow("clear × clear") << S::Clear << S::Clear << false << int(Verdict::Meets);
        QTest::newRow("carrier × clear") << S::Carrier << S::Clear << false << int(Verdict::Meets);
        QTest::newRow("affected × clear: all carriers") << S::Affected << S::Clear << false << int(Verdict::Meets);
        QTest::newRow("carrier × carrier") << S::Carrier << S::Carrier << false << int(Verdict::Fails);
        QTest::newRow("affected × carrier") << S::Affected << S::Carrier << false << int(Verdict::Fails);
        QTest::newRow("affected × affected") << S::Affected << S::Affected << false << int(Verdict::Fails);
        QTest::newRow("clear × untested") << S::Clear << S::Unknown << true << int(Verdict::Meets);
        QTest::newRow("carrier × untested") << S::Carrier << S::Unknown << false << int(Verdict::MissingData);
        QTest::newRow("carrier × untested, refused") << S::Carrier << S::Unknown << true << int(Verdict::Fails);
        QTest::newRow("untested × affected, refused") << S::Unknown << S::Affected << true << int(Verdict::Fails);
        QTest::newRow("both untested") << S::Unknown << S::Unknown << true << int(Verdict::MissingData);
    }
    void dna() {
        QFETCH(DnaState, sire);
        QFETCH(DnaState, dam);
        QFETCH(bool, refuseUntested);
        QFETCH(int, verdict);
        MatingFacts f = facts();
        f.dna << DnaFacts{QStringLiteral("pra-PRCD"), sire, dam, false, false};
        const RuleVerdict v = checkOne(
            Rule::make(RuleKind::Dna, true, "PRA-prcd", refuseUntested ? kUntestedUnit : QString()), f);
        QCOMPARE(int(v.verdict), verdict);
    }

    // The popular sire: at most 2 litters in a calendar year, or 3 in his life.
    // This litter is born in 2026 (mating 1 June, born 3 August).
    void popularSire_data() {
        QTest::addColumn<QList<QDate>>("litters");
        QTest::addColumn<int>("inYear");
        QTest::addColumn<int>("inLife");
        QTest::newRow("none") << QList<QDate>{} << int(Verdict::Meets) << int(Verdict::Meets);
        QTest::newRow("one this year") << QList<QDate>{QDate(2026, 2, 1)} << int(Verdict::Meets) << int(Verdict::Meets);
        QTest::newRow("two this year")
            << QList<QDate>{QDate(2026, 2, 1), QDate(2026, 12, 31)} << int(Verdict::Fails) << int(Verdict::Meets);
        QTest::newRow("two, one last year")
            << QList<QDate>{QDate(2025, 12, 31), QDate(2026, 1, 1)} << int(Verdict::Meets) << int(Verdict::Meets);
        QTest::newRow("three in other years")
            << QList<QDate>{QDate(2023, 5, 1), QDate(2024, 5, 1), QDate(2025, 5, 1)} << int(Verdict::Meets)
            << int(Verdict::Fails);
    }
    void popularSire() {
        QFETCH(QList<QDate>, litters);
        QFETCH(int, inYear);
        QFETCH(int, inLife);
        MatingFacts f = facts();
        for (int i = 0; i < litters.size(); ++i) f.sire.litters << born(litters[i], QStringLiteral("L%1").arg(i));
        const RuleVerdict year = checkOne(Rule::make(RuleKind::SireMaxLittersYear, true, "2"), f);
        QCOMPARE(int(year.verdict), inYear);
        QCOMPARE(int(checkOne(Rule::make(RuleKind::SireMaxLitters, true, "3"), f).verdict), inLife);
        QVERIFY(year.reason.contains(QStringLiteral("2026")));
        // A litter without a date may be of this year: it lacks data unless the year already fails.
        f.sire.litters << PastLitter{std::nullopt, false, QStringLiteral("camada sin fecha"), QStringLiteral("X")};
        const Verdict undated = checkOne(Rule::make(RuleKind::SireMaxLittersYear, true, "2"), f).verdict;
        QCOMPARE(undated, Verdict(inYear) == Verdict::Fails ? Verdict::Fails : Verdict::MissingData);
    }

    // Birth dates of the register have two-digit years, read by the century
    // rule on the day it is applied (1 June 2026): a year up to 26 is 20yy, a later one 19yy.
    void agesAcrossTwoDigitYears_data() {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("age");
        QTest::addColumn<int>("verdict");
        // At most 8 years, at least 18 months, on 1 June 2026.
        QTest::newRow("2020") << "01/06/20" << "6 años" << int(Verdict::Meets);
        QTest::newRow("1999, not 2099") << "01/06/99" << "27 años" << int(Verdict::Fails);
        QTest::newRow("18 months, across the new year") << "01/12/24" << "18 meses" << int(Verdict::Meets);
        QTest::newRow("a day short of 18 months") << "02/12/24" << "17 meses" << int(Verdict::Fails);
        QTest::newRow("a 4-digit year") << "01/06/2018" << "8 años" << int(Verdict::Meets);
        QTest::newRow("8 years and a day short of 9") << "02/06/17" << "8 años y 11 meses" << int(Verdict::Meets);
        QTest::newRow("9 years") << "01/06/17" << "9 años" << int(Verdict::Fails);
    }
    void agesAcrossTwoDigitYears() {
        QFETCH(QString, birth);
        QFETCH(QString, age);
        QFETCH(int, verdict);
        const DogTable dogs = registerOf({{"REX", true, "01/01/20"}, {"LAIKA", false, birth}});
        RulesSources sources;
        sources.dogs = &dogs;
        sources.today = QDate(2026, 6, 1);
        const RulesVerdict v = checkMatingOf(onlyRules({Rule::make(RuleKind::DamMaxAge, true, "8", kYearsUnit),
                                                        Rule::make(RuleKind::DamMinAge, true, "18", kMonthsUnit)}),
                                             sources, "rex", "laika", QDate(2026, 6, 1));
        QCOMPARE(v.rules.size(), 2);
        QCOMPARE(v.rules[0].value, age);
        QCOMPARE(int(worseOf(v.rules[0].verdict, v.rules[1].verdict)), verdict);
        sources.index();
        QCOMPARE(checkMatingOf(onlyRules({Rule::make(RuleKind::DamMaxAge, true, "8", kYearsUnit),
                                          Rule::make(RuleKind::DamMinAge, true, "18", kMonthsUnit)}),
                               sources, "rex", "laika", QDate(2026, 6, 1))
                     .lines(),
                 v.lines());
        // A dog not in the register has no birth date: faltan datos.
        const RulesVerdict stranger = checkMatingOf(onlyRules({Rule::make(RuleKind::SireMinAge, true, "1", kYearsUnit)}),
                                                    sources, "NADIE", "LAIKA", QDate(2026, 6, 1));
        QCOMPARE(stranger.rules[0].verdict, Verdict::MissingData);
    }

    // The litters a sire and a dam had: born litters, and seasons with a
    // mating (the one closed by a born litter is that litter, the one closed
    // without a litter none, this mating's own season not counted again).
    void littersFromTheFiles() {
        const LitterFile born = bornOf({{"A", "PRIMAVERA", "REX", "LAIKA", "10/03/25", "3", "2"},
                                        {"B", "OTOÑO", "REX", "NIEVE", "01/10/25", "1", "1"},
                                        {"C", "VIEJA", "REX", "NIEVE", "01/10/99", "1", "1"}});
        QList<BreedingRecord> records;
        const auto season = [&](const QString& id, const QString& female, const QDate& start, const QString& closing,
                                const QString& sire, const QDate& mating) {
            records << SeasonRecord{id, female, start, closing, {}};
            records << MatingRecord{id, mating, sire, MatingMethod::Natural, {}};
        };
        season("S1", "LAIKA", QDate(2025, 1, 1), "A     [PRIMAVERA]", "REX", QDate(2025, 1, 5));  // litter A
        season("S2", "NIEVE", QDate(2026, 2, 1), QString(), "REX", QDate(2026, 2, 3));           // expected 7 April 2026
        season("S3", "LUNA", QDate(2026, 3, 1), kClosedWithoutLitter, "REX", QDate(2026, 3, 3)); // no litter
        season("S4", "LAIKA", QDate(2026, 5, 20), QString(), "REX", QDate(2026, 5, 25));        // this mating's season
        RulesSources sources;
        sources.bornLitters = &born;
        sources.seasons = seasonsOf(records);
        sources.today = QDate(2026, 6, 1);
        const RuleSet set = onlyRules({Rule::make(RuleKind::SireMaxLitters, true, "4"),
                                       Rule::make(RuleKind::SireMaxLittersYear, true, "1"),
                                       Rule::make(RuleKind::DamMaxLitters, true, "2"),
                                       Rule::make(RuleKind::DamMinInterval, true, "12")});
        const RulesVerdict v = checkMatingOf(set, sources, "REX", "LAIKA", QDate(2026, 6, 1), "S4");
        QCOMPARE(v.rules.size(), 4);
        // REX: A, B, C (1999), NIEVE's expected one, and this: 5 in his life.
        QCOMPARE(v.rules[0].value, QStringLiteral("5 camadas"));
        QCOMPARE(v.rules[0].verdict, Verdict::Fails);
        // In 2026: NIEVE's expected litter and this one.
        QCOMPARE(v.rules[1].value, QStringLiteral("2 camadas"));
        QCOMPARE(v.rules[1].verdict, Verdict::Fails);
        // LAIKA: litter A (season S1 is the same) and this one.
        QCOMPARE(v.rules[2].value, QStringLiteral("2 camadas"));
        QCOMPARE(v.rules[2].verdict, Verdict::Meets);
        // This litter, born about 3 August 2026, is 16 months after litter A of 10 March 2025.
        QCOMPARE(v.rules[3].value, QStringLiteral("16 meses"));
        QCOMPARE(v.rules[3].verdict, Verdict::Meets);
        // The same from the sources indexed by name, as the windows check many matings.
        sources.index();
        QCOMPARE(checkMatingOf(set, sources, "REX", "LAIKA", QDate(2026, 6, 1), "S4").lines(), v.lines());
        // The same from each parent's facts gathered alone (a dam's shared by many sires).
        const MatingFacts paired = matingFactsOf(set, sources, gatherParentFacts(set, sources, "REX", true),
                                                 gatherParentFacts(set, sources, "LAIKA", false), QDate(2026, 6, 1), "S4");
        QCOMPARE(checkMating(set, paired).lines(), v.lines());
    }

    // A mating checked with no season named (a planned litter, a trial mating,
    // the inbreeding window's) on a day of the dam's open season that already
    // has a mating is that season's litter, not a second one beside it: LAIKA's
    // season S4 began on 20 May 2026 and was mated on 25 May, its litter due on
    // 27 July (25 May + 63 days). Until then a mating of hers, by REX or by
    // another male, counts what S4 counts when it is named; from that day on S4
    // is a litter of its own, 0 months from this one's.
    void matingDuringAnOpenSeason_data() {
        QTest::addColumn<QString>("sire");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("sameLitter");
        QTest::newRow("REX, a week after the mating") << "REX" << QDate(2026, 6, 1) << true;
        QTest::newRow("another male, the same day") << "TOBY" << QDate(2026, 6, 1) << true;
        QTest::newRow("the day before the litter is due") << "REX" << QDate(2026, 7, 26) << true;
        QTest::newRow("the day it is due") << "REX" << QDate(2026, 7, 27) << false;
        QTest::newRow("before the season began") << "REX" << QDate(2026, 5, 19) << false;
    }
    void matingDuringAnOpenSeason() {
        QFETCH(QString, sire);
        QFETCH(QDate, day);
        QFETCH(bool, sameLitter);
        const LitterFile born = bornOf({{"A", "PRIMAVERA", "REX", "LAIKA", "10/03/25", "3", "2"}});
        QList<BreedingRecord> records;
        records << SeasonRecord{"S1", "LAIKA", QDate(2025, 1, 1), "A     [PRIMAVERA]", {}};
        records << MatingRecord{"S1", QDate(2025, 1, 5), "REX", MatingMethod::Natural, {}};
        records << SeasonRecord{"S4", "LAIKA", QDate(2026, 5, 20), QString(), {}};
        records << MatingRecord{"S4", QDate(2026, 5, 25), "REX", MatingMethod::Natural, {}};
        RulesSources sources;
        sources.bornLitters = &born;
        sources.seasons = seasonsOf(records);
        sources.today = QDate(2026, 6, 1);
        const RuleSet set = onlyRules({Rule::make(RuleKind::DamMaxLitters, true, "2"),
                                       Rule::make(RuleKind::DamMinInterval, true, "12"),
                                       Rule::make(RuleKind::SireMaxLittersYear, true, "1")});
        const RulesVerdict unnamed = checkMatingOf(set, sources, sire, "laika", day);
        const RulesVerdict named = checkMatingOf(set, sources, sire, "LAIKA", day, "S4");
        if (sameLitter) {
            QCOMPARE(unnamed.lines(), named.lines());
            // Litter A and this one; 12 months or more after litter A.
            QCOMPARE(unnamed.rules[0].value, QStringLiteral("2 camadas"));
            QCOMPARE(unnamed.overall(), Verdict::Meets);
        } else {
            QCOMPARE(unnamed.rules[0].value, QStringLiteral("3 camadas"));
            QCOMPARE(unnamed.rules[0].verdict, Verdict::Fails);
            QCOMPARE(unnamed.rules[1].verdict, Verdict::Fails);
        }
        // Indexed by name, as the windows check many matings, the same.
        sources.index();
        QCOMPARE(checkMatingOf(set, sources, sire, "LAIKA", day).lines(), unnamed.lines());
    }

    // A "Reglamento.dat" not read whole never lets a mating pass: LAIKA is 12
    // months old on 1 June 2026, under the dam's 18 that stand after the damage.
    // The kennel's set read lacks data for the rules not read, the warning
    // before a mating says so, and with no set read at all (a file that is
    // garbage from its first byte) the warning says the mating was not checked.
    void rulesFileNotReadWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("summary");
        const QByteArray head = recordBytes("Club", "REGLAMENTO", true, "", "") +
                                recordBytes("Club", "EDAD MINIMA PADRE", true, "12", "MESES");
        const QByteArray damAge = recordBytes("Club", "EDAD MINIMA MADRE", true, "18", "MESES");
        QTest::newRow("read whole, the sire's age alone") << head << "cumple";
        QTest::newRow("read whole, the dam's age too") << head + damAge << "no cumple: edad de la madre";
        QTest::newRow("damaged before the dam's age")
            << head + QByteArray("~~\r\nClub\r\nCOI\r\nQuizás\r\n6.25\r\n8\r\n 0 \r\n\r\n") + damAge
            << "faltan datos: Reglamento.dat dañado";
        QTest::newRow("garbage from its first byte") << QByteArray("\x01\x02 sin marcas\r\nbasura\r\n")
                                                     << "sin reglamento";
    }
    void rulesFileNotReadWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, summary);
        TempAppFolder app;
        app.writeFile(kRulesFile, bytes);
        const DogTable dogs = registerOf({{"REX", true, "01/06/22"}, {"LAIKA", false, "01/06/25"}});
        const KennelRules rules = KennelRules::read(app.folder(), dogs, QDate(2026, 6, 1));
        const RulesVerdict v = rules.check("REX", "LAIKA", QDate(2026, 6, 1));
        QCOMPARE(v.summary(), summary);
        const QList<RulesVerdict> trials = rules.checkSires({{"REX", {}}}, "LAIKA", QDate(2026, 6, 1));
        QCOMPARE(trials.value(0).summary(), summary);
        const QString warning = rules.warningFor(MatingProposal{"LAIKA", {}, QDate(2026, 6, 1), "REX"});
        if (summary == "cumple") {
            QVERIFY2(warning.isEmpty(), qPrintable(warning));
        } else {
            QVERIFY(!warning.isEmpty());
            QCOMPARE(warning.contains("Reglamento.dat"), !summary.startsWith("no cumple"));
        }
        if (summary.startsWith("faltan datos")) {
            QVERIFY(rulesReport(v, QDate(2026, 6, 1)).contains("Las reglas que siguen al daño no se comprobaron."));
            QCOMPARE(v.rules.size(), 2);  // the sire's age read, and the file
            QCOMPARE(v.rules[0].verdict, Verdict::Meets);
        }
        // Nothing was written over the file.
        QCOMPARE(app.readFile(kRulesFile), bytes);
    }

    // The COI and the AVK from the merged family tree: a mating of full siblings.
    void coiAndAvkFromThePedigree() {
        using velmora::testing::familyFrom;
        const KinshipPedigree pedigree =
            KinshipPedigree::fromText(velmora::testing::pedigreeText(familyFrom("S:A/B, D:A/B, A:C/E, B:G/H")));
        RulesSources sources;
        sources.pedigree = &pedigree;
        sources.today = QDate(2026, 6, 1);
        const RuleSet set = onlyRules({Rule::make(RuleKind::MaxCoi, true, "25", "8"),
                                       Rule::make(RuleKind::MinAvk, true, "6")});
        const RulesVerdict v = checkMatingOf(set, sources, "S", "D", QDate(2026, 6, 1));
        // COI of full siblings 25 %: at the limit.
        QCOMPARE(v.rules[0].value, QStringLiteral("25,00 %"));
        QCOMPARE(v.rules[0].verdict, Verdict::Meets);
        // Places: S, D; A, B twice; C, E, G, H twice: 8 dogs, 14 places known,
        // 16 unknown in generation 4.
        QCOMPARE(v.rules[1].value, QStringLiteral("8 de 30"));
        QCOMPARE(v.rules[1].verdict, Verdict::Meets);
        QVERIFY(v.rules[1].reason.contains(QStringLiteral("16 casillas sin datos")));
        // A COI given (the trial matings' own) is used as it is; the AVK is still drawn.
        const RulesVerdict given =
            checkMatingOf(set, sources, "S", "D", QDate(2026, 6, 1), {}, {CoiFacts{8, 0.3, 1.0, true}});
        QCOMPARE(given.rules[0].verdict, Verdict::Fails);
        QCOMPARE(given.rules[1].value, QStringLiteral("8 de 30"));
        // Neither parent in the pedigrees: the COI lacks data.
        const RulesVerdict none = checkMatingOf(set, sources, "X", "Y", QDate(2026, 6, 1));
        QCOMPARE(none.rules[0].verdict, Verdict::MissingData);
        QVERIFY(rulesReport(v, QDate(2026, 6, 1)).contains(QStringLiteral("Límite: 25,00 % en 8 generaciones")));
    }

    // The health results of "Salud.dat": each parent's latest hip grade (FCI),
    // elbows and eyes, and the standing for a DNA test, free by inheritance included.
    void healthFromTheResults() {
        const auto result = [](const char* dog, const char* kind, const char* scheme, const char* value,
                               const char* date, const char* test = "") {
            HealthRecord r;
            r.dog = QString::fromUtf8(dog);
            r.kind = QString::fromUtf8(kind);
            r.scheme = QString::fromUtf8(scheme);
            r.result = QString::fromUtf8(value);
            r.date = QString::fromUtf8(date);
            r.test = QString::fromUtf8(test);
            return r;
        };
        // LAIKA's parents ZEUS and HERA are both clear of PRA-prcd: she is free by inheritance.
        const KinshipPedigree pedigree =
            KinshipPedigree::fromText(velmora::testing::pedigreeText(velmora::testing::familyFrom("LAIKA:ZEUS/HERA")));
        const QList<HealthRecord> records{
            result("REX", "HD", "FCI", "C", "01/02/2023"),  // an older grade, then a better one
            result("REX", "HD", "FCI", "B1", "01/02/2024"),
            result("LAIKA", "HD", "FCI", "A", "01/03/2024"),
            result("REX", "ED", "IEWG", "0", "01/02/2024"),
            result("LAIKA", "ED", "IEWG", "2", "01/03/2024"),
            result("REX", "OJOS", "", "libre", "02/06/2025"),
            result("LAIKA", "OJOS", "", "libre", "01/06/2025"),
            result("REX", "ADN", "", "portador (N/m)", "01/02/2024", "PRA-prcd"),
            result("ZEUS", "ADN", "", "libre (N/N)", "01/02/2020", "PRA-prcd"),
            result("HERA", "ADN", "", "libre (N/N)", "01/02/2020", "PRA-prcd"),
        };
        const HealthIndex health(records, &pedigree);
        RulesSources sources;
        sources.pedigree = &pedigree;
        sources.health = &health;
        sources.today = QDate(2026, 6, 1);
        const RuleSet set = onlyRules({Rule::make(RuleKind::Hips, true, "B"), Rule::make(RuleKind::Elbows, true, "1"),
                                       Rule::make(RuleKind::Eyes, true, "12"),
                                       Rule::make(RuleKind::Dna, true, "PRA-prcd", kUntestedUnit)});
        const RulesVerdict v = checkMatingOf(set, sources, "REX", "LAIKA", QDate(2026, 6, 1));
        QCOMPARE(v.rules.size(), 4);
        QCOMPARE(v.rules[0].value, QStringLiteral("padre B1, madre A"));
        QCOMPARE(v.rules[0].verdict, Verdict::Meets);
        QCOMPARE(v.rules[1].value, QStringLiteral("padre 0, madre 2"));
        QCOMPARE(v.rules[1].verdict, Verdict::Fails);
        // LAIKA's examination of 1 June 2025 is 12 months old on 1 June 2026; REX's a day younger.
        QCOMPARE(v.rules[2].verdict, Verdict::Fails);
        QVERIFY(v.rules[2].reason.contains(QStringLiteral("REX del 02/06/2025, libre, válido hasta el 01/06/2026")));
        // A carrier with a mate free by inheritance: no affected puppy.
        QCOMPARE(v.rules[3].value, QStringLiteral("portador × libre por herencia"));
        QCOMPARE(v.rules[3].verdict, Verdict::Meets);
        // The same with the register's results indexed once, as the windows read them.
        const DogTable dogs = registerOf({{"REX", true, "01/01/22"}, {"LAIKA", false, "01/01/23"}});
        sources.dogs = &dogs;
        sources.index({"PRA-prcd"});
        QCOMPARE(checkMatingOf(set, sources, "REX", "LAIKA", QDate(2026, 6, 1)).lines(), v.lines());
        // A mate the results do not know: a carrier with an untested mate, refused by the rule.
        const RulesVerdict stranger = checkMatingOf(set, sources, "REX", "NUBE", QDate(2026, 6, 1));
        QCOMPARE(stranger.rules[3].verdict, Verdict::Fails);
        QCOMPARE(stranger.rules[0].verdict, Verdict::MissingData);
    }

    // Two rules broken: both are said; a rule off is not checked.
    void overall() {
        RuleSet set = exampleRuleSet();
        set.chosen = true;
        for (Rule& r : set.rules) r.on = r.kind == RuleKind::MaxCoi || r.kind == RuleKind::DamMinAge ||
                                         r.kind == RuleKind::SireMinAge;
        MatingFacts f = facts();
        f.dam.birth = QDate(2025, 6, 1);  // 12 months old
        f.coi << CoiFacts{8, 0.25, 1.0, true};
        RulesVerdict v = checkMating(set, f);
        QCOMPARE(v.rules.size(), 3);
        QCOMPARE(v.overall(), Verdict::Fails);
        QCOMPARE(v.summary(), QStringLiteral("no cumple: edad de la madre, COI"));
        // Without the words, the same verdicts and summary.
        const RulesVerdict brief = checkMating(set, f, RuleWords::VerdictsOnly);
        QCOMPARE(brief.summary(), v.summary());
        QCOMPARE(brief.rules.size(), v.rules.size());
        for (int i = 0; i < v.rules.size(); ++i) QCOMPARE(brief.rules[i].verdict, v.rules[i].verdict);
        QCOMPARE(v.lines().size(), 3);
        QVERIFY(v.lines()[2].contains(QStringLiteral("25,00 %")) && v.lines()[2].contains(QStringLiteral("NO CUMPLE")));
        f.dam.birth = QDate(2024, 6, 1);
        f.coi[0].coi = 0.0;
        QCOMPARE(checkMating(set, f).summary(), QStringLiteral("cumple"));
        f.sire.birth.reset();
        QCOMPARE(checkMating(set, f).summary(), QStringLiteral("faltan datos: edad del padre"));
        QCOMPARE(checkMating(std::optional<RuleSet>{}, f).summary(), QStringLiteral("sin reglamento"));
    }
};

QTEST_GUILESS_MAIN(TestRules)
#include "test_rules.moc"
