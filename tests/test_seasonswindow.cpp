// The window "Celos y cubriciones", driven as a user drives it: a female of
// the register (or a name typed), a season, progesterone tests, matings (one
// filled from a planned litter), a pregnancy check and the closing by a born
// litter, each written to "Celos.dat" at once as its lines say; every date
// typed checked with a Spanish message and nothing written; a check asked
// before a mating is saved; a file that cannot be changed only shown, and
// another program's change never written over.
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/principal.h"
#include "breedingui/seasonswindow.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/kennel.h"
#include "tests/support/outsideedit.h"
#include "tests/support/scriptedtoolkit.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString kCelos = QStringLiteral("Celos.dat");
// The program's clock is set to this moment, so "today" is 20 February 2026 in each run. The rows
// that refuse a date to come use 21/02/2026, the day after.
const QDateTime kNow(QDate(2026, 2, 20), QTime(10, 0));

QString block(const QString& text) { return QStringLiteral(" %1 \r\n%2\r\n").arg(text.size()).arg(text); }

// The order of the members matters: the toolkit needs the folder's path, and the principal is
// built on the toolkit. They are destroyed the other way round, so each goes before what it uses.
struct Open {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QPointer<SeasonsWindow> window;

    // The files are written before loadData, which reads them. Without an argument no "Celos.dat"
    // is made at all, which is the case of a kennel that has not recorded a season yet.
    explicit Open(const std::optional<QByteArray>& seasons = std::nullopt) {
        // LUNA born "07/03/20", read as 2020; NUBE "15/06/98", read as 1998.
        DogRecord luna = kennelDog("LUNA", "-", false);
        luna.birthDate = "07/03/20";
        DogRecord nube = kennelDog("NUBE", "-", false);
        nube.birthDate = "15/06/98";
        app.writeFile("Perros.dat", dogsFile({kennelDog("REX"), luna, nube, kennelDog("TOR")}));
        // Sire TOR, dam NUBE: the planned litter that fills both names in
        // typedFemaleAndPlannedLitter.
        app.writeFile("Criasplanificadas.dat", cp1252("~~\r\nTOR\r\nNUBE\r\nLINEA NUEVA\r\n"));
        app.writeFile("Criasnacidas.dat", cp1252("~~\r\nA\r\nPRIMAVERA\r\nREX\r\nLUNA\r\n18/03/26\r\n3\r\n2\r\n"));
        if (seasons) app.writeFile(kCelos, *seasons);
        principal = std::make_unique<Principal>(tk);
        // Set before anything is loaded or opened, so that no step sees the real date.
        principal->setClock([] { return kNow; });
        principal->loadData();
        // Opened through its menu action, as a user would. If something else opens, the cast gives
        // null and qFatal ends the run here, before a test uses the pointer.
        principal->celos->trigger();
        window = qobject_cast<SeasonsWindow*>(principal->openWindow());
        if (!window) qFatal("the window did not open");
    }
    // This body runs before the members are destroyed, so the window goes while the principal and
    // the toolkit still exist. If the window has been deleted already, the QPointer is null and
    // the delete does nothing.
    ~Open() { delete window.data(); }

    // Emptied first, so that what the box held before does not mix with the new text.
    void type(QLineEdit* box, const QString& text) {
        box->clear();
        typeText(box, text);
    }
    // A season of LUNA begun on 3 January 2026, saved.
    QString lunaSeason() {
        // Typed with single digits although the file gets "03/01/2026". No female is chosen,
        // because LUNA is the one shown when the window opens.
        type(window->inicio, "3/1/2026");
        window->guardarCelo->click();
        // The identifier is made by the program and cannot be known beforehand, so tests that
        // compare whole records take it from here.
        return window->seasonId();
    }
    QByteArray celos() const { return app.readFile(kCelos); }
};

QStringList items(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

}  // namespace

// Each test opens its own window on its own temporary folder, so they share no data and may run
// alone or in any order.
class TestSeasonsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void theRegistersFemales() {
        Open o(cp1252("~~\r\nCELO\r\nX1\r\nPERRA DE FUERA\r\n01/12/2025\r\n\r\n 0 \r\n\r\n"));
        // The females of the register come first, then one known from "Celos.dat" alone. The males
        // REX and TOR are not offered.
        QCOMPARE(items(o.window->hembra), (QStringList{"LUNA", "NUBE", "PERRA DE FUERA"}));
        QCOMPARE(o.window->female(), QStringLiteral("LUNA"));
        // The two-digit year of the register is shown both as read and as written, so that the
        // user can see which century was taken.
        QCOMPARE(o.window->fichaHembra->text(), QStringLiteral("Del registro: nacida el 07/03/2020 («07/03/20» en su ficha)."));
        o.window->showFemale("NUBE");
        QVERIFY(o.window->fichaHembra->text().contains("15/06/1998"));
        o.window->showFemale("PERRA DE FUERA");
        QCOMPARE(o.window->fichaHembra->text(), QStringLiteral("No está en el registro."));
        QCOMPARE(o.window->celos->count(), 1);
        QCOMPARE(o.window->inicio->text(), QStringLiteral("01/12/2025"));
        QVERIFY(o.tk.messages.isEmpty());
    }

    // A season, a test, two matings and a check: the file as its lines say,
    // and the predictions they give.
    void aSeasonRecorded() {
        Open o;
        QVERIFY(!o.app.exists(kCelos));
        // Tests, matings and checks belong to a saved season, so their pages stay disabled until
        // there is one.
        QVERIFY(!o.window->registros->isEnabled());
        // Filled in before lunaSeason, whose click saves the notes along with the date. The line
        // break typed as "\n" becomes "\r\n" in the file and counts as two characters: 15 + 2 + 9
        // = 26.
        o.window->notas->setPlainText("Flujo abundante\ntranquila");
        const QString id = o.lunaSeason();
        QVERIFY(!id.isEmpty());
        QVERIFY(o.window->registros->isEnabled());
        o.type(o.window->fechaPrueba, "10/01/2026");
        // A comma is typed and a point is written: "2,5" becomes "2.5". The date of the next test
        // is typed with dashes and a single-digit month and is written as 12/01/2026.
        o.type(o.window->nivel, "2,5");
        o.window->anadirPrueba->click();
        o.type(o.window->fechaPrueba, "12-1-2026");
        o.type(o.window->nivel, "6,1");
        o.window->anadirPrueba->click();
        o.type(o.window->fechaCubricion, "13/01/2026");
        // Typed in small letters and expected as REX in the file. Index 2 of the type is chilled
        // semen, "IA REFRIGERADO"; index 0, used for the second mating, is "NATURAL".
        o.window->macho->setCurrentText("rex");
        o.window->tipo->setCurrentIndex(2);
        o.window->anadirCubricion->click();
        o.type(o.window->fechaCubricion, "15/01/2026");
        o.window->macho->setCurrentText("REX");
        o.window->tipo->setCurrentIndex(0);
        o.type(o.window->notasCubricion, "Segunda, por la mañana");
        o.window->anadirCubricion->click();
        o.type(o.window->fechaDiagnostico, "10/02/2026");
        // Index 0 is "POSITIVO". The method is not touched, so the expected "ECOGRAFIA" is also
        // what the box offers at first.
        o.window->resultado->setCurrentIndex(0);
        o.type(o.window->notasDiagnostico, "6 fetos");
        o.window->anadirDiagnostico->click();
        // If a message did appear, its text is printed. value(0) gives an empty message for an
        // empty list, where [0] would be out of range.
        QVERIFY2(o.tk.messages.isEmpty(), qPrintable(o.tk.messages.value(0).text));
        // The records stand in the order in which they were added. The blocks of notes are joined
        // on after arg, so their text is not searched for places to fill.
        const QString expected =
            QStringLiteral("~~\r\nCELO\r\n%1\r\nLUNA\r\n03/01/2026\r\n\r\n").arg(id) + block("Flujo abundante\r\ntranquila") +
            QStringLiteral("~~\r\nPROGESTERONA\r\n%1\r\n10/01/2026\r\n2.5\r\n").arg(id) +
            QStringLiteral("~~\r\nPROGESTERONA\r\n%1\r\n12/01/2026\r\n6.1\r\n").arg(id) +
            QStringLiteral("~~\r\nCUBRICION\r\n%1\r\n13/01/2026\r\nREX\r\nIA REFRIGERADO\r\n").arg(id) + block("") +
            QStringLiteral("~~\r\nCUBRICION\r\n%1\r\n15/01/2026\r\nREX\r\nNATURAL\r\n").arg(id) +
            block("Segunda, por la mañana") +
            QStringLiteral("~~\r\nDIAGNOSTICO\r\n%1\r\n10/02/2026\r\nECOGRAFIA\r\nPOSITIVO\r\n").arg(id) + block("6 fetos");
        QCOMPARE(o.celos(), cp1252(expected));
        QCOMPARE(o.window->pruebas->rowCount(), 2);
        QCOMPARE(o.window->pruebas->item(1, 1)->text(), QStringLiteral("6,1"));
        // The table uses words for the user, while the file has "IA REFRIGERADO" for the same
        // type.
        QCOMPARE(o.window->cubriciones->item(0, 2)->text(), QStringLiteral("IA con semen refrigerado"));
        // Two matings by one sire name him once, and the positive check adds that she is pregnant.
        QCOMPARE(o.window->celos->item(0)->text(), QStringLiteral("Celo del 03/01/2026: cubierta por REX; preñada"));
        const QString predicted = o.window->predictionsText();
        // 63 days before 16 March is 12 January, the day of the 6,1 test. The span starts 58 days
        // after the first mating, 13 January, and ends 68 days after the last, 15 January.
        QVERIFY2(predicted.contains("Parto: lunes, 16 de marzo de 2026, entre el 12/03/2026 y el 24/03/2026."),
                 qPrintable(predicted));
        QVERIFY(predicted.contains("63 días después de la ovulación"));
        // Counted from the same 12 January: 25 days give 6 February and 30 days give 11 February.
        // The next season, below, falls six months after the start on 3 January.
        QVERIFY(predicted.contains("Ecografía (días 25 a 30): del 06/02/2026 al 11/02/2026"));
        QVERIFY(predicted.contains("Próximo celo: viernes, 3 de julio de 2026."));
        // A test taken back.
        o.window->pruebas->selectRow(0);
        // Removing the row rewrites the file at once, with no separate save. The test of 12
        // January is now the first one, and the predictions have to be worked out anew from it.
        o.window->quitarPrueba->click();
        QVERIFY(!o.celos().contains("10/01/2026"));
        QVERIFY(o.window->predictionsText().contains("La primera prueba de progesterona (12/01/2026, 6,1 ng/ml)"));
    }

    // Every date is checked; a refused one writes nothing and says why.
    void datesRefused_data() {
        // Holds the object name of the input, which the test uses both to find it and to choose
        // the button to press.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("31 February") << "inicio" << "31/02/2026" << "«31/02/2026» no es una fecha: febrero de 2026 tiene 28 días.";
        // The register may hold years of two digits, but a date typed here must have four.
        QTest::newRow("a two-digit year") << "inicio" << "3/1/26" << "Escriba el año de «3/1/26» con cuatro cifras";
        QTest::newRow("no start") << "inicio" << "" << "Escriba el día en que empezó el celo (día/mes/año, con el año de cuatro cifras).";
        QTest::newRow("a start to come") << "inicio" << "21/02/2026" << "El celo no puede empezar después de hoy (20/02/2026).";
        // The limit comes from the register: LUNA was born on 07/03/2020.
        QTest::newRow("before her birth") << "inicio" << "01/01/2020" << "antes del nacimiento de la hembra (07/03/2020)";
        // Measured against the season saved by lunaSeason, one day before its start.
        QTest::newRow("a test before the start") << "fechaPrueba" << "02/01/2026" << "La prueba de progesterona no puede ser anterior al inicio del celo (03/01/2026).";
        QTest::newRow("a test to come") << "fechaPrueba" << "21/02/2026" << "no puede tener una fecha posterior a hoy (20/02/2026)";
        QTest::newRow("a level in words") << "nivel" << "cinco" << "Escriba el nivel de progesterona en ng/ml";
        QTest::newRow("29 February of 2026") << "fechaCubricion" << "29/02/2026" << "febrero de 2026 tiene 28 días";
        QTest::newRow("a mating with no sire") << "macho" << "" << "Escriba el nombre del macho.";
        // Read as day 10 of month 13; day and month are not exchanged to make a date of it.
        QTest::newRow("a check of a month 13") << "fechaDiagnostico" << "10/13/2026" << "el mes va del 1 al 12";
    }
    void datesRefused() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Open o;
        const bool ofTheSeason = box == "inicio";
        // The rows about the start try to save the first season and so begin without one. The
        // others need a saved season, or their pages would be disabled.
        if (!ofTheSeason) o.lunaSeason();
        const QByteArray before = o.celos();
        SeasonsWindow* w = o.window;
        // The other boxes of the action hold what is right.
        w->fechaPrueba->setText("12/01/2026");
        w->nivel->setText("6,1");
        w->fechaCubricion->setText("13/01/2026");
        w->macho->setCurrentText("REX");
        w->fechaDiagnostico->setText("10/02/2026");
        // Done after the boxes have been given right values, so the one under test is the only
        // wrong one. The sire is a combo box and not a QLineEdit, so it is set directly and not
        // looked up by name.
        if (box == "macho") w->macho->setCurrentText(typed);
        else o.type(w->findChild<QLineEdit*>(box), typed);
        if (ofTheSeason) w->guardarCelo->click();
        else if (box == "fechaPrueba" || box == "nivel") w->anadirPrueba->click();
        else if (box == "fechaCubricion" || box == "macho") w->anadirCubricion->click();
        else w->anadirDiagnostico->click();
        // Exactly one message: one refused value must not set off a chain of them.
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY2(o.tk.messages[0].text.contains(message), qPrintable(o.tk.messages[0].text));
        QCOMPARE(o.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(o.celos(), before);
    }

    void aSecondSeasonOnTheSameDayIsRefused() {
        Open o;
        o.lunaSeason();
        const QByteArray before = o.celos();
        // Leaves the saved season, so that the next click adds another and does not change the
        // first.
        o.window->newSeason();
        // Spelled otherwise than the "3/1/2026" of the first season: the days are compared, not
        // the texts.
        o.type(o.window->inicio, "03/01/2026");
        o.window->guardarCelo->click();
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].text, QStringLiteral("LUNA ya tiene un celo que empieza el 03/01/2026."));
        QCOMPARE(o.celos(), before);
    }

    // A name typed is a female of its own; a planned litter fills dam and sire.
    void typedFemaleAndPlannedLitter() {
        Open o;
        o.window->hembra->setCurrentText("bruma del sur");
        // Setting the text from code does not send editingFinished, which a user causes by leaving
        // the box, so it is sent by hand. The name is then taken in capitals.
        emit o.window->hembra->lineEdit()->editingFinished();
        QCOMPARE(o.window->female(), QStringLiteral("BRUMA DEL SUR"));
        o.type(o.window->inicio, "01/02/2026");
        o.window->guardarCelo->click();
        QVERIFY(o.celos().contains("\r\nBRUMA DEL SUR\r\n01/02/2026\r\n"));
        o.window->planificada->setCurrentIndex(1);
        // A combo box sends activated for a choice by the user and not for setCurrentIndex, so the
        // signal is sent here as well. The planned litter replaces the typed female by NUBE.
        emit o.window->planificada->activated(1);
        QCOMPARE(o.window->female(), QStringLiteral("NUBE"));
        QCOMPARE(o.window->macho->currentText(), QStringLiteral("TOR"));
        QVERIFY(!o.window->registros->isEnabled());  // NUBE has no season yet
    }

    // Closing names the born litter; its file does not change.
    void closedWithTheBornLitter() {
        Open o;
        const QString id = o.lunaSeason();
        // Kept to show at the end that closing, reopening and closing again leave the register of
        // litters byte for byte as it was.
        const QByteArray born = o.app.readFile("Criasnacidas.dat");
        QCOMPARE(items(o.window->camada), QStringList{"A     [PRIMAVERA]"});
        o.window->closeWithLitter();
        // The closing line takes the litter's full name, spaces included, as the list shows it.
        QVERIFY(o.celos().contains(cp1252(QStringLiteral("%1\r\nLUNA\r\n03/01/2026\r\nA     [PRIMAVERA]\r\n").arg(id))));
        QCOMPARE(o.window->estadoCierre->text(), QStringLiteral("Cerrado con la camada «A     [PRIMAVERA]»."));
        QVERIFY(!o.window->cerrarConCamada->isEnabled());
        // From here the same line goes through its other two states: empty when reopened, then "-"
        // when closed without a litter. The rest of the season stays as it was.
        o.window->reopen();
        QVERIFY(o.celos().contains(cp1252(QStringLiteral("%1\r\nLUNA\r\n03/01/2026\r\n\r\n").arg(id))));
        o.window->closeWithoutLitter();
        QVERIFY(o.celos().contains(cp1252(QStringLiteral("%1\r\nLUNA\r\n03/01/2026\r\n-\r\n").arg(id))));
        QCOMPARE(o.app.readFile("Criasnacidas.dat"), born);
    }

    // A season closed by hand with words that look like a page (an <img>
    // naming a file): shown as written, and nothing is read for them.
    void closingShownAsWritten() {
        QTemporaryDir dir;
        // Stands at the path the image names and notes whether it is opened. It is made before the
        // window, so that a read during opening would be noticed too.
        GuardedFifo fifo(dir.filePath("tubo.png"), QByteArray("x"));
        const QString closing = QStringLiteral("A     [<img src=\"%1\"> <b>PRIMAVERA</b>]").arg(dir.filePath("tubo.png"));
        Open o(cp1252(QStringLiteral("~~\r\nCELO\r\nL1\r\nLUNA\r\n03/01/2026\r\n%1\r\n 0 \r\n\r\n").arg(closing)));
        // The closing's own page is brought to the front, so that grab really draws its label. An
        // image in a text may be asked for only when the text is laid out.
        o.window->registros->setCurrentIndex(3);
        (void)o.window->grab();  // laid out and drawn
        // The accessible name has to contain the tags letter for letter, as a text taken for a
        // page would not.
        QCOMPARE(QAccessible::queryAccessibleInterface(o.window->estadoCierre)->text(QAccessible::Name),
                 QStringLiteral("Cerrado con la camada «%1».").arg(closing));
        QVERIFY(!fifo.fired());
        QVERIFY(o.tk.messages.isEmpty());
    }

    // A check before a mating is saved: a warning the user accepts or not.
    void matingCheckedBeforeItIsSaved_data() {
        // The answer travels as an int, so the enum need not be declared to the meta type system.
        QTest::addColumn<int>("answer");
        QTest::newRow("not accepted") << int(MessageAnswer::No);
        QTest::newRow("accepted") << int(MessageAnswer::Yes);
    }
    void matingCheckedBeforeItIsSaved() {
        QFETCH(int, answer);
        Open o;
        const QString id = o.lunaSeason();
        QList<MatingProposal> asked;
        // A text returned by the check is the warning to show. The proposals are collected to see
        // that the check ran once and what it was given.
        o.window->setMatingCheck([&asked](const MatingProposal& p) {
            asked << p;
            return QStringLiteral("REX y LUNA son medio hermanos.");
        });
        const QByteArray before = o.celos();
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        o.tk.answers.enqueue(MessageAnswer(answer));
        o.type(o.window->fechaCubricion, "13/01/2026");
        o.window->macho->setCurrentText("rex");
        o.window->anadirCubricion->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].dam, QStringLiteral("LUNA"));
        // The check gets the name as it would be saved, REX, and not "rex" as typed.
        QCOMPARE(asked[0].sire, QStringLiteral("REX"));
        QCOMPARE(asked[0].seasonId, id);
        QCOMPARE(asked[0].date, QDate(2026, 1, 13));
        QCOMPARE(o.tk.messages.size(), 1);
        // The window adds its own question to the warning, so the check returns just the reason.
        QCOMPARE(o.tk.messages[0].text,
                 QStringLiteral("REX y LUNA son medio hermanos.\n\n¿Desea registrar la cubrición de todos modos?"));
        QCOMPARE(o.tk.messages[0].buttons, MessageButtons::YesNo);
        if (MessageAnswer(answer) == MessageAnswer::Yes) QVERIFY(o.celos().contains("CUBRICION"));
        else QCOMPARE(o.celos(), before);
    }

    void deletingASeasonTakesItsRecords() {
        Open o;
        o.lunaSeason();
        o.type(o.window->fechaPrueba, "12/01/2026");
        o.type(o.window->nivel, "6");
        o.window->anadirPrueba->click();
        // The first click is answered No and must leave the test in the file; the same button then
        // asks again and gets Yes.
        o.tk.answers.enqueue(MessageAnswer::No);
        o.window->borrarCelo->click();
        QVERIFY(o.celos().contains("PROGESTERONA"));
        o.tk.answers.enqueue(MessageAnswer::Yes);
        o.window->borrarCelo->click();
        QCOMPARE(o.tk.messages.size(), 2);
        QVERIFY(o.tk.messages[1].text.startsWith("¿Está seguro de que desea borrar el celo del 03/01/2026 de LUNA"));
        // The progesterone test goes with its season. Left behind, it would be a record that
        // belongs to no season.
        QCOMPARE(o.celos(), QByteArray());
        QCOMPARE(o.window->celos->count(), 0);
    }

    // A damaged file is told once, shown, and never written.
    void damagedFileOnlyShown() {
        // One whole season followed by a kind the program does not know, so there is something to
        // show and a reason not to write.
        const QByteArray damaged = cp1252("~~\r\nCELO\r\nX1\r\nLUNA\r\n01/12/2025\r\n\r\n 0 \r\n\r\n~~\r\nVACUNA\r\n");
        Open o(damaged);
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY(o.tk.messages[0].text.contains("Celos.dat"));
        QCOMPARE(o.window->celos->count(), 1);
        QVERIFY(!o.window->guardarCelo->isEnabled());
        QVERIFY(!o.window->anadirPrueba->isEnabled());
        // Called directly, as the disabled button would swallow a click. Saving has to refuse by
        // itself, and says so with the second message.
        o.window->saveSeason();
        QCOMPARE(o.tk.messages.size(), 2);
        QCOMPARE(o.celos(), damaged);
    }

    // Another program's change is never written over; the file is read again.
    void changedByAnotherProgram() {
        Open o;
        o.lunaSeason();
        // The change is made after the window has read the file, and the bytes it leaves are kept
        // for the comparison.
        const QByteArray theirs = changeBehind(o.app, kCelos, Outside::LineAdded);
        o.type(o.window->fechaPrueba, "12/01/2026");
        o.type(o.window->nivel, "6");
        o.window->anadirPrueba->click();
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY(o.tk.messages[0].text.contains("Otro programa cambió el archivo \"Celos.dat\""));
        QCOMPARE(o.celos(), theirs);
        // Nothing is typed again: the refused date and level are still in their boxes, and the
        // file has been read anew in the meantime.
        o.window->anadirPrueba->click();  // the file as it is now is what the next change goes over
        QVERIFY(o.celos().contains("PROGESTERONA"));
    }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(TestSeasonsWindow)
#include "test_seasonswindow.moc"
