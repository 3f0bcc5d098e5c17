// The toolkit layer: twips, text measures in the program's fonts, the text
// boxes' key rule and the Spanish stock texts.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "toolkit/fonts.h"
#include "toolkit/scriptedtoolkit.h"
#include "toolkit/textbox.h"
#include "tests/support/guitest.h"

using namespace velmora;

class TestToolkit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::initGuiTest(); }

    void twipsAtNinetySixDpi_data() {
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
        QCOMPARE(QFontInfo(uiFont(Face::MsSansSerif, 8)).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(uiFont(Face::Arial, 14.25, true)).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(uiFont(Face::CourierNew, 9)).family(), QStringLiteral("Liberation Mono"));
        QCOMPARE(QFontInfo(QFont("MS Sans Serif")).family(), QStringLiteral("Liberation Sans"));
        QVERIFY(QFontInfo(uiFont(Face::CourierNew, 9)).fixedPitch());
    }

    void textMeasures() {
        ScriptedToolkit tk;
        const QFont font = defaultFont();
        const double w1 = tk.textWidthTwips(font, "W");
        QVERIFY(w1 > 0);
        QCOMPARE(tk.textWidthTwips(font, "WWWW"), 4 * w1);
        QCOMPARE(tk.textWidthTwips(font, ""), 0.0);
        const double line = tk.textHeightTwips(font, "A");
        QVERIFY(line > 100 && line < 300);  // 8 pt is about 160 twips
        QCOMPARE(tk.textHeightTwips(font, "A\r\nB\r\nC"), 3 * line);
        QCOMPARE(tk.textWidthTwips(font, "WW\r\nW"), 2 * w1);
        // Monospaced: every character the same width.
        const QFont mono = uiFont(Face::CourierNew, 9);
        QCOMPARE(tk.textWidthTwips(mono, "iiii"), tk.textWidthTwips(mono, "MMMM"));
    }

    void keyFilterRefusesWithABeep_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("digits pass") << "12/3" << "12/3" << 0;
        QTest::newRow("letter refused") << "1a2" << "12" << 1;
        QTest::newRow("tilde refused") << "~" << "" << 1;
    }
    void keyFilterRefusesWithABeep() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        ScriptedToolkit tk;
        LineBox box(tk);
        box.setKeyFilter([](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'/' || c == 8; });
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), text);
        QCOMPARE(tk.beeps, beeps);
    }

    void backspaceReachesTheFilterAsEight() {
        ScriptedToolkit tk;
        LineBox box(tk);
        QList<int> codes;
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
        testing::typeText(&line, QStringLiteral("Ñ犬€"));
        QCOMPARE(line.text(), QStringLiteral("Ñ€"));
        QCOMPARE(tk.beeps, 1);

        MemoBox memo(tk);
        testing::typeText(&memo, QStringLiteral("aΩb"));
        QCOMPARE(memo.text(), QStringLiteral("ab"));
        QCOMPARE(tk.beeps, 2);
    }

    void pastedTextIsChecked() {
        ScriptedToolkit tk;
        LineBox line(tk);
        line.setText("ok");
        QApplication::clipboard()->setText(QStringLiteral("perro 犬"));
        line.paste();
        QCOMPARE(line.text(), QStringLiteral("ok"));
        QCOMPARE(tk.beeps, 1);
        QApplication::clipboard()->setText(QStringLiteral(" ÑANDÚ"));
        line.paste();
        QCOMPARE(line.text(), QStringLiteral("ok ÑANDÚ"));

        MemoBox memo(tk);
        QApplication::clipboard()->setText(QStringLiteral("línea\n犬"));
        memo.paste();
        QCOMPARE(memo.text(), QString());
        QCOMPARE(tk.beeps, 2);
    }

    void memoUsesCrLf() {
        ScriptedToolkit tk;
        MemoBox memo(tk);
        memo.setText("UNO\r\nDOS\r\n");
        QCOMPARE(memo.toPlainText(), QStringLiteral("UNO\nDOS\n"));
        QCOMPARE(memo.text(), QStringLiteral("UNO\r\nDOS\r\n"));
    }

    void lockedBoxTakesNoTyping() {
        ScriptedToolkit tk;
        LineBox box(tk);
        box.setLocked(true);
        QTest::keyClicks(&box, "abc");
        QCOMPARE(box.text(), QString());
        QCOMPARE(tk.beeps, 0);
    }

    void stockButtonsSpeakSpanish() {
        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove('&'), QStringLiteral("Sí"));
        QCOMPARE(buttons.button(QDialogButtonBox::No)->text().remove('&'), QStringLiteral("No"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Cancelar"));
    }

    void scriptedToolkitAnswersAndRecords() {
        ScriptedToolkit tk;
        tk.answers.enqueue(MessageAnswer::Yes);
        QCOMPARE(tk.message(nullptr, "¿Seguro?", MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::Yes);
        QCOMPARE(tk.message(nullptr, "Error", MessageIcon::Error), MessageAnswer::Ok);
        QCOMPARE(tk.messages.size(), 2);
        QCOMPARE(tk.messages[0].text, QStringLiteral("¿Seguro?"));
        QCOMPARE(tk.messages[1].icon, MessageIcon::Error);
        tk.fileChoices.enqueue(QStringLiteral("/tmp/x.jpg"));
        QCOMPARE(tk.chooseFile(nullptr, {{"Todos", "*.*"}}), std::optional<QString>("/tmp/x.jpg"));
        QCOMPARE(tk.chooseFile(nullptr, {}), std::nullopt);
    }
};

QTEST_MAIN(TestToolkit)
#include "test_toolkit.moc"
