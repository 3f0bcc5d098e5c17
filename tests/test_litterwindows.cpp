// The planned-litters window Criasp and the born-litters window Criasn driven
// as a user drives them: typing, clicking rows and buttons, answering the
// message boxes; every accepted change checked in the file's bytes.
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/principal.h"
#include "litters/criasn.h"
#include "litters/criasp.h"
#include "pedigree/pedigree.h"
#include "tests/support/faults.h"
#include "tests/support/guitest.h"
#include "tests/support/litterrecords.h"
#include "tests/support/tempfolder.h"
#include "toolkit/fonts.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;
using velmora::testing::litter;
using velmora::testing::plan;
using velmora::testing::recordOf;
using velmora::testing::ScriptedFaults;
using velmora::testing::TempAppFolder;
using velmora::testing::typeText;
using Op = FaultInjector::Op;

namespace {
// Compared word for word in duplicatesAreRefused(), accents and full stop included. The two
// windows differ in wording, so each needs its own constant.
const QString kPlannedDuplicate = QStringLiteral("Este plan de cría ya existe. Modifique la descripción.");
const QString kBornDuplicate = QStringLiteral("Esta cría ya existe. Modifique la descripción.");

// The record recordOf() writes, as the boxes show it (box order: Text1, Text2, ...)
// and as the list shows it.
QStringList boxTextsOf(const QString& kind, const QString& id) {
    // The order is that of the boxes, so the list can go straight to Session::type(). For id "A"
    // this gives "SIRE A", "DAM A" and "DESC A". A lower-case id such as "c" makes typed text
    // whose stored form is the record of "C".
    if (kind == "planned") return {"SIRE " + id, "DAM " + id, "DESC " + id};
    // Only the letter and the description depend on the id; the parents, date and counts are the
    // same in all these litters. These two values are also what tells born litters apart, so two
    // ids give two different records.
    return {"REX", "LAIKA", id, "07/03/83", "3", "2", "DESC " + id};
}
QString listTextOf(const QString& kind, const QString& id) {
    // QString::arg() replaces each occurrence of %1 at once, so one call fills all the places.
    // Five blanks stand between the name part and the bracket, and the comparisons with the list
    // depend on that exact number.
    return kind == "planned" ? QStringLiteral("SIRE %1 - DAM %1     [DESC %1]").arg(id)
                             : QStringLiteral("%1     [DESC %1]").arg(id);
}

// A fresh application folder, the main window and one litter window.
struct Session {
    // Members are built in the order of their declaration, not in the order written here: the
    // folder must exist before the toolkit takes its path, and the toolkit before the main window
    // takes the toolkit. Moving the declarations below would break this.
    explicit Session(QString k) : kind(std::move(k)), tk(app.path()), principal(tk) { principal.loadData(); }
    // The litter window was built on tk and opened by principal, so it has to go before the
    // members are destroyed. If the test has already closed or deleted it, the QPointer is null
    // and the delete does nothing.
    ~Session() { delete window.data(); }

    QString kind;
    TempAppFolder app;
    ScriptedToolkit tk;
    Principal principal;
    // A QPointer turns null by itself when the window is deleted, which happens behind the
    // session's back when a window is closed. A plain pointer would leave the destructor deleting
    // the window twice.
    QPointer<LitterWindow> window;

    // Chosen by kind alone, so that write() and bytes() work on the same file the opened window
    // uses.
    QString fileName() const { return kind == "planned" ? "Criasplanificadas.dat" : "Criasnacidas.dat"; }
    void write(const QByteArray& bytes) const { app.writeFile(fileName(), bytes); }
    QByteArray bytes() const { return app.readFile(fileName()); }

    bool open() {
        // The two casts are needed because Criasp* and Criasn* have no common type the conditional
        // operator could settle on by itself.
        window = kind == "planned" ? static_cast<LitterWindow*>(new Criasp(tk))
                                   : static_cast<LitterWindow*>(new Criasn(tk));
        // Opened through the main window and not just shown, so that the main window is disabled
        // meanwhile and gets control back on closing. A test should check the result of open():
        // focus and key presses are not dependable until the window is active.
        principal.openFromMain(window);
        return QTest::qWaitForWindowActive(window);
    }
    template <typename T = QWidget>
    T* control(const QString& name) const {
        // Finds a control by its object name, for instance "Text3", at any depth below the window.
        // The result is null when there is no such name or when the control is not a T.
        return window->findChild<T*>(name);
    }
    QList<LineBox*> boxes() const { return window->boxes(); }
    QStringList texts() const {
        QStringList t;
        for (const LineBox* box : window->boxes()) t << box->text();
        return t;
    }
    QStringList listTexts() const {
        QStringList t;
        for (int i = 0; i < window->List1->count(); ++i) t << window->List1->item(i)->text();
        return t;
    }
    // Types into each box in turn, as a user moving from box to box; an
    // empty text leaves that box as it is.
    void type(const QStringList& texts) const {
        // Too many texts is a mistake in the test itself, so it stops the whole run here instead
        // of reading past the end of the box list below.
        if (texts.size() > window->boxes().size()) qFatal("more texts than boxes");
        for (int i = 0; i < texts.size(); ++i) {
            // This lets a test change one box only: {"", "", "", "", "6"} touches just the fifth.
            // It also means that type() cannot empty a box.
            if (texts[i].isEmpty()) continue;
            LineBox* box = window->boxes()[i];
            // Taking the focus makes the box typed into before lose it, and that is when the born
            // litter's date is normalised. The last box typed into keeps the focus, so a date
            // typed last still stands as typed when type() returns.
            box->setFocus();
            // With the old text selected, the first key replaces it; otherwise the new text would
            // be added to what the box holds.
            box->selectAll();
            typeText(box, texts[i]);
        }
    }
    void clickRow(int row) const {
        QListWidget* list = window->List1;
        // A row out of sight has its rectangle outside the viewport, and the click would miss it.
        // Hence the scrolling first, and the click on the viewport, whose coordinates
        // visualItemRect() uses.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    void click(QPushButton* button) const { QTest::mouseClick(button, Qt::LeftButton); }
    // The window's state in words, to compare with the three states of the window.
    QString state() const {
        // True only if each widget of the list has the wanted enabled state. It takes any list of
        // widget pointers, so the boxes and the labels share it.
        const auto all = [](const auto& widgets, bool enabled) {
            for (const QWidget* w : widgets)
                if (w->isEnabled() != enabled) return false;
            return true;
        };
        // "mixed" appears in no expected text, so a window that switched its boxes but not their
        // labels, or only some of them, fails the comparison.
        QString boxes = all(window->boxes(), true) && all(window->labels(), true)     ? "on"
                        : all(window->boxes(), false) && all(window->labels(), false) ? "off"
                                                                                      : "mixed";
        // Stays true only while no box holds text; a single filled box drops the word "empty" from
        // the result.
        bool empty = true;
        for (const LineBox* box : window->boxes()) empty = empty && box->text().isEmpty();
        // The first call fills %1 and %2 together, and the following ones fill the lowest number
        // still left, so their order must match the text. The enabled flags come out as 1 or 0,
        // and no selection as -1, which cannot be a row.
        return QStringLiteral("boxes %1%2, add %3, accept %4, delete %5, pedigree %6, selected %7")
            .arg(boxes, empty ? " empty" : "")
            .arg(window->Command2->isEnabled())
            .arg(window->Command4->isEnabled())
            .arg(window->Command6->isEnabled())
            .arg(window->Command3->isEnabled())
            .arg(window->selectedRecord().value_or(-1));
    }
};

// The state at opening and after a completed action: adding is the one action offered here, the
// boxes are cleared and locked.
const QString kIdle = "boxes off empty, add 1, accept 0, delete 0, pedigree 0, selected -1";
// Describes a selected record whose boxes are all filled: with an empty value in it, Accept would
// be 0. Row numbers count from 0, as in the list.
QString selectedState(int row) {
    return QStringLiteral("boxes on, add 0, accept 1, delete 1, pedigree 1, selected %1").arg(row);
}

// For tests that need nothing but the window's kind. The column name must stay "kind", because
// QFETCH finds a column by the name of its variable.
void bothWindows() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("Criasp") << "planned";
    QTest::newRow("Criasn") << "born";
}

// Both windows, each with a flag off and on.
void bothWindowsWith(const char* flag, const char* off, const char* on) {
    // The text in flag must equal the variable name in the test's QFETCH: "titleBar" here goes
    // with QFETCH(bool, titleBar) there. A difference shows only when the test runs.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>(flag);
    // Makes four rows, flag off and on for each window. With off = "Volver" and on = "title bar"
    // they are "Criasp, Volver", "Criasp, title bar" and the same two for Criasn.
    for (const auto& [kind, name] : {std::pair{"planned", "Criasp"}, std::pair{"born", "Criasn"}}) {
        QTest::addRow("%s, %s", name, off) << QString(kind) << false;
        QTest::addRow("%s, %s", name, on) << QString(kind) << true;
    }
}
}  // namespace

// Each private slot is a test, and a slot of the same name ending in _data supplies its rows. The
// tests build their own Session, so each starts from a new folder and none depends on another's
// files. The usual course is to write the litter file, open the window, act through the mouse and
// keys, then compare the file's bytes, the list, the boxes, the state text and the messages
// recorded by the toolkit.
class TestLitterWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the first test.
    void initTestCase() { testing::initGuiTest(); }

    // Values stored longer than their boxes are shown whole and written back
    // whole when another box of the record changes.
    void longStoredValuesAreKeptWhole_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("changedBox");
        QTest::addColumn<QByteArray>("after");
        const QString sire = QStringLiteral("CAMPEÓN DEL VALLE DE LOS ÁLAMOS X");  // 33
        const QString dam = QStringLiteral("REINA DE LA SIERRA DE GUADARRAMA");    // 32
        // The sire and the dam are longer than the 30 characters their boxes accept from the
        // keyboard. The changed box is the description, which fits, so a name cut by the window
        // would show in the bytes.
        QTest::newRow("planned") << "planned" << plan(sire, dam, "PRIMERA") << 2
                                 << plan(sire, dam, "SEGUNDA");
        // Nearly all the values overrun their boxes here: "AB" in a box for 1 character,
        // "DESCONOCIDO" with 11 in one for 8, "12" and "10" in boxes for 1. The change goes to the
        // first box, the sire.
        QTest::newRow("born") << "born" << litter("AB", "PRIMERA", "REX", dam, "DESCONOCIDO", "12", "10") << 0
                              << litter("AB", "PRIMERA", "SEGUNDA", dam, "DESCONOCIDO", "12", "10");
    }
    void longStoredValuesAreKeptWhole() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, before);
        QFETCH(int, changedBox);
        QFETCH(QByteArray, after);
        Session s(kind);
        s.write(before);
        QVERIFY(s.open());
        s.clickRow(0);
        QStringList shown = s.texts();
        QVERIFY2(shown.contains(QStringLiteral("REINA DE LA SIERRA DE GUADARRAMA")), qPrintable(shown.join(u'|')));
        // One empty text for each box, then a single one filled in, so type() leaves the long
        // values untouched. Typing over them would cut them to the box's limit.
        QStringList typed(s.boxes().size(), QString());
        typed[changedBox] = QStringLiteral("segunda");
        s.type(typed);
        s.click(s.window->Command4);
        QCOMPARE(s.bytes(), after);
    }

    // Alt with the letter of a disabled button never types into a box.
    void accessKeyOfADisabledButtonTypesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("planned") << "planned";
        QTest::newRow("born") << "born";
    }
    void accessKeyOfADisabledButtonTypesNothing() {
        QFETCH(QString, kind);
        Session s(kind);
        s.write(recordOf(kind, "1"));
        QVERIFY(s.open());
        s.click(s.window->Command2);
        // Makes sure of the condition the test is about: with only some of the boxes filled,
        // neither button may be enabled. Otherwise Alt+A would accept and Alt+B would start a
        // deletion.
        QVERIFY(!s.window->Command4->isEnabled() && !s.window->Command6->isEnabled());
        // The last box is the description in both windows. No key filter works there, so a stray
        // letter would really appear in it and not be held back by the filter.
        LineBox* box = s.boxes().last();
        box->setFocus();
        typeText(box, QStringLiteral("PRIMERA"));
        // The letters of Aceptar, Borrar, Agregar and Pedrigree, all four disabled while a record
        // is being added. V is left out, since it belongs to the button that returns to the main
        // window.
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_G, Qt::Key_P})
            QTest::keyClick(box, key, Qt::AltModifier);
        QCOMPARE(box->text(), QStringLiteral("PRIMERA"));
        QCOMPARE(s.bytes(), recordOf(kind, "1"));
    }

    void opensIdleAndCreatesTheFile_data() { bothWindows(); }
    void opensIdleAndCreatesTheFile() {
        QFETCH(QString, kind);
        // Nothing is written beforehand, so the file found after opening was made by the opening
        // itself.
        Session s(kind);
        QVERIFY(s.open());
        QVERIFY(s.app.exists(s.fileName()));
        QCOMPARE(s.bytes(), QByteArray());
        QCOMPARE(s.window->List1->count(), 0);
        QCOMPARE(s.state(), kIdle);
        QVERIFY(s.window->List1->isEnabled());
        QVERIFY(!s.principal.isEnabled());
        // Lines are counted from 1, which leaves 0 to mean that no record is selected.
        QCOMPARE(s.window->selectedLine(), 0);
        QVERIFY(s.tk.messages.isEmpty());
    }

    void captionsAndTexts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("pedigree");
        QTest::addColumn<QStringList>("labels");
        // The planned window's caption has no "&", so its pedigree button has no access key,
        // unlike the one in the born litters window.
        QTest::newRow("Criasp") << "planned"
                                << "Crias planificadas"
                                << "Pedrigree"
                                << QStringList{"Nombre del padre:", "Nombre de la madre:", "Descripción:"};
        // The labels are in the order labels() returns them, which is not the order of the boxes:
        // the description comes before the two counts. There are also eight labels for seven
        // boxes, as the date has a second one with an example.
        QTest::newRow("Criasn") << "born"
                                << "Crias nacidas"
                                << "&Pedrigree"
                                << QStringList{"Nombre del padre:",
                                               "Nombre de la madre:",
                                               "Letra que le corresponda a la cría:",
                                               "Fecha de nacimiento:",
                                               "Ej.: 07/03/83",
                                               "Descripcion de la cría:",
                                               "Cantidad de cachorros machos:",
                                               "Cantidad de cachorros hembras:"};
    }
    void captionsAndTexts() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, pedigree);
        QFETCH(QStringList, labels);
        Session s(kind);
        QVERIFY(s.open());
        QCOMPARE(s.window->windowTitle(), caption);
        QCOMPARE(s.window->Frame1->title(), QStringLiteral("Datos de la cría:"));
        QCOMPARE(s.window->Frame1->font().italic(), true);
        QCOMPARE(s.window->Frame1->font().pointSizeF(), 9.75);
        // text() returns the caption with its "&", so these comparisons also fix which letter
        // works with Alt.
        QCOMPARE(s.window->Command3->text(), pedigree);
        QCOMPARE(s.window->Command4->text(), QStringLiteral("&Aceptar"));
        QCOMPARE(s.window->Command2->text(), QStringLiteral("A&gregar"));
        QCOMPARE(s.window->Command6->text(), QStringLiteral("&Borrar"));
        QCOMPARE(s.window->Command5->text(), QStringLiteral("&Volver"));
        QStringList shown;
        for (const QLabel* label : s.window->labels()) shown << label->text();
        QCOMPARE(shown, labels);
        // A Qt widget takes over its parent's font unless it has one of its own. The frame's title
        // is italic, and this checks that the labels inside do not become italic with it.
        QCOMPARE(s.window->labels().first()->font().italic(), false);
    }

    // Positions and sizes in pixels at 96 dpi (15 twips a pixel), relative to Frame1.
    void layout_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // The number of characters the box accepts, or -1 for controls that are not text boxes,
        // for which the check is skipped.
        QTest::addColumn<int>("maxLength");
        QTest::newRow("Criasp Frame1") << "planned"
                                       << "Frame1" << QRect(8, 8, 545, 273) << -1;
        QTest::newRow("Criasp Text1") << "planned"
                                      << "Text1" << QRect(120, 32, 193, 19) << 30;
        QTest::newRow("Criasp Text3") << "planned"
                                      << "Text3" << QRect(120, 96, 313, 19) << 30;
        QTest::newRow("Criasp Command3") << "planned"
                                         << "Command3" << QRect(328, 32, 201, 49) << -1;
        QTest::newRow("Criasp List1") << "planned"
                                      << "List1" << QRect(16, 128, 417, 134) << -1;
        QTest::newRow("Criasp Command5") << "planned"
                                         << "Command5" << QRect(448, 232, 81, 25) << -1;
        QTest::newRow("Criasn Frame1") << "born"
                                       << "Frame1" << QRect(8, 8, 545, 401) << -1;
        QTest::newRow("Criasn Text3") << "born"
                                      << "Text3" << QRect(184, 96, 17, 19) << 1;
        QTest::newRow("Criasn Text4") << "born"
                                      << "Text4" << QRect(184, 128, 57, 19) << 8;
        QTest::newRow("Criasn Text5") << "born"
                                      << "Text5" << QRect(184, 160, 17, 19) << 1;
        QTest::newRow("Criasn Text6") << "born"
                                      << "Text6" << QRect(184, 192, 17, 19) << 1;
        QTest::newRow("Criasn Text7") << "born"
                                      << "Text7" << QRect(184, 224, 249, 19) << 30;
        QTest::newRow("Criasn Command3") << "born"
                                         << "Command3" << QRect(392, 32, 137, 49) << -1;
        QTest::newRow("Criasn List1") << "born"
                                      << "List1" << QRect(16, 256, 417, 139) << -1;
        QTest::newRow("Criasn Command4") << "born"
                                         << "Command4" << QRect(448, 256, 81, 25) << -1;
    }
    void layout() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(int, maxLength);
        Session s(kind);
        QVERIFY(s.open());
        QWidget* control = s.control(name);
        // Without this check a renamed control would crash the test on the next line instead of
        // failing it.
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        if (maxLength > 0) QCOMPARE(s.control<LineBox>(name)->maxLength(), maxLength);
        // The window leaves 8 pixels around Frame1 on each side: 8 + 545 + 8 = 561 across, and 8 +
        // 273 + 8 = 289 or 8 + 401 + 8 = 417 down. A change to the frame's size in the rows above
        // has to be made here too.
        const QSize size = kind == "planned" ? QSize(561, 289) : QSize(561, 417);
        QCOMPARE(s.window->size(), size);
        const QFont listFont = s.window->List1->font();
        // QFontInfo tells the font really in use, while QFont would only repeat the name asked
        // for. A font that failed to load, and was replaced by another, is noticed this way.
        QCOMPARE(QFontInfo(listFont).family(),
                 kind == "born" ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans"));
        QCOMPARE(listFont.pointSizeF(), kind == "born" ? 9.0 : 8.0);
    }

    // Lower case typed, upper case stored (the born litter's date excepted);
    // the new record is the last item and its lines the last lines of the file.
    void addStoresUpperCase_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QStringList>("reopened");  // the boxes when the record is selected again
        // The description "~~" is the same text as the line that starts a record. It must be read
        // back as a value, by its place after the marker, and must not begin another record. The
        // quotes and the comma must be stored just as typed.
        QTest::newRow("Criasp") << "planned" << QStringList{"rex, \"el\"", "peña", "~~"}
                                << plan("REX, \"EL\"", "PEÑA", "~~")
                                << QStringLiteral("REX, \"EL\" - PEÑA     [~~]")
                                << QStringList{"REX, \"EL\"", "PEÑA", "~~"};
        // The date gets its zeros when the focus moves on to the next box, before Accept. The
        // record has another order than the boxes: letter and description first, then parents,
        // date and counts.
        QTest::newRow("Criasn") << "born" << QStringList{"rex", "laika", "b", "7/3/83", "3", "/", "camada ñ"}
                                << litter("B", "CAMADA Ñ", "REX", "LAIKA", "07/03/83", "3", "/")
                                << QStringLiteral("B     [CAMADA Ñ]")
                                << QStringList{"REX", "LAIKA", "B", "07/03/83", "3", "/", "CAMADA Ñ"};
        // The date box keeps what cannot be read as a date, as typed.
        QTest::newRow("Criasn, not a date")
            << "born" << QStringList{"~~", "x", "c", "99/99/99", "0", "1", "d"}
            << litter("C", "D", "~~", "X", "99/99/99", "0", "1") << QStringLiteral("C     [D]")
            << QStringList{"~~", "X", "C", "99/99/99", "0", "1", "D"};
    }
    void addStoresUpperCase() {
        QFETCH(QString, kind);
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, record);
        QFETCH(QString, listText);
        QFETCH(QStringList, reopened);
        Session s(kind);
        // The stray first line and the existing record show that adding only appends: the expected
        // bytes are these same ones followed by the new record.
        const QByteArray before = "suelta\r\n" + recordOf(kind, "A");
        s.write(before);
        QVERIFY(s.open());
        s.click(s.window->Command2);
        // The third state of the window, besides idle and selected: boxes open and empty, and
        // neither Add nor Delete offered until the new record is accepted or dropped.
        QCOMPARE(s.state(),
                 QStringLiteral("boxes on empty, add 0, accept 0, delete 0, pedigree 0, selected -1"));
        QVERIFY(s.boxes().first()->hasFocus());
        s.type(typed);
        // Checked before the click, because a click on a disabled button does nothing and the
        // failure would only show later, as a missing record.
        QVERIFY(s.window->Command4->isEnabled());
        s.click(s.window->Command4);
        QCOMPARE(s.bytes(), before + record);
        // The outer parentheses are needed: the preprocessor splits macro arguments at commas
        // inside braces, and QCOMPARE would get too many.
        QCOMPARE(s.listTexts(), (QStringList{listTextOf(kind, "A"), listText}));
        QCOMPARE(s.state(), kIdle);
        QVERIFY(s.window->Command2->hasFocus());
        QVERIFY(s.tk.messages.isEmpty());
        // Opened again, the record comes back into the boxes it was typed in, upper-cased.
        s.window->Command5->click();
        // This builds a second window, so the boxes are filled from the file and not from anything
        // the first window remembered. The new record is row 1, after the record of "A".
        QVERIFY(s.open());
        s.clickRow(1);
        QCOMPARE(s.texts(), reopened);
    }

    // The born litter's file order differs from its box order: each value
    // read back lands in its own box.
    void bornLitterValuesGoToTheirBoxes() {
        Session s("born");
        // Seven different values, so that two of them exchanged would be noticed. litter() takes
        // them in file order, while the checks below go by box: "K" is the first value of the
        // record and belongs in Text3.
        s.write(litter("K", "DESCRIPCION", "PADRE", "MADRE", "7/3/1983", "4", "5"));
        QVERIFY(s.open());
        QCOMPARE(s.listTexts(), QStringList{"K     [DESCRIPCION]"});
        // Loaded normalised, in memory; the file is not written by loading.
        QCOMPARE(s.window->List2()[5], QStringLiteral("07/03/83"));
        // The date was normalised in List2() only. The file still has "7/3/1983", as opening a
        // window must not alter a file the user has not changed.
        QCOMPARE(s.bytes(), litter("K", "DESCRIPCION", "PADRE", "MADRE", "7/3/1983", "4", "5"));
        s.clickRow(0);
        // The cast to the real class is needed to reach the boxes by name, and is valid because
        // this session was opened as "born".
        auto* w = static_cast<Criasn*>(s.window.data());
        QCOMPARE(w->Text1->text(), QStringLiteral("PADRE"));
        QCOMPARE(w->Text2->text(), QStringLiteral("MADRE"));
        QCOMPARE(w->Text3->text(), QStringLiteral("K"));
        QCOMPARE(w->Text4->text(), QStringLiteral("07/03/83"));
        QCOMPARE(w->Text5->text(), QStringLiteral("4"));
        QCOMPARE(w->Text6->text(), QStringLiteral("5"));
        QCOMPARE(w->Text7->text(), QStringLiteral("DESCRIPCION"));
        // The number is that of the record's marker line, counted from 1, not that of its first
        // value.
        QCOMPARE(s.window->selectedLine(), 1);
        // The loaded values are kept in box order and with the date already normalised, so they
        // can be compared directly with what the boxes show.
        QCOMPARE(s.window->loadedValues(), s.texts());
        // Changing the counts rewrites the record, in file order, with the date normalised.
        s.type({"", "", "", "", "6"});
        s.click(s.window->Command4);
        // Only one count was typed, but the record is written again as a whole, and so the stored
        // date changes from "7/3/1983" to "07/03/83" as well.
        QCOMPARE(s.bytes(), litter("K", "DESCRIPCION", "PADRE", "MADRE", "07/03/83", "6", "5"));
        QVERIFY(s.tk.messages.isEmpty());
    }

    // Accept with nothing changed writes nothing: even a file that cannot be
    // written gives no message, and a date stored in another form stays so.
    void unchangedAcceptWritesNothing_data() { bothWindows(); }
    void unchangedAcceptWritesNothing() {
        QFETCH(QString, kind);
        Session s(kind);
        // The values are in lower case and the date is in its short form, so any rewriting would
        // alter the bytes. For the born litter the box shows "07/03/83" while the file has
        // "7/3/83", and that difference alone must not count as a change.
        const QByteArray before =
            kind == "planned" ? plan("a", "b", "c") : litter("a", "b", "c", "d", "7/3/83");
        s.write(before);
        QVERIFY(s.open());
        s.clickRow(0);
        QCOMPARE(s.state(), selectedState(0));
        ScriptedFaults faults;
        // All the steps of a write are set to fail, so that even an attempt which would have left
        // the same bytes cannot go unnoticed.
        faults.failing = {Op::OpenWrite, Op::OpenAppend, Op::Write, Op::Commit};
        {
            ScopedFaultInjector scope(&faults);
            s.click(s.window->Command4);
        }
        // No hits means that no write was even tried, which is more than finding the file
        // unchanged.
        QCOMPARE(faults.hits, 0);
        QVERIFY(s.tk.messages.isEmpty());
        QCOMPARE(s.bytes(), before);
        QCOMPARE(s.state(), kIdle);
        // Accepting closes the record although nothing was written: the remembered values and the
        // selection are gone, and the window is idle as after a real change.
        QVERIFY(s.window->loadedValues().isEmpty());
        QVERIFY(s.window->List1->selectedItems().isEmpty());
    }

    // Refused: the message, the focus on the description, the boxes as typed,
    // the selection kept, nothing written.
    void duplicatesAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");  // -1: a new record through Add
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("Criasp new, other case")
            << "planned" << -1 << QStringList{"sire a", "Dam A", "desc a"};
        // The typed texts differ from the stored ones only in case, so this does count as a
        // change, but its upper-case form is the record itself. It is refused like any other
        // duplicate.
        QTest::newRow("Criasp selected, retyped in other case")
            << "planned" << 0 << QStringList{"sire a", "dam a", "desc a"};
        QTest::newRow("Criasp selected, turned into the other")
            << "planned" << 0 << QStringList{"sire b", "dam b", "desc b"};
        // The parents, the date and both counts differ from those of the stored litter, and it is
        // refused all the same: for a born litter only the letter and the description decide.
        QTest::newRow("Criasn new, other parents, date and counts")
            << "born" << -1 << QStringList{"otro", "otra", "a", "1/1/01", "9", "9", "desc a"};
        QTest::newRow("Criasn selected, retyped in other case")
            << "born" << 1 << QStringList{"", "", "b", "", "", "", "desc a"};
        // Changing "B" to "a" gives letter A with description "DESC A", which is the record in row
        // 0.
        QTest::newRow("Criasn selected, letter of the other") << "born" << 1 << QStringList{"", "", "a"};
    }
    void duplicatesAreRefused() {
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(QStringList, typed);
        Session s(kind);
        // The two born litters share their description and differ in the letter, so that changing
        // one single box is enough to make a duplicate.
        const QByteArray before = kind == "planned" ? recordOf(kind, "A") + recordOf(kind, "B")
                                                    : litter("A", "DESC A") + litter("B", "DESC A");
        s.write(before);
        QVERIFY(s.open());
        if (row < 0)
            s.click(s.window->Command2);
        else
            s.clickRow(row);
        s.type(typed);
        // Taken after typing, so it has the texts in the user's own case. A refusal must give back
        // exactly these and not their upper-case form.
        const QStringList shown = s.texts();
        const QString stateBefore = s.state();
        s.click(s.window->Command4);
        QCOMPARE(s.tk.messages.size(), 1);
        QCOMPARE(s.tk.messages[0].text, kind == "planned" ? kPlannedDuplicate : kBornDuplicate);
        QCOMPARE(s.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(s.tk.messages[0].buttons, MessageButtons::Ok);
        // The description is the third box of the planned litter and the seventh of the born one.
        // The message asks the user to change it, so the focus waits there.
        QVERIFY(s.control(kind == "planned" ? "Text3" : "Text7")->hasFocus());
        QCOMPARE(s.texts(), shown);
        QCOMPARE(s.state(), stateBefore);
        QCOMPARE(s.window->selectedRecord(), row < 0 ? std::nullopt : std::optional<int>(row));
        QCOMPARE(s.bytes(), before);
    }

    // Not the same record: both are kept.
    void similarRecordsAreKept_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("Criasp same parents, other description")
            << "planned" << QStringList{"sire a", "dam a", "otra"} << plan("SIRE A", "DAM A", "OTRA");
        // With the next row this shows that letter and description count together: the same letter
        // may be used again with another description, and the same description with another
        // letter.
        QTest::newRow("Criasn same letter, other description")
            << "born" << QStringList{"rex", "laika", "a", "07/03/83", "3", "2", "otra"}
            << litter("A", "OTRA");
        QTest::newRow("Criasn same parents, other letter")
            << "born" << QStringList{"rex", "laika", "z", "07/03/83", "3", "2", "desc a"}
            << litter("Z", "DESC A");
    }
    void similarRecordsAreKept() {
        QFETCH(QString, kind);
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, record);
        Session s(kind);
        s.write(recordOf(kind, "A"));
        QVERIFY(s.open());
        s.click(s.window->Command2);
        s.type(typed);
        s.click(s.window->Command4);
        QVERIFY(s.tk.messages.isEmpty());
        // The first record must be unchanged and the new one must follow it directly.
        QCOMPARE(s.bytes(), recordOf(kind, "A") + record);
        QCOMPARE(s.window->List1->count(), 2);
    }

    // A born litter whose letter and description stay can have its parents,
    // date and counts changed: it is not a duplicate of itself.
    void bornLitterKeepsItsIdentityWhileChanged() {
        Session s("born");
        s.write(litter("A", "UNO") + litter("B", "DOS"));
        QVERIFY(s.open());
        s.clickRow(0);
        // The empty texts at the places of the letter and the sixth and later boxes are left alone
        // by type(), or replaced where given: here the dam, the letter and the description keep
        // what was loaded.
        s.type({"otro", "", "", "8/3/83", "1", "0"});
        s.click(s.window->Command4);
        QVERIFY(s.tk.messages.isEmpty());
        QCOMPARE(s.bytes(), litter("A", "UNO", "OTRO", "LAIKA", "08/03/83", "1", "0") + litter("B", "DOS"));
        // The list shows only the letter and the description, so these changes leave both rows
        // reading as before.
        QCOMPARE(s.listTexts(), (QStringList{"A     [UNO]", "B     [DOS]"}));
    }

    // Stray lines stay in place through a change and a deletion made in the window.
    void strayLinesSurviveRewrites_data() { bothWindows(); }
    void strayLinesSurviveRewrites() {
        QFETCH(QString, kind);
        Session s(kind);
        // Stray text in three places: before the first record, as a blank line between two
        // records, and after the last one without a line end.
        s.write("primera\r\n" + recordOf(kind, "A") + "\r\n" + recordOf(kind, "B") + "final sin fin");
        // This is the list text of the planned record "A". It stands in another file, and the end
        // of the test checks that deleting the litter leaves it there.
        s.app.writeFile("Pedigree.dat", "~~\r\nSIRE A - DAM A     [DESC A]\r\n");
        QVERIFY(s.open());
        QCOMPARE(s.listTexts(), (QStringList{listTextOf(kind, "A"), listTextOf(kind, "B")}));
        s.clickRow(1);
        // "primera", the marker and values of A, the blank line, B's marker.
        QCOMPARE(s.window->selectedLine(), 1 + 1 + s.window->file().layout().valueLines + 1 + 1);
        s.type(boxTextsOf(kind, "c"));
        s.click(s.window->Command4);
        // The change is written as a rewrite of the file, which gives the last stray line the line
        // end it lacked. Otherwise only the lines of the selected record differ.
        QCOMPARE(s.bytes(),
                 "primera\r\n" + recordOf(kind, "A") + "\r\n" + recordOf(kind, "C") + "final sin fin\r\n");
        QCOMPARE(s.listTexts(), (QStringList{listTextOf(kind, "A"), listTextOf(kind, "C")}));

        s.clickRow(0);
        // The question comes up while the click is being handled, so the answer has to be queued
        // before it.
        s.tk.answers.enqueue(MessageAnswer::Yes);
        s.click(s.window->Command6);
        QCOMPARE(s.tk.messages.size(), 1);
        QCOMPARE(s.tk.messages[0].text, "¿Esta seguro que desea borrar " + listTextOf(kind, "A") + "?");
        QCOMPARE(s.tk.messages[0].icon, MessageIcon::Question);
        QCOMPARE(s.tk.messages[0].buttons, MessageButtons::YesNo);
        // Two line ends in a row remain after "primera": the blank line that stood between the
        // records belonged to neither and is kept.
        QCOMPARE(s.bytes(), "primera\r\n\r\n" + recordOf(kind, "C") + "final sin fin\r\n");
        QCOMPARE(s.listTexts(), QStringList{listTextOf(kind, "C")});
        QCOMPARE(s.state(), kIdle);
        // The pedigree stored under the old list text is not touched.
        QCOMPARE(s.app.readFile("Pedigree.dat"), QByteArray("~~\r\nSIRE A - DAM A     [DESC A]\r\n"));
    }

    // Deleting removes exactly the record's lines; "No" removes nothing.
    void deleteRemovesExactlyItsLines_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("after");
        // The list holds plain C strings, and each one is converted to a QString for its turn of
        // the loop, hence a value and not a reference.
        for (const QString kind : {"planned", "born"}) {
            // Kept in a variable because addRow() formats its name from a C string, which
            // constData() provides only while the byte array exists.
            const QByteArray k = kind.toLatin1();
            QTest::addRow("%s first", k.constData()) << kind << 0 << true << QStringList{"B", "C"};
            QTest::addRow("%s middle", k.constData()) << kind << 1 << true << QStringList{"A", "C"};
            QTest::addRow("%s last", k.constData()) << kind << 2 << true << QStringList{"A", "B"};
            QTest::addRow("%s answered no", k.constData())
                << kind << 1 << false << QStringList{"A", "B", "C"};
        }
    }
    void deleteRemovesExactlyItsLines() {
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(bool, yes);
        QFETCH(QStringList, after);
        Session s(kind);
        s.write(recordOf(kind, "A") + recordOf(kind, "B") + recordOf(kind, "C"));
        QVERIFY(s.open());
        s.clickRow(row);
        s.tk.answers.enqueue(yes ? MessageAnswer::Yes : MessageAnswer::No);
        s.click(s.window->Command6);
        QByteArray expected;
        QStringList texts;
        // Both expectations are built from the same surviving ids, so the file and the list are
        // held to the same records in the same order.
        for (const QString& id : after) {
            expected += recordOf(kind, id);
            texts << listTextOf(kind, id);
        }
        QCOMPARE(s.bytes(), expected);
        QCOMPARE(s.listTexts(), texts);
        // After "No" the record must still be selected in its row, ready for further work, and not
        // merely still be in the file.
        QCOMPARE(s.state(), yes ? kIdle : selectedState(row));
        // Memory equals what a fresh load gives.
        QCOMPARE(s.window->List2().join("\r\n") + "\r\n", QString::fromLatin1(expected));
    }

    void deletingTheOnlyRecordLeavesNoRecords_data() { bothWindows(); }
    void deletingTheOnlyRecordLeavesNoRecords() {
        QFETCH(QString, kind);
        Session s(kind);
        s.write(recordOf(kind, "A"));
        QVERIFY(s.open());
        s.clickRow(0);
        s.tk.answers.enqueue(MessageAnswer::Yes);
        s.click(s.window->Command6);
        QCOMPARE(s.bytes(), QByteArray());
        QCOMPARE(s.window->List1->count(), 0);
        // An empty file stands for no lines at all. A single empty line left in memory would show
        // here, though the list would look just as empty.
        QVERIFY(s.window->List2().isEmpty());
    }

    // Two records listed under the same text: each row reaches its own
    // record, to be changed or deleted.
    void sameListTextTwice_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("secondBoxes");
        QTest::addColumn<QStringList>("retyped");
        QTest::addColumn<QByteArray>("changed");
        // Both records are listed as "A - B - C     [D]": "A - B" with "C" in the first, "A" with
        // "B - C" in the second. A window that searched for the record by its list text would
        // always find the first.
        QTest::newRow("Criasp") << "planned" << plan("A - B", "C", "D") << plan("A", "B - C", "D")
                                << QStringList{"A", "B - C", "D"} << QStringList{"", "", "e"}
                                << plan("A", "B - C", "E");
        // The same letter and description: the change must give it a description of its own.
        QTest::newRow("Criasn") << "born" << litter("A", "D", "P1") << litter("A", "D", "P2")
                                << QStringList{"P2", "LAIKA", "A", "07/03/83", "3", "2", "D"}
                                << QStringList{"p3", "", "", "", "", "", "e"} << litter("A", "E", "P3");
    }
    void sameListTextTwice() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QStringList, secondBoxes);
        QFETCH(QStringList, retyped);
        QFETCH(QByteArray, changed);
        // The third record shows that what follows the changed or deleted one stays as it was.
        const QByteArray bytes = first + second + recordOf(kind, "Z");
        {
            Session s(kind);
            s.write(bytes);
            QVERIFY(s.open());
            // Makes sure that the two rows really read alike, since otherwise the rest would prove
            // nothing.
            QCOMPARE(s.listTexts()[0], s.listTexts()[1]);
            s.clickRow(1);
            QCOMPARE(s.texts(), secondBoxes);
            QCOMPARE(s.window->selectedLine(), 1 + s.window->file().layout().valueLines + 1);
            s.type(retyped);
            s.click(s.window->Command4);
            QVERIFY(s.tk.messages.isEmpty());
            QCOMPARE(s.bytes(), first + changed + recordOf(kind, "Z"));
        }
        {
            // The deletion needs the original two records again, and the change above has already
            // rewritten the first of the folders, so it gets a session of its own.
            Session s(kind);
            s.write(bytes);
            QVERIFY(s.open());
            s.clickRow(1);
            s.tk.answers.enqueue(MessageAnswer::Yes);
            s.click(s.window->Command6);
            QCOMPARE(s.bytes(), first + recordOf(kind, "Z"));
            QCOMPARE(s.window->List1->count(), 2);
        }
    }

    // Clicking the selected row again drops what was typed; so does clicking
    // a row after Add.
    void clickDropsTypedTexts_data() { bothWindows(); }
    void clickDropsTypedTexts() {
        QFETCH(QString, kind);
        Session s(kind);
        s.write(recordOf(kind, "A") + recordOf(kind, "B"));
        QVERIFY(s.open());
        s.click(s.window->Command2);
        s.type({"escrito"});
        // Choosing a row ends the adding of a record without any question, and the state check
        // below confirms that Delete and the pedigree are offered again.
        s.clickRow(1);
        QCOMPARE(s.texts(), boxTextsOf(kind, "B"));
        QCOMPARE(s.state(), selectedState(1));
        s.type({"otro"});
        // The row is selected already, so the list's selection does not change. The click itself
        // has to reload the boxes.
        s.clickRow(1);
        QCOMPARE(s.texts(), boxTextsOf(kind, "B"));
        // A click gives the list the focus, and the window passes it on to the first box so that
        // typing can start at once.
        QVERIFY(s.boxes().first()->hasFocus());
        // Keys move the selection as clicks do.
        QTest::keyClick(s.window->List1, Qt::Key_Up);
        // The key was sent to the list directly, since the focus stood in a box. Moving up from
        // row 1 must load record A just as a click on it would.
        QCOMPARE(s.texts(), boxTextsOf(kind, "A"));
        QCOMPARE(s.window->selectedRecord(), std::optional<int>(0));
    }

    // Accept is enabled exactly while every box holds text.
    void enableRule_data() { bothWindows(); }
    void enableRule() {
        QFETCH(QString, kind);
        Session s(kind);
        QVERIFY(s.open());
        s.click(s.window->Command2);
        const QStringList full = boxTextsOf(kind, "A");
        for (int i = 0; i < full.size(); ++i) {
            // Checked before each box is filled, so it sees the window with 0, 1, 2 and so on
            // filled boxes, up to all but one.
            QVERIFY(!s.window->Command4->isEnabled());
            // Puts i empty texts before the real one, so that only box i is typed into: for i = 2
            // the list is {"", "", "DESC A"}.
            s.type(QStringList(i) << full[i]);
        }
        QVERIFY(s.window->Command4->isEnabled());
        // Goes through the boxes one by one, since a rule that watched only the first or the last
        // would pass the loop above.
        for (LineBox* box : s.boxes()) {
            const QString text = box->text();
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QVERIFY(!s.window->Command4->isEnabled());
            typeText(box, text);
            QVERIFY(s.window->Command4->isEnabled());
        }
    }

    // A hand-made record with an empty value: selecting it leaves Accept to
    // the enable rule, which keeps it disabled until the box is filled.
    void selectingARecordWithAnEmptyValue_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("acceptEnabled");
        QTest::newRow("Criasp, empty description") << "planned" << plan("A", "B", "") << false;
        // The boxes are empty before the record is selected and stay so. No text changes even the
        // first time, and Accept still has to come out disabled.
        QTest::newRow("Criasp, all empty") << "planned" << plan("", "", "") << false;
        QTest::newRow("Criasn, empty date") << "born" << litter("A", "B", "P", "M", "", "1", "1") << false;
        QTest::newRow("Criasn, all filled") << "born" << litter("A", "B") << true;
    }
    void selectingARecordWithAnEmptyValue() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, acceptEnabled);
        Session s(kind);
        s.write(bytes);
        QVERIFY(s.open());
        s.clickRow(0);
        QCOMPARE(s.window->Command4->isEnabled(), acceptEnabled);
        // Deleting and the pedigree need a selected record but not a complete one, so a faulty
        // record can still be removed.
        QVERIFY(s.window->Command6->isEnabled());
        QVERIFY(s.window->Command3->isEnabled());
        // Selected again, with boxes that do not change: the rule still decides.
        s.clickRow(0);
        // QLineEdit sends no textChanged when it is given the text it already holds. A rule that
        // ran only on that signal would leave Accept as the selection had set it.
        QCOMPARE(s.window->Command4->isEnabled(), acceptEnabled);
    }

    // The born litter's key filters: refused keys beep and change nothing.
    void keyFilters_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("letter") << "Text3"
                                << "b"
                                << "b" << 0;
        QTest::newRow("capital letter") << "Text3"
                                        << "Z"
                                        << "Z" << 0;
        QTest::newRow("digit in letter") << "Text3"
                                         << "1"
                                         << "" << 1;
        QTest::newRow("blank in letter") << "Text3"
                                         << " "
                                         << "" << 1;
        // Only the plain letters are taken. Each of the two keys is refused by itself, hence two
        // beeps.
        QTest::newRow("accented letter") << "Text3"
                                         << "ñé"
                                         << "" << 2;
        // The "c" is a permitted letter, so the filter lets it through, and the box's limit of one
        // character drops it. That is why there is no beep.
        QTest::newRow("one letter only") << "Text3"
                                         << "bc"
                                         << "b" << 0;
        QTest::newRow("date") << "Text4"
                              << "07/03/83"
                              << "07/03/83" << 0;
        // Only the refused key is lost: the "/" and the "3" after it still arrive, which gives
        // "7/3".
        QTest::newRow("letter in date") << "Text4"
                                        << "7a/3"
                                        << "7/3" << 1;
        QTest::newRow("blank in date") << "Text4"
                                       << "7 3"
                                       << "73" << 1;
        // The boxes for the two counts accept a slash besides the digits.
        QTest::newRow("slash in males") << "Text5"
                                        << "/"
                                        << "/" << 0;
        QTest::newRow("letter in males") << "Text5"
                                         << "x"
                                         << "" << 1;
        QTest::newRow("slash in females") << "Text6"
                                          << "/"
                                          << "/" << 0;
        QTest::newRow("minus in females") << "Text6"
                                          << "-"
                                          << "" << 1;
        QTest::newRow("description takes anything") << "Text7"
                                                    << "1 a-ñ"
                                                    << "1 a-ñ" << 0;
    }
    void keyFilters() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        Session s("born");
        QVERIFY(s.open());
        // The boxes are disabled until a record is added or selected, and a disabled box would
        // take no keys at all.
        s.click(s.window->Command2);
        auto* target = s.control<LineBox>(box);
        target->setFocus();
        typeText(target, typed);
        QCOMPARE(target->text(), text);
        QCOMPARE(s.tk.beeps, beeps);
    }

    void backspaceWorksInFilteredBoxes_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("letter") << "Text3"
                                << "k";
        QTest::newRow("date") << "Text4"
                              << "7/3";
        QTest::newRow("males") << "Text5"
                               << "4";
    }
    // Backspace arrives as a key press like the others, so a filter that let through only its own
    // characters would hold it back and beep.
    void backspaceWorksInFilteredBoxes() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        Session s("born");
        QVERIFY(s.open());
        s.click(s.window->Command2);
        auto* target = s.control<LineBox>(box);
        target->setFocus();
        typeText(target, typed);
        QTest::keyClick(target, Qt::Key_Backspace);
        // One character less than was typed: "7/3" becomes "7/", and "k" leaves the box empty.
        QCOMPARE(target->text(), typed.chopped(1));
        QCOMPARE(s.tk.beeps, 0);
    }

    // The date is normalised when the focus leaves Text4, also when the user
    // clicks Accept straight from it.
    void dateNormalisation_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << "7/3/83"
                               << "07/03/83";
        QTest::newRow("four-digit year") << "7/3/1983"
                                         << "07/03/83";
        QTest::newRow("already normal") << "07/03/83"
                                        << "07/03/83";
        // This looks like a date, but February has no 31st. It has to stay as typed and not slide
        // into March or turn empty.
        QTest::newRow("not a date") << "31/02/83"
                                    << "31/02/83";
        // Six digits without slashes are not taken for a date and also stay as they are.
        QTest::newRow("no slashes") << "070383"
                                    << "070383";
    }
    void dateNormalisation() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        {  // leaving the box
            Session s("born");
            QVERIFY(s.open());
            s.click(s.window->Command2);
            auto* w = static_cast<Criasn*>(s.window.data());
            // The date is the last box typed into and keeps the focus, so it must still stand as
            // typed. This rules out normalising at each key, which would disturb the user's
            // typing.
            s.type({"", "", "", typed});
            QCOMPARE(w->Text4->text(), typed);
            w->Text5->setFocus();
            QCOMPARE(w->Text4->text(), shown);
        }
        {  // Accept clicked while Text4 has the focus
            Session s("born");
            QVERIFY(s.open());
            s.click(s.window->Command2);
            auto* w = static_cast<Criasn*>(s.window.data());
            s.type({"rex", "laika", "a", "", "1", "2", "uno"});
            // Typed apart from the others and after them, so that Text4 has the focus when Accept
            // is clicked. Accept is therefore the first thing to take it away, and the date has to
            // be normalised before the boxes are read.
            s.type({"", "", "", typed});
            QVERIFY(w->Text4->hasFocus());
            QCOMPARE(w->Text4->text(), typed);
            s.click(s.window->Command4);
            QCOMPARE(s.bytes(), litter("A", "UNO", "REX", "LAIKA", shown, "1", "2"));
        }
        {  // Alt+A, the accelerator of "&Aceptar", pressed in Text4
            Session s("born");
            QVERIFY(s.open());
            s.click(s.window->Command2);
            auto* w = static_cast<Criasn*>(s.window.data());
            s.type({"rex", "laika", "a", "", "1", "2", "uno"});
            s.type({"", "", "", typed});
            QVERIFY(w->Text4->hasFocus());
            // Pressing an access key need not move the focus as a click does, so the date has to
            // be normalised on this path too.
            QTest::keyClick(w->Text4, Qt::Key_A, Qt::AltModifier);
            // A button pressed through its access key is clicked a moment after the key press
            // returns, so the file is checked repeatedly until it matches or the time runs out.
            QTRY_COMPARE(s.bytes(), litter("A", "UNO", "REX", "LAIKA", shown, "1", "2"));
            // The date box refuses letters with a beep. No beep means that the "a" went to the
            // button and never reached the box.
            QCOMPARE(s.tk.beeps, 0);
        }
    }

    // Destroyed while a date is being typed: the box loses the focus as the
    // window goes, and nothing of the window may run then.
    void destroyedWhileTypingADate() {
        Session s("born");
        QVERIFY(s.open());
        s.click(s.window->Command2);
        // Leaves the focus in the date box with a date that would be changed on leaving it, the
        // very condition under which late code would run.
        s.type({"rex", "", "", "7/3/83"});
        LineBox* date = static_cast<Criasn*>(s.window.data())->Text4;
        QVERIFY(date->hasFocus());
        // Created before the window is deleted, so that it catches a change made during the
        // destruction. Normalising "7/3/83" would alter the text and be counted.
        QSignalSpy changes(date, &QLineEdit::textChanged);
        // Deleted directly, not closed, so no closing step runs first. The session's destructor
        // later finds the pointer null.
        delete s.window.data();
        QVERIFY(s.window.isNull());
        QCOMPARE(changes.size(), 0);  // the date was not normalised by a window half gone
        QCOMPARE(s.bytes(), QByteArray());
    }

    // The title-bar button and "&Volver" both give the main window back and
    // unload the window; what was typed is dropped.
    void returnToTheMainWindow_data() { bothWindowsWith("titleBar", "Volver", "title bar"); }
    void returnToTheMainWindow() {
        QFETCH(QString, kind);
        QFETCH(bool, titleBar);
        Session s(kind);
        s.write(recordOf(kind, "A"));
        QVERIFY(s.open());
        s.clickRow(0);
        s.type({"cambiado"});
        // A second watcher on the same window, so that its end can be followed whatever becomes of
        // the session's own pointer.
        QPointer<LitterWindow> watch = s.window;
        if (titleBar)
            s.window->close();
        else
            s.click(s.window->Command5);
        QVERIFY(s.principal.isEnabled());
        QCOMPARE(s.principal.openWindow(), nullptr);
        // The window is not deleted within its own click or close handling but somewhat later, so
        // the test has to let events run until it is gone. The main window, by contrast, must be
        // free at once.
        QTRY_VERIFY(watch.isNull());
        QCOMPARE(s.bytes(), recordOf(kind, "A"));
    }

    // The menus open each window, built afresh in its starting state.
    void menusOpenTheWindows_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("Ctrl+P") << "planned"
                                << "Criasp";
        QTest::newRow("Ctrl+N") << "born"
                                << "Criasn";
    }
    void menusOpenTheWindows() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        Session s(kind);
        s.write(recordOf(kind, "A"));
        // The session's open() is not used here: the key press has to open the window. The
        // session's window pointer therefore stays null and its destructor has nothing to delete.
        s.principal.start();
        // The second round shows that closing left the main window able to open the same window
        // again, with the file loaded and nothing selected.
        for (int time = 0; time < 2; ++time) {
            // A menu shortcut works only in the active window, and in the second round the litter
            // window has been active in between.
            s.principal.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&s.principal));
            QTest::keyClick(&s.principal, kind == "planned" ? Qt::Key_P : Qt::Key_N, Qt::ControlModifier);
            // The cast gives null both when nothing was opened and when it is some other window,
            // and the next line catches either case.
            auto* opened = qobject_cast<LitterWindow*>(s.principal.openWindow());
            QVERIFY(opened);
            QCOMPARE(opened->objectName(), name);
            QVERIFY(opened->isVisible());
            QVERIFY(!s.principal.isEnabled());
            QCOMPARE(opened->List1->count(), 1);
            QVERIFY(!opened->selectedRecord());
            QPointer<LitterWindow> watch = opened;
            opened->Command5->click();
            QTRY_VERIFY(watch.isNull());
            QVERIFY(s.principal.isEnabled());
        }
    }

    // "Pedrigree" hands over the selected item's text and the parents' names
    // as they stand in the boxes, retyped or not.
    void pedigreeButtonHandsOverTheLitter_data() { bothWindows(); }
    void pedigreeButtonHandsOverTheLitter() {
        QFETCH(QString, kind);
        Session s(kind);
        s.write(recordOf(kind, "A") + recordOf(kind, "B"));
        QVERIFY(s.open());
        QSignalSpy spy(s.window.data(), &LitterWindow::pedigreeRequested);
        QVERIFY(!s.window->Command3->isEnabled());
        s.clickRow(1);
        s.type({"Otro Padre"});
        s.click(s.window->Command3);
        QCOMPARE(spy.size(), 1);
        // Read from its box because the stored dam differs by kind: "DAM B" for the planned
        // litter, "LAIKA" for the born one.
        const QString dam = s.boxes()[1]->text();
        // The list text is still the stored one although the sire was retyped, and the sire is
        // handed over in the case it was typed in, not upper-cased as Accept would store it.
        QCOMPARE(spy[0], (QVariantList{listTextOf(kind, "B"), QStringLiteral("Otro Padre"), dam}));
        QCOMPARE(s.bytes(), recordOf(kind, "A") + recordOf(kind, "B"));
    }

    // Back from the pedigree window: input again, focus on Accept, or on the
    // list when Accept is disabled.
    void pedigreeClosedGivesTheFocusBack_data() {
        bothWindowsWith("emptyBox", "accept enabled", "accept disabled");
    }
    void pedigreeClosedGivesTheFocusBack() {
        QFETCH(QString, kind);
        QFETCH(bool, emptyBox);
        Session s(kind);
        s.write(recordOf(kind, "A"));
        QVERIFY(s.open());
        s.clickRow(0);
        // Emptying the dam's box makes the enable rule switch Accept off, and a disabled button
        // cannot take the focus.
        if (emptyBox) s.boxes()[1]->clear();
        // Puts the window into the state it has while the pedigree window is open, so that
        // pedigreeClosed() can be tried by itself first.
        s.window->setEnabled(false);
        s.window->pedigreeClosed();
        QVERIFY(s.window->isEnabled());
        QWidget* expected = emptyBox ? static_cast<QWidget*>(s.window->List1) : s.window->Command4;
        // Waited for, since a focus asked for while the window is just being enabled may arrive a
        // little later.
        QTRY_VERIFY(expected->hasFocus());
        QCOMPARE(s.window->selectedRecord(), std::optional<int>(0));
        // The pedigree window hands control back to the window that opened it.
        auto* pedigree = new Pedigree(s.tk);
        // The second half uses a real pedigree window: opening it must disable the litter window,
        // and its own button must enable that same window again.
        pedigree->openForLitter(s.window, s.window->List1->item(0)->text(), "A", "B");
        QVERIFY(!s.window->isEnabled());
        pedigree->Command4->click();
        QVERIFY(s.window->isEnabled());
    }

    // A file that ends inside a record: the whole records are shown, the
    // damage is reported once, and nothing is ever written to it.
    void damagedFileIsReadOnly_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("line");  // the first line the cut record lacks
        QTest::newRow("Criasp") << "planned" << QByteArray("~~\r\nCORTADO\r\n") << 11;
        QTest::newRow("Criasn") << "born" << litter("Z", "CORTADA").left(25) << 22;
    }
    void damagedFileIsReadOnly() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, tail);
        QFETCH(int, line);
        Session s(kind);
        const QByteArray bytes = recordOf(kind, "A") + recordOf(kind, "B") + tail;
        s.write(bytes);
        QVERIFY(s.open());
        // Waited for, so that the report may come after open() has returned.
        QTRY_COMPARE(s.tk.messages.size(), 1);
        QCOMPARE(s.tk.messages[0].text, userMessage(IoResult::damagedAt(s.fileName(), line)));
        QCOMPARE(s.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(s.listTexts(), (QStringList{listTextOf(kind, "A"), listTextOf(kind, "B")}));
        const QString refused = userMessage(IoResult::failure(IoResult::ReadOnly, s.fileName()));

        s.click(s.window->Command2);  // a new record
        s.type(boxTextsOf(kind, "n"));
        s.click(s.window->Command4);
        // The messages are counted after each attempt, so that one refusal brings exactly one
        // message. The form is then left by clicking a row, which drops what was typed.
        QCOMPARE(s.tk.messages.size(), 2);
        QCOMPARE(s.tk.messages[1].text, refused);
        s.clickRow(0);  // a change
        s.type(boxTextsOf(kind, "m"));
        s.click(s.window->Command4);
        QCOMPARE(s.tk.messages.size(), 3);
        QCOMPARE(s.tk.messages[2].text, refused);
        s.tk.answers.enqueue(MessageAnswer::Yes);  // a deletion, refused before the question
        s.click(s.window->Command6);
        // Only one message more: had the question been asked as well, there would be two. The
        // queued answer is there so that a question asked by mistake would be followed by a real
        // deletion, which the bytes below would show.
        QCOMPARE(s.tk.messages.size(), 4);
        QCOMPARE(s.tk.messages[3].text, refused);

        QCOMPARE(s.bytes(), bytes);
        QCOMPARE(s.listTexts(), (QStringList{listTextOf(kind, "A"), listTextOf(kind, "B")}));
        // Reported only at opening, not at every show.
        s.window->hide();
        s.window->show();
        // Lets the events caused by showing the window run, so that a second report would have
        // arrived before the count is checked.
        QTest::qWait(20);
        QCOMPARE(s.tk.messages.size(), 4);
    }

    // A write that fails: the message, the file as it was, the window's lists
    // as the file, the boxes as typed, the state kept for another try.
    // Another program changed the file while the window was open: the accept
    // or delete writes nothing and says so once, and the list shows the file
    // as it is now. The boxes keep what was typed: on the same record when it
    // is still there, as a new record when the changed one is gone; a deleted
    // record already gone leaves the form empty. Doing it again then goes
    // through, over the file as the other program left it.
    void changedByAnotherProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("theirs");  // the records the other program left
        QTest::addColumn<int>("shown");           // the record selected afterwards; -1 for none
        QTest::addColumn<QStringList>("again");   // the records after doing it again
        for (const QString kind : {"planned", "born"}) {
            const QByteArray k = kind.toLatin1();
            QTest::addRow("%s: new, a record added", k.constData())
                << kind << "new" << QStringList{"A", "B", "X"} << -1 << QStringList{"A", "B", "X", "N"};
            // The selected record B moves from row 1 to row 2, and the window must follow the
            // record and not the row number. Changing row 1 the second time would overwrite A.
            QTest::addRow("%s: change, a record added before it", k.constData())
                << kind << "change" << QStringList{"X", "A", "B"} << 2 << QStringList{"X", "A", "B'"};
            // The changed record has gone, so what was typed becomes a new record and the second
            // Accept appends it after A.
            QTest::addRow("%s: change, the record removed", k.constData())
                << kind << "change" << QStringList{"A"} << -1 << QStringList{"A", "B'"};
            QTest::addRow("%s: delete, a record added before it", k.constData())
                << kind << "delete" << QStringList{"X", "A", "B"} << 2 << QStringList{"X", "A"};
            // X now stands in row 1, where B was, and must not be taken for it. The last column is
            // empty because the test ends before a second attempt.
            QTest::addRow("%s: delete, the record removed and another added", k.constData())
                << kind << "delete" << QStringList{"A", "X"} << -1 << QStringList();
        }
    }
    void changedByAnotherProgram() {
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(QStringList, theirs);
        QFETCH(int, shown);
        QFETCH(QStringList, again);
        // B' is B with its sire changed, as typed below.
        const auto bytesOf = [&](const QStringList& ids) {
            // Puts the records together in the order of their ids, both for what the other program
            // writes and for what is expected afterwards.
            QByteArray bytes;
            for (const QString& id : ids) {
                if (id != "B'")
                    bytes += recordOf(kind, id);
                else
                    bytes += kind == "planned" ? plan("CAMBIADO", "DAM B", "DESC B") : litter("B", "DESC B", "CAMBIADO");
            }
            return bytes;
        };
        Session s(kind);
        s.write(bytesOf({"A", "B"}));
        QVERIFY(s.open());
        if (action == "new") {
            s.click(s.window->Command2);
            s.type(boxTextsOf(kind, "n"));
        } else {
            s.clickRow(1);
            if (action == "change") s.type({"cambiado"});
        }
        const QStringList typed = s.texts();
        // Written behind the window's back, after it has loaded the file and the user has typed,
        // but before Accept or Delete is clicked.
        s.write(bytesOf(theirs));
        const auto act = [&] {
            // The answer is queued inside the lambda because a repeated deletion asks its question
            // again and needs an answer of its own.
            if (action == "delete") {
                s.tk.answers.enqueue(MessageAnswer::Yes);
                s.click(s.window->Command6);
            } else {
                s.click(s.window->Command4);
            }
        };
        act();
        const int before = s.tk.messages.size();
        QCOMPARE(before, action == "delete" ? 2 : 1);  // the deletion's question first
        QCOMPARE(s.tk.messages.last().text, userMessage(IoResult::failure(IoResult::ChangedOutside, s.fileName())));
        QCOMPARE(s.tk.messages.last().icon, MessageIcon::Error);
        QCOMPARE(s.bytes(), bytesOf(theirs));
        QStringList listed;
        for (const QString& id : theirs) listed << listTextOf(kind, id);
        QCOMPARE(s.listTexts(), listed);
        QCOMPARE(s.window->selectedRecord(), shown >= 0 ? std::optional<int>(shown) : std::nullopt);
        // With the record gone there is nothing left to delete, so the window must be idle and no
        // second attempt is made.
        if (action == "delete" && shown < 0) {
            QCOMPARE(s.state(), kIdle);
            return;
        }
        QCOMPARE(s.texts(), typed);
        // When the record is gone the boxes stay filled but no row is selected: Accept is offered,
        // and Delete and the pedigree are not.
        QCOMPARE(s.state(), shown >= 0 ? selectedState(shown)
                                       : QStringLiteral("boxes on, add 0, accept 1, delete 0, pedigree 0, selected -1"));
        // The list's own current row has to agree with the selected record, or the user would see
        // another row marked than the one Accept changes.
        if (shown >= 0) QCOMPARE(s.window->List1->currentRow(), shown);

        act();
        // The second attempt brings no further error, as the window has meanwhile loaded the file
        // as it now is. Only the deletion adds a message, its question.
        QCOMPARE(s.tk.messages.size(), before + (action == "delete" ? 1 : 0));
        QCOMPARE(s.bytes(), bytesOf(again));
        QCOMPARE(s.state(), kIdle);
    }

    void failedWrites_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("op");
        QTest::addColumn<qint64>("writeLimit");
        for (const QString kind : {"planned", "born"}) {
            const QByteArray k = kind.toLatin1();
            // Each row sets one kind of fault and has -1 in the other column: either a limit on
            // what can be written, or one file operation that fails.
            QTest::addRow("%s add, disk full", k.constData()) << kind << "add" << -1 << qint64(6);
            QTest::addRow("%s add, read-only", k.constData())
                << kind << "add" << int(Op::OpenAppend) << qint64(-1);
            QTest::addRow("%s change, disk full", k.constData()) << kind << "change" << -1 << qint64(12);
            QTest::addRow("%s change, rename fails", k.constData())
                << kind << "change" << int(Op::Commit) << qint64(-1);
            QTest::addRow("%s delete, read-only", k.constData())
                << kind << "delete" << int(Op::OpenWrite) << qint64(-1);
        }
    }
    void failedWrites() {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        QFETCH(int, op);
        QFETCH(qint64, writeLimit);
        Session s(kind);
        // The stray line and record A stand before the selected record, so a rewrite that broke
        // off part way would damage lines the user had not touched.
        const QByteArray before = "suelta\r\n" + recordOf(kind, "A") + recordOf(kind, "B");
        s.write(before);
        QVERIFY(s.open());
        // The window's own copy of the lines is remembered as well: if it took up the change
        // although the write failed, the next rewrite would start from lines that are not in the
        // file.
        const QStringList lines = s.window->List2();
        const QStringList listed = s.listTexts();
        if (operation == "add") {
            s.click(s.window->Command2);
            s.type(boxTextsOf(kind, "n"));
        } else {
            s.clickRow(1);
            if (operation == "change") s.type({"cambiado"});
        }
        const QStringList typed = s.texts();
        const QString state = s.state();
        ScriptedFaults faults;
        // An op of -1 is no operation, so nothing is added and the fault comes from the write
        // limit alone.
        if (op >= 0) faults.failing = {Op(op)};
        faults.writeLimit = writeLimit;
        {
            // The faults apply only within this block. The checks and the second attempt after it
            // work on the file undisturbed.
            ScopedFaultInjector scope(&faults);
            if (operation == "delete") {
                s.tk.answers.enqueue(MessageAnswer::Yes);
                s.click(s.window->Command6);
            } else {
                s.click(s.window->Command4);
            }
        }
        // The last message and not the first, because a deletion has its question before the
        // error.
        const int last = s.tk.messages.size() - 1;
        QVERIFY(last >= 0);
        QCOMPARE(s.tk.messages[last].text,
                 userMessage(IoResult::failure(IoResult::WriteFailed, s.fileName())));
        QCOMPARE(s.tk.messages[last].icon, MessageIcon::Error);
        QCOMPARE(s.bytes(), before);
        QCOMPARE(s.window->List2(), lines);
        QCOMPARE(s.listTexts(), listed);
        QCOMPARE(s.texts(), typed);
        QCOMPARE(s.state(), state);
        // A temporary or half-written file left over from the failed write would appear here as a
        // further name.
        QCOMPARE(s.app.dataFiles(), (QStringList{s.fileName(), "Perros.dat"}));  // no copy left behind
        // Once the fault is gone, the same action goes through.
        if (operation == "delete") {
            s.tk.answers.enqueue(MessageAnswer::Yes);
            s.click(s.window->Command6);
            QCOMPARE(s.bytes(), "suelta\r\n" + recordOf(kind, "A"));
        } else {
            s.click(s.window->Command4);
            QCOMPARE(s.state(), kIdle);
            // The idle state and changed bytes together show that the repeated action was written.
            // The exact bytes of an addition or a change are checked in other tests.
            QVERIFY(s.bytes() != before);
        }
    }
};

// Provides main() with a QApplication, which widgets need, and runs the slots of the class. As
// that class is declared in this source file and has Q_OBJECT, its moc output must be included
// below it.
QTEST_MAIN(TestLitterWindows)
#include "test_litterwindows.moc"
