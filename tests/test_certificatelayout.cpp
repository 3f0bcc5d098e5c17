// The pedigree certificate's page, laid out without a printer: on A4 and
// Letter, upright and lying, at 3, 4 and 5 generations, with short names and
// with the longest cells, every part stays inside the printable area, no two
// parts overlap, and no text is cut: each line fits its place as measured in
// the page's own fonts, or the text is elided and listed whole in the note.
// Also how one text is fitted, and what the page says.
#include <QPageLayout>
#include <QRegularExpression>
#include <QTest>

#include "certificate/certificatepaint.h"
#include "kinship/certificatechart.h"
#include "tests/support/samplecertificate.h"

using namespace velmora;

namespace {

constexpr double kEps = 1e-6;

// The words of a text. The separators the page puts between the items it
// joins ("·"), dropped where a line breaks, do not count unless `typed`: a "·"
// typed in a cell is a word like any other.
QStringList words(const QString& text, bool typed = false) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList all = text.split(blanks, Qt::SkipEmptyParts);
    if (!typed) all.removeAll(QStringLiteral("·"));
    return all;
}

// The words of every placed text, in the order placed, elision marks left out.
QStringList placedWords(const CertificatePage& page, int box = -2, bool typed = false) {
    static const QRegularExpression mark(QStringLiteral("… \\(\\d+\\)$"));
    QStringList all;
    for (const PlacedText& t : page.texts) {
        if (box != -2 && t.box != box) continue;
        QString text = t.text;
        text.remove(mark);
        all += words(text, typed);
    }
    return all;
}

bool containsRun(const QStringList& all, const QStringList& run) {
    if (run.isEmpty()) return true;
    for (qsizetype i = 0; i + run.size() <= all.size(); ++i)
        if (all.mid(i, run.size()) == run) return true;
    return false;
}

// The note number an elided text ends with.
int noteNumber(const QString& text) {
    static const QRegularExpression mark(QStringLiteral("… \\((\\d+)\\)$"));
    const auto m = mark.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A text's characters but its blanks: what breaking it into lines keeps.
QString letters(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

QString whole(const QString& text) { return textParagraphs(text).join(QStringLiteral(" — ")); }

bool inside(const QRectF& inner, const QRectF& outer) {
    return inner.left() >= outer.left() - kEps && inner.top() >= outer.top() - kEps &&
           inner.right() <= outer.right() + kEps && inner.bottom() <= outer.bottom() + kEps;
}

bool overlap(const QRectF& a, const QRectF& b) {
    return std::min(a.right(), b.right()) - std::max(a.left(), b.left()) > kEps &&
           std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) > kEps;
}

// A measure of round numbers for the fitting rules: every letter is half the
// font's size wide (bold a tenth more), a line 1.2 times its size high.
CertificateMeasure plainMeasure() {
    return {[](const QString& text, const CertificateFont& f) { return text.size() * f.size * (f.bold ? 0.55 : 0.5); },
            [](const CertificateFont& f) { return f.size * 1.2; }};
}

}  // namespace

class TestCertificateLayout : public QObject {
    Q_OBJECT
private slots:
    void pageKeepsEveryTextWhole_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("generations");
        QTest::addColumn<bool>("longest");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<bool>("health");
        for (const CertificatePaper paper : {CertificatePaper::A4, CertificatePaper::Letter})
            for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape})
                for (int generations = 3; generations <= 5; ++generations)
                    for (const bool longest : {false, true})
                        QTest::addRow("%s %s, %d generations, %s", paper == CertificatePaper::A4 ? "A4" : "Letter",
                                      orientation == QPageLayout::Portrait ? "portrait" : "landscape", generations,
                                      longest ? "longest cells" : "short names")
                            << int(paper) << int(orientation) << generations << longest << true << false;
        QTest::newRow("A4 portrait, no kennel data, no pictures")
            << int(CertificatePaper::A4) << int(QPageLayout::Portrait) << 5 << false << false << false;
        QTest::newRow("Letter landscape, longest cells, no pictures")
            << int(CertificatePaper::Letter) << int(QPageLayout::Landscape) << 5 << true << false << false;
        // A health line under the dog's name and in every known ancestor's box.
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape})
            for (int generations : {3, 5})
                for (const bool longest : {false, true})
                    QTest::addRow("A4 %s, %d generations, %s, health lines",
                                  orientation == QPageLayout::Portrait ? "portrait" : "landscape", generations,
                                  longest ? "longest cells" : "short names")
                        << int(CertificatePaper::A4) << int(orientation) << generations << longest << true << true;
    }
    void pageKeepsEveryTextWhole() {
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(int, generations);
        QFETCH(bool, longest);
        QFETCH(bool, pictures);
        QFETCH(bool, health);
        CertificateInput input =
            testing::sampleInput(generations, longest ? testing::SampleCells::Longest : testing::SampleCells::Short);
        // Results for most of the first four generations (the pedigree's own
        // cells); a box of the fifth, one line high, would elide its text.
        if (health) {
            input.dogHealth = QStringLiteral("HD A · ED 0 · Ojos libre · CEA libre · PRA-prcd libre por herencia");
            for (qsizetype i = 0; i < input.cells.size(); ++i)
                input.cellHealth << (i % 3 == 2 || i >= chartIndex(5, 0) ? QString()
                                     : i % 3 == 1 ? QStringLiteral("HD B1 · ED 1 · CEA portador · DM libre")
                                                  : QStringLiteral("HD A · CEA libre"));
        }
        if (!pictures) {
            input.logoSize.reset();
            input.photoSize.reset();
        }
        if (QByteArray(QTest::currentDataTag()).contains("no kennel")) input.kennel = KennelRecord();
        const CertificateContent content = certificateContent(input);
        const CertificateMeasure measure = certificateMeasure();
        const QSizeF printable =
            certificatePageLayout(CertificatePaper(paper), QPageLayout::Orientation(orientation))
                .paintRect(QPageLayout::Point)
                .size();
        const CertificatePage page = layoutCertificate(printable, content, measure);
        const QRectF area(QPointF(0, 0), printable);

        // Inside the printable area, parts apart.
        QVERIFY(inside(page.frame, area));
        for (const PlacedBox& box : page.boxes) QVERIFY2(inside(box.rect, page.frame), "a box outside the frame");
        for (const PlacedLine& line : page.lines)
            QVERIFY(inside(QRectF(line.line.p1(), line.line.p2()).normalized(), area));
        for (qsizetype i = 0; i < page.parts.size(); ++i) {
            QVERIFY(inside(page.parts[i], page.frame));
            for (qsizetype j = i + 1; j < page.parts.size(); ++j)
                QVERIFY2(!overlap(page.parts[i], page.parts[j]),
                         qPrintable(QStringLiteral("parts %1 and %2 overlap").arg(i).arg(j)));
        }
        QCOMPARE(page.pictures.size(), pictures ? 2 : 0);
        for (const PlacedPicture& picture : page.pictures) {
            bool held = false;
            for (const QRectF& part : page.parts) held = held || inside(picture.rect, part);
            QVERIFY2(held, "a picture outside the parts");
        }
        int ancestorBoxes = 0;
        for (const PlacedBox& box : page.boxes)
            if (box.kind == PlacedBox::Kind::Ancestor || box.kind == PlacedBox::Kind::Unknown) ++ancestorBoxes;
        QCOMPARE(ancestorBoxes, chartPlaces(generations));
        // A known ancestor's box bears the sign of its sex, inside it and clear of its text.
        for (qsizetype i = 0; i < page.boxes.size(); ++i) {
            const PlacedBox& box = page.boxes[i];
            if (box.kind == PlacedBox::Kind::Unknown) QVERIFY(box.sexMark.isEmpty());
            if (box.kind != PlacedBox::Kind::Ancestor) continue;
            QVERIFY(!box.sexMark.isEmpty());
            QVERIFY(inside(box.sexMark, box.rect));
            for (const PlacedText& t : page.texts)
                if (t.box == int(i)) QVERIFY(!overlap(QRectF(t.origin, QSizeF(t.width, t.height)), box.sexMark));
        }

        // Every line fits its place as measured.
        for (const PlacedText& t : page.texts) {
            const double width = measure.width(t.text, t.font);
            QVERIFY2(width <= t.area.width() + kEps, qPrintable(t.text));
            QVERIFY2(inside(QRectF(t.origin, QSizeF(width, t.height)), t.area), qPrintable(t.text));
            QVERIFY(inside(t.area, page.frame));
            QVERIFY(t.font.size >= kLegibleMinimum - kEps);
            if (t.box >= 0) QVERIFY(inside(t.area, page.boxes[t.box].rect));
            // An ancestor's name (bold) keeps the name's colour on every line it takes.
            if (t.box >= 0) QCOMPARE(t.role == CertificateRole::AncestorName, t.font.bold);
            if (t.elided) {
                const int n = noteNumber(t.text);
                QVERIFY2(n >= 1 && n <= page.notes.size(), qPrintable(t.text));
            }
        }

        // Nothing cut: each text is on the page whole, or in the note.
        QVERIFY(page.notesComplete);
        const QStringList all = placedWords(page);
        QStringList sources{content.kennelName, content.title, content.dogName, content.coiLine,
                            content.placeAndDate, content.signatureName, content.signatureTitle};
        // The dog's health line, whole on its lines (a line may break after the
        // hyphen of "PRA-prcd") or in the note.
        if (health) {
            QString dogHealth;
            for (const PlacedText& t : page.texts)
                if (t.role == CertificateRole::Health && t.box < 0) dogHealth += t.text;
            QVERIFY2(letters(dogHealth) == letters(content.dogHealth) || page.notes.contains(content.dogHealth),
                     qPrintable(dogHealth));
        }
        sources += content.kennelLines;
        sources += content.headings;
        for (const auto& field : content.dogFields) sources << field.first + u':' << field.second;
        for (const QString& source : sources)
            QVERIFY2(containsRun(all, words(source)) || page.notes.contains(whole(source)), qPrintable(source));
        for (qsizetype i = 0; i < page.boxes.size(); ++i) {
            const PlacedBox& box = page.boxes[i];
            if (box.kind != PlacedBox::Kind::Ancestor && box.kind != PlacedBox::Kind::Unknown) continue;
            const int index = chartIndex(box.generation, box.place);
            const QString& cell = content.cells[index];
            QCOMPARE(box.kind == PlacedBox::Kind::Unknown, textParagraphs(cell).isEmpty());
            // The health line is the box's last paragraph.
            const QString healthLine = content.health.value(index);
            QCOMPARE(healthLine.isEmpty(),
                     !health || textParagraphs(cell).isEmpty() || index % 3 == 2 || index >= chartIndex(5, 0));
            const QString boxText = healthLine.isEmpty() ? cell : cell + QStringLiteral("\r\n") + healthLine;
            bool elided = false;
            for (const PlacedText& t : page.texts)
                if (t.box == int(i) && t.elided) {
                    elided = true;
                    QCOMPARE(page.notes.value(noteNumber(t.text) - 1), whole(boxText));
                }
            if (elided) continue;
            QCOMPARE(placedWords(page, int(i), true), words(textParagraphs(boxText).join(u' '), true));
            QString healthShown;
            for (const PlacedText& t : page.texts)
                if (t.box == int(i) && t.role == CertificateRole::Health) healthShown += t.text;
            QCOMPARE(letters(healthShown), letters(healthLine));
        }
        if (!longest) QVERIFY2(page.notes.isEmpty(), qPrintable(page.notes.join(" | ")));
    }

    // A text keeps its size when it fits; shrinks a little rather than
    // break; breaks between words rather than shrink much; and is elided,
    // mark and all inside the width, when nothing else fits.
    void fittingOneText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("size");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("elided");
        // 10 pt: 5 points a letter, 12 points a line.
        QTest::newRow("fits as it is") << "ABCD EF" << 40.0 << 12.0 << 10.0 << QStringList{"ABCD EF"} << false;
        QTest::newRow("shrinks a little") << "ABCD EFGH" << 40.0 << 12.0 << 8.5 << QStringList{"ABCD EFGH"} << false;
        QTest::newRow("breaks rather than shrink much")
            << "ABCD EFGH IJ" << 40.0 << 24.0 << 10.0 << QStringList{"ABCD", "EFGH IJ"} << false;
        QTest::newRow("second paragraph smaller") << "ABC\r\nDEFGHIJK" << 40.0 << 30.0 << 10.0
                                                  << QStringList{"ABC", "DEFGHIJK"} << false;
        QTest::newRow("shrinks to the minimum before an elision")
            << "ABCDEFGHIJKL" << 40.0 << 12.0 << 6.5 << QStringList{"ABCDEFGHIJKL"} << false;
        QTest::newRow("elided at the minimum") << "ABCDEFGHIJKLMNOPQRSTU VWX" << 40.0 << 8.0 << 6.0
                                               << QStringList{"ABCDEFGH… (1)"} << true;
        QTest::newRow("empty paragraphs dropped") << "\r\n  \r\nAB\r\n" << 40.0 << 12.0 << 10.0 << QStringList{"AB"}
                                                  << false;
        QTest::newRow("nothing") << "  " << 40.0 << 12.0 << 10.0 << QStringList{} << false;
    }
    void fittingOneText() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, size);
        QFETCH(QStringList, lines);
        QFETCH(bool, elided);
        const CertificateMeasure m = plainMeasure();
        const CertificateFont first{CertificateFont::Face::Sans, 10.0, false, false};
        const CertificateFont rest{CertificateFont::Face::Sans, 8.0, false, false};
        const FittedText fitted = fitText(text, first, rest, width, height, QStringLiteral("… (1)"), m);
        QStringList got;
        for (const FittedLine& line : fitted.lines) {
            got << line.text;
            QVERIFY(line.width <= width + kEps);
            QCOMPARE(line.width, m.width(line.text, line.font));
        }
        QCOMPARE(got, lines);
        QCOMPARE(fitted.elided, elided);
        if (!fitted.lines.isEmpty()) QCOMPARE(fitted.lines.first().font.size, size);
        if (!elided) QVERIFY(fitted.height <= height + kEps);
    }

    // The dog's health line stands right under its name, before its fields;
    // a box of the fifth generation too low for a second line keeps its name
    // in sight and lists the health line whole in the note.
    void healthLines_data() {
        QTest::addColumn<int>("orientation");
        QTest::newRow("portrait") << int(QPageLayout::Portrait);
        QTest::newRow("landscape") << int(QPageLayout::Landscape);
    }
    void healthLines() {
        QFETCH(int, orientation);
        CertificateInput input = testing::sampleInput(5, testing::SampleCells::Short);
        input.dogHealth = QStringLiteral("HD A · ED 0 · CEA libre");
        input.cellHealth.resize(input.cells.size());
        input.cellHealth[chartIndex(1, 0)] = QStringLiteral("HD A · ED 0 · CEA portador");
        input.cellHealth[chartIndex(5, 3)] = QStringLiteral("HD B · CEA libre");
        const CertificateContent content = certificateContent(input);
        const CertificateMeasure measure = certificateMeasure();
        const QSizeF printable = certificatePageLayout(CertificatePaper::A4, QPageLayout::Orientation(orientation))
                                     .paintRect(QPageLayout::Point)
                                     .size();
        const CertificatePage page = layoutCertificate(printable, content, measure);
        double nameBottom = -1, healthTop = -1, fieldTop = 1e9;
        for (const PlacedText& t : page.texts) {
            if (t.role == CertificateRole::DogName) nameBottom = std::max(nameBottom, t.origin.y() + t.height);
            if (t.role == CertificateRole::Health && t.box < 0) {
                QCOMPARE(t.text, content.dogHealth);
                if (healthTop < 0) healthTop = t.origin.y();
            }
            if (t.role == CertificateRole::FieldLabel) fieldTop = std::min(fieldTop, t.origin.y());
        }
        QVERIFY(nameBottom > 0);
        QVERIFY(healthTop >= nameBottom - kEps);
        QVERIFY(healthTop < fieldTop);
        QStringList sire;
        int sireBox = -1, fifth = -1;
        for (qsizetype i = 0; i < page.boxes.size(); ++i) {
            if (page.boxes[i].generation == 1 && page.boxes[i].place == 0) sireBox = int(i);
            if (page.boxes[i].generation == 5 && page.boxes[i].place == 3) fifth = int(i);
        }
        for (const PlacedText& t : page.texts)
            if (t.box == sireBox && t.role == CertificateRole::Health) sire << t.text;
        QCOMPARE(sire.join(u' '), QStringLiteral("HD A · ED 0 · CEA portador"));
        const QString fifthText = content.cells[chartIndex(5, 3)] + QStringLiteral("\r\nHD B · CEA libre");
        QStringList shown;
        for (const PlacedText& t : page.texts)
            if (t.box == fifth) shown << t.text;
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.first().startsWith(textParagraphs(content.cells[chartIndex(5, 3)]).first().left(3)),
                 qPrintable(shown.first()));
        QVERIFY(placedWords(page, fifth) == words(textParagraphs(fifthText).join(u' ')) ||
                page.notes.contains(whole(fifthText)));
    }

    // Where a line breaks, nothing visible is lost: each line is a piece of
    // the paragraph as typed (blanks inside it kept), and only blanks stand
    // between one line and the next (or, in a text the page joins from
    // items, a whole separator). A "·" typed in a cell, a hyphen and a slash
    // stay at the end of their line.
    void lineBreaksKeepWhatWasTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("letters");  // the width, in letters of the plain measure
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("typed dot at a line's end")
            << "LOE 2345000 · HD A · ED 0" << 14 << false << QStringList{"LOE 2345000 ·", "HD A · ED 0"};
        QTest::newRow("typed dot where a line would begin")
            << "CH. ESPAÑA · LOE 12345" << 11 << false << QStringList{"CH.", "ESPAÑA ·", "LOE 12345"};
        QTest::newRow("typed dot between blank runs")
            << "HD A  ·  ED 0" << 7 << false << QStringList{"HD A  ·", "ED 0"};
        QTest::newRow("hyphen between words")
            << "JUAN-CARLOS DEL VALLE" << 9 << false << QStringList{"JUAN-", "CARLOS", "DEL VALLE"};
        QTest::newRow("hyphen alone between words")
            << "ZEUS - CAMPEÓN 2023" << 7 << false << QStringList{"ZEUS -", "CAMPEÓN", "2023"};
        QTest::newRow("slash between words")
            << "CRIADO EN ALCALÁ/MADRID" << 10 << false << QStringList{"CRIADO EN", "ALCALÁ/", "MADRID"};
        QTest::newRow("no break inside a date or a number")
            << "NACIDO 12/03/2023 T-101" << 12 << false << QStringList{"NACIDO", "12/03/2023", "T-101"};
        QTest::newRow("blank runs kept inside a line, dropped at a break")
            << "REX  DEL  VALLE ORO" << 12 << false << QStringList{"REX  DEL", "VALLE ORO"};
        QTest::newRow("the page's separator dropped at a break")
            << "Tel. 954  ·  correo@x.es" << 12 << true << QStringList{"Tel. 954", "correo@x.es"};
        QTest::newRow("the page's separator kept inside a line")
            << "Tel. 954  ·  correo@x.es" << 30 << true << QStringList{"Tel. 954  ·  correo@x.es"};
        QTest::newRow("a dot typed in a joined item stays")
            << "C/ Mayor 5 · 2º  ·  Sevilla" << 12 << true << QStringList{"C/ Mayor 5 ·", "2º", "Sevilla"};
    }
    void lineBreaksKeepWhatWasTyped() {
        QFETCH(QString, text);
        QFETCH(int, letters);
        QFETCH(bool, joined);
        QFETCH(QStringList, lines);
        // At the least size, so that the text breaks instead of shrinking: 3 points a letter.
        const CertificateMeasure m = plainMeasure();
        const CertificateFont font{CertificateFont::Face::Sans, kLegibleMinimum, false, false};
        const double width = letters * 3.0;
        const FittedText fitted = fitText(text, font, font, width, 1000.0, QStringLiteral("… (1)"), m,
                                          joined ? TextKind::Joined : TextKind::Typed);
        QVERIFY(!fitted.elided);
        QStringList got;
        for (const FittedLine& line : fitted.lines) got << line.text;
        QCOMPARE(got, lines);

        qsizetype at = 0;
        for (const QString& line : got) {
            QVERIFY(m.width(line, font) <= width + kEps);
            const qsizetype found = text.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(line));
            QString between = text.mid(at, found - at);
            if (joined) between.remove(kCertificateSeparator);
            QVERIFY2(between.trimmed().isEmpty(), qPrintable(QStringLiteral("«%1» lost before «%2»").arg(between, line)));
            at = found + line.size();
        }
        QCOMPARE(text.mid(at), QString());
    }

    void whatThePageSays() {
        const CertificateContent c = certificateContent(testing::sampleInput(5, testing::SampleCells::Short));
        QCOMPARE(c.title, QStringLiteral("Certificado de pedigree"));
        QCOMPARE(c.kennelName, QStringLiteral("Criadero Los Álamos del Guadalquivir"));
        QCOMPARE(c.kennelLines,
                 (QStringList{QStringLiteral("Criador: María del Carmen Peña Fernández"),
                              QStringLiteral("Camino de la Dehesa 12  ·  41370 Cazalla de la Sierra (Sevilla)"),
                              QStringLiteral("Tel. +34 954 88 12 34  ·  criadero@losalamos.example  ·  "
                                             "www.losalamos.example")}));
        QCOMPARE(c.dogFields.first(), (QPair<QString, QString>{"Sexo", "Macho"}));
        QCOMPARE(c.dogFields.size(), 5);  // no microchip, no colour
        QCOMPARE(c.headings.last(), QStringLiteral("Trastatarabuelos"));
        QCOMPARE(c.coiLine, QStringLiteral("Coeficiente de consanguinidad (COI) en 5 generaciones: 3,13 %  ·  "
                                           "Generaciones completas: 2 de 5"));
        QCOMPARE(c.placeAndDate, QStringLiteral("En Cazalla de la Sierra, a 5 de marzo de 2026"));
        // With every generation asked for, the line gives that COI too.
        CertificateInput all = testing::sampleInput(5, testing::SampleCells::Short);
        all.wholeTreeGenerations = 9;
        all.wholeTreeCoi = 0.0429;
        QCOMPARE(certificateContent(all).coiLine,
                 QStringLiteral("Coeficiente de consanguinidad (COI) en 5 generaciones: 3,13 %  ·  "
                                "Generaciones completas: 2 de 5  ·  COI (todas las generaciones: 9): 4,29 %"));
        QCOMPARE(c.signatureName, QStringLiteral("María del Carmen Peña Fernández"));

        CertificateInput bare = testing::sampleInput(3, testing::SampleCells::Short);
        bare.kennel = KennelRecord();
        bare.logoSize.reset();
        bare.knownParents = false;
        bare.dog.isMale.reset();
        const CertificateContent b = certificateContent(bare);
        QVERIFY(!b.hasHeader());
        QCOMPARE(b.coiLine, QStringLiteral("Coeficiente de consanguinidad (COI): sin datos de los padres"));
        QCOMPARE(b.placeAndDate, QStringLiteral("Fecha: 5 de marzo de 2026"));
        QCOMPARE(b.signatureName, QString());
        QCOMPARE(b.headings.size(), 3);
        QCOMPARE(b.dogFields.first().first, QStringLiteral("Nacimiento"));
    }
};

QTEST_MAIN(TestCertificateLayout)
#include "test_certificatelayout.moc"
