// The dog register window: its layout, key filters, the Enable rule, adding,
// changing, deleting and selecting dogs, and what reaches "Perros.dat".
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "pedigree/pedigree.h"
#include "store/dates.h"
#include "tests/support/faults.h"
#include "tests/support/pictures.h"
#include "tests/support/register.h"
#include "toolkit/fonts.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The record of the dog typed by typeRex(), as the file must hold it.
const QByteArray kRexRecord = QByteArray(
    "~~\r\nREX\r\nTrue\r\nT1\r\n07/03/83\r\nANA\r\nLUIS\r\nCALLE 5, N 3\r\n 16 \r\nLINEA A\r\nLINEA B\r\n"
    " 2 \r\nNO\r\n 2 \r\nOK\r\n 7 \r\nNINGUNO\r\n-\r\n");

// Works on a copy, because replace() changes the array it is called on. "REX" occurs once in the
// record and the name has no count before it, so no other line needs to change. The name must be
// given as the file stores it, in upper case.
QByteArray rexRecordNamed(const QByteArray& name) { return QByteArray(kRexRecord).replace("REX", name); }

// Types the values in lower case and the date as "7/3/83", so that a match with kRexRecord also
// proves the upper case and the normalised date. The "\r" is the Enter key: it is stored as CR LF,
// which gives the first block its count of 7 + 2 + 7 = 16. The sex is not touched, so the option
// chosen before stays. The form must be ready for a new dog, since the name box is disabled
// otherwise.
void typeRex(Perros* p, const QString& name = QStringLiteral("rex")) {
    typeDog(p,
            {name, "t1", "7/3/83", "ana", "luis", "calle 5, n 3", "linea a\rlinea b", "no", "ok", "ninguno"});
}

// Finds a control at any depth below the window, so also inside the frames. A name that is not
// found ends the whole run through qFatal(), so callers can use the result without a check for
// null.
QWidget* control(Perros* p, const QString& name) {
    auto* w = p->findChild<QWidget*>(name);
    if (!w) qFatal("no control %s", qPrintable(name));
    return w;
}

// Names of the controls of the state table that are enabled, in this order.
QStringList enabledOf(Perros* p) {
    // The result follows the order of this list and is compared as a list, so the expected lists
    // must use the same order. List1, Command5 and the boxes Text4 to Text10 are not in it, and a
    // change in their state does not show here.
    QStringList enabled;
    for (const char* name : {"Label1", "Text1", "Label2", "Option1", "Option2", "Text3", "Text11", "Label11",
                             "Label12", "Frame2", "Command6", "Command1", "Command2", "Command3", "Command4"})
        if (control(p, name)->isEnabled()) enabled << name;
    return enabled;
}

// Loads the same bytes into a separate table in a folder of its own and returns the message for
// its problem. The tests thus compare the window with the table's own text and need no copy of the
// wording.
QString readOnlyMessageFor(const QByteArray& dogsFile) {
    TempAppFolder app;
    app.writeFile("Perros.dat", dogsFile);
    DogTable table(app.folder());
    static_cast<void>(table.loadDogs());  // the problem is read below
    return userMessage(table.problem());
}

// Builds as many records as asked for, despite the name: the tests use 100 and 101. The names run
// from "PERRO 1" upwards, so no two are alike and the limit on the number of dogs is what gets
// tested.
QByteArray hundredDogs(int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) bytes += dogRecordBytes(QStringLiteral("PERRO %1").arg(i));
    return bytes;
}

}  // namespace

// Drives the real window by clicks and keys and then compares the places where a dog shows up: the
// bytes of the file, the table that the main window holds, the list and the boxes. Each test
// builds its own OpenRegister, so nothing carries over from one to the next. Its "tk" member
// records messages and beeps and hands out queued answers, which is how a question box gets
// answered without a user. List rows count from 0, while selectedDog and dogAt() count from 1.
class TestRegister : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    void window() {
        OpenRegister r;
        Perros* p = r.perros;
        QVERIFY(p->isVisible());
        QCOMPARE(p->windowTitle(), QStringLiteral("Perros"));
        // At 96 dpi a pixel is 15 twips: 10335 / 15 = 689 and 9015 / 15 = 601.
        QCOMPARE(p->size(), QSize(689, 601));  // 10335 × 9015 twips at 96 dpi
        // Equal smallest and largest sizes are what keep the user from resizing the window.
        QCOMPARE(p->minimumSize(), p->maximumSize());
        QVERIFY(!p->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!p->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Centred, give or take the width of the window's frame.
        QVERIFY(std::abs(p->geometry().center().x() - centre.x()) <= 4);
        QVERIFY(std::abs(p->geometry().center().y() - centre.y()) <= 4);
        // The main window is disabled while the register is open; returnToMain() checks that it
        // comes back.
        QVERIFY(!r.principal->isEnabled());

        QCOMPARE(p->Frame1->title(), QStringLiteral("Datos del perro:"));
        QCOMPARE(p->Frame1->font().pointSizeF(), 9.75);
        QVERIFY(p->Frame1->font().italic());
        // QFontInfo tells the font that is really used, while font() tells the one asked for. A
        // missing font that Qt replaced with another one shows up here.
        QCOMPARE(QFontInfo(p->Frame1->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(p->Frame2->title(), QStringLiteral("Foto:"));
        QCOMPARE(p->Frame2->font().pointSizeF(), 8.25);
        QVERIFY(p->Frame2->font().bold());
        // The frames' fonts are for their captions only.
        QVERIFY(!p->Text1->font().italic() && !p->Label1->font().italic() && !p->Command6->font().bold());

        for (MemoBox* memo : {p->Text8, p->Text9, p->Text10, p->Text11}) {
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        }
        // These limits hold for typing. Longer values that are already in the file stay whole, as
        // longStoredValuesAreKeptWhole() checks.
        QCOMPARE(p->Text1->maxLength(), 30);
        QCOMPARE(p->Text3->maxLength(), 10);
        // Eight characters are just enough for the stored form of a date, such as "07/03/83".
        QCOMPARE(p->Text4->maxLength(), 8);
        QCOMPARE(p->Text5->maxLength(), 30);
        QCOMPARE(p->Text6->maxLength(), 30);
        QCOMPARE(p->Text7->maxLength(), 30);
        QVERIFY(!p->findChild<QWidget*>("Text2"));
        QCOMPARE(p->Line1->geometry(), QRect(328, 520, 328, 1));  // 4920,7800 to 9840,7800
    }

    // Every control where the register puts it (twips at 96 dpi, relative to
    // its frame), with its caption.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("twips");  // width and height 0: sized to the caption
        // Adds one control under its own name, with its place in twips. Without a width and a
        // height the row asks for the control's size hint. An empty caption means that none is
        // compared for a label, but a button is compared regardless, so its row must give the text
        // with the "&" of its access key.
        auto row = [](const char* name, const char* caption, int l, int t, int w = 0, int h = 0) {
            QTest::newRow(name) << QString(name) << QString::fromUtf8(caption) << QRect(l, t, w, h);
        };
        row("Frame1", "", 120, 120, 10095, 8775);
        row("Label1", "Nombre:", 240, 480);
        row("Text1", "", 1800, 480, 2895, 285);
        row("Label2", "Sexo:", 240, 960);
        row("Option1", "Masculino", 1800, 960, 1095, 255);
        row("Option2", "Femenino", 3600, 960, 1095, 255);
        row("Label3", "Tatuaje:", 240, 1440);
        row("Text3", "", 1800, 1440, 1335, 285);
        row("Label4", "Fecha de nacimiento:", 240, 1920);
        row("Text4", "", 1800, 1920, 855, 285);
        row("Label11", "Ej.: 07/03/83", 2760, 1920);
        row("Label5", "Criador:", 240, 2400);
        row("Text5", "", 1800, 2400, 2895, 285);
        row("Label6", "Propietario", 240, 2880);
        row("Text6", "", 1800, 2880, 2895, 285);
        row("Label7", "Domicilio:", 240, 3360);
        row("Text7", "", 1800, 3360, 2895, 285);
        row("Label8", "Consanguinidad:", 240, 3840);
        row("Text8", "", 1800, 3840, 2895, 1125);
        row("Label9", "Hermanos:", 240, 5160);
        row("Text9", "", 1800, 5160, 2895, 1005);
        row("Label10", "Examenes:", 240, 6360);
        row("Text10", "", 1800, 6360, 2895, 1005);
        row("Label12", "Servicios realizados:", 240, 7560);
        row("Text11", "", 1800, 7560, 2895, 1005);
        row("Command3", "&Pedigree", 4920, 480, 4935, 255);
        row("List1", "", 4920, 960, 4935, 4155);
        row("Command1", "&Aceptar", 7440, 5280, 2415, 615);
        row("Command2", "A&gregar", 7440, 6120, 2415, 615);
        row("Command4", "&Borrar", 7440, 6960, 2415, 615);
        row("Frame2", "", 4920, 5280, 2415, 2295);
        row("Command6", "Elegir...", 120, 360, 2175, 255);
        row("Image1", "", 120, 720, 2175, 1455);
        row("Command5", "&Volver", 4920, 8040, 4935, 495);
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, twips);
        OpenRegister r;
        QWidget* w = control(r.perros, name);
        // Twips to pixels at 15 to one: the 2895 by 285 of Text1 becomes 193 by 19.
        auto px = [](int t) { return int(std::lround(t / 15.0)); };
        QCOMPARE(w->pos(), QPoint(px(twips.x()), px(twips.y())));
        if (twips.width() > 0)
            QCOMPARE(w->size(), QSize(px(twips.width()), px(twips.height())));
        else
            QCOMPARE(w->size(), w->sizeHint());
        // The caption is checked only on labels and buttons. The captions of the two frames are
        // left to window(), so an empty caption in their rows passes.
        if (auto* label = qobject_cast<QLabel*>(w); label && !caption.isEmpty())
            QCOMPARE(label->text(), caption);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) QCOMPARE(button->text(), caption);
        // The picture's controls sit in the "Foto:" frame, the others in the first frame.
        QWidget* frame = name == "Command6" || name == "Image1" ? static_cast<QWidget*>(r.perros->Frame2)
                         : name == "Frame1"                     ? static_cast<QWidget*>(r.perros)
                                                                : static_cast<QWidget*>(r.perros->Frame1);
        // pos() is relative to the parent widget, so the position compared above means something
        // only together with the right parent.
        QCOMPARE(w->parentWidget(), frame);
    }

    // With no dogs, only "A&gregar" and "&Volver" can be used.
    void emptyRegister() {
        OpenRegister r;
        Perros* p = r.perros;
        QCOMPARE(p->List1->count(), 0);
        // Command5 and List1 are not among the controls enabledOf() looks at, which is why they
        // are checked separately.
        QCOMPARE(enabledOf(p), QStringList{"Command2"});
        QVERIFY(p->Command5->isEnabled() && p->List1->isEnabled());
        QVERIFY(p->Option1->isChecked());
        QCOMPARE(p->selectedDog, std::nullopt);
        // "-" stands for no picture, in the form as in the last line of a dog's record.
        QCOMPARE(p->formPhoto, QStringLiteral("-"));
        QVERIFY(r.tk.messages.isEmpty());
    }

    // Which controls each state enables.
    void states_data() {
        // A road is a list of steps separated by spaces, carried out in order by states(). An
        // empty focus means that the focus is not checked.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("focus");
        // Listed in the order that enabledOf() uses. The name controls are kept apart because they
        // are enabled for a new dog and not for one that is shown.
        const QStringList form = {"Label2",  "Option1", "Option2", "Text3",   "Text11",
                                  "Label11", "Label12", "Frame2",  "Command6"};
        QTest::newRow("idle") << "" << QStringList{"Command2"} << "";
        QTest::newRow("new dog") << "add" << QStringList{"Label1", "Text1"} + form << "Text1";
        QTest::newRow("dog shown") << "select" << form + QStringList{"Command1", "Command3", "Command4"}
                                   << "";
        QTest::newRow("after an accept") << "select accept" << QStringList{"Command2"} << "Command2";
        QTest::newRow("after a duplicate") << "add duplicate" << QStringList{"Command2"} << "Command2";
        QTest::newRow("after a delete") << "select delete" << QStringList{"Command2"} << "Command2";
        QTest::newRow("after a refused delete")
            << "select keep" << form + QStringList{"Command1", "Command3", "Command4"} << "";
    }
    void states() {
        QFETCH(QString, road);
        QFETCH(QStringList, enabled);
        QFETCH(QString, focus);
        // The register starts with one dog, REX. That makes row 0 the one to select and makes the
        // "rex" typed by the duplicate step a name that exists.
        OpenRegister r(dogRecordBytes("REX"));
        Perros* p = r.perros;
        // Skipping empty parts gives the idle row no step at all.
        for (const QString& step : road.split(u' ', Qt::SkipEmptyParts)) {
            if (step == "add") p->Command2->click();
            if (step == "select") clickRow(p, 0);
            if (step == "accept") p->Command1->click();
            if (step == "duplicate") {
                typeRex(p);
                p->Command1->click();
            }
            if (step == "delete" || step == "keep") {
                // The answer has to be in the queue before the click, because the question is
                // asked while the click is being handled.
                r.tk.answers.enqueue(step == "delete" ? MessageAnswer::Yes : MessageAnswer::No);
                p->Command4->click();
            }
        }
        QCOMPARE(enabledOf(p), enabled);
        // focusWidget() tells which control of this window was given the focus, even when the
        // window itself is not the active one. hasFocus() would depend on the window system here.
        if (!focus.isEmpty()) QCOMPARE(p->focusWidget(), control(p, focus));
        // The rows that end with nothing but Command2 enabled must also leave the form empty,
        // whichever way they came: at the start, after an accept, after a duplicate or after a
        // delete.
        if (enabled == QStringList{"Command2"}) {
            for (QWidget* box : dogBoxes(p)) QCOMPARE(boxText(box), QString());
            QCOMPARE(p->selectedDog, std::nullopt);
            QCOMPARE(p->formPhoto, QStringLiteral("-"));
            QVERIFY(p->List1->selectedItems().isEmpty());  // nothing left highlighted over an empty form
        }
    }

    // Each row gives the keys sent to a box, the text left in it and the number of refusals, one
    // beep for each key refused. In "a~b" the tilde is dropped with one beep, and the letters
    // around it stay.
    void keyFilters_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        for (const char* box : {"Text1", "Text3", "Text5", "Text6", "Text7", "Text8", "Text9", "Text10"})
            QTest::addRow("%s refuses ~", box) << box << "a~b"
                                               << "ab" << 1;
        QTest::newRow("Text1 tilde alone") << "Text1"
                                           << "~"
                                           << "" << 1;
        QTest::newRow("Text11 takes ~") << "Text11"
                                        << "a~b"
                                        << "a~b" << 0;
        // In a box of several lines Enter is text and reads back as CR LF. In the date box below
        // it is refused with a beep.
        QTest::newRow("Text8 takes Enter") << "Text8"
                                           << "a\rb"
                                           << "a\r\nb" << 0;
        QTest::newRow("Text11 takes Enter") << "Text11"
                                            << "~\r~"
                                            << "~\r\n~" << 0;
        QTest::newRow("Text4 date") << "Text4"
                                    << "7/3/83"
                                    << "7/3/83" << 0;
        QTest::newRow("Text4 letter") << "Text4"
                                      << "a"
                                      << "" << 1;
        QTest::newRow("Text4 dash") << "Text4"
                                    << "-"
                                    << "" << 1;
        // The letter, the dash and the space are refused one by one: three beeps, and "123" is
        // left.
        QTest::newRow("Text4 mixed") << "Text4"
                                     << "1a-2 3"
                                     << "123" << 3;
        // Backspace is a key without a visible character, and the filter has to let it through, or
        // a wrong digit could not be removed.
        QTest::newRow("Text4 backspace") << "Text4"
                                         << "12\b"
                                         << "1" << 0;
        QTest::newRow("Text4 Enter") << "Text4"
                                     << "1\r"
                                     << "1" << 1;
        QTest::newRow("Text4 tilde") << "Text4"
                                     << "~"
                                     << "" << 1;
        // Ten characters are typed and the first eight stay. The length limit cuts without a beep,
        // unlike the filter.
        QTest::newRow("Text4 at most 8") << "Text4"
                                         << "07/03/1983"
                                         << "07/03/19" << 0;
        QTest::newRow("Text1 at most 30") << "Text1" << QString(31, u'x') << QString(30, u'x') << 0;
        QTest::newRow("Text3 at most 10") << "Text3" << QString(12, u'x') << QString(10, u'x') << 0;
        QTest::newRow("Text1 accents") << "Text1"
                                       << "Ñandú €"
                                       << "Ñandú €" << 0;
        // The file is kept in code page 1252, which has "€" but not this character, so it is
        // refused on typing.
        QTest::newRow("Text1 beyond the code page") << "Text1"
                                                    << "a犬"
                                                    << "a" << 1;
    }
    void keyFilters() {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        OpenRegister r;
        // The name box is disabled until a new dog is begun, so the keys would be lost without
        // this click. The beeps are counted from the opening of the window, so the click itself
        // must not cause one.
        r.perros->Command2->click();
        QWidget* w = control(r.perros, box);
        typeKeys(w, keys);
        QCOMPARE(boxText(w), text);
        QCOMPARE(r.tk.beeps, beeps);
    }

    // "&Aceptar" is enabled exactly when all ten boxes hold text.
    void enableRule_data() {
        // The number is an index into dogBoxes(), and there is a row for each of the ten boxes, so
        // a box left out of the rule is found by its own row.
        QTest::addColumn<int>("missing");
        for (int i = 0; i < 10; ++i) QTest::addRow("box %d empty", i) << i;
    }
    void enableRule() {
        QFETCH(int, missing);
        OpenRegister r;
        Perros* p = r.perros;
        p->Command2->click();
        const QList<QWidget*> boxes = dogBoxes(p);
        // Fills all boxes but one. A digit is used because the date box refuses letters.
        for (int i = 0; i < boxes.size(); ++i)
            if (i != missing) typeKeys(boxes[i], "1");
        QVERIFY(!p->Command1->isEnabled());
        // The last box is filled, emptied and filled again, so the rule must be worked out anew on
        // each change, and in both directions.
        typeKeys(boxes[missing], "1");
        QVERIFY(p->Command1->isEnabled());
        typeKeys(boxes[missing], "\b");
        QVERIFY(!p->Command1->isEnabled());
        // The picture is optional; the Enable rule also runs on text set by the program.
        typeKeys(boxes[missing], "2");
        QVERIFY(p->Command1->isEnabled());
    }

    // A new dog goes to the end of the file, the table and the list, in upper case.
    void newDogIsAppendedInUpperCase() {
        const QByteArray before = dogRecordBytes("LAIKA");
        OpenRegister r(before);
        Perros* p = r.perros;
        p->Command2->click();
        typeRex(p);
        p->Command1->click();
        // The dog that was there before is compared byte for byte, so adding one must leave the
        // earlier records alone.
        QCOMPARE(r.dogsFile(), before + kRexRecord);
        QCOMPARE(listNames(p), (QStringList{"LAIKA", "REX"}));
        QCOMPARE(r.principal->dogs().dogCount(), 2);
        QCOMPARE(r.principal->dogs().dogAt(2).owner, QStringLiteral("LUIS"));
        // The Enter typed between the two lines is CR LF in the table too, not just in the file.
        QCOMPARE(r.principal->dogs().dogAt(2).consanguinity, QStringLiteral("LINEA A\r\nLINEA B"));
        QVERIFY(r.tk.messages.isEmpty());
    }

    void femaleDog() {
        OpenRegister r;
        Perros* p = r.perros;
        p->Command2->click();
        // The sex is chosen before the boxes are typed, and typeRex() leaves it alone. A female
        // dog is "False" on the third line of the record.
        QTest::mouseClick(p->Option2, Qt::LeftButton);
        typeRex(p);
        p->Command1->click();
        QVERIFY(r.dogsFile().startsWith("~~\r\nREX\r\nFalse\r\n"));
        // The options keep their value for the next dog.
        p->Command2->click();
        QVERIFY(p->Option2->isChecked());
    }

    // Upper case character by character; the length never changes.
    void upperCase_data() {
        // The rows cover letters whose capital is in the code page and letters that must stay as
        // typed because theirs is not.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "rex"
                               << "REX";
        QTest::newRow("Spanish") << "ñandú josé maría"
                                 << "ÑANDÚ JOSÉ MARÍA";
        QTest::newRow("accents") << "àçëîõü šœž"
                                 << "ÀÇËÎÕÜ ŠŒŽ";
        QTest::newRow("y with diaeresis") << "ÿ"
                                          << "Ÿ";  // 0xFF becomes 0x9F
        // The usual capital of "ß" is "SS", which would make the name longer, and that of "µ" is a
        // Greek letter outside the code page. Both stay as they are.
        QTest::newRow("no one-letter capital") << "µß"
                                               << "µß";
        QTest::newRow("capital outside the code page") << "ƒ"
                                                       << "ƒ";
        QTest::newRow("signs") << "1/2 ½ € º"
                               << "1/2 ½ € º";
    }
    void upperCase() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        OpenRegister r;
        Perros* p = r.perros;
        p->Command2->click();
        // The value goes into the first and the last box, the name and the services, so that a
        // single-line and a multi-line box are both tested. The date is a bare "1", which is no
        // date and does not matter here.
        typeDog(p, {typed, "t", "1", "b", "o", "a", "c", "s", "e", typed});
        // The box still shows what was typed; the upper case comes with the accept.
        QCOMPARE(boxText(p->Text1), typed);
        p->Command1->click();
        const DogRecord& dog = r.principal->dogs().dogAt(1);
        QCOMPARE(dog.name, stored);
        QCOMPARE(dog.services, stored);
        QCOMPARE(dog.name.size(), typed.size());
        QVERIFY(r.dogsFile().startsWith("~~\r\n" + cp1252(stored) + "\r\n"));
    }

    // rex is stored as REX; Rex afterwards is the same dog: the message, the
    // form reset, the file unchanged.
    void duplicateName() {
        OpenRegister r;
        Perros* p = r.perros;
        p->Command2->click();
        typeRex(p);
        p->Command1->click();
        const QByteArray once = r.dogsFile();
        QCOMPARE(once, kRexRecord);

        p->Command2->click();
        typeRex(p, "Rex");
        // Choosing the other sex makes the second dog differ from the first in more than its name,
        // so a record overwritten by mistake would show in the file.
        QTest::mouseClick(p->Option2, Qt::LeftButton);
        p->Command1->click();
        QCOMPARE(r.tk.messages.size(), 1);
        // The message names the dog as it is stored, REX, and not as it was typed, "Rex".
        QCOMPARE(r.tk.messages[0].text, QStringLiteral("El perro REX ya existe."));
        QCOMPARE(r.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(r.tk.messages[0].buttons, MessageButtons::Ok);
        QCOMPARE(r.dogsFile(), once);
        QCOMPARE(listNames(p), QStringList{"REX"});
        // A duplicate empties the form, so what was typed is lost. The refusal at the limit and a
        // failed write keep it.
        QCOMPARE(boxText(p->Text1), QString());
        QVERIFY(!p->Text1->isEnabled());
        QVERIFY(p->Command2->isEnabled());
    }

    // Changing a selected dog's owner rewrites the file with the owner in
    // upper case; the list stays as it was.
    void changedDog() {
        // The dog changed is the middle one of three, so a change that lands on a neighbour, or
        // moves a record, shows in the file.
        OpenRegister r(dogRecordBytes("REX") + dogRecordBytes("LAIKA") + dogRecordBytes("TOBY"));
        Perros* p = r.perros;
        clickRow(p, 1);
        QCOMPARE(p->selectedDog, std::optional<int>(2));
        QCOMPARE(boxText(p->Text6), QStringLiteral("LUIS"));
        // With all the text selected, the "\b" at the start of the keys deletes the old owner
        // before the new one is typed.
        p->Text6->selectAll();
        typeKeys(p->Text6, "\bpepa garcía");
        p->Command1->click();
        QCOMPARE(r.dogsFile(), dogRecordBytes("REX") + dogRecordBytes("LAIKA", "-", "PEPA GARCÍA") +
                                   dogRecordBytes("TOBY"));
        QCOMPARE(listNames(p), (QStringList{"REX", "LAIKA", "TOBY"}));
        QCOMPARE(r.principal->dogs().dogAt(2).owner, QStringLiteral("PEPA GARCÍA"));
        QCOMPARE(p->selectedDog, std::nullopt);
        // The same dog can be shown again with a click on its name.
        clickRow(p, 1);
        QCOMPARE(boxText(p->Text6), QStringLiteral("PEPA GARCÍA"));
    }

    // Values stored longer than their boxes (a 32-character name, a 12-character
    // tattoo, a birth date written out, a 33-character address) are shown
    // whole and written back whole when another field of the dog changes.
    void longStoredValuesAreKeptWhole() {
        const QString name = QStringLiteral("CAMPEÓN DEL VALLE DE LOS ÁLAMOS");  // 31
        const QString longName = name + QStringLiteral("X");                    // 32
        const QString address = QStringLiteral("AVENIDA DE LOS PERROS 1234, PISO");  // 32
        const QString longAddress = address + QStringLiteral("9");                   // 33
        // Writes the whole record out by hand with the owner as its one variable. The file before
        // and the file expected come from the same place, so any other difference is the program's
        // doing.
        const auto record = [&](const QString& owner) {
            return cp1252(QStringLiteral("~~\r\n") + longName + QStringLiteral("\r\nTrue\r\nT12345678901\r\n") +
                          QStringLiteral("DESCONOCIDO\r\nANA\r\n") + owner + QStringLiteral("\r\n") +
                          longAddress +
                          QStringLiteral("\r\n 2 \r\nNO\r\n 2 \r\nNO\r\n 2 \r\nOK\r\n 2 \r\nNO\r\n-\r\n"));
        };
        OpenRegister r(record(QStringLiteral("LUIS")) + dogRecordBytes("TOBY"));
        Perros* p = r.perros;
        clickRow(p, 0);
        QCOMPARE(boxText(p->Text1), longName);
        QCOMPARE(boxText(p->Text3), QStringLiteral("T12345678901"));
        QCOMPARE(boxText(p->Text4), QStringLiteral("DESCONOCIDO"));
        QCOMPARE(boxText(p->Text7), longAddress);
        // Typing into a full box is still refused; the stored text stays.
        p->Text3->setFocus();
        // The cursor is put inside the text, so both an accepted "9" and a cut to the limit of 10
        // characters would change what the box reads.
        p->Text3->setCursorPosition(3);
        typeKeys(p->Text3, "9");
        QCOMPARE(boxText(p->Text3), QStringLiteral("T12345678901"));
        // Takes the focus into the date box and out again, the step at which a date gets its
        // stored form. "DESCONOCIDO" is 11 characters in a box for 8 and no date, and has to come
        // through whole.
        p->Text4->setFocus();
        p->Text6->setFocus();
        p->Text6->selectAll();
        typeKeys(p->Text6, "\bpepa");
        p->Command1->click();
        const QByteArray expected = record(QStringLiteral("PEPA")) + dogRecordBytes("TOBY");
        QCOMPARE(r.dogsFile(), expected);
        // After the restart the values come from the file and not from memory. The window is
        // reached through r.perros from here on, because p was taken before the restart.
        r.restart();
        QCOMPARE(r.principal->dogs().dogAt(1).name, longName);
        clickRow(r.perros, 0);
        QCOMPARE(boxText(r.perros->Text7), longAddress);
        r.perros->Command1->click();  // nothing changed: nothing cut either
        QCOMPARE(r.dogsFile(), expected);
    }

    // Alt with the letter of a disabled button ("&Aceptar", "A&gregar",
    // "&Borrar", "&Pedigree") does nothing: it never types into the box.
    void accessKeyOfADisabledButtonTypesNothing_data() {
        // An index into dogBoxes(): 0 and 4 are single-line boxes and 9 is one of several lines,
        // which may handle keys in another way.
        QTest::addColumn<int>("box");
        QTest::newRow("name") << 0;
        QTest::newRow("owner") << 4;
        QTest::newRow("services") << 9;
    }
    void accessKeyOfADisabledButtonTypesNothing() {
        QFETCH(int, box);
        OpenRegister r(dogRecordBytes("REX"));
        Perros* p = r.perros;
        p->Command2->click();  // Agregar: Aceptar, Borrar and Pedigree disabled
        QVERIFY(!p->Command1->isEnabled() && !p->Command4->isEnabled() && !p->Command3->isEnabled());
        QWidget* target = dogBoxes(p)[box];
        target->setFocus();
        // One filled box out of ten keeps "&Aceptar" disabled, which the test depends on. The two
        // letters also show whether a key replaced text or was added to it.
        typeKeys(target, "sa");
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_P})
            QTest::keyClick(target, key, Qt::AltModifier);
        QCOMPARE(boxText(target), QStringLiteral("sa"));
        QCOMPARE(r.dogsFile(), dogRecordBytes("REX"));
        // The pointer turns null when the window is deleted, so this also tells that no key closed
        // the register.
        QVERIFY(r.perros);
    }

    // The name of a selected dog cannot be edited.
    void nameOfASelectedDogIsFixed() {
        OpenRegister r(dogRecordBytes("REX"));
        Perros* p = r.perros;
        clickRow(p, 0);
        // The box is disabled for a dog that is shown, so the key sent next has no effect. The
        // accept afterwards writes the record back with the same bytes.
        QVERIFY(!p->Text1->isEnabled());
        typeKeys(p->Text1, "X");
        QCOMPARE(boxText(p->Text1), QStringLiteral("REX"));
        p->Command1->click();
        QCOMPARE(r.dogsFile(), dogRecordBytes("REX"));
    }

    void deleteDog_data() {
        // Both answers start from the same three dogs and pick the middle one. Yes must take out
        // exactly that record, and No must leave the file as it was.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("names");
        const QByteArray all = dogRecordBytes("REX") + dogRecordBytes("LAIKA") + dogRecordBytes("TOBY");
        QTest::newRow("no") << false << all << QStringList{"REX", "LAIKA", "TOBY"};
        QTest::newRow("yes") << true << dogRecordBytes("REX") + dogRecordBytes("TOBY")
                             << QStringList{"REX", "TOBY"};
    }
    void deleteDog() {
        QFETCH(bool, yes);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, names);
        OpenRegister r(dogRecordBytes("REX") + dogRecordBytes("LAIKA") + dogRecordBytes("TOBY"));
        Perros* p = r.perros;
        clickRow(p, 1);
        r.tk.answers.enqueue(yes ? MessageAnswer::Yes : MessageAnswer::No);
        p->Command4->click();
        QCOMPARE(r.tk.messages.size(), 1);
        QCOMPARE(r.tk.messages[0].text, QStringLiteral("¿Esta seguro que desea borrar LAIKA?"));
        QCOMPARE(r.tk.messages[0].icon, MessageIcon::Question);
        QCOMPARE(r.tk.messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(r.dogsFile(), file);
        QCOMPARE(listNames(p), names);
        QCOMPARE(r.principal->dogs().dogCount(), names.size());
        // The pedigree button tells whether a dog is still shown: it stays enabled after No and is
        // disabled once the dog is deleted.
        QCOMPARE(p->Command3->isEnabled(), !yes);
        QCOMPARE(boxText(p->Text1), yes ? QString() : QStringLiteral("LAIKA"));
        QCOMPARE(p->selectedDog, yes ? std::nullopt : std::optional<int>(2));
    }

    // Selecting a dog while a new one is half typed replaces what was typed.
    void selectionReplacesHalfTypedValues() {
        OpenRegister r(dogRecordBytes("REX"));
        Perros* p = r.perros;
        p->Command2->click();
        // The name and the owner are typed, which are the first and the fifth value. The three
        // between them are empty.
        typeDog(p, {"nuevo", "", "", "", "otro dueño"});
        clickRow(p, 0);
        QCOMPARE(boxText(p->Text1), QStringLiteral("REX"));
        QCOMPARE(boxText(p->Text6), QStringLiteral("LUIS"));
        QCOMPARE(boxText(p->Text8), QStringLiteral("NO"));
        QCOMPARE(p->selectedDog, std::optional<int>(1));
        QVERIFY(!p->Text1->isEnabled());
        QVERIFY(r.tk.messages.isEmpty());
        // Accepting straight away would write any typed value that survived the selection, so an
        // unchanged file proves that all of them were replaced.
        p->Command1->click();
        QCOMPARE(r.dogsFile(), dogRecordBytes("REX"));
    }

    // A dog without a picture selected after one with a picture keeps no
    // picture; a new dog added after a dog with a picture gets none either.
    void pictureAfterSelection_data() {
        // The path of the picture is known only when the test runs, so the expected files carry
        // "@" in its place and the test puts the path in. No other value in these records may hold
        // that sign.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("with, then without, accepted")
            << "select0 select1 accept" << dogRecordBytes("REX", "@") + dogRecordBytes("LAIKA");
        QTest::newRow("with, accepted, then a new dog")
            << "select0 accept add"
            << dogRecordBytes("REX", "@") + dogRecordBytes("LAIKA") + rexRecordNamed("TOBY");
        QTest::newRow("without, then with, accepted")
            << "select1 select0 accept" << dogRecordBytes("REX", "@") + dogRecordBytes("LAIKA");
    }
    void pictureAfterSelection() {
        QFETCH(QString, road);
        QFETCH(QByteArray, file);
        // Declared before the register, so the folder with the picture is removed only after the
        // window that shows it is gone.
        QTemporaryDir pictures;
        const QString jpeg = pictures.filePath("rex.jpg");
        writeBytes(jpeg, jpegFile());
        file.replace("@", jpeg.toUtf8());
        OpenRegister r(dogRecordBytes("REX", jpeg) + dogRecordBytes("LAIKA"));
        Perros* p = r.perros;
        for (const QString& step : road.split(u' ')) {
            if (step == "select0") {
                clickRow(p, 0);
                QVERIFY(p->Image1->hasPicture());
                // The picture shown and the path that will be written are two separate things, and
                // both must follow the selection.
                QCOMPARE(p->formPhoto, jpeg);
            }
            if (step == "select1") {
                clickRow(p, 1);
                QVERIFY(!p->Image1->hasPicture());
                QCOMPARE(p->formPhoto, QStringLiteral("-"));
            }
            if (step == "accept") p->Command1->click();
            if (step == "add") {
                p->Command2->click();
                // Checked before anything is typed: the accept of the dog before must have cleared
                // its picture, or TOBY would be stored with it.
                QVERIFY(!p->Image1->hasPicture());
                typeRex(p, "toby");
                p->Command1->click();
            }
        }
        QCOMPARE(r.dogsFile(), file);
    }

    // The date takes its stored form as soon as the focus leaves the box, so
    // accepting straight from the date box stores it normalised.
    void dateNormalisedWhenLeavingTheBox_data() {
        // "1/1/2000" is exactly the eight characters the box takes and is stored with two digits
        // for the year. "123" is no date and stays as typed, with no message.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << "7/3/83"
                               << "07/03/83";
        QTest::newRow("already normal") << "07/03/83"
                                        << "07/03/83";
        QTest::newRow("four-digit year") << "1/1/2000"
                                         << "01/01/00";
        QTest::newRow("not a date") << "123"
                                    << "123";
    }
    void dateNormalisedWhenLeavingTheBox() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        OpenRegister r;
        Perros* p = r.perros;
        // Qt sends the events for gaining and losing the focus only in an active window. Without
        // this wait, leaving the date box would not be noticed.
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p));
        p->Command2->click();
        p->Text4->setFocus();
        typeKeys(p->Text4, typed);
        // While the focus is in the box the text stays as typed; the change comes with the move to
        // the next box.
        QCOMPARE(p->Text4->text(), typed);
        p->Text5->setFocus();
        QCOMPARE(p->Text4->text(), shown);
    }

    void acceptStraightFromTheDateBox_data() {
        QTest::addColumn<bool>("accessKey");
        QTest::newRow("mouse") << false;
        QTest::newRow("Alt+A") << true;
    }
    void acceptStraightFromTheDateBox() {
        QFETCH(bool, accessKey);
        OpenRegister r;
        Perros* p = r.perros;
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p));
        p->Command2->click();
        // The date is left empty here and typed last, so the other nine boxes are full and it is
        // the date that enables "&Aceptar", with the focus still in its box.
        typeDog(p,
                {"rex", "t1", "", "ana", "luis", "calle 5, n 3", "linea a\rlinea b", "no", "ok", "ninguno"});
        p->Text4->setFocus();
        typeKeys(p->Text4, "7/3/83");
        QVERIFY(p->Text4->hasFocus());
        if (accessKey)
            QTest::keyClick(p, Qt::Key_A, Qt::AltModifier);
        else
            QTest::mouseClick(p->Command1, Qt::LeftButton);
        QTRY_COMPARE(r.dogsFile(), kRexRecord);  // an access key clicks the button a moment later
    }

    void returnToMain_data() {
        // The button and the close button of the title bar must end in the same state, so both go
        // through the same checks.
        QTest::addColumn<bool>("titleBar");
        QTest::newRow("Volver") << false;
        QTest::newRow("title bar") << true;
    }
    void returnToMain() {
        QFETCH(bool, titleBar);
        OpenRegister r(dogRecordBytes("REX"));
        Perros* p = r.perros;
        p->Command2->click();
        typeDog(p, {"medio escrito"});
        if (titleBar)
            p->close();
        else
            p->Command5->click();
        QVERIFY(r.principal->isEnabled());
        QCOMPARE(r.principal->openWindow(), nullptr);
        // The window is deleted a moment later and not during the click, so the check is repeated
        // while events run. Do not use p after this point.
        QTRY_VERIFY(r.perros.isNull());                 // unloaded
        QCOMPARE(r.dogsFile(), dogRecordBytes("REX"));  // what was not accepted is dropped
        QVERIFY(r.tk.messages.isEmpty());

        // Opened again, the register starts afresh.
        r.principal->menuperros->trigger();
        auto* again = qobject_cast<Perros*>(r.principal->openWindow());
        QVERIFY(again);
        QCOMPARE(boxText(again->Text1), QString());
        QCOMPARE(listNames(again), QStringList{"REX"});
        QCOMPARE(enabledOf(again), QStringList{"Command2"});
        QVERIFY(!r.principal->isEnabled());
        // r.perros became null with the first window; it is pointed at the new one so that the
        // fixture knows the window that is open.
        r.perros = again;
    }

    void pedigreeButtonGivesTheName() {
        OpenRegister r(dogRecordBytes("REX") + dogRecordBytes("ÑANDÚ"));
        Perros* p = r.perros;
        QSignalSpy spy(p, &Perros::pedigreeRequested);
        // The second dog is chosen, so a signal that carried the first name or the row would fail.
        // Its letters outside ASCII must arrive intact too.
        clickRow(p, 1);
        p->Command3->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toString(), QStringLiteral("ÑANDÚ"));
    }

    void backFromThePedigree_data() {
        // On the way back the focus goes to "&Aceptar" when it is enabled and to the list when it
        // is not. An emptied owner box is what disables it.
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("focus");
        QTest::newRow("accept enabled") << true << "Command1";
        QTest::newRow("a box emptied") << false << "List1";
    }
    void backFromThePedigree() {
        QFETCH(bool, complete);
        QFETCH(QString, focus);
        OpenRegister r(dogRecordBytes("REX"));
        Perros* p = r.perros;
        clickRow(p, 0);
        if (!complete) {
            p->Text6->selectAll();
            typeKeys(p->Text6, "\b");
        }
        p->Command3->click();  // the pedigree window opens and disables the register
        // A QPointer, because closing the pedigree window may delete it.
        QPointer<Pedigree> pedigree = shownPedigree();
        QVERIFY(pedigree);
        QVERIFY(!p->isEnabled());
        pedigree->Command4->click();  // Volver: control back to the register
        QVERIFY(p->isEnabled());
        QCOMPARE(p->focusWidget(), control(p, focus));
    }

    // A file that cannot be written: the user is told, the form keeps what was
    // typed, and the table still holds what the file holds.
    void writeFailures_data() {
        // A new dog goes through an append and the other two actions through a rewrite, so each is
        // given faults from its own road: opening for append or writing for the first, writing or
        // the final commit for the others.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("op");
        QTest::newRow("new dog, write fails") << "new" << int(FaultInjector::Op::Write);
        QTest::newRow("new dog, open fails") << "new" << int(FaultInjector::Op::OpenAppend);
        QTest::newRow("changed dog, write fails") << "change" << int(FaultInjector::Op::Write);
        QTest::newRow("changed dog, commit fails") << "change" << int(FaultInjector::Op::Commit);
        QTest::newRow("delete, commit fails") << "delete" << int(FaultInjector::Op::Commit);
    }
    void writeFailures() {
        QFETCH(QString, action);
        QFETCH(int, op);
        const QByteArray before = dogRecordBytes("LAIKA");
        // The register loads its file before the faults are switched on, so they hit the save and
        // not the opening.
        OpenRegister r(before);
        Perros* p = r.perros;
        ScriptedFaults faults;
        faults.failing.insert(FaultInjector::Op(op));
        // Switched on until the end of the test. The object with the faults is declared first and
        // so outlives it.
        ScopedFaultInjector scope(&faults);
        if (action == "new") {
            p->Command2->click();
            typeRex(p);
            p->Command1->click();
        } else {
            clickRow(p, 0);
            p->Text6->selectAll();
            typeKeys(p->Text6, "\bpepa");
            // Used by the deletion only; a change asks nothing and leaves the answer in the queue.
            r.tk.answers.enqueue(MessageAnswer::Yes);
            (action == "delete" ? p->Command4 : p->Command1)->click();
        }
        // Proves that the fault was really met. Without it a save that took another road would
        // pass or fail for the wrong reason.
        QVERIFY(faults.hits > 0);
        // A deletion asks first and then fails, which makes two messages; the other actions show
        // just the error.
        const int questions = action == "delete" ? 1 : 0;
        QCOMPARE(r.tk.messages.size(), questions + 1);
        QCOMPARE(r.tk.messages.last().text,
                 userMessage(IoResult::failure(IoResult::WriteFailed, "Perros.dat")));
        QCOMPARE(r.tk.messages.last().icon, MessageIcon::Error);
        QCOMPARE(r.dogsFile(), before);
        QCOMPARE(r.principal->dogs().dogCount(), 1);
        // The table must not run ahead of the disk: the owner is still LUIS there, while the box
        // below shows what was typed.
        QCOMPARE(r.principal->dogs().dogAt(1).owner, QStringLiteral("LUIS"));
        QCOMPARE(listNames(p), QStringList{"LAIKA"});
        // The form keeps what was typed.
        QCOMPARE(boxText(p->Text1), action == "new" ? QStringLiteral("rex") : QStringLiteral("LAIKA"));
        QCOMPARE(boxText(p->Text6), action == "new" ? QStringLiteral("luis") : QStringLiteral("pepa"));
        // With the button still enabled the user can try again without typing anything twice.
        QVERIFY(p->Command1->isEnabled());
    }

    // The data folder gone while the register is open: the accept makes it
    // again and writes the dog.
    void missingDataFolder_data() {
        QTest::addColumn<bool>("newDog");
        QTest::newRow("new dog") << true;
        QTest::newRow("changed dog") << false;
    }
    void missingDataFolder() {
        QFETCH(bool, newDog);
        OpenRegister r(kRexRecord);
        Perros* p = r.perros;
        // Removes the folder and the file in it behind the open register, so the dogs now exist
        // only in memory.
        QVERIFY(QDir(r.app.dataFolder()).removeRecursively());
        if (newDog) {
            p->Command2->click();
            typeRex(p, "laika");
        } else {
            clickRow(p, 0);
        }
        p->Command1->click();
        QVERIFY(r.tk.messages.isEmpty());
        // For a new dog the file must hold both records. Appending LAIKA alone to a new file would
        // lose REX, so the dogs in memory have to be written as well.
        QCOMPARE(r.dogsFile(), newDog ? kRexRecord + rexRecordNamed("LAIKA") : kRexRecord);
        QCOMPARE(r.principal->dogs().dogCount(), newDog ? 2 : 1);
    }

    // The 101st dog is refused before anything is written.
    void hundredAndFirstDog() {
        const QByteArray full = hundredDogs(100);
        OpenRegister r(full);
        Perros* p = r.perros;
        QCOMPARE(p->List1->count(), 100);
        // 100 dogs are within the limit, so opening the register says nothing; with 101 it does,
        // as in readOnlyRegister().
        QVERIFY(r.tk.messages.isEmpty());
        p->Command2->click();
        typeRex(p);
        p->Command1->click();
        QCOMPARE(r.tk.messages.size(), 1);
        QCOMPARE(r.tk.messages[0].text, QStringLiteral("No se pueden registrar más de 100 perros."));
        QCOMPARE(r.tk.messages[0].icon, MessageIcon::Error);
        QCOMPARE(r.dogsFile(), full);
        QCOMPARE(r.principal->dogs().dogCount(), 100);
        // The refusal keeps the form, so the typed dog can be accepted later.
        QCOMPARE(boxText(p->Text1), QStringLiteral("rex"));
        QVERIFY(p->Command1->isEnabled());
        // Deleting one makes room again.
        clickRow(p, 0);
        // 100 less one is 99, and the new dog brings the table back to 100. The record goes to the
        // end of the file and not to the place that was freed.
        r.tk.answers.enqueue(MessageAnswer::Yes);
        p->Command4->click();
        p->Command2->click();
        typeRex(p);
        p->Command1->click();
        QCOMPARE(r.principal->dogs().dogCount(), 100);
        QVERIFY(r.dogsFile().endsWith(kRexRecord));
    }

    // Another program changed "Perros.dat" while the register was open: the
    // accept or delete writes nothing and says so once, and the list shows
    // the dogs the file holds now. The form keeps what was typed: on the same
    // dog when it is still there, as a new dog when the changed one is gone;
    // a deleted dog already gone leaves the form empty. Doing it again then
    // goes through, over the file as the other program left it.
    void changedByAnotherProgram_data() {
        // "theirs" is the file as the other program leaves it, "listed" the names shown after the
        // first try, and "again" the file after the second.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("theirs");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("shown");  // the dog shown after the file is read again; 0 for none
        QTest::addColumn<QByteArray>("again");
        const QByteArray rex = dogRecordBytes("REX"), laika = dogRecordBytes("LAIKA"), toby = dogRecordBytes("TOBY");
        const QByteArray nala = dogRecordBytes("NALA", "-", "ELLA");
        const QByteArray pepa = dogRecordBytes("LAIKA", "-", "PEPA");
        // NALA comes in front and LAIKA moves from second to third. The form must follow the dog
        // by its name: going by the old number, the second try would overwrite REX.
        QTest::newRow("change, a dog added before it")
            << "change" << nala + rex + laika + toby << QStringList{"NALA", "REX", "LAIKA", "TOBY"} << 3
            << nala + rex + pepa + toby;
        // Both sides changed the same owner. The first accept is stopped, and the second puts PEPA
        // over ELLA, so the user's value stands after the warning.
        QTest::newRow("change, the same dog changed")
            << "change" << rex + dogRecordBytes("LAIKA", "-", "ELLA") + toby << QStringList{"REX", "LAIKA", "TOBY"}
            << 2 << rex + pepa + toby;
        // The dog is gone from the file, so the form turns into a new dog, and the second accept
        // adds it at the end, after TOBY.
        QTest::newRow("change, the dog removed")
            << "change" << rex + toby << QStringList{"REX", "TOBY"} << 0 << rex + toby + pepa;
        QTest::newRow("new dog, a dog added")
            << "new" << rex + laika + toby + nala << QStringList{"REX", "LAIKA", "TOBY", "NALA"} << 0
            << rex + laika + toby + nala + rexRecordNamed("BOB");
        QTest::newRow("delete, a dog added before it")
            << "delete" << nala + rex + laika + toby << QStringList{"NALA", "REX", "LAIKA", "TOBY"} << 3
            << nala + rex + toby;
        // The dog to delete is already gone, so there is no second try and the last column is not
        // used.
        QTest::newRow("delete, the dog removed and another changed")
            << "delete" << rex + dogRecordBytes("TOBY", "-", "ELLA") << QStringList{"REX", "TOBY"} << 0
            << QByteArray();
    }
    void changedByAnotherProgram() {
        QFETCH(QString, action);
        QFETCH(QByteArray, theirs);
        QFETCH(QStringList, listed);
        QFETCH(int, shown);
        QFETCH(QByteArray, again);
        OpenRegister r(dogRecordBytes("REX") + dogRecordBytes("LAIKA") + dogRecordBytes("TOBY"));
        Perros* p = r.perros;
        if (action == "new") {
            p->Command2->click();
            typeRex(p, "bob");
        } else {
            clickRow(p, 1);
            // Done for a deletion as well, so that an edited box is there to be kept when the
            // deletion is stopped.
            p->Text6->selectAll();
            typeKeys(p->Text6, "\bpepa");
        }
        QStringList typed;
        for (QWidget* box : dogBoxes(p)) typed << boxText(box);
        typed[2] = normalizeDate(typed[2]);  // as every accept leaves the date box
        // Written after the register has loaded the file and the form is filled, and before the
        // first try. That order is what makes it a change from outside.
        r.app.writeFile("Perros.dat", theirs);
        const auto act = [&] {
            if (action == "delete") {
                r.tk.answers.enqueue(MessageAnswer::Yes);
                p->Command4->click();
            } else {
                p->Command1->click();
            }
        };
        act();
        const int before = r.tk.messages.size();
        QCOMPARE(before, action == "delete" ? 2 : 1);  // the deletion's question first
        QCOMPARE(r.tk.messages.last().text, userMessage(IoResult::failure(IoResult::ChangedOutside, "Perros.dat")));
        QCOMPARE(r.tk.messages.last().icon, MessageIcon::Error);
        QCOMPARE(r.dogsFile(), theirs);
        QCOMPARE(listNames(p), listed);
        QCOMPARE(r.principal->dogs().dogCount(), listed.size());
        QCOMPARE(p->selectedDog, shown ? std::optional<int>(shown) : std::nullopt);
        // Nothing is left to delete or to keep, so the form is empty and the test ends here.
        if (action == "delete" && !shown) {
            QCOMPARE(enabledOf(p), QStringList{"Command2"});
            for (QWidget* box : dogBoxes(p)) QCOMPARE(boxText(box), QString());
            return;
        }
        QStringList kept;
        for (QWidget* box : dogBoxes(p)) kept << boxText(box);
        QCOMPARE(kept, typed);
        // With no dog shown this is -1, which is how Qt tells that a list has no current row.
        QCOMPARE(p->List1->currentRow(), shown - 1);
        QCOMPARE(p->Text1->isEnabled(), !shown);  // a name typed for a new dog can be changed
        QCOMPARE(p->Command4->isEnabled(), shown > 0);
        QVERIFY(p->Command1->isEnabled());

        act();
        // The second try shows no error: a deletion asks its question once more, and the other
        // actions say nothing.
        QCOMPARE(r.tk.messages.size(), before + (action == "delete" ? 1 : 0));
        QCOMPARE(r.dogsFile(), again);
        QCOMPARE(p->selectedDog, std::nullopt);
        // A separate table reads the file afresh, so the result must also be a file that loads
        // without damage and agrees with memory on the number of dogs.
        DogTable reread(r.app.folder());
        QVERIFY(reread.loadDogs().ok());
        QCOMPARE(reread.dogCount(), r.principal->dogs().dogCount());
    }

    // Opened again after another program changed "Perros.dat", the register
    // lists the dogs the file holds now, and its changes go through.
    void reopenedAfterAChangeByAnotherProgram() {
        OpenRegister r(dogRecordBytes("REX"));
        // The register is closed but the main window lives on with the dogs it read before, so
        // opening the register again has to read the file anew.
        r.perros->Command5->click();
        const QByteArray theirs = dogRecordBytes("REX") + dogRecordBytes("NALA");
        r.app.writeFile("Perros.dat", theirs);
        r.principal->menuperros->trigger();
        QPointer<Perros> again = qobject_cast<Perros*>(r.principal->openWindow());
        QVERIFY(again);
        QCOMPARE(listNames(again), (QStringList{"REX", "NALA"}));
        again->Command2->click();
        typeRex(again, "bob");
        again->Command1->click();
        // No message means that the save compared the file with its state at the second opening;
        // compared with the first, it would have been refused.
        QVERIFY(r.tk.messages.isEmpty());
        QCOMPARE(r.dogsFile(), theirs + rexRecordNamed("BOB"));
    }

    // A damaged or over-full file: the register says so once, shows the dogs,
    // and refuses every change.
    void readOnlyRegister_data() {
        QTest::addColumn<QByteArray>("file");
        // The second record has a word that is neither True nor False, so REX before it is kept
        // and can be shown.
        QTest::newRow("damaged") << dogRecordBytes("REX") + QByteArray("~~\r\nLAIKA\r\nQuizas\r\n");
        // The line end in the pattern limits the replacement to the first dog: "PERRO 10" and
        // "PERRO 101" do not match. Both rows then have REX on top, which the checks below count
        // on.
        QTest::newRow("over-full") << hundredDogs(101).replace("PERRO 1\r\n", "REX\r\n");
    }
    void readOnlyRegister() {
        QFETCH(QByteArray, file);
        const QString message = readOnlyMessageFor(file);
        QVERIFY(!message.isEmpty());
        OpenRegister r(file);
        Perros* p = r.perros;
        QCOMPARE(r.tk.messages.size(), 1);
        QCOMPARE(r.tk.messages[0].text, message);
        QCOMPARE(r.tk.messages[0].icon, MessageIcon::Error);

        p->Command2->click();  // refused
        // One message came with the opening and one with this click. Each refused action adds
        // exactly one more, up to four in all.
        QCOMPARE(r.tk.messages.size(), 2);
        QCOMPARE(r.tk.messages[1].text, message);
        QVERIFY(!p->Text1->isEnabled());
        QVERIFY(p->Command2->isEnabled());

        clickRow(p, 0);  // viewing works
        QCOMPARE(boxText(p->Text1), QStringLiteral("REX"));
        QCOMPARE(boxText(p->Text6), QStringLiteral("LUIS"));
        p->Text6->selectAll();
        typeKeys(p->Text6, "\bpepa");
        p->Command1->click();
        QCOMPARE(r.tk.messages.size(), 3);
        QCOMPARE(r.tk.messages[2].text, message);
        QCOMPARE(boxText(p->Text6), QStringLiteral("pepa"));  // kept

        // Queued so that a question asked by mistake would take it. The queue still holding one
        // answer at the end proves that the refusal came first.
        r.tk.answers.enqueue(MessageAnswer::Yes);
        p->Command4->click();
        QCOMPARE(r.tk.messages.size(), 4);
        QCOMPARE(r.tk.messages[3].text, message);  // no question asked
        QCOMPARE(r.tk.messages[3].icon, MessageIcon::Error);
        QCOMPARE(r.tk.answers.size(), 1);
        QCOMPARE(r.dogsFile(), file);
        QCOMPARE(p->List1->item(0)->text(), QStringLiteral("REX"));
    }
};

// Widgets need an application object with a GUI, so this test cannot use the main function without
// one that the reader tests use.
QTEST_MAIN(TestRegister)
#include "test_register.moc"
