// Breaking cell texts in the pedigree window's real font (Liberation Sans
// 8 pt through the toolkit's measures): the fast search finds exactly the
// lines of the plain one, with far fewer measures.
#include <QRandomGenerator>
#include <QTest>

#include "print/linebreak.h"
#include "tests/support/guitest.h"
#include "toolkit/fonts.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

namespace {

struct CountingMeasure {
    const Toolkit& toolkit;
    QFont font;
    qint64 calls = 0;
    WidthMeasure measure() {
        return [this](const QString& text) {
            ++calls;
            return toolkit.textWidthTwips(font, text);
        };
    }
};

// Words as they appear in pedigrees: names, titles, kennels, commas.
QString randomText(QRandomGenerator& random, int words) {
    static const QStringList vocabulary{
        "CH.",    "ESP.",  "INT.",  "REX",   "DEL",   "VALLE",       "LUNA",   "DE",     "LA",
        "ÑANDÚ",  "AVE",   "TYSON", "LLT",   "P.",    "Y,",          "VÍCTOR", "JUAN",   "PEÑA",
        "ALTO",   "WAWA",  "fijo",  "Ágata", "Tía",   "LOF-12345/9", "T.A.",   "Vv",     "Yo",
        "AVATAR", "BRAVO", "1983",  "jj",    "Willy", "ÍÑIGO",       "(ESP)",  "Índigo", "rr",
    };
    QString text;
    for (int w = 0; w < words; ++w) {
        const int kind = random.bounded(100);
        if (kind < 6) {
            // A long word without blanks: a pedigree number or a run of letters.
            const int length = random.bounded(20, 70);
            for (int c = 0; c < length; ++c) text += QChar(u'A' + random.bounded(26));
        } else if (kind < 8) {
            text += QString(random.bounded(10, 40), u'W');  // wide letters only
        } else {
            text += vocabulary[random.bounded(int(vocabulary.size()))];
        }
        const int sep = random.bounded(12);
        text += sep < 7    ? QStringLiteral(" ")
                : sep < 9  ? QStringLiteral(", ")
                : sep < 10 ? QStringLiteral(",")
                           : QStringLiteral("  ");
    }
    return text;
}

}  // namespace

class TestPrintBreak : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testing::initGuiTest(); }

    // The fast search relies on a beginning never getting narrower as it grows.
    void beginningsNeverShrink() {
        ScriptedToolkit tk;
        const QFont font = defaultFont();
        const QString text =
            QStringLiteral("AVATAR TYSON, LLT P. Y, Tía Ágata \"Yo\" WAWA T.A. ÍÑIGO ff fi VA.");
        double previous = 0;
        for (qsizetype i = 1; i <= text.size(); ++i) {
            const double w = tk.textWidthTwips(font, text.left(i));
            QVERIFY2(w >= previous, qPrintable(text.left(i)));
            previous = w;
        }
    }

    void fastMatchesPlain_data() {
        QTest::addColumn<double>("wrap");
        // Column widths less 100 twips: A4 and letter in portrait and landscape,
        // and widths around the 2500 of the word cut.
        QTest::newRow("A4 portrait") << 2141.2;
        QTest::newRow("letter portrait") << 2204.1;
        QTest::newRow("just below the cut") << 2499.0;
        QTest::newRow("the cut") << 2500.0;
        QTest::newRow("A4 landscape") << 3167.6;
        QTest::newRow("narrow") << 600.0;
    }
    void fastMatchesPlain() {
        QFETCH(double, wrap);
        ScriptedToolkit tk;
        CountingMeasure fast{tk, defaultFont()};
        CountingMeasure plain{tk, defaultFont()};
        QRandomGenerator random(1983);
        int broken = 0;
        for (int round = 0; round < 100; ++round) {
            const QString text = randomText(random, random.bounded(1, 30));
            const QStringList fastLines = breakParagraph(text, wrap, fast.measure());
            const QStringList plainLines = breakParagraphPlain(text, wrap, plain.measure());
            QVERIFY2(fastLines == plainLines, qPrintable(text));
            QCOMPARE(fastLines.join(QString()), text);
            if (fastLines.size() > 1) ++broken;
        }
        QVERIFY(broken > 50);  // most texts were really broken
        QVERIFY2(fast.calls * 5 < plain.calls,
                 qPrintable(QStringLiteral("%1 vs %2").arg(fast.calls).arg(plain.calls)));
    }

    // Lines exactly as wide as the wrap width stay whole; beginnings exactly as
    // wide are not taken; both searches agree.
    void exactWidths() {
        ScriptedToolkit tk;
        const QFont font = defaultFont();
        const WidthMeasure width = [&](const QString& t) { return tk.textWidthTwips(font, t); };
        QRandomGenerator random(7);
        for (int round = 0; round < 80; ++round) {
            const QString text = randomText(random, random.bounded(2, 25));
            // The whole text as wide as the wrap width: one line.
            const QStringList whole = breakParagraph(text, width(text), width);
            QCOMPARE(whole, QStringList{text});
            QCOMPARE(breakParagraphPlain(text, width(text), width), whole);
            // The wrap width exactly that of a beginning ending in a blank: that
            // beginning is too wide to be taken.
            const qsizetype blank = text.indexOf(u' ', random.bounded(qsizetype(0), text.size() - 1));
            if (blank <= 0 || blank + 1 == text.size()) continue;
            const double wrap = width(text.left(blank + 1));
            const QStringList lines = breakParagraph(text, wrap, width);
            QCOMPARE(breakParagraphPlain(text, wrap, width), lines);
            QVERIFY(lines.first().size() != blank + 1);
        }
    }

    // One paragraph of 1000 characters: the plain search measures every
    // beginning of every line, the fast one a few per line.
    void fewerMeasuresOnALongLine() {
        ScriptedToolkit tk;
        QRandomGenerator random(42);
        QString text;
        while (text.size() < 1000) text += randomText(random, 1);
        CountingMeasure fast{tk, defaultFont()};
        CountingMeasure plain{tk, defaultFont()};
        const QStringList fastLines = breakParagraph(text, 2141.2, fast.measure());
        const QStringList plainLines = breakParagraphPlain(text, 2141.2, plain.measure());
        QCOMPARE(fastLines, plainLines);
        QVERIFY(fastLines.size() > 25);
        // A few measures per line, against thousands.
        qInfo("%lld lines: %lld measures against %lld", qint64(fastLines.size()), fast.calls, plain.calls);
        QVERIFY2(fast.calls < 10 * fastLines.size(), qPrintable(QString::number(fast.calls)));
        QVERIFY2(plain.calls > 20 * fast.calls,
                 qPrintable(QStringLiteral("%1 vs %2").arg(fast.calls).arg(plain.calls)));
    }
};

QTEST_MAIN(TestPrintBreak)
#include "test_printbreak.moc"
