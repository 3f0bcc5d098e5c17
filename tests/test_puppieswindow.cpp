// The window "Cachorros", driven as a user drives it: a born litter chosen
// by its list text, its puppies added (more than the litter's counts told,
// never refused), a weighing of the whole litter entered at once, the marked
// puppy in the table with its reason, treatments for the litter and the
// schedule marked done, an owner and the status that follows, each written to
// "Cachorros.dat" at once; every date typed checked; a file that cannot be
// changed only shown; another program's change never written over; the
// certificate opened with the puppy's data; the growth chart drawn in each
// puppy's colour where its weights put it; the "ficha" on one page of A4 or
// Letter, its fonts embedded and nothing past the edges.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QGraphicsTextItem>
#include <QHelpEvent>

#include "tests/support/posixonly.h"
#include "app/principal.h"
#include "breedingui/agendawindow.h"
#include "breedingui/growthchart.h"
#include "breedingui/puppieswindow.h"
#include "breedingui/puppysheet.h"
#include "certificate/certificatewindow.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/guitest.h"
#include "tests/support/kennel.h"
#include "tests/support/outsideedit.h"
#include "tests/support/scriptedtoolkit.h"
#include "tests/support/shownas.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The name of the file the window writes, also looked for in messages about a file that cannot be
// read or changed.
const QString kCachorros = QStringLiteral("Cachorros.dat");
// The list text of the first born litter that Open writes: the code padded to six characters, then
// the description. Records have to carry it to the letter for their puppies to appear under that
// litter.
const QString kLitter = QStringLiteral("A     [PRIMAVERA]");
// Born 1 March 2026, "01/03/26" in the born litters' file; today is day 11.
const QDateTime kNow(QDate(2026, 3, 12), QTime(10, 0));

// A program running in a folder of its own with the puppies' window open. The folder is declared
// before the toolkit because the toolkit is built from its path, and members are destroyed in the
// reverse order. The window is held by a QPointer, which turns null if something else deletes it.
struct Open {
    TempAppFolder app;
    ScriptedToolkit tk{app.path()};
    std::unique_ptr<Principal> principal;
    QPointer<PuppiesWindow> window;

    // Without an argument no puppies' file is written, which is how a kennel starts. Passing
    // bytes, even broken ones, puts them in place before the program reads the folder.
    explicit Open(const std::optional<QByteArray>& puppies = std::nullopt) {
        app.writeFile("Perros.dat", dogsFile({kennelDog("REX"), kennelDog("LUNA", "-", false)}));
        // Litter A has one male and one female, so a third puppy goes past its counts. Litter B
        // gives the list a second entry with another birth date.
        app.writeFile("Criasnacidas.dat",
                      cp1252("~~\r\nA\r\nPRIMAVERA\r\nREX\r\nLUNA\r\n01/03/26\r\n1\r\n1\r\n"
                             "~~\r\nB\r\nOTOÑO\r\nREX\r\nLUNA\r\n20/10/25\r\n2\r\n2\r\n"));
        app.writeFile("Criadero.dat", kennelDataFile("Los Álamos"));
        if (puppies) app.writeFile(kCachorros, *puppies);
        principal = std::make_unique<Principal>(tk);
        // Set before the data is loaded and the window opened, so that ages, marks and the check
        // for dates after today do not depend on the day the tests run.
        principal->setClock([] { return kNow; });
        principal->loadData();
        principal->cachorros->trigger();
        window = qobject_cast<PuppiesWindow*>(principal->openWindow());
        // A QVERIFY here would only leave the constructor and let the test go on with a null
        // window.
        if (!window) qFatal("the window did not open");
    }
    // Runs before the members are destroyed, so the window goes while the main window, the toolkit
    // and the folder still exist. Deleting null does nothing.
    ~Open() { delete window.data(); }

    // Emptied first because the box may already hold a value, to which the typed text would be
    // added.
    void type(QLineEdit* box, const QString& text) {
        box->clear();
        typeText(box, text);
    }
    // The collar is a position in the box, where 3 gives VERDE. The birth weight is typed as text
    // so that its reading is tested too.
    void addPuppy(const QString& name, int collar, bool male, const QString& birth) {
        window->newPuppy();
        type(window->nombre, name);
        window->collar->setCurrentIndex(collar);
        window->sexo->setCurrentIndex(male ? 0 : 1);
        type(window->pesoNacer, birth);
        window->savePuppy();
    }
    // One text for each puppy, in the order of the columns. A shorter list leaves the remaining
    // cells as they are, and an empty text stands for a puppy not weighed.
    void weigh(const QString& date, const QString& time, const QStringList& grams) {
        type(window->fechaPesada, date);
        type(window->horaPesada, time);
        for (int c = 0; c < grams.size(); ++c) window->nuevaPesada->item(0, c)->setText(grams[c]);
        window->recordWeighing();
    }
    QByteArray file() const { return app.readFile(kCachorros); }
    // Parses the file from the disk again, so a test checks what was saved and not what the window
    // shows.
    PuppyFile read() const {
        PuppyFile f(app.folder());
        if (!f.read().ok()) qFatal("Cachorros.dat did not read");
        return f;
    }
};

// Luna (red, 400 g), Sol (blue, 350 g) and Gris (grey, 300 g), weighed on days 1, 5 and 10.
QByteArray threePuppies() {
    RecordWriter writer;
    // By day 10 Luna has 900 g of the 800 needed and Sol 760 of 700, while Gris has 420 of 600 and
    // is the only one marked. Gris wears the VERDE collar, so its line in the chart is green.
    const QList<PuppyFileRecord> records{
        PuppyRecord{kLitter, "1", "Luna", "ROJO", PuppySex::Female, "Leonado", "941000011112222", 400,
                    PuppyStatus::AtKennel, {}},
        PuppyRecord{kLitter, "2", "Sol", "AZUL", PuppySex::Male, {}, {}, 350, PuppyStatus::AtKennel, {}},
        PuppyRecord{kLitter, "3", "Gris", "VERDE", PuppySex::Male, {}, {}, 300, PuppyStatus::AtKennel, {}},
        WeighingRecord{kLitter, "1", QDate(2026, 3, 2), QTime(8, 0), 450},
        WeighingRecord{kLitter, "2", QDate(2026, 3, 2), QTime(8, 0), 420},
        WeighingRecord{kLitter, "3", QDate(2026, 3, 2), QTime(8, 0), 320},
        WeighingRecord{kLitter, "1", QDate(2026, 3, 6), QTime(8, 0), 650},
        WeighingRecord{kLitter, "2", QDate(2026, 3, 6), QTime(8, 0), 560},
        WeighingRecord{kLitter, "3", QDate(2026, 3, 6), QTime(8, 0), 380},
        WeighingRecord{kLitter, "1", QDate(2026, 3, 11), QTime(8, 0), 900},
        WeighingRecord{kLitter, "2", QDate(2026, 3, 11), QTime(8, 0), 760},
        WeighingRecord{kLitter, "3", QDate(2026, 3, 11), QTime(8, 0), 420},
    };
    for (const PuppyFileRecord& r : records) PuppyFormat::write(writer, r);
    // Taking the value directly relies on every character of these records having a place in the
    // file's encoding.
    return *encodeText(writer.text());
}

// Gives back the standard output of a tool. A tool that is missing, takes over 30 seconds or ends
// with an error stops the whole run, since an empty text would make the checks after it
// misleading.
QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) qFatal("%s failed", qPrintable(program));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Compares the end of the text because a marked puppy has a warning sign before its name. Gives -1
// when no row matches.
int rowOf(const QTableWidget* table, const QString& text) {
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text().endsWith(text)) return r;
    return -1;
}

}  // namespace

// Each test opens a program of its own, so no test depends on the files or the selection left by
// another. Most fill the boxes, call what the buttons call, and then look both at the window and
// at the file read afresh. Questions and printer settings are answered from queues in the scripted
// toolkit, which have to be filled before the action that asks.
class TestPuppiesWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void litterChosenByItsListText() {
        Open o;
        QCOMPARE(o.window->camada->count(), 2);
        QCOMPARE(o.window->camada->itemText(0), kLitter);
        QCOMPARE(o.window->birthDate(), QDate(2026, 3, 1));
        // The file has the year in two digits; the window shows it in four.
        QVERIFY(o.window->fichaCamada->text().contains("01/03/2026"));
        o.window->camada->setCurrentIndex(1);
        QCOMPARE(o.window->litter(), QStringLiteral("B     [OTOÑO]"));
        QCOMPARE(o.window->birthDate(), QDate(2025, 10, 20));
        // Opening the window and changing litter must not create the file; only a change does.
        QVERIFY(!o.app.exists(kCachorros));
        QVERIFY(o.window->minimumSize() != o.window->maximumSize());  // resizable
    }

    // Adding a puppy past the litter's counts is told, and done.
    void morePuppiesThanTheCountsAreTold() {
        Open o;
        // One female and one male, just what the litter's counts say, so nothing is told until the
        // third.
        o.addPuppy("Luna", 1, false, "400");
        o.addPuppy("Sol", 2, true, "350");
        QVERIFY(o.tk.messages.isEmpty());
        // The point separates thousands, so this is 1020 g. The name is left empty to have the
        // collar name the puppy.
        o.addPuppy("", 3, true, "1.020");
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].icon, MessageIcon::Information);
        QVERIFY2(o.tk.messages[0].text.startsWith(
                     "Hay 3 cachorros registrados y «Crías nacidas» dice 2 (1 machos y 1 hembras)."),
                 qPrintable(o.tk.messages[0].text));
        // The message is only information: the third puppy must have been written all the same.
        const LitterPuppies litter = litterPuppiesOf(o.read().records(), kLitter);
        QCOMPARE(litter.puppies.size(), 3);
        QCOMPARE(litter.puppies[2].record.birthGrams, 1020);
        QCOMPARE(litter.puppies[2].record.collar, QStringLiteral("VERDE"));
        QCOMPARE(o.window->cachorros->rowCount(), 3);
        // Eleven days old without a weighing since birth: marked, and why.
        QCOMPARE(o.window->cachorros->item(2, 0)->text(), QStringLiteral("⚠ Collar verde"));
        QVERIFY(o.window->cachorros->item(2, 0)->toolTip().endsWith("no tiene pesadas hasta entonces."));
        // The note also stays in the litter's details after the message is closed.
        QVERIFY(o.window->fichaCamada->text().contains("Hay 3 cachorros registrados"));
    }

    // One weighing of the whole litter; a loss and a birth weight not
    // doubled by day 10 marked in the table with the reason on hover.
    void weighingTheLitterMarksWhoNeedsAttention() {
        Open o(threePuppies());
        QCOMPARE(o.window->nuevaPesada->columnCount(), 3);
        // Luna goes from 900 to 960 and Sol from 760 down to 740, while Gris is left empty. The
        // hour with one digit has to be stored as 08:00.
        o.weigh("12/03/2026", "8:00", {"960", "740", ""});
        // Gris was already marked before this weighing and got no grams now, so only the new loss
        // brings a message.
        QCOMPARE(o.tk.messages.size(), 1);  // Sol lost weight: said at once
        QVERIFY2(o.tk.messages[0].text.startsWith("Sol: Perdió 20 g desde la pesada anterior"),
                 qPrintable(o.tk.messages[0].text));
        const LitterPuppies litter = litterPuppiesOf(o.read().records(), kLitter);
        QCOMPARE(litter.puppies[0].weighings.last(), (WeighingRecord{kLitter, "1", QDate(2026, 3, 12), QTime(8, 0), 960}));
        QCOMPARE(litter.puppies[2].weighings.size(), 3);  // no grams typed: no weighing
        // One row for each moment and not for each puppy: 2, 6, 11 and 12 March.
        QCOMPARE(o.window->pesadas->rowCount(), 4);
        // Looked up by name, so the checks do not rest on the order of the table.
        const int luna = rowOf(o.window->cachorros, "Luna"), sol = rowOf(o.window->cachorros, "Sol"),
                  gris = rowOf(o.window->cachorros, "Gris");
        QVERIFY(luna >= 0 && sol >= 0 && gris >= 0);
        QVERIFY(o.window->cachorros->item(luna, 0)->toolTip().isEmpty());
        QVERIFY(o.window->cachorros->item(sol, 0)->text().startsWith(QStringLiteral("⚠")));
        QVERIFY(o.window->cachorros->item(sol, 0)->toolTip().contains("Perdió 20 g"));
        // The reason is found on the weight column as well as on the name. Gris needed 600 g and
        // reached 420.
        QVERIFY(o.window->cachorros->item(gris, 3)->toolTip().startsWith("No dobló su peso al nacer (300 g)"));
        // The same moment again corrects it, with no second weighing.
        o.weigh("12/03/2026", "08:00", {"960", "790", ""});
        // 790 replaces the 740 typed by mistake, and being above the 760 of the day before it is
        // no loss.
        QCOMPARE(litterPuppiesOf(o.read().records(), kLitter).puppies[1].weighings.last().grams, 790);
        QCOMPARE(o.window->pesadas->rowCount(), 4);
    }

    // The row where a weighing is typed shows each puppy's box whole, also
    // when the litter is large and the window at its smallest (its columns
    // then scroll, and the scroll bar never covers the boxes).
    void gramsBoxesShownWhole_data() {
        // The large litter at the smallest size is the hard case: its columns do not fit, so a
        // scroll bar takes part of the height.
        QTest::addColumn<int>("puppies");
        QTest::addColumn<bool>("smallest");
        QTest::newRow("three, window as it opens") << 3 << false;
        QTest::newRow("sixteen, window at its smallest") << 16 << true;
    }
    void gramsBoxesShownWhole() {
        QFETCH(int, puppies);
        QFETCH(bool, smallest);
        RecordWriter writer;
        for (int p = 1; p <= puppies; ++p)
            PuppyFormat::write(writer, PuppyRecord{kLitter, QString::number(p), QStringLiteral("Cachorro %1").arg(p), "ROJO",
                                                   PuppySex::Male, {}, {}, 400, PuppyStatus::AtKennel, {}});
        Open o(*encodeText(writer.text()));
        // Resized before it is shown, so the first layout is already the small one.
        if (smallest) o.window->resize(o.window->minimumSize());
        o.window->show();
        // Sizes and positions are final only once the window is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(o.window));
        o.window->pestanas->setCurrentIndex(1);
        QTableWidget* row = o.window->nuevaPesada;
        QCOMPARE(row->columnCount(), puppies);
        QTRY_VERIFY(row->isVisible());
        // Copied before any scrolling and compared again after the loop: if a scroll bar came in
        // on the way, the boxes would have been measured against a height that no longer holds.
        const QRect viewport = row->viewport()->rect();
        for (int c = 0; c < puppies; ++c) {
            // Item rectangles are relative to the viewport, so each box is brought into view
            // before it is measured.
            row->scrollToItem(row->item(0, c));
            const QRect box = row->visualItemRect(row->item(0, c));
            // Only the height matters here, as the columns may scroll sideways: the box has to
            // hold a line of text and lie between the top and the bottom of the viewport.
            QVERIFY2(box.height() >= row->fontMetrics().height() && box.top() >= 0 && box.bottom() < viewport.height(),
                     qPrintable(QStringLiteral("box %1 at %2,%3 %4x%5 in a viewport %6 high")
                                    .arg(c)
                                    .arg(box.x())
                                    .arg(box.y())
                                    .arg(box.width())
                                    .arg(box.height())
                                    .arg(row->viewport()->height())));
        }
        QCOMPARE(viewport, row->viewport()->rect());
        // The row's name beside it, whole too.
        QVERIFY(row->verticalHeader()->sectionSize(0) <= row->viewport()->height());
    }

    // The message column holds only the beginning expected. The one ending in a colon is for a
    // date that is not valid as written, unlike the full sentences for a real date that is out of
    // range.
    void typedValuesAreChecked_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("grams");
        QTest::addColumn<QString>("message");
        QTest::newRow("31 February") << "31/02/2026" << "08:00" << "500" << "La fecha de la pesada: ";
        // This date would also be after today, but it does not exist in 2027, and that is what has
        // to be told.
        QTest::newRow("29 February of a common year") << "29/02/2027" << "08:00" << "500" << "La fecha de la pesada: ";
        // Four digits are required in the window, although the born litters' file writes two.
        QTest::newRow("a two-digit year") << "12/03/26" << "08:00" << "500" << "La fecha de la pesada: ";
        // The day after the fixed clock, the nearest date that is refused.
        QTest::newRow("after today") << "13/03/2026" << "08:00" << "500"
                                     << "La fecha de la pesada no puede ser posterior a hoy.";
        // The day before the birth, the nearest one refused at the other end.
        QTest::newRow("before the birth") << "28/02/2026" << "08:00" << "500"
                                          << "La fecha de la pesada es anterior al nacimiento de la camada (01/03/2026).";
        QTest::newRow("an hour of 25") << "12/03/2026" << "25:00" << "500" << "La hora se escribe como 08:30 o 20:00.";
        // Only whole grams are taken, and the message names the puppy whose box is wrong.
        QTest::newRow("grams with a decimal") << "12/03/2026" << "08:00" << "500,5" << "El peso de Luna se escribe en gramos";
    }
    void typedValuesAreChecked() {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, grams);
        QFETCH(QString, message);
        Open o(threePuppies());
        // Only the first puppy's box is filled, so a message about grams can only be about Luna.
        o.weigh(date, time, {grams});
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY2(o.tk.messages[0].text.startsWith(message), qPrintable(o.tk.messages[0].text));
        // Compared byte for byte: a refused weighing must leave no trace in the file.
        QCOMPARE(o.file(), threePuppies());
    }

    // A worming for the whole litter marks the schedule's first one done.
    void treatmentsAndTheSchedule() {
        Open o(threePuppies());
        // Two weeks after 1 March is 15 March, three days ahead of the clock. None of the three
        // has been wormed, so the step is for the whole litter.
        QCOMPARE(o.window->proximos->item(0, 1)->text(), QStringLiteral("1.ª desparasitación (2 semanas)"));
        QCOMPARE(o.window->proximos->item(0, 0)->text(), QStringLiteral("15/03/2026"));
        QCOMPARE(o.window->proximos->item(0, 2)->text(), QStringLiteral("Toda la camada"));
        o.window->tipoTratamiento->setCurrentIndex(0);
        o.window->paraQuien->setCurrentIndex(0);
        // A month written with one digit is accepted.
        o.type(o.window->fechaTratamiento, "12/3/2026");
        o.type(o.window->producto, "Milbemax");
        o.type(o.window->lote, "L-77");
        o.type(o.window->veterinario, "Dra. Peña");
        o.window->addTreatment();
        QVERIFY(o.tk.messages.isEmpty());
        // One treatment typed for the litter becomes one record for each puppy.
        QCOMPARE(o.window->tratamientos->rowCount(), 3);
        // Given three days before it was due, the worming still marks the first step done, and the
        // second moves to the top.
        QCOMPARE(o.window->proximos->item(0, 1)->text(), QStringLiteral("2.ª desparasitación (4 semanas)"));
        // A vaccination for one puppy.
        o.window->tipoTratamiento->setCurrentIndex(1);
        // Position 0 is the whole litter, so 2 is the second puppy, Sol.
        o.window->paraQuien->setCurrentIndex(2);
        // Nothing is typed again: the vaccination is recorded with the date the form still holds.
        o.window->addTreatment();
        const LitterPuppies litter = litterPuppiesOf(o.read().records(), kLitter);
        QCOMPARE(litter.puppies[1].treatments.size(), 2);
        QCOMPARE(litter.puppies[1].treatments[1].kind, TreatmentKind::Vaccination);
        // Whole records are compared, so a product, batch or vet saved in the wrong field would
        // show.
        QCOMPARE(litter.puppies[0].treatments[0],
                 (TreatmentRecord{kLitter, "1", TreatmentKind::Worming, QDate(2026, 3, 12), "Milbemax", "L-77",
                                  "Dra. Peña", ""}));
        // The kennel's schedule changed once, for every litter.
        o.type(o.window->semanasDesparasitacion, "3, 5 7");
        o.type(o.window->semanaCasa, "10");
        o.window->saveSchedule();
        // The vaccination weeks were not touched and keep their 8.
        QCOMPARE(scheduleOf(o.read().records()), (ScheduleRecord{{3, 5, 7}, {8}, 10}));
        // Out of order, so it is refused with a message instead of being sorted.
        o.type(o.window->semanasVacunas, "12 8");
        o.window->saveSchedule();
        // Being the only message so far, it also shows that the changes before it went through
        // without one.
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY(o.tk.messages[0].text.startsWith("Escriba las semanas de edad de menor a mayor"));
    }

    void anOwnerMovesTheStatus() {
        Open o(threePuppies());
        // The owner typed next belongs to the puppy selected in the table.
        o.window->cachorros->selectRow(0);
        o.type(o.window->propietario, "Ana Núñez");
        o.type(o.window->telefono, "600 111 222");
        o.type(o.window->reserva, "10/03/2026");
        // The decimal comma is read and the amount kept as a whole number of hundredths: 150,50
        // becomes 15050.
        o.type(o.window->senal, "150,50");
        o.type(o.window->precio, "900");
        o.window->saveOwner();
        QVERIFY(o.tk.messages.isEmpty());
        LitterPuppies litter = litterPuppiesOf(o.read().records(), kLitter);
        // An owner without a delivery date only reserves the puppy.
        QCOMPARE(litter.puppies[0].record.status, PuppyStatus::Reserved);
        QCOMPARE(litter.puppies[0].owner->deposit, 15050);
        QCOMPARE(o.window->cachorros->item(0, 5)->text(), QStringLiteral("Reservado"));
        // Today's date already counts as delivered. The other boxes are not typed again, so the
        // second save has to keep both the selection and what they hold.
        o.type(o.window->entrega, "12/03/2026");
        o.window->saveOwner();
        litter = litterPuppiesOf(o.read().records(), kLitter);
        QCOMPARE(litter.puppies[0].record.status, PuppyStatus::Sold);
        QCOMPARE(litter.puppies[0].owner->delivered, QDate(2026, 3, 12));
        // April has 30 days.
        o.type(o.window->entrega, "31/04/2026");
        o.window->saveOwner();
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY2(o.tk.messages[0].text.startsWith("La fecha de entrega: "), qPrintable(o.tk.messages[0].text));
        // Queued first because taking the owner away asks for confirmation.
        o.tk.answers.enqueue(MessageAnswer::Yes);
        o.window->removeOwner();
        litter = litterPuppiesOf(o.read().records(), kLitter);
        // Without an owner a sold puppy is back at the kennel.
        QCOMPARE(litter.puppies[0].record.status, PuppyStatus::AtKennel);
        QVERIFY(!litter.puppies[0].owner);
    }

    // Damage and a file that is garbage from its first byte: told once,
    // shown, nothing written.
    void aFileThatCannotBeChangedIsOnlyShown_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Good records followed by a weighing dated 31 February and cut off before its grams: what
        // can be read may be shown, but the file must not be rewritten.
        QTest::newRow("damaged") << threePuppies() + cp1252("~~\r\nPESO\r\nA\r\n1\r\n31/02/2026\r\n");
        // The length is given because the bytes contain zeros, at the first of which the text
        // would otherwise end.
        QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    void aFileThatCannotBeChangedIsOnlyShown() {
        QFETCH(QByteArray, bytes);
        Open o(bytes);
        // Told when the window opens, and once.
        QCOMPARE(o.tk.messages.size(), 1);
        QVERIFY(o.tk.messages[0].text.contains(kCachorros));
        // Two ways of being unable to weigh: the damaged file shows its puppies with the button
        // off, and the garbage leaves no puppies to weigh.
        QVERIFY(!o.window->registrarPesada->isEnabled() || o.window->cachorros->rowCount() == 0);
        QVERIFY(!o.window->nuevoCachorro->isEnabled());
        // Calls the methods directly, past the disabled button, so they have to refuse by
        // themselves.
        o.addPuppy("Nuevo", 0, true, "300");
        QCOMPARE(o.file(), bytes);
    }

    void anotherProgramsChangeIsNeverWrittenOver() {
        Open o(threePuppies());
        // Changes the file after the window has read it and keeps the resulting bytes to compare
        // with.
        const QByteArray theirs = changeBehind(o.app, kCachorros, Outside::LineAdded);
        o.weigh("12/03/2026", "20:00", {"980", "800", "450"});
        // The weighing is not saved, and the other program's line is still there.
        QCOMPARE(o.file(), theirs);
        QVERIFY(o.tk.messages[0].text.contains(kCachorros));
        // Read again, the typed grams kept; the next try goes through.
        QCOMPARE(o.window->nuevaPesada->item(0, 0)->text(), QStringLiteral("980"));
        // Nothing is typed again, so the date, the hour and the grams must all have outlived the
        // reading.
        o.window->recordWeighing();
        QCOMPARE(litterPuppiesOf(o.read().records(), kLitter).puppies[2].weighings.last().grams, 450);
    }

    // A born litter whose description was changed in "Crías nacidas" leaves
    // its puppies under the old list text: they are listed apart with their
    // names, and after a question pass to the litter chosen, their weighings,
    // treatments and owner with them, numbers that clash given anew.
    void puppiesOfALitterNoLongerListedArePassedOn() {
        // Differs from the litter's present text only in the description, which is enough to part
        // its puppies from it.
        const QString old = QStringLiteral("A     [PRIMAVERA 2026]");
        RecordWriter writer;
        // Nube already has "1" in the present litter, so Luna's number clashes. The weighing and
        // the owner belong to different puppies, to see that each follows its own.
        for (const PuppyFileRecord& r : QList<PuppyFileRecord>{
                 PuppyRecord{kLitter, "1", "Nube", "", PuppySex::Female, {}, {}, 380, PuppyStatus::AtKennel, {}},
                 PuppyRecord{old, "1", "Luna", "ROJO", PuppySex::Female, {}, {}, 400, PuppyStatus::AtKennel, {}},
                 PuppyRecord{old, "2", "", "AZUL", PuppySex::Male, {}, {}, 350, PuppyStatus::AtKennel, {}},
                 WeighingRecord{old, "1", QDate(2026, 3, 2), QTime(8, 0), 450},
                 OwnerRecord{old, "2", "Ana Núñez", "600 111 222", {}, {}, QDate(2026, 3, 10), 15000, 90000, {}, {}}})
            PuppyFormat::write(writer, r);
        const QByteArray before = *encodeText(writer.text());
        Open o(before);
        QVERIFY(o.tk.messages.isEmpty());
        // Asks whether it would show inside the window, which does not depend on the window itself
        // being on the screen.
        QVERIFY(o.window->fueraDeLaLista->isVisibleTo(o.window));
        QCOMPARE(o.window->huerfanas->count(), 1);
        // The padding inside the litter's text is reduced to one space for reading, and the puppy
        // without a name is listed by its collar.
        QCOMPARE(o.window->huerfanas->itemText(0), QStringLiteral("A [PRIMAVERA 2026]: 2 cachorros (Luna, Collar azul)"));
        QCOMPARE(o.window->litter(), kLitter);
        QCOMPARE(o.window->cachorros->rowCount(), 1);
        QVERIFY(o.window->pasarACamada->isEnabled());

        // A refusal first: the question has to name both litters and the number of puppies, and
        // the file must stay the same to the byte.
        o.tk.answers.enqueue(MessageAnswer::No);
        o.window->pasarACamada->click();
        QVERIFY(o.tk.messages.last().text.contains(QStringLiteral("¿Pasar los 2 cachorros de «A [PRIMAVERA 2026]» a "
                                                                  "la camada «A [PRIMAVERA]»?")));
        QCOMPARE(o.file(), before);

        o.tk.answers.enqueue(MessageAnswer::Yes);
        o.window->pasarACamada->click();
        const LitterPuppies moved = litterPuppiesOf(o.read().records(), kLitter);
        QCOMPARE(moved.puppies.size(), 3);
        QCOMPARE(moved.puppies[1].record.name, QStringLiteral("Luna"));
        QCOMPARE(moved.puppies[1].record.id, QStringLiteral("2"));  // "1" was Nube's
        QCOMPARE(moved.puppies[1].weighings.size(), 1);
        // Its old number "2" went to Luna, so it becomes "3". The owner record has to follow to
        // "3", or it would end up with Luna.
        QCOMPARE(moved.puppies[2].record.id, QStringLiteral("3"));
        QCOMPARE(moved.puppies[2].owner->name, QStringLiteral("Ana Núñez"));
        QCOMPARE(moved.puppies[0].record.name, QStringLiteral("Nube"));
        // Nothing may stay behind under the old text, or the same puppies would be offered again.
        QVERIFY(litterPuppiesOf(o.read().records(), old).puppies.isEmpty());
        QVERIFY(!o.window->fueraDeLaLista->isVisibleTo(o.window));
        QCOMPARE(o.window->cachorros->rowCount(), 3);
    }

    // Read-only, the puppies of a litter no longer listed are still shown, and not moved.
    void leftPuppiesOfAFileThatCannotBeChangedAreOnlyShown() {
        RecordWriter writer;
        PuppyFormat::write(writer, PuppyRecord{"C     [INVIERNO]", "1", "Copo", "", PuppySex::Male, {}, {}, 0,
                                               PuppyStatus::AtKennel, {}});
        // The unfinished weighing at the end, with a date that does not exist, is what makes the
        // file read-only.
        const QByteArray bytes = *encodeText(writer.text() + "~~\r\nPESO\r\nA\r\n1\r\n31/02/2026\r\n");
        Open o(bytes);
        QCOMPARE(o.window->huerfanas->count(), 1);
        QVERIFY(o.window->huerfanas->itemText(0).contains(QStringLiteral("Copo")));
        QVERIFY(!o.window->pasarACamada->isEnabled());
        // Called directly although its button is off, to see that the method itself leaves the
        // file alone.
        o.window->moveLeftLitter();
        QCOMPARE(o.file(), bytes);
    }

    // "Certificado..." opens the certificate for the puppy, its data filled in.
    void certificateOfThePuppy() {
        Open o(threePuppies());
        o.window->cachorros->selectRow(0);
        o.window->certificado->click();
        // Looked for first as a child of the puppies' window and, failing that, among the visible
        // top-level windows.
        auto* certificate = o.window->findChild<CertificateWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (!certificate)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<CertificateWindow*>(w); c && c->isVisible()) certificate = c;
        QVERIFY(certificate);
        QVERIFY(certificate->puppyChoice->isChecked());
        QCOMPARE(certificate->litterChoice->currentText(), kLitter);
        QCOMPARE(certificate->puppyName->text(), QStringLiteral("Luna"));
        QVERIFY(certificate->puppyFemale->isChecked());
        QCOMPARE(certificate->puppyColour->text(), QStringLiteral("Leonado"));
        QCOMPARE(certificate->puppyMicrochip->text(), QStringLiteral("941000011112222"));
        const CertificateContent content = certificate->content();
        QCOMPARE(content.dogName, QStringLiteral("Luna"));
        // Label and value are joined into one text, so the check is that each value is on the
        // certificate, whatever its label.
        QStringList fields;
        for (const auto& [label, value] : content.dogFields) fields << label + ": " + value;
        for (const QString& expected : {"Hembra", "Leonado", "941000011112222", "01/03/26"})
            QVERIFY2(fields.join('|').contains(expected), qPrintable(fields.join('|')));
        // The puppies' window is blocked while the certificate is open and comes back with its
        // back button.
        QVERIFY(!o.window->isEnabled());
        certificate->backButton->click();
        QVERIFY(o.window->isEnabled());
    }

    // The agenda lists the litter's first worming, and its line opens this
    // window on the litter.
    void agendaOpensTheLitter() {
        Open o(threePuppies());
        // Closes the first window, so that the one found later can only have been opened by the
        // agenda.
        o.window->volver->click();
        // Waited for, since the main window has to be enabled again before its agenda can be
        // opened.
        QTRY_VERIFY(o.principal->isEnabled());
        o.principal->agenda->trigger();
        auto* agenda = qobject_cast<AgendaWindow*>(o.principal->openWindow());
        QVERIFY(agenda);
        QTreeWidgetItem* worming = nullptr;
        // The list has two levels, groups and their items, with the title in column 1.
        for (int g = 0; g < agenda->lista->topLevelItemCount(); ++g)
            for (int i = 0; i < agenda->lista->topLevelItem(g)->childCount(); ++i)
                if (agenda->lista->topLevelItem(g)->child(i)->text(1) ==
                    QStringLiteral("1.ª desparasitación de la camada A [PRIMAVERA]"))
                    worming = agenda->lista->topLevelItem(g)->child(i);
        QVERIFY(worming);
        agenda->openItem(worming);
        PuppiesWindow* opened = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<PuppiesWindow*>(w); p && p->isVisible()) opened = p;
        QVERIFY(opened);
        QCOMPARE(opened->litter(), kLitter);
        QCOMPARE(opened->cachorros->rowCount(), 3);
        opened->volver->click();
        QVERIFY(agenda->isEnabled());
        // Open only deletes the puppies' window it opened itself, so the agenda is deleted here.
        delete agenda;
    }

    // Each puppy's line stands in its colour where its weights put it.
    void growthChartDrawsEachPuppyInItsColour() {
        Open o(threePuppies());
        o.window->pestanas->setCurrentIndex(2);
        // A fixed, ample size keeps the three lines far enough apart to tell their colours.
        o.window->resize(1200, 800);
        o.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.window));
        GrowthChartView* chart = o.window->chart();
        // Lets pending layout work finish, so that the picture and positionOf() agree.
        QCoreApplication::processEvents();
        const QImage shot = chart->grab().toImage();
        // The weights of threePuppies() again, to be changed together with them. Weighings at
        // 08:00 stand a third of a day after midnight, hence 1 + 1/3 for day 1.
        const struct {
            unsigned rgb;
            QList<QPointF> points;
        } lines[] = {{0xd32f2f, {{0, 400}, {1 + 1.0 / 3, 450}, {5 + 1.0 / 3, 650}, {10 + 1.0 / 3, 900}}},
                     {0x1565c0, {{0, 350}, {1 + 1.0 / 3, 420}, {5 + 1.0 / 3, 560}, {10 + 1.0 / 3, 760}}},
                     {0x2e7d32, {{0, 300}, {1 + 1.0 / 3, 320}, {5 + 1.0 / 3, 380}, {10 + 1.0 / 3, 420}}}};
        // Looks in a square of 7 by 7 pixels for the colour, allowing a total difference of 60
        // over the three channels, because a smoothed line seldom keeps its exact colour or pixel.
        const auto near = [&shot](const QPointF& at, unsigned rgb) {
            const QColor want = QColor::fromRgb(rgb);
            for (int dx = -3; dx <= 3; ++dx)
                for (int dy = -3; dy <= 3; ++dy) {
                    const QColor got = shot.pixelColor(int(at.x()) + dx, int(at.y()) + dy);
                    if (std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                            std::abs(got.blue() - want.blue()) < 60)
                        return true;
                }
            return false;
        };
        for (const auto& line : lines)
            for (int i = 0; i + 1 < line.points.size(); ++i) {
                // Half way between two weighings, on the segment joining them.
                const QPointF middle = (chart->positionOf(line.points[i]) + chart->positionOf(line.points[i + 1])) / 2;
                QVERIFY2(near(middle, line.rgb), qPrintable(QStringLiteral("%1 at %2,%3")
                                                                .arg(line.rgb, 6, 16)
                                                                .arg(middle.x())
                                                                .arg(middle.y())));
            }
        // Nowhere near: the blue line is not where the red one's weights are.
        QVERIFY(!near((chart->positionOf({5 + 1.0 / 3, 650}) + chart->positionOf({10 + 1.0 / 3, 900})) / 2, 0x1565c0));
        // Gris did not double by day 10: the reason where its mark is.
        QVERIFY(chart->marksNear(chart->positionOf({10 + 1.0 / 3, 420})).startsWith("Gris: No dobló su peso"));
        // A point below every line, where no reason may be offered.
        QVERIFY(chart->marksNear(chart->positionOf({5, 100})).isEmpty());
        // The mouse resting on the mark, no button held, shows the reason.
        QTest::mouseMove(chart->viewport(), chart->positionOf({10 + 1.0 / 3, 420}).toPoint());
        // Waited for, as the tip may appear a little after the movement.
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith("Gris: No dobló su peso"), qPrintable(QToolTip::text()));
        // The tip the window system asks for there, later, says the same.
        QHelpEvent tip(QEvent::ToolTip, chart->positionOf({10 + 1.0 / 3, 420}).toPoint(),
                       chart->viewport()->mapToGlobal(chart->positionOf({10 + 1.0 / 3, 420}).toPoint()));
        // Sent directly and handled before the call returns, so the tip can be checked at once.
        QApplication::sendEvent(chart->viewport(), &tip);
        QVERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().startsWith("Gris: No dobló su peso"));
        // Zoomed and back.
        chart->chart()->zoomIn();
        QVERIFY(chart->chart()->isZoomed());
        // The button has to bring the whole chart back after zooming.
        o.window->ajustarGrafica->click();
        QVERIFY(!chart->chart()->isZoomed());
    }

    // A puppy's name that looks like a page (an <img> naming a file, <b>) is
    // shown as written: in the chart's legend, the tip of its mark, the owner's
    // tab; and nothing is read for it.
    void nameShownAsWritten() {
        QTemporaryDir dir;
        // Stands where the name's image tag points and notes whether anything opens it.
        GuardedFifo fifo(dir.filePath("tubo.png"), QByteArray("x"));
        const QString name = QStringLiteral("<img src=\"%1\"> <b>GRIS</b> & Co.").arg(dir.filePath("tubo.png"));
        QByteArray puppies = threePuppies();
        // Makes sure there is something to replace: if the record were written differently,
        // replace() would do nothing and the test would run on the plain name.
        QVERIFY(puppies.contains("\r\nGris\r\n"));
        puppies.replace("\r\nGris\r\n", "\r\n" + cp1252(name) + "\r\n");
        Open o(puppies);
        o.window->pestanas->setCurrentIndex(2);
        o.window->resize(1200, 800);
        o.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.window));
        GrowthChartView* chart = o.window->chart();
        (void)chart->grab();  // laid out and drawn
        // Plain text is taken from the legend's items: had the name been read as markup, its tags
        // would be missing from it.
        QStringList legend;
        for (QGraphicsItem* item : chart->scene()->items())
            if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                legend << text->toPlainText();
        QVERIFY2(legend.contains(name), qPrintable(legend.join(" | ")));
        QVERIFY2(legend.contains("Media de la camada"), qPrintable(legend.join(" | ")));
        // The tip of its mark (it did not double its weight by day 10).
        const QPoint mark = chart->positionOf({10 + 1.0 / 3, 420}).toPoint();
        QHelpEvent tip(QEvent::ToolTip, mark, chart->viewport()->mapToGlobal(mark));
        QApplication::sendEvent(chart->viewport(), &tip);
        QVERIFY2(tipOnTheScreen().startsWith(name + ": No dobló su peso"), qPrintable(tipOnTheScreen()));
        QToolTip::hideText();
        // Chosen, its name on the owner's tab.
        o.window->cachorros->selectRow(rowOf(o.window->cachorros, QStringLiteral("& Co.")));
        o.window->pestanas->setCurrentIndex(4);
        (void)o.window->grab();
        QVERIFY2(readerText(o.window->propietarioDe).startsWith("Nuevo propietario de " + name),
                 qPrintable(readerText(o.window->propietarioDe)));
        // Asked last, once the legend, the tip and the owner's tab have all been drawn.
        QVERIFY(!fifo.fired());
    }

    // The chart on one landscape page.
    void chartPrintedOnOnePage() {
        // Needed because the printed file is examined with pdfinfo and pdftotext.
        VELMORA_NEEDS_LINUX_TOOLS();
        Open o(threePuppies());
        QTemporaryDir out;
        const QString pdf = out.filePath("grafica.pdf");
        // Takes the place of the print dialog: it sets the printer up as a user would, and
        // returning true accepts it. It has to be queued before the click.
        o.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        o.window->imprimirGrafica->click();
        // Saved as a file, the page says where it went.
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(o.tk.messages[0].text, QStringLiteral("La gráfica se guardó en «%1».").arg(QDir::toNativeSeparators(pdf)));
        // The line break after the 1 keeps a count such as 10 from passing.
        QVERIFY(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
        const QString text = run("pdftotext", {"-layout", pdf, "-"});
        for (const QString& expected : {"Crecimiento de la camada A [PRIMAVERA]", "Luna", "Sol", "Gris",
                                        "Media de la camada", "Días desde el nacimiento", "Peso (g)"})
            QVERIFY2(text.contains(expected), qPrintable(expected));
    }

    // A litter of one puppy is told in the singular under the printed chart's title.
    void chartOfOnePuppySaysSo() {
        VELMORA_NEEDS_LINUX_TOOLS();
        RecordWriter writer;
        PuppyFormat::write(writer, PuppyRecord{kLitter, "1", "Luna", "ROJO", PuppySex::Female, {}, {}, 400,
                                               PuppyStatus::AtKennel, {}});
        // A single weighing is enough to give the chart a line beyond the birth weight.
        PuppyFormat::write(writer, WeighingRecord{kLitter, "1", QDate(2026, 3, 2), QTime(8, 0), 450});
        Open o(*encodeText(writer.text()));
        QTemporaryDir out;
        const QString pdf = out.filePath("grafica.pdf");
        o.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        o.window->imprimirGrafica->click();
        // Line breaks become single spaces, so a phrase split over two lines is still found.
        const QString text = run("pdftotext", {pdf, "-"}).simplified();
        QVERIFY2(text.contains("1 cachorro · nacido el"), qPrintable(text));
        // Checked apart, because a plural elsewhere on the page would not be caught by the line
        // above.
        QVERIFY2(!text.contains("1 cachorros"), qPrintable(text));
    }

    // A large litter's chart printed on a page taller than wide, and on one wider:
    // the title and the key name the litter and every puppy whole, and every word
    // stays on the page.
    void chartKeyNamesEveryPuppy_data() {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("A4") << QPageSize::A4 << false;
        QTest::newRow("Letter, landscape") << QPageSize::Letter << true;
    }
    // Draws the page straight from made-up data, without a window, so the size of the litter and
    // the length of the names can be chosen.
    void chartKeyNamesEveryPuppy() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(bool, landscape);
        GrowthChart growth;
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            names << QStringLiteral("Cachorro %1 del collar amarillo limón").arg(QChar(u'A' + i));
            // Each puppy gets its own colour: the step adds 10 to red and to green, and after
            // eleven steps both are still below 255, so neither runs over into the next channel.
            growth.puppies << GrowthLine{QString::number(i + 1), names.last(), 0x204080u + unsigned(i) * 0x0a0a00u,
                                         {{0, 400.0 + i}, {10, 820.0 + i}}, {}};
        }
        growth.mean = GrowthLine{{}, QStringLiteral("Media de la camada"), 0x333333u, {{0, 405}, {10, 825}}, {}};
        growth.lastDay = 10;
        // The last puppy's weight, 820 + 11.
        growth.heaviest = 831;
        QTemporaryDir out;
        const QString pdf = out.filePath("grafica.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Size and direction are set before drawing, since the page is laid out for what the
        // printer reports.
        printer.setPageSize(QPageSize(paper));
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // A litter's long description in the title, which gets smaller to print whole.
        const QString title =
            QStringLiteral("Crecimiento de la camada 01/03/26 ZAFIRO DE RÍO CLARO × ÁGATA DE LOS CAMPEONES DEL VALLE");
        QVERIFY(drawGrowthChartPage(printer, growth, title, QStringLiteral("12 cachorros")));
        QVERIFY(run("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
        const QString text = run("pdftotext", {pdf, "-"}).simplified();
        // Names are looked for whole, so one that was shortened or cut would fail.
        for (const QString& name : names + QStringList{"Media de la camada", title})
            QVERIFY2(text.contains(name), qPrintable(name + "\n" + text));
        // Gives the box of every word in points, on the same scale as the page size read below.
        const QString boxes = run("pdftotext", {"-bbox", pdf, "-"});
        const auto size = QRegularExpression(R"re(<page width="([\d.]+)" height="([\d.]+)">)re").match(boxes);
        QVERIFY(size.hasMatch());
        const QRectF page(0, 0, size.captured(1).toDouble(), size.captured(2).toDouble());
        const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const auto m = it.next();
            // A word has to stay at least 18 points, a quarter of an inch, inside each edge.
            QVERIFY2(page.adjusted(18, 18, -18, -18)
                         .contains(QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))),
                     qPrintable(m.captured(5)));
        }
    }

    // Without the kennel's data the "ficha" has no header: its title is said once,
    // and the fields nobody filled in say so with a dash.
    void sheetWithoutKennelData() {
        VELMORA_NEEDS_LINUX_TOOLS();
        // Filled in by hand, with no kennel, birth date, weighings or treatments.
        PuppySheet sheet;
        sheet.litter = QStringLiteral("A");
        sheet.puppy.record = PuppyRecord{"A", "1", "Luna", {}, PuppySex::Female, {}, {}, 0, PuppyStatus::AtKennel, {}};
        sheet.printed = QDate(2026, 3, 12);
        QTemporaryDir out;
        const QString pdf = out.filePath("ficha.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(drawPuppySheet(printer, sheet));
        const QString text = run("pdftotext", {pdf, "-"}).simplified();
        // Nothing may come before the title, not even an empty header.
        QVERIFY2(text.startsWith("Ficha del cachorro: Luna"), qPrintable(text));
        QCOMPARE(text.count("Ficha del cachorro"), 1);
        // Empty lists have a sentence of their own instead of a blank space.
        QVERIFY2(text.contains("Sin pesadas registradas.") && text.contains("Ninguno registrado."), qPrintable(text));
        // The day comes from the sheet, not from the clock, so the weekday is always the same.
        QVERIFY2(text.contains("Impresa el jueves, 12 de marzo de 2026 con Velmora"), qPrintable(text));
    }

    // The "ficha": one page on A4 and on Letter, taller than wide or wider, every
    // font embedded, no word past the edges, the small chart's weights readable.
    void sheetOnOnePage_data() {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("A4") << QPageSize::A4 << false;
        QTest::newRow("Letter") << QPageSize::Letter << false;
        QTest::newRow("A4, landscape") << QPageSize::A4 << true;
        QTest::newRow("Letter, landscape") << QPageSize::Letter << true;
    }
    void sheetOnOnePage() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(bool, landscape);
        // Three puppies with weighings, and below an owner and a treatment, so that every part of
        // the sheet has something to print.
        Open o(threePuppies());
        o.window->cachorros->selectRow(0);
        o.type(o.window->propietario, "Ana Núñez");
        o.window->saveOwner();
        o.window->paraQuien->setCurrentIndex(0);
        o.type(o.window->producto, "Milbemax");
        o.window->addTreatment();
        // Selected again, so the sheet is Luna's whatever saving did to the selection.
        o.window->cachorros->selectRow(0);
        QTemporaryDir out;
        const QString pdf = out.filePath("ficha.pdf");
        o.tk.printerChoices.enqueue([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(paper));
            printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            return true;
        });
        o.window->ficha->click();
        QCOMPARE(o.tk.messages.size(), 1);
        QCOMPARE(o.tk.messages[0].icon, MessageIcon::Information);
        QCOMPARE(o.tk.messages[0].text, QStringLiteral("La ficha se guardó en «%1».").arg(QDir::toNativeSeparators(pdf)));
        const QString info = run("pdfinfo", {pdf});
        QVERIFY(info.contains(QRegularExpression("Pages:\\s+1\\n")));
        const QString text = run("pdftotext", {"-layout", pdf, "-"});
        // The worming just recorded is done, so the steps still to come begin with the second one.
        for (const QString& expected :
             {"Los Álamos", "Ficha del cachorro: Luna", "Leonado", "941000011112222", "Hembra", "REX", "LUNA",
              "Ana Núñez", "Último peso: 900 g el 11/03/2026", "Desparasitación · Milbemax", "Próximos tratamientos",
              "2.ª desparasitación (4 semanas)", "1.ª vacuna (8 semanas)", "Media de la camada"})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
        // The grams on the chart's axis, none shortened to dots.
        QVERIFY2(text.contains(QRegularExpression("\\b600\\b")) && text.contains(QRegularExpression("\\b800\\b")),
                 qPrintable(text));
        // Three dots anywhere would mean that some text was shortened to fit.
        QVERIFY2(!text.contains("..."), qPrintable(text));
        // The first two lines of pdffonts are the headings and the rule under them.
        const QStringList fonts = run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& row : fonts) {
            const QStringList cells = row.split(' ', Qt::SkipEmptyParts);
            // Counted from the end because font names and types may contain spaces: after "emb"
            // come "sub", "uni" and the two numbers of the object, which makes it the fifth from
            // last.
            QVERIFY2(cells.value(cells.size() - 5) == "yes", qPrintable(row));
        }
        const QString boxes = run("pdftotext", {"-bbox", pdf, "-"});
        const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
        const auto size = page.match(boxes);
        QVERIFY(size.hasMatch());
        const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
        const QSizeF paperSize = QPageSize(paper).size(QPageSize::Point);
        // QPageSize gives the paper upright, so in landscape the page's width is the paper's
        // height. Both are rounded, as the tool and Qt may differ in the decimals.
        QCOMPARE(qRound(width), qRound(landscape ? paperSize.height() : paperSize.width()));
        const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re");
        int words = 0;
        // The words are counted as they are checked, for the test after the loop.
        for (auto it = word.globalMatch(boxes); it.hasNext(); ++words) {
            const auto m = it.next();
            QVERIFY(m.captured(1).toDouble() >= 18 && m.captured(3).toDouble() <= width - 18);
            QVERIFY(m.captured(2).toDouble() >= 18 && m.captured(4).toDouble() <= height - 18);
        }
        // If the pattern matched nothing, the loop would pass without checking a single word; this
        // rules that out.
        QVERIFY(words > 60);
    }
};

// Unlike the test of the rules, this one needs a full QApplication, since it opens windows and
// draws.
QTEST_MAIN(TestPuppiesWindow)
#include "test_puppieswindow.moc"
