// The toolkit layer: twips, text measures in the program's fonts, the text
// boxes' key rule and the Spanish stock texts.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QDir>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include "dogs/picture.h"
#include "toolkit/copychooser.h"
#include "toolkit/fonts.h"
#include "toolkit/printsetup.h"
#include "toolkit/qttoolkit.h"
#include "tests/support/guardedfifo.h"
#include "tests/support/scriptedtoolkit.h"
#include "tests/support/shownas.h"
#include "toolkit/textbox.h"
#include "tests/support/guitest.h"

using namespace velmora;

namespace {
// The patterns the dialog's file list applies now.
QStringList selectedPatterns(QFileDialog* dialog) {
    // Asks the model inside the dialog rather than the dialog's own filter texts, because the
    // model's patterns decide which files are listed. A dialog without such a model gives an empty
    // list.
    auto* model = dialog->findChild<QFileSystemModel*>();
    return model ? model->nameFilters() : QStringList{};
}
}  // namespace

// Two toolkits are used. ScriptedToolkit opens nothing: it takes its answers from queues and
// records what was asked. QtToolkit opens real modal dialogs and blocks until they close, so those
// tests first set a timer whose function looks at the dialog and closes it.
class TestToolkit : public QObject {
    Q_OBJECT
private slots:
    // Every dialog the program makes is wide enough for the window manager to
    // show its title whole, however little the dialog holds.
    void dialogsShowTheirTitlesWhole_data() {
        // The word picks the branch in the test; whatever is neither "print" nor "copies" ends in
        // the progress branch.
        QTest::addColumn<QString>("dialog");
        QTest::newRow("print set-up") << "print";
        QTest::newRow("copy chooser") << "copies";
        QTest::newRow("progress") << "progress";
    }
    void dialogsShowTheirTitlesWhole() {
        QFETCH(QString, dialog);
        QWidget parent;
        parent.resize(900, 700);
        parent.show();
        QPrinter printer;
        ScriptedToolkit scripted;
        QtToolkit qt{QString()};
        // Declared after the parent, the printer and the scripted toolkit, so the dialog is
        // destroyed before them. If the parent went first it would delete its child, and this
        // pointer would then delete it again.
        std::unique_ptr<QDialog> owned;
        std::unique_ptr<Progress> progress;
        QDialog* shown = nullptr;
        if (dialog == "print") {
            owned = std::make_unique<PrintSetupDialog>(printer, QStringList{"HP"}, "HP", &parent);
        } else if (dialog == "copies") {
            owned = std::make_unique<CopyChooser>(scripted, QList<CopyChoice>{}, &parent);
        } else {
            progress = qt.startProgress(&parent, "Haciendo la copia de seguridad...");
            // startProgress() returns a Progress and not the widget, so the dialog is looked up
            // among the parent's children.
            shown = parent.findChild<QProgressDialog*>();
        }
        if (owned) shown = owned.get();
        QVERIFY(shown);
        shown->show();
        // Lets the pending layout and resize events run before the width is read.
        QCoreApplication::processEvents();
        // An empty title would need little room and could let the width check pass without proving
        // anything.
        QVERIFY(!shown->windowTitle().isEmpty());
        QVERIFY2(shown->width() >= titleBarWidth(shown->windowTitle()),
                 qPrintable(QStringLiteral("«%1» is %2 pixels wide; its title needs %3")
                                .arg(shown->windowTitle())
                                .arg(shown->width())
                                .arg(titleBarWidth(shown->windowTitle()))));
        shown->hide();
    }

    // Qt Test calls this slot before the first test, whatever its place in the class.
    void initTestCase() { testing::initGuiTest(); }

    void twipsAtNinetySixDpi_data() {
        // An inch has 1440 twips and, here, 96 pixels, so a pixel is 15 twips: 10335 / 15 = 689.
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("inch") << 1440 << 96;
        QTest::newRow("register width") << 10335 << 689;
    }
    void twipsAtNinetySixDpi() {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        ScriptedToolkit tk;
        QCOMPARE(tk.twipsToPixelsX(twips), pixels);
        QCOMPARE(tk.twipsToPixelsY(twips), pixels);
    }

    void fontsAreLiberation() {
        // QFontInfo tells which font Qt really found, not the one asked for, so a machine without
        // the Liberation fonts fails here rather than in some measure later.
        QCOMPARE(QFontInfo(uiFont(Face::MsSansSerif, 8)).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(uiFont(Face::Arial, 14.25, true)).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(uiFont(Face::CourierNew, 9)).family(), QStringLiteral("Liberation Mono"));
        // The old name must lead to the same font even when a QFont is made directly, without
        // uiFont().
        QCOMPARE(QFontInfo(QFont("MS Sans Serif")).family(), QStringLiteral("Liberation Sans"));
        QVERIFY(QFontInfo(uiFont(Face::CourierNew, 9)).fixedPitch());
    }

    void textMeasures() {
        ScriptedToolkit tk;
        const QFont font = defaultFont();
        const double w1 = tk.textWidthTwips(font, "W");
        QVERIFY(w1 > 0);
        // Widths must add up: a width rounded to whole units for each string could miss four times
        // the width of one letter.
        QCOMPARE(tk.textWidthTwips(font, "WWWW"), 4 * w1);
        QCOMPARE(tk.textWidthTwips(font, ""), 0.0);
        const double line = tk.textHeightTwips(font, "A");
        // The bounds are wide because a line's height depends on the font's ascent and descent,
        // not only on its size: 8 points of 20 twips are 160.
        QVERIFY(line > 100 && line < 300);  // 8 pt is about 160 twips
        // CR and LF together make one line break; counted apart, this text would have five lines
        // instead of three.
        QCOMPARE(tk.textHeightTwips(font, "A\r\nB\r\nC"), 3 * line);
        // The width of a text is that of its widest line, here "WW", and the line break adds
        // nothing.
        QCOMPARE(tk.textWidthTwips(font, "WW\r\nW"), 2 * w1);
        // Monospaced: every character the same width.
        const QFont mono = uiFont(Face::CourierNew, 9);
        // The narrowest and the widest letters give equal widths only if the font found is really
        // monospaced.
        QCOMPARE(tk.textWidthTwips(mono, "iiii"), tk.textWidthTwips(mono, "MMMM"));
    }

    void keyFilterRefusesWithABeep_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("digits pass") << "12/3" << "12/3" << 0;
        // The refused letter costs one beep and does not stop the typing: the "2" after it still
        // goes in.
        QTest::newRow("letter refused") << "1a2" << "12" << 1;
        QTest::newRow("tilde refused") << "~" << "" << 1;
    }
    void keyFilterRefusesWithABeep() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        ScriptedToolkit tk;
        LineBox box(tk);
        // Code 8 is let through because Backspace passes through the filter too.
        box.setKeyFilter([](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'/' || c == 8; });
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), text);
        QCOMPARE(tk.beeps, beeps);
    }

    void backspaceReachesTheFilterAsEight() {
        ScriptedToolkit tk;
        LineBox box(tk);
        QList<int> codes;
        // Notes each code and accepts it, so the list shows exactly what the box hands to a filter
        // and in what order.
        box.setKeyFilter([&](char16_t c) {
            codes << int(c);
            return true;
        });
        QTest::keyClicks(&box, "ab");
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("a"));
        QCOMPARE(codes, (QList<int>{'a', 'b', 8}));
    }

    void unstorableCharactersAreRefused() {
        ScriptedToolkit tk;
        LineBox line(tk);
        // The middle character is refused and the ones around it stay, with one beep for it alone.
        testing::typeText(&line, QStringLiteral("Ñ犬€"));
        QCOMPARE(line.text(), QStringLiteral("Ñ€"));
        QCOMPARE(tk.beeps, 1);

        MemoBox memo(tk);
        testing::typeText(&memo, QStringLiteral("aΩb"));
        QCOMPARE(memo.text(), QStringLiteral("ab"));
        // Both boxes share one toolkit, so the count goes on from the line box: the memo added one
        // beep.
        QCOMPARE(tk.beeps, 2);
    }

    void pastedTextIsChecked() {
        ScriptedToolkit tk;
        LineBox line(tk);
        line.setText("ok");
        // One character that cannot be stored refuses the whole paste, so not even "perro " goes
        // in, and there is a single beep however long the text is.
        QApplication::clipboard()->setText(QStringLiteral("perro 犬"));
        line.paste();
        QCOMPARE(line.text(), QStringLiteral("ok"));
        QCOMPARE(tk.beeps, 1);
        // All of this can be stored. It goes in at the cursor, which setText() left after "ok",
        // and it adds no beep: the total below is 2 only because of the memo's refusal.
        QApplication::clipboard()->setText(QStringLiteral(" ÑANDÚ"));
        line.paste();
        QCOMPARE(line.text(), QStringLiteral("ok ÑANDÚ"));

        MemoBox memo(tk);
        // The bad character is on the second line, yet the first line is not pasted either.
        QApplication::clipboard()->setText(QStringLiteral("línea\n犬"));
        memo.paste();
        QCOMPARE(memo.text(), QString());
        QCOMPARE(tk.beeps, 2);
    }

    void memoUsesCrLf() {
        ScriptedToolkit tk;
        MemoBox memo(tk);
        memo.setText("UNO\r\nDOS\r\n");
        // Qt keeps "\n" inside the widget, while text() gives back CR LF, so code that needs the
        // program's line ends must read text() and not toPlainText(). The final line break
        // survives both ways.
        QCOMPARE(memo.toPlainText(), QStringLiteral("UNO\nDOS\n"));
        QCOMPARE(memo.text(), QStringLiteral("UNO\r\nDOS\r\n"));
    }

    void lockedBoxTakesNoTyping() {
        ScriptedToolkit tk;
        LineBox box(tk);
        box.setLocked(true);
        QTest::keyClicks(&box, "abc");
        QCOMPARE(box.text(), QString());
        // A locked box ignores keys in silence, unlike a filter's refusal, which beeps.
        QCOMPARE(tk.beeps, 0);
    }

    void stockButtonsSpeakSpanish() {
        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        // The "&" marks the access key and may stand anywhere in the word, so it is removed before
        // comparing. "No" is the same in English and Spanish; the other two buttons are what prove
        // the translation.
        QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove('&'), QStringLiteral("Sí"));
        QCOMPARE(buttons.button(QDialogButtonBox::No)->text().remove('&'), QStringLiteral("No"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Cancelar"));
    }

    void scriptedToolkitAnswersAndRecords() {
        ScriptedToolkit tk;
        // One answer is queued for two messages: the second finds the queue empty and gets Ok.
        tk.answers.enqueue(MessageAnswer::Yes);
        QCOMPARE(tk.message(nullptr, "¿Seguro?", MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::Yes);
        QCOMPARE(tk.message(nullptr, "Error", MessageIcon::Error), MessageAnswer::Ok);
        QCOMPARE(tk.messages.size(), 2);
        QCOMPARE(tk.messages[0].text, QStringLiteral("¿Seguro?"));
        QCOMPARE(tk.messages[1].icon, MessageIcon::Error);
        tk.fileChoices.enqueue(QStringLiteral("/tmp/x.jpg"));
        QCOMPARE(tk.chooseFile(nullptr, {{"Todos", "*.*"}}), std::optional<QString>("/tmp/x.jpg"));
        // With no choice left in the queue the file dialog acts as if it were cancelled.
        QCOMPARE(tk.chooseFile(nullptr, {}), std::nullopt);
    }

    // Each kind of file dialog opens where the last one of its kind was
    // answered, for the run; the first time in the documents folder (a save
    // dialog: where its caller proposes the file). Steps: "open KIND" /
    // "save KIND" / "folder KIND" opens one and expects it in the folder
    // named after it ("docs" for the documents folder, "given" for the
    // caller's), then answers the next choice of the row.
    void dialogsOpenWhereTheirKindWasLastAnswered_data() {
        QTest::addColumn<QStringList>("steps");  // "open foto docs a/x.jpg": kind, expected folder, answer ("-": cancel)
        QTest::newRow("the first time, the documents folder")
            << QStringList{"open foto docs -", "folder planilla docs -", "save certificado given -"};
        // Traced: the first dialog opens in the documents and is answered in "a"; the second opens
        // in "a" and is answered in "b"; the last two open in "b".
        QTest::newRow("then the folder of the file chosen")
            << QStringList{"open foto docs a/rex.jpg", "open foto a b/laika.png", "open foto b -", "open foto b -"};
        // The certificate saved in "b" moves neither the kinship dialog, which keeps its caller's
        // proposal, nor the photo dialog, which still opens in "a".
        QTest::newRow("each kind its own folder")
            << QStringList{"open foto docs a/rex.jpg", "open copia docs -", "save certificado given b/REX.pdf",
                           "save consanguinidad given -", "save certificado b -", "open foto a -"};
        QTest::newRow("a save dialog proposes its name in the folder last used")
            << QStringList{"save pedigree given a/uno.pdf", "save pedigree a -"};
        // The answer is a folder here, so that folder is remembered and not its parent, as would
        // be right for a file.
        QTest::newRow("a folder dialog remembers the folder itself")
            << QStringList{"folder planilla docs a", "folder planilla a -"};
        QTest::newRow("a cancelled dialog changes nothing")
            << QStringList{"open foto docs a/rex.jpg", "open foto a -", "open foto a -"};
        QTest::newRow("a folder removed since: the documents folder again")
            << QStringList{"open foto docs gone/rex.jpg", "open foto docs -"};
    }
    void dialogsOpenWhereTheirKindWasLastAnswered() {
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        for (const char* folder : {"a", "b", "gone"}) QVERIFY(QDir(dir.path()).mkpath(QString::fromLatin1(folder)));
        // One toolkit serves all the steps of a row, because the folders remembered live in it.
        ScriptedToolkit tk;
        const auto pathOf = [&](const QString& name) {
            if (name == "docs") return Toolkit::documentsFolder();
            return dir.filePath(name);
        };
        const QString given = dir.filePath(QStringLiteral("propuesto/Documento.pdf"));
        for (const QString& step : steps) {
            // Steps are cut at spaces, so each needs exactly four words and no folder or file name
            // in a row may hold a space.
            const QStringList parts = step.split(u' ');
            const QString& how = parts[0];
            const QString& kind = parts[1];
            const QString& expected = parts[2];
            // "-" becomes an empty optional, which is queued like any other answer and stands for
            // a cancelled dialog.
            const std::optional<QString> answer =
                parts[3] == "-" ? std::nullopt : std::optional<QString>(dir.filePath(parts[3]));
            if (how == "open") {
                tk.fileChoices.enqueue(answer);
                QCOMPARE(tk.chooseFile(nullptr, {{"Todos", "*"}}, kind), answer);
                QCOMPARE(tk.fileDialogFolders.last(), pathOf(expected));
            } else if (how == "save") {
                tk.saveChoices.enqueue(answer);
                QCOMPARE(tk.chooseSaveFile(nullptr, "Guardar", "PDF (*.pdf)", given, kind), answer);
                // On the first save the caller's whole path is passed on. Later only its file name
                // is kept and put in the remembered folder: after saving "a/uno.pdf" the proposal
                // is "a/Documento.pdf", not "uno.pdf" again.
                QCOMPARE(tk.saveDialogs.last().suggested,
                         expected == "given" ? given : QDir(pathOf(expected)).filePath("Documento.pdf"));
            } else {
                tk.folderChoices.enqueue(answer);
                QCOMPARE(tk.chooseFolder(nullptr, "Carpeta", kind), answer);
                QCOMPARE(tk.folderDialogFolders.last(), pathOf(expected));
            }
            // Removed only after the dialog was answered, so the toolkit remembers a folder that
            // no longer exists when the next step asks for it.
            if (answer && answer->contains("gone")) QVERIFY(QDir(dir.filePath("gone")).removeRecursively());
        }
        // Nothing is kept for the next run: a new toolkit starts afresh.
        ScriptedToolkit next;
        // The folders belong to the object and are not shared between toolkits or written down.
        QCOMPARE(next.dialogFolder(QStringLiteral("foto")), Toolkit::documentsFolder());
    }

    // The real dialogs open in the folder they are given.
    void realDialogsOpenInTheirKindsFolder_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("open") << "open";
        QTest::newRow("save") << "save";
        QTest::newRow("folder") << "folder";
    }
    void realDialogsOpenInTheirKindsFolder() {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("elegida"));
        const QString chosen = dir.filePath("elegida");
        QtToolkit tk(dir.path());
        // The first dialog is answered in the folder: the second opens there.
        QString shownIn;
        // Both rounds use the same toolkit and the same kind, "prueba"; that is what carries the
        // folder from the first dialog to the second.
        for (int round = 0; round < 2; ++round) {
            // Set before the dialog is opened, since the call below blocks. The dialog's own event
            // loop runs this function, and the variables it refers to outlive it because the call
            // has not returned yet.
            QTimer::singleShot(0, [&, round] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                shownIn = dialog->directory().absolutePath();
                if (round == 0) {
                    dialog->setDirectory(chosen);
                    // A folder dialog must be answered with the folder itself, the other two with
                    // a file in it.
                    if (how == "folder") dialog->selectFile(chosen);
                    else dialog->selectFile(QDir(chosen).filePath("x.pdf"));
                    // An open dialog accepts only a file that exists, so an empty one is made
                    // before accepting. The save dialog gets none, as an existing file would bring
                    // up the question about overwriting.
                    if (how == "open") QFile(QDir(chosen).filePath("x.pdf")).open(QIODevice::WriteOnly);
                    // Queued, so the dialog closes after this function has returned and not in the
                    // middle of it.
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                } else {
                    // The second round only needs to know where the dialog opened.
                    dialog->reject();
                }
            });
            std::optional<QString> answer;
            if (how == "open") answer = tk.chooseFile(nullptr, {{"Todos", "*"}}, "prueba");
            else if (how == "save") answer = tk.chooseSaveFile(nullptr, "Guardar", "PDF (*.pdf)", "x.pdf", "prueba");
            else answer = tk.chooseFolder(nullptr, "Carpeta", "prueba");
            if (round == 0) {
                QVERIFY2(answer.has_value(), qPrintable(how));
                // Holds for the save dialog too: "x.pdf" is proposed without a folder, so the
                // documents folder is used.
                QCOMPARE(shownIn, QDir(Toolkit::documentsFolder()).absolutePath());
            } else {
                QCOMPARE(shownIn, chosen);
            }
        }
    }

    // A message shows its text as written, whatever it holds: words taken
    // from a data file that look like a page (an <img> naming a file, <b>)
    // are shown as they are, and nothing is read for them (a FIFO named so
    // would keep the program waiting; /dev/zero would fill the memory).
    void messagesShowTheirTextAsWritten() {
        QTemporaryDir dir;
        testing::GuardedFifo fifo(dir.filePath("tubo.png"), QByteArray("x"));
        // Read as HTML, this text would lose its tags and have its run of spaces shrunk to one,
        // and the picture would be opened. The comparison below would show the first two, the FIFO
        // the last.
        const QString text = QStringLiteral("¿Está seguro que desea borrar A     [<img src=\"%1\"> <b>CAMADA</b>]?")
                                 .arg(dir.filePath("tubo.png"));
        QtToolkit tk(dir.path());
        QString shown;
        // The message blocks until it is answered, so the box is examined and closed from this
        // timer.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            (void)box->grab();  // laid out and drawn
            // The name Qt itself gives to the label that holds a message box's text.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            // What a screen reader reads, and what is drawn.
            shown = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            box->done(QMessageBox::No);
        });
        // Closing the box with Qt's No must come back as the program's own No.
        QCOMPARE(tk.message(nullptr, text, MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::No);
        QCOMPARE(shown, text);
        // Checked at the end, after the text has been laid out and drawn, since that is when a
        // picture named in it would be read.
        QVERIFY(!fifo.fired());
    }

    // The progress's text names a file chosen ("Leyendo «...»..."), the list of
    // copies' tips their folders: shown as written, and nothing read for them.
    void progressAndCopiesShowTheirTextAsWritten() {
        QTemporaryDir dir;
        testing::GuardedFifo fifo(dir.filePath("tubo.png"), QByteArray("x"));
        const QString named = QStringLiteral("<img src=\"%1\"> <b>perros</b>.csv").arg(dir.filePath("tubo.png"));
        QtToolkit tk(dir.path());
        {
            const std::unique_ptr<Progress> progress = tk.startProgress(nullptr, QStringLiteral("Leyendo «%1»...").arg(named));
            QProgressDialog* dialog = nullptr;
            // The progress was started without a parent, so its dialog can only be found among the
            // top-level windows.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QProgressDialog*>(w)) dialog = d;
            QVERIFY(dialog);
            (void)dialog->grab();  // laid out and drawn
            auto* label = dialog->findChild<QLabel*>();
            QVERIFY(label);
            QCOMPARE(testing::readerText(label), QStringLiteral("Leyendo «%1»...").arg(named));
        }
        // The same text is now part of a copy's path, which the list shows as the item's tip.
        CopyChooser chooser(tk, {CopyChoice{dir.filePath(named), QStringLiteral("lunes"), QStringLiteral("3 archivos")}});
        // Compared through shownTip() and not as the raw string, because what counts is what the
        // user sees in the tip.
        QCOMPARE(testing::shownTip(chooser.List1->item(0)->toolTip()), dir.filePath(named));
        QVERIFY(!fifo.fired());
    }

    // A box's maximum length limits what the user types or pastes, never what
    // the program puts in it: a stored value longer than the box stays whole.
    void maximumLengthLimitsOnlyTheUser_data() {
        QTest::addColumn<QString>("shown");   // set by the program
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");   // "\b" is backspace; "^V" pastes "XYZ"
        QTest::addColumn<QString>("text");
        QTest::newRow("typing stops at the limit") << "" << 0 << "abcdef" << "abcd";
        QTest::newRow("long stored value shown whole") << "ABCDEFGH" << 8 << "" << "ABCDEFGH";
        // The stored value is already past the limit of 4, so a typed letter finds no room, even
        // in the middle.
        QTest::newRow("no typing into a long value") << "ABCDEFGH" << 2 << "x" << "ABCDEFGH";
        QTest::newRow("shortening a long value") << "ABCDEFGH" << 8 << "\b" << "ABCDEFG";
        // Two deletions bring six characters down to "ABCD", which is exactly the limit, so "xyz"
        // is refused.
        QTest::newRow("shorter, then typing refused again") << "ABCDEF" << 6 << "\b\bxyz" << "ABCD";
        // Two of the four places are taken, so only "XY" of "XYZ" fits. It goes in at the cursor,
        // between "a" and "b".
        QTest::newRow("paste cut to the room left") << "ab" << 1 << "^V" << "aXYb";
        QTest::newRow("paste into a full box") << "abcd" << 4 << "^V" << "abcd";
        QTest::newRow("paste into a long value") << "ABCDEFGH" << 0 << "^V" << "ABCDEFGH";
    }
    void maximumLengthLimitsOnlyTheUser() {
        QFETCH(QString, shown);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        ScriptedToolkit tk;
        LineBox box(tk);
        // Set before the text, to show that setText() does not cut a value to the limit.
        box.setMaxLength(4);
        box.setText(shown);
        QCOMPARE(box.text(), shown);
        // The box must not make room for a long value by raising its limit, or the user could then
        // type up to the new one.
        QCOMPARE(box.maxLength(), 4);
        box.setCursorPosition(cursor);
        // Filled in each row, though only those with "^V" paste it.
        QApplication::clipboard()->setText(QStringLiteral("XYZ"));
        // Keys are sent one at a time. "^V" takes two characters of the row, hence the extra step
        // of the index after a paste.
        for (qsizetype i = 0; i < typed.size(); ++i) {
            if (typed[i] == u'\b') {
                QTest::keyClick(&box, Qt::Key_Backspace);
            } else if (typed.mid(i, 2) == u"^V") {
                QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
                ++i;
            } else {
                QTest::keyClicks(&box, typed.mid(i, 1));
            }
        }
        QCOMPARE(box.text(), text);
    }

    // Alt with a letter is an access key: when no enabled control takes it, it
    // reaches the focused box and must not type there.
    void altLetterNeverTypes_data() {
        QTest::addColumn<bool>("memo");
        QTest::newRow("single-line box") << false;
        QTest::newRow("multi-line box") << true;
    }
    void altLetterNeverTypes() {
        QFETCH(bool, memo);
        ScriptedToolkit tk;
        LineBox line(tk);
        MemoBox multi(tk);
        // The cast gives both sides of the choice a common type, QWidget*.
        QWidget* box = memo ? static_cast<QWidget*>(&multi) : &line;
        QTest::keyClicks(box, QStringLiteral("ab"));
        // A and B are among the letters so that one typed by mistake would show as a repeated
        // letter in the text.
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_G, Qt::Key_B, Qt::Key_P})
            QTest::keyClick(box, key, Qt::AltModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier);
        // A plain letter at the end shows that the box still takes typing after the Alt keys; "ab"
        // alone could also come from a box that had stopped listening.
        QTest::keyClicks(box, QStringLiteral("c"));
        QCOMPARE(memo ? multi.text() : line.text(), QStringLiteral("abc"));
    }

    // The picture dialog shows each filter by its own description, without
    // the patterns a second time, and the patterns still choose the files.
    void fileDialogShowsTheFilterNames() {
        QTemporaryDir dir;
        for (const char* name : {"a.bmp", "b.dib", "c.jpg"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QtToolkit tk(dir.path());
        QStringList shown;
        QStringList inEffect;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // With this option Qt leaves out the patterns in parentheses, which the dialog would
            // otherwise show after each description.
            QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));
            // Qt's own name for the box of file types in its file dialog.
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(combo);
            for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
            dialog->setDirectory(dir.path());
            // Chooses by the dialog's full filter text, patterns included, even though the list
            // shows only the description. The second filter is the one for "*.bmp" and "*.dib".
            dialog->selectNameFilter(dialog->nameFilters().at(1));
            inEffect = selectedPatterns(dialog);
            dialog->reject();
        });
        QCOMPARE(tk.chooseFile(nullptr, pictureFilters()), std::nullopt);
        QStringList expected;
        // The order counts as well: the dialog must list the filters as pictureFilters() gives
        // them.
        for (const FileFilter& f : pictureFilters()) expected << f.description;
        QCOMPARE(shown, expected);
        QVERIFY2(inEffect == (QStringList{"*.bmp", "*.dib"}), qPrintable(inEffect.join(u'|')));
    }

    // In the real dialog, phones' and the web's pictures show under the
    // filters that name them, whatever the letter case of their extension.
    void fileDialogShowsPhotosOfPhones() {
        QTemporaryDir dir;
        // Names in mixed letter case, plus "notas.txt", which must not turn up in the lists
        // compared below. The files are empty, since only their names matter here.
        const QStringList files = {"IMG_0001.HEIC", "foto.heif", "captura.png", "web.webp", "movil.jpeg",
                                   "vieja.jpe",     "rex.JPG",   "perro.bmp",   "notas.txt"};
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QtToolkit tk(dir.path());
        QMap<QString, QStringList> shown;  // the filter's description -> the files listed
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* model = dialog->findChild<QFileSystemModel*>();
            QVERIFY(model);
            dialog->setDirectory(dir.path());
            const QModelIndex folder = model->index(dir.path());
            // QFileSystemModel reads a folder in the background, so its rows come some time after
            // the folder is set. The wait ends with the first rows, or after five seconds.
            QVERIFY(QTest::qWaitFor([&] { return model->rowCount(folder) > 0; }, 5000));
            const QList<FileFilter> filters = pictureFilters();
            // The dialog's filters are matched to pictureFilters() by position, so both lists must
            // have the same order.
            for (qsizetype i = 0; i < filters.size(); ++i) {
                dialog->selectNameFilter(dialog->nameFilters().at(i));
                // Lets the model apply the new filter before its rows are read.
                QCoreApplication::processEvents();
                QStringList names;
                for (int row = 0; row < model->rowCount(folder); ++row)
                    names << model->index(row, 0, folder).data().toString();
                // Sorted here without regard to letter case, so the result does not depend on the
                // model's order; the expected lists below follow the same rule, with
                // "IMG_0001.HEIC" after "foto.heif".
                names.sort(Qt::CaseInsensitive);
                shown.insert(filters[i].description, names);
            }
            dialog->reject();
        });
        QCOMPARE(tk.chooseFile(nullptr, pictureFilters()), std::nullopt);
        QCOMPARE(shown.value(QStringLiteral("Fotos de teléfono y de Internet (*.heic;*.heif;*.png;*.webp)")),
                 (QStringList{"captura.png", "foto.heif", "IMG_0001.HEIC", "web.webp"}));
        // The description names only "*.jpg", yet the filter must also let through ".jpeg", ".jpe"
        // and the capital ".JPG".
        QCOMPARE(shown.value(QStringLiteral("Imágenes JPEG (*.jpg)")),
                 (QStringList{"movil.jpeg", "rex.JPG", "vieja.jpe"}));
        // All eight pictures, "perro.bmp" among them, and not the text file.
        QCOMPARE(shown.value(QStringLiteral("Todos los archivos de imágenes")),
                 (QStringList{"captura.png", "foto.heif", "IMG_0001.HEIC", "movil.jpeg", "perro.bmp",
                              "rex.JPG", "vieja.jpe", "web.webp"}));
    }
};

// Makes a full QApplication, which widgets, dialogs and the clipboard need.
QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
