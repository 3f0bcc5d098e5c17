// The breeding rules in the windows: "Reglamento de cría" (sets, the
// kennel's one, each rule on or off with its value, the example), the column
// "Reglamento" and the report of "Consanguinidad", the trial matings by mean
// kinship with the kennel, the warning before a mating is recorded in
// "Celos y cubriciones", and "Diversidad del criadero".
#include <QAbstractButton>
#include <QCheckBox>
#include <QTabWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/principal.h"
#include "breedingui/seasonswindow.h"
#include "litters/consanguinidad.h"
#include "health/healthrecord.h"
#include "rules/ruleset.h"
#include "rulesui/diversitywindow.h"
#include "rulesui/ruleswindow.h"
#include "store/pedigreefile.h"
#include "tests/support/accessletters.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/kennel.h"
#include "tests/support/litterrecords.h"
#include "tests/support/scriptedtoolkit.h"
#include "tests/support/shownas.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(10, 0));

QString parentsEntry(const QString& key, const QString& sire, const QString& dam) {
    PedigreeEntry e;
    e.key = key;
    e.padre[0] = sire;
    e.madre[0] = dam;
    applyEmptyCellRule(e);
    return pedigreeEntryText(e);
}

DogRecord dogBorn(const QString& name, bool male, const QString& birth) {
    DogRecord dog = kennelDog(name, "-", male);
    dog.birthDate = birth;
    return dog;
}

QByteArray rulesFile(const QList<RuleSet>& sets) {
    QList<RuleRecord> records;
    for (const RuleSet& set : sets) records = withRuleSet(records, set);
    RecordWriter writer;
    for (const RuleRecord& r : records) RulesFormat::write(writer, r);
    return *encodeText(writer.text());
}

RuleSet chosenExample() {
    RuleSet set = exampleRuleSet();
    set.chosen = true;
    return set;
}

// On 1 June 2026: REX and LAIKA full siblings (of ZEUS and HERA), LAIKA
// 12 months old; TOBY their half-brother (of ZEUS and OTRA); BRUNO unrelated
// to them, the sire of three of the kennel's females. The planned litter
// REX × LAIKA breaks the example's COI (25 % over 6,25 %) and the dam's age
// (12 months under 18).
struct Kennel {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;

    explicit Kennel(const std::optional<QByteArray>& rules = rulesFile({chosenExample()})) {
        app.writeFile("Perros.dat",
                      dogsFile({dogBorn("REX", true, "01/01/22"), dogBorn("TOBY", true, "01/01/21"),
                                dogBorn("BRUNO", true, "01/01/19"), dogBorn("LAIKA", false, "01/06/25"),
                                dogBorn("HIJA1", false, "01/01/24"), dogBorn("HIJA2", false, "01/01/24"),
                                dogBorn("HIJA3", false, "01/01/24")}));
        app.writeFile("Pedigree.dat",
                      cp1252(parentsEntry("REX", "ZEUS", "HERA") + parentsEntry("LAIKA", "ZEUS", "HERA") +
                             parentsEntry("TOBY", "ZEUS", "OTRA") + parentsEntry("BRUNO", "ARGOS", "NALA") +
                             parentsEntry("HIJA1", "BRUNO", "M1") + parentsEntry("HIJA2", "BRUNO", "M2") +
                             parentsEntry("HIJA3", "BRUNO", "M3")));
        app.writeFile("Criasplanificadas.dat", plan("REX", "LAIKA", "PRIMERA") + plan("BRUNO", "LAIKA", "SEGUNDA"));
        if (rules) app.writeFile("Reglamento.dat", *rules);
        principal = std::make_unique<Principal>(tk);
        principal->setClock([] { return kNow; });
        principal->loadData();
    }
    template <typename Window>
    Window* open(QAction* action) {
        action->trigger();
        auto* window = qobject_cast<Window*>(principal->openWindow());
        if (!window) qFatal("the window did not open");
        return window;
    }
};

// Back to the main window, as "Volver" goes, and the window gone.
void back(Form* window) {
    if (!window) return;
    if (!window->isUnloading()) emit window->returned();
    delete window;
}

QStringList column(const QTreeWidget* table, int c) {
    QStringList texts;
    for (int i = 0; i < table->topLevelItemCount(); ++i) texts << table->topLevelItem(i)->text(c);
    return texts;
}

}  // namespace

class TestRulesWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    // A planned litter that breaks two rules shows both, in its column, for the
    // mating shown and in the report with the values and the limits.
    void twoRulesBrokenShowBoth() {
        Kennel k;
        QPointer<Consanguinidad> w = k.open<Consanguinidad>(k.principal->consanguinidad);
        QCOMPARE(column(w->plannedLitters, 4).value(0), QStringLiteral("no cumple: edad de la madre, COI"));
        // BRUNO × LAIKA: no common ancestor, the dam still too young.
        QCOMPARE(column(w->plannedLitters, 4).value(1), QStringLiteral("no cumple: edad de la madre"));
        w->sireBox->setCurrentText("REX");
        w->damBox->setCurrentText("LAIKA");
        w->calculateButton->click();
        QVERIFY(w->rulesVerdict->isVisible() || !w->isVisible());
        QVERIFY2(w->rulesVerdict->text().contains("no cumple: edad de la madre, COI"), qPrintable(w->rulesVerdict->text()));
        const QString report = w->report();
        QVERIFY(report.contains(QStringLiteral("Reglamento de cría «%1», cruza del 01/06/2026: NO CUMPLE").arg(kExampleSetName)));
        QVERIFY(report.contains("Edad mínima de la madre al cubrir\n    Valor: 12 meses. Límite: 18 meses. NO CUMPLE"));
        QVERIFY(report.contains("COI de la cría, como mucho\n    Valor: 25,00 %. Límite: 6,25 % en 8 generaciones. NO CUMPLE"));
        // Results the pedigrees and the register do not give lack data, never pass.
        QVERIFY(report.contains("Caderas (FCI) de cada padre, como mucho\n    Valor: padre sin resultado, madre sin "
                                "resultado. Límite: grado B o mejor. FALTAN DATOS"));
        QVERIFY(report.contains("Diversidad del criadero (7 perros del registro, 8 generaciones)"));
        // Every trial mating has its verdict.
        for (const QString& verdict : column(w->trialMatings, 6)) QVERIFY2(verdict.startsWith("no cumple"), qPrintable(verdict));
        back(w);
    }

    // The health results reach the verdict: REX's hips graded C break the
    // example's B; LAIKA's too young age still does.
    void healthResultsInTheVerdict() {
        Kennel k;
        HealthRecord hips;
        hips.dog = "REX";
        hips.kind = "HD";
        hips.scheme = "FCI";
        hips.result = "C";
        hips.date = "01/03/2025";
        RecordWriter writer;
        HealthFormat::write(writer, hips);
        k.app.writeFile("Salud.dat", *encodeText(writer.text()));
        QPointer<Consanguinidad> w = k.open<Consanguinidad>(k.principal->consanguinidad);
        QCOMPARE(column(w->plannedLitters, 4).value(0), QStringLiteral("no cumple: edad de la madre, COI, caderas"));
        w->sireBox->setCurrentText("REX");
        w->damBox->setCurrentText("LAIKA");
        w->calculateButton->click();
        QVERIFY(w->report().contains("Caderas (FCI) de cada padre, como mucho\n    Valor: padre C, madre sin resultado. "
                                     "Límite: grado B o mejor. NO CUMPLE"));
        back(w);
    }

    // A DNA test's name as the club's rules have it typed, that looks like a
    // page (<b>, an <img> naming a file), is shown as written in the tips of
    // the verdicts (the planned litters', the trial matings', the mating
    // shown); nothing is read for it.
    void verdictTipsShowNamesAsWritten() {
        QTemporaryDir dir;
        GuardedFifo fifo(dir.filePath("TUBO.PNG"), QByteArray("x"));
        const InFolder there(dir.path());
        const QString test = QStringLiteral("<B>PRA</B> <IMG SRC=\"TUBO.PNG\">");
        RuleSet set = emptyRuleSet("Club");
        set.chosen = true;
        set.rules << Rule::make(RuleKind::Dna, true, test);
        Kennel k(rulesFile({set}));
        QPointer<Consanguinidad> w = k.open<Consanguinidad>(k.principal->consanguinidad);
        // Neither parent has a result: the test lacks data.
        const QString summary = QStringLiteral("faltan datos: ADN ") + test;
        QCOMPARE(column(w->plannedLitters, 4).value(0), summary);
        QVERIFY2(shownTip(w->plannedLitters->topLevelItem(0)->toolTip(4)).startsWith(summary),
                 qPrintable(shownTip(w->plannedLitters->topLevelItem(0)->toolTip(4))));
        w->sireBox->setCurrentText("REX");
        w->damBox->setCurrentText("LAIKA");
        w->calculateButton->click();
        (void)w->grab();
        QVERIFY2(shownTip(w->rulesVerdict->toolTip()).startsWith(QStringLiteral("Prueba de ADN %1: ningún cachorro afectado: ").arg(test)),
                 qPrintable(shownTip(w->rulesVerdict->toolTip())));
        QVERIFY(readerText(w->rulesVerdict).contains(summary));
        QTreeWidgetItem* trial = w->trialMatings->topLevelItem(0);
        QVERIFY(trial);
        QCOMPARE(trial->text(6), summary);
        QVERIFY2(shownTip(trial->toolTip(6)).startsWith(summary), qPrintable(shownTip(trial->toolTip(6))));
        QVERIFY(!fifo.fired());
        back(w);
    }

    // Changing a value in the rules window changes the verdict.
    void changingAValueChangesTheVerdict() {
        Kennel k;
        QPointer<RulesWindow> rules = k.open<RulesWindow>(k.principal->reglamento);
        QCOMPARE(rules->conjuntos->count(), 1);
        QVERIFY(rules->conjuntos->item(0)->text().endsWith("(del criadero)"));
        QCOMPARE(rules->nombre->text(), kExampleSetName);
        const RulesWindow::RuleEditor& damAge = rules->editor(RuleKind::DamMinAge);
        QVERIFY(damAge.on->isChecked());
        QCOMPARE(damAge.amount->value(), 18);
        damAge.amount->setValue(12);
        rules->editor(RuleKind::MaxCoi).coi->setValue(25.0);
        rules->guardar->click();
        QVERIFY(k.tk.messages.isEmpty());
        const std::optional<RuleSet> saved = chosenRuleSet(ruleRecordsOf(k.app));
        QVERIFY(saved);
        QCOMPARE(saved->rule(RuleKind::DamMinAge)->age, (AgeLimit{12, false}));
        QCOMPARE(saved->rule(RuleKind::MaxCoi)->value, QStringLiteral("25"));
        rules->volver->click();
        back(rules);
        QPointer<Consanguinidad> w = k.open<Consanguinidad>(k.principal->consanguinidad);
        // Now both litters keep the two rules; what is left lacks data (health results).
        QVERIFY2(column(w->plannedLitters, 4).value(0).startsWith("faltan datos"), qPrintable(column(w->plannedLitters, 4).value(0)));
        QVERIFY(!column(w->plannedLitters, 4).value(0).contains("COI"));
        back(w);
        // A rule turned off is not checked at all.
        rules = k.open<RulesWindow>(k.principal->reglamento);
        for (const RuleKind kind : kRuleKinds)
            if (kind != RuleKind::Dna && kind != RuleKind::MaxCoi) rules->editor(kind).on->setChecked(false);
        rules->pruebasAdn->item(0, 1)->setCheckState(Qt::Unchecked);
        rules->guardar->click();
        back(rules);
        w = k.open<Consanguinidad>(k.principal->consanguinidad);
        QCOMPARE(column(w->plannedLitters, 4), (QStringList{"cumple", "cumple"}));
        back(w);
    }

    // Sets: the example added (the first set is the kennel's), a new one, the
    // kennel's changed, one removed; unsaved changes asked about.
    void ruleSets() {
        Kennel k(std::nullopt);
        QPointer<RulesWindow> rules = k.open<RulesWindow>(k.principal->reglamento);
        QCOMPARE(rules->conjuntos->count(), 0);
        QVERIFY(!rules->guardar->isEnabled());
        QVERIFY(rules->estado->text().contains("Agregar el ejemplo"));
        rules->ejemplo->click();
        QCOMPARE(ruleSetsOf(ruleRecordsOf(k.app)).size(), 1);
        QCOMPARE(chosenRuleSet(ruleRecordsOf(k.app))->name, kExampleSetName);
        rules->nuevo->click();
        rules->nombre->setText("Club del Pastor");
        rules->editor(RuleKind::SireMinAge).on->setChecked(true);
        rules->guardar->click();
        QList<RuleSet> sets = ruleSetsOf(ruleRecordsOf(k.app));
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets[1].name, QStringLiteral("Club del Pastor"));
        QVERIFY(!sets[1].chosen);
        QCOMPARE(sets[1].activeRules().size(), 1);
        rules->elegir->click();
        QCOMPARE(chosenRuleSet(ruleRecordsOf(k.app))->name, QStringLiteral("Club del Pastor"));
        // A change not saved: asked on Volver; No leaves the file as it was.
        const QByteArray before = k.app.readFile("Reglamento.dat");
        rules->editor(RuleKind::Eyes).on->setChecked(true);
        k.tk.answers.enqueue(MessageAnswer::No);
        rules->volver->click();
        QCOMPARE(k.tk.messages.last().text, QStringLiteral("¿Desea guardar los cambios del reglamento «Club del Pastor»?"));
        QCOMPARE(k.app.readFile("Reglamento.dat"), before);
        back(rules);
        // A name taken is refused; the example removed.
        rules = k.open<RulesWindow>(k.principal->reglamento);
        QCOMPARE(rules->nombre->text(), QStringLiteral("Club del Pastor"));
        rules->nombre->setText(kExampleSetName);
        rules->guardar->click();
        QCOMPARE(k.tk.messages.last().text, QStringLiteral("Ya hay un reglamento llamado «%1».").arg(kExampleSetName));
        QCOMPARE(k.app.readFile("Reglamento.dat"), before);
        rules->nombre->setText("Club del Pastor");
        QVERIFY(rules->showSet(kExampleSetName));
        k.tk.answers.enqueue(MessageAnswer::Yes);
        rules->borrar->click();
        sets = ruleSetsOf(ruleRecordsOf(k.app));
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets[0].name, QStringLiteral("Club del Pastor"));
        back(rules);
    }

    // The trial matings by COI, or by the puppies' mean kinship with the
    // kennel: BRUNO, unrelated to LAIKA, is the sire of three of the kennel's
    // females, so his puppies would share the most with the kennel.
    void trialMatingsByMeanKinship() {
        Kennel k;
        QPointer<Consanguinidad> w = k.open<Consanguinidad>(k.principal->consanguinidad);
        w->damBox->setCurrentText("LAIKA");
        QCOMPARE(column(w->trialMatings, 0), (QStringList{"BRUNO", "TOBY", "REX"}));
        w->trialOrder->setCurrentIndex(1);
        QCOMPARE(column(w->trialMatings, 0), (QStringList{"TOBY", "REX", "BRUNO"}));
        // Worked by hand over the 7 dogs: mk(TOBY) = (1/2 + 1/8 + 1/8) / 7,
        // mk(LAIKA) = (1/2 + 1/4 + 1/8) / 7; the puppy's is their mean, 0.8125 / 7.
        QCOMPARE(column(w->trialMatings, 5).value(0), QStringLiteral("11,61 %"));
        back(w);
    }

    // Before a mating is recorded, the verdict: read, refused or accepted.
    void warningBeforeAMating() {
        Kennel k;
        QPointer<SeasonsWindow> w = k.open<SeasonsWindow>(k.principal->celos);
        w->showFemale("LAIKA");
        w->inicio->setText("25/05/2026");
        w->guardarCelo->click();
        QVERIFY(!w->seasonId().isEmpty());
        w->fechaCubricion->setText("01/06/2026");
        w->macho->setCurrentText("REX");
        const QByteArray withoutMating = k.app.readFile("Celos.dat");
        k.tk.answers.enqueue(MessageAnswer::No);
        w->anadirCubricion->click();
        QVERIFY(!k.tk.messages.isEmpty());
        const QString warning = k.tk.messages.last().text;
        QVERIFY2(warning.startsWith(QStringLiteral("Esta cubrición no cumple el reglamento de cría «%1»").arg(kExampleSetName)),
                 qPrintable(warning));
        QVERIFY(warning.contains("Edad mínima de la madre al cubrir (no cumple): 12 meses. Límite: 18 meses."));
        QVERIFY(warning.contains("COI de la cría, como mucho (no cumple): 25,00 %."));
        QVERIFY(warning.endsWith("¿Desea registrar la cubrición de todos modos?"));
        QCOMPARE(k.app.readFile("Celos.dat"), withoutMating);
        k.tk.answers.enqueue(MessageAnswer::Yes);
        w->anadirCubricion->click();
        QVERIFY(k.app.readFile("Celos.dat").contains("CUBRICION\r\n"));
        back(w);
    }

    // The kennel's diversity: figures of the dogs ticked, each dog's mean kinship.
    void diversityWindow() {
        Kennel k;
        QPointer<DiversityWindow> w = k.open<DiversityWindow>(k.principal->diversidad);
        QCOMPARE(w->perros->topLevelItemCount(), 7);
        QCOMPARE(w->analysis().set.size(), 7);
        QVERIFY(w->cifras->text().contains("7 perros"));
        // Over the kennel: mk(BRUNO) = (1/2 + 3 · 1/4) / 7 = 17,86 %.
        QCOMPARE(w->perros->topLevelItem(2)->text(2), QStringLiteral("17,86 %"));
        // BRUNO and his daughters alone: f = 1/2 for each with itself, 1/4
        // with her sire, 1/8 between half-sisters: mean kinship
        // (4 · 1/2 + 6 · 1/4 + 6 · 1/8) / 16 = 4,25 / 16 = 26,56 %.
        for (int i : {0, 1, 3}) w->perros->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(w->analysis().set.size(), 4);
        QVERIFY2(w->cifras->text().contains("Parentesco medio: <b>26,56 %</b>"), qPrintable(w->cifras->text()));
        QVERIFY(w->report().contains("Diversidad génica (1 − parentesco medio): 73,44 %"));
        back(w);
    }

    // With no dog ticked nothing is shown of the set last looked at: no mean
    // kinships, founders, ancestors or report; "Todos" brings back the figures
    // of the whole kennel, at the generations chosen.
    void diversityOfNoDog() {
        Kennel k;
        QPointer<DiversityWindow> w = k.open<DiversityWindow>(k.principal->diversidad);
        const QStringList kennelMeans = column(w->perros, 2);
        const QString kennelReport = w->report();
        QVERIFY(w->fundadores->topLevelItemCount() > 0);
        // BRUNO's three daughters alone, then none.
        for (int i : {0, 1, 2, 3}) w->perros->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(w->analysis().set.size(), 3);
        w->ninguno->click();
        QVERIFY(w->analysis().set.isEmpty());
        QCOMPARE(w->cifras->text(), QStringLiteral("Marque los perros del conjunto (o pulse «Todos»)."));
        QCOMPARE(column(w->perros, 2), QStringList(7, QString()));
        QCOMPARE(w->fundadores->topLevelItemCount(), 0);
        QCOMPARE(w->antepasados->topLevelItemCount(), 0);
        QVERIFY(w->report().isEmpty());
        w->todos->click();
        QCOMPARE(w->analysis().set.size(), 7);
        QCOMPARE(column(w->perros, 2), kennelMeans);
        QCOMPARE(w->report(), kennelReport);
        // Over 3 generations BRUNO's grandparents are out of the chart; his kinship with his daughters is not.
        w->generaciones->setValue(3);
        QCOMPARE(w->analysis().generations, 3);
        QCOMPARE(w->perros->topLevelItem(2)->text(2), QStringLiteral("17,86 %"));
        back(w);
    }

    // Every button, labelled box and tab of the two windows has a letter of its own.
    void accessLetters() {
        Kennel k;
        const auto check = [](QWidget* window) {
            const QMap<QChar, QStringList> owners = controlLetters(window);
            QVERIFY(owners.size() >= 8);
            for (auto it = owners.cbegin(); it != owners.cend(); ++it)
                QVERIFY2(it.value().size() == 1, qPrintable(QStringLiteral("Alt+%1: %2").arg(it.key(), it.value().join(", "))));
        };
        QPointer<RulesWindow> rules = k.open<RulesWindow>(k.principal->reglamento);
        check(rules);
        back(rules);
        QPointer<DiversityWindow> diversity = k.open<DiversityWindow>(k.principal->diversidad);
        check(diversity);
        back(diversity);
    }

private:
    static QList<RuleRecord> ruleRecordsOf(const TempAppFolder& app) {
        RulesFile file(app.folder());
        if (!file.read().ok()) qFatal("the rules do not read");
        return file.records();
    }
};

QTEST_MAIN(TestRulesWindow)
#include "test_ruleswindow.moc"
