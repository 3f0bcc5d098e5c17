#include "print/certificate.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace velmora {

// ----- what the page says --------------------------------------------------

namespace {

QLocale spanish() { return QLocale(QLocale::Spanish, QLocale::Spain); }

const QStringList kHeadings{
    QStringLiteral("Padres"),       QStringLiteral("Abuelos"),          QStringLiteral("Bisabuelos"),
    QStringLiteral("Tatarabuelos"), QStringLiteral("Trastatarabuelos"),
};

const QString& kSeparator = kCertificateSeparator;

}  // namespace

QString certificatePercent(double fraction) {
    return spanish().toString(fraction * 100.0, 'f', 2) + QStringLiteral(" %");
}

QString certificateCoiLine(bool knownParents, double coi, int coiGenerations, int completeGenerations,
                           int wholeTreeGenerations, double wholeTreeCoi) {
    if (!knownParents)
        return QStringLiteral("Coeficiente de consanguinidad (COI): sin datos de los padres");
    QString line = QStringLiteral("Coeficiente de consanguinidad (COI) en %1 generaciones: %2%3Generaciones completas: %4 de %1")
                       .arg(coiGenerations)
                       .arg(certificatePercent(coi), kSeparator)
                       .arg(completeGenerations);
    if (wholeTreeGenerations > 0)
        line += QStringLiteral("%1COI (todas las generaciones: %2): %3")
                    .arg(kSeparator)
                    .arg(wholeTreeGenerations)
                    .arg(certificatePercent(wholeTreeCoi));
    return line;
}

QString certificateDate(const QDate& date) {
    return spanish().toString(date, QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

QStringList textParagraphs(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList paragraphs;
    for (const QString& part : text.split(breaks)) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty()) paragraphs << trimmed;
    }
    return paragraphs;
}

CertificateContent certificateContent(const CertificateInput& input) {
    CertificateContent c;
    const KennelRecord& k = input.kennel;
    c.kennelName = k.kennelName.trimmed();
    // The kennel's lines join items with the separator; inside an item, blanks
    // come one at a time, so that only a separator reads as one.
    if (!k.breederName.trimmed().isEmpty())
        c.kennelLines << QStringLiteral("Criador: %1").arg(k.breederName.simplified());
    QStringList place;
    for (const QString& line : textParagraphs(k.address)) place << line.simplified();
    const QString town = k.town.simplified();
    if (!town.isEmpty() && !place.join(u' ').contains(town, Qt::CaseInsensitive)) place << town;
    if (!place.isEmpty()) c.kennelLines << place.join(kSeparator);
    QStringList contact;
    if (!k.phone.trimmed().isEmpty()) contact << QStringLiteral("Tel. %1").arg(k.phone.simplified());
    if (!k.email.trimmed().isEmpty()) contact << k.email.simplified();
    if (!k.website.trimmed().isEmpty()) contact << k.website.simplified();
    if (!contact.isEmpty()) c.kennelLines << contact.join(kSeparator);
    c.logoSize = input.logoSize;

    c.title = QStringLiteral("Certificado de pedigree");
    const CertifiedDog& dog = input.dog;
    c.dogName = textParagraphs(dog.name).join(u' ');
    const auto field = [&c](const QString& label, const QString& value) {
        const QString v = textParagraphs(value).join(u' ');
        if (!v.isEmpty()) c.dogFields.append({label, v});
    };
    if (dog.isMale) field(QStringLiteral("Sexo"), *dog.isMale ? QStringLiteral("Macho") : QStringLiteral("Hembra"));
    field(QStringLiteral("Nacimiento"), dog.birthDate);
    field(QStringLiteral("Tatuaje"), dog.tattoo);
    field(QStringLiteral("Microchip"), dog.microchip);
    field(QStringLiteral("Color"), dog.colour);
    field(QStringLiteral("Criador"), dog.breeder);
    field(QStringLiteral("Propietario"), dog.owner);
    c.photoSize = input.photoSize;

    c.generations = std::clamp(input.generations, 1, int(kHeadings.size()));
    c.cells = input.cells;
    c.dogHealth = textParagraphs(input.dogHealth).join(u' ');
    for (qsizetype i = 0; i < c.cells.size(); ++i)
        c.health << (textParagraphs(c.cells[i]).isEmpty() ? QString()
                                                          : textParagraphs(input.cellHealth.value(i)).join(u' '));
    c.headings = kHeadings.mid(0, c.generations);
    c.coiLine = certificateCoiLine(input.knownParents, input.coi, input.coiGenerations, input.completeGenerations,
                                   input.wholeTreeGenerations, input.wholeTreeCoi);
    const QString date = certificateDate(input.issued);
    c.placeAndDate = town.isEmpty() ? QStringLiteral("Fecha: %1").arg(date)
                                    : QStringLiteral("En %1, a %2").arg(town, date);
    c.signatureName = !k.breederName.trimmed().isEmpty() ? k.breederName.trimmed() : c.kennelName;
    c.signatureTitle = QStringLiteral("Firma del criador");
    return c;
}

// ----- fitting a text ------------------------------------------------------

namespace {

constexpr double kSizeStep = 0.5;
// A text broken into lines keeps its larger size only when it is that much
// larger than the size at which it fits on its lines as they are.
constexpr double kWrapGain = 1.12;

CertificateFont sized(CertificateFont font, double size) {
    font.size = size;
    return font;
}

struct Paragraph {
    QString text;
    bool first = false;
    int index = 0;
};

// The fonts at one step: the first paragraph's size goes down by the step,
// the others keep their proportion; neither goes below the minimum.
std::pair<CertificateFont, CertificateFont> fontsAt(const CertificateFont& first, const CertificateFont& rest,
                                                   double size) {
    const double ratio = first.size > 0 ? rest.size / first.size : 1.0;
    return {sized(first, std::max(size, std::min(first.size, kLegibleMinimum))),
            sized(rest, std::max(size * ratio, std::min(rest.size, kLegibleMinimum)))};
}

// A piece of a paragraph that no line break splits, and what stands before
// it on its line: the blanks or the separator after the piece before, or
// nothing after a hyphen or slash. A line prints its first piece's lead not.
struct Piece {
    QString lead;
    QString body;
};

// Punctuation alone, not an opening one: it stays with the word before it.
bool staysWithWordBefore(const QString& word) {
    for (const QChar c : word)
        if (c.isLetterOrNumber()) return false;
    const QChar::Category first = word.front().category();
    return first != QChar::Punctuation_Open && first != QChar::Punctuation_InitialQuote;
}

// The pieces of a word: it breaks after a hyphen or a slash that stands
// between a letter or digit and a letter.
QStringList wordPieces(const QString& word) {
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype k = 2; k < word.size(); ++k) {
        const QChar mark = word.at(k - 1);
        if ((mark == u'-' || mark == u'/') && word.at(k - 2).isLetterOrNumber() && word.at(k).isLetter()) {
            pieces << word.mid(from, k - from);
            from = k;
        }
    }
    pieces << word.mid(from);
    return pieces;
}

QList<Piece> piecesOf(const QString& paragraph, TextKind kind) {
    QList<Piece> pieces;
    QString lead;
    bool separated = false;  // the lead holds a separator
    qsizetype i = 0;
    const qsizetype n = paragraph.size();
    while (i < n) {
        if (kind == TextKind::Joined && QStringView(paragraph).sliced(i).startsWith(kCertificateSeparator)) {
            lead += kCertificateSeparator;
            separated = true;
            i += kCertificateSeparator.size();
            continue;
        }
        if (paragraph.at(i) == u' ') {
            lead += u' ';
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && paragraph.at(j) != u' ') ++j;
        const QString word = paragraph.mid(i, j - i);
        i = j;
        if (!pieces.isEmpty() && !separated && staysWithWordBefore(word)) {
            pieces.last().body += lead + word;
        } else {
            const QStringList parts = wordPieces(word);
            for (qsizetype k = 0; k < parts.size(); ++k) pieces.append({k == 0 ? lead : QString(), parts[k]});
        }
        lead.clear();
        separated = false;
    }
    return pieces;
}

QString lineText(const QList<Piece>& line) {
    QString text;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (i > 0) text += line[i].lead;
        text += line[i].body;
    }
    return text;
}

}  // namespace

// Lines are filled by the widths of their pieces and leads, each measured
// once; a line that kerning makes wider when measured whole gives its last
// piece to the next.
std::optional<QStringList> breakCertificateLines(const QString& paragraph, const CertificateFont& font,
                                                 double width, bool cutWords, TextKind kind,
                                                 const CertificateMeasure& m) {
    QList<QList<Piece>> lines;
    QList<Piece> line;
    double lineWidth = 0;
    for (Piece piece : piecesOf(paragraph, kind)) {
        const double bodyWidth = m.width(piece.body, font);
        if (!line.isEmpty()) {
            const double wider = lineWidth + m.width(piece.lead, font) + bodyWidth;
            if (wider <= width) {
                line << piece;
                lineWidth = wider;
                continue;
            }
            lines << line;
            line.clear();
        }
        lineWidth = bodyWidth;
        while (piece.body.size() > 1 && lineWidth > width) {
            if (!cutWords) return std::nullopt;
            // The longest beginning of the piece that fits, at least one letter.
            qsizetype lo = 1, hi = piece.body.size() - 1;
            while (lo < hi) {
                const qsizetype mid = (lo + hi + 1) / 2;
                if (m.width(piece.body.left(mid), font) <= width) lo = mid;
                else hi = mid - 1;
            }
            lines << QList<Piece>{{QString(), piece.body.left(lo)}};
            piece.body = piece.body.mid(lo);
            lineWidth = m.width(piece.body, font);
        }
        line << piece;
    }
    if (!line.isEmpty()) lines << line;
    QStringList texts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString text = lineText(lines[i]);
        while (lines[i].size() > 1 && m.width(text, font) > width) {
            const Piece moved = lines[i].takeLast();
            if (i + 1 < lines.size()) lines[i + 1].prepend(moved);
            else lines << QList<Piece>{moved};
            text = lineText(lines[i]);
        }
        texts << text;
    }
    return texts;
}

namespace {

FittedLine fittedLine(const QString& text, const CertificateFont& font, const CertificateMeasure& m,
                      bool first = false, int paragraph = 0) {
    return {text, font, m.width(text, font), m.lineHeight(font), first, paragraph};
}

// The paragraphs at one size, each on one line or broken between words; nothing when they do not fit.
std::optional<FittedText> tryFit(const QList<Paragraph>& paragraphs, const CertificateFont& first,
                                 const CertificateFont& rest, double width, double height, bool wrap,
                                 TextKind kind, const CertificateMeasure& m) {
    FittedText fitted;
    for (const Paragraph& p : paragraphs) {
        const CertificateFont& font = p.first ? first : rest;
        if (!wrap) {
            FittedLine line = fittedLine(p.text, font, m, p.first, p.index);
            if (line.width > width) return std::nullopt;
            fitted.height += line.height;
            fitted.lines << line;
        } else {
            const std::optional<QStringList> lines = breakCertificateLines(p.text, font, width, false, kind, m);
            if (!lines) return std::nullopt;
            for (const QString& text : *lines) {
                fitted.lines << fittedLine(text, font, m, p.first, p.index);
                if (fitted.lines.last().width > width) return std::nullopt;
                fitted.height += fitted.lines.last().height;
            }
        }
        if (fitted.height > height + 1e-6) return std::nullopt;
    }
    return fitted;
}

// The largest size, in steps down from the first font's to the least, at
// which the paragraphs fit. Fitting only gets easier as the size goes down,
// so the steps are searched by halves.
std::optional<std::pair<double, FittedText>> largestFit(const QList<Paragraph>& paragraphs,
                                                        const CertificateFont& first, const CertificateFont& rest,
                                                        double width, double height, bool wrap,
                                                        TextKind kind, const CertificateMeasure& m) {
    const double bottom = std::min(first.size, kLegibleMinimum);
    const int steps = int(std::ceil((first.size - bottom) / kSizeStep - 1e-9));
    const auto sizeAt = [&](int step) { return std::max(first.size - step * kSizeStep, bottom); };
    const auto attempt = [&](int step) {
        const auto [f, r] = fontsAt(first, rest, sizeAt(step));
        return tryFit(paragraphs, f, r, width, height, wrap, kind, m);
    };
    std::optional<FittedText> fitted = attempt(0);
    if (fitted) return std::make_pair(sizeAt(0), std::move(*fitted));
    std::optional<FittedText> best = attempt(steps);
    if (!best) return std::nullopt;
    int fails = 0, fits = steps;
    while (fits - fails > 1) {
        const int mid = (fails + fits) / 2;
        if (std::optional<FittedText> trial = attempt(mid)) {
            best = std::move(trial);
            fits = mid;
        } else {
            fails = mid;
        }
    }
    return std::make_pair(sizeAt(fits), std::move(*best));
}

}  // namespace

FittedText fitText(const QString& text, const CertificateFont& first, const CertificateFont& rest, double width,
                   double height, const QString& mark, const CertificateMeasure& m, TextKind kind) {
    QList<Paragraph> paragraphs;
    for (const QString& p : textParagraphs(text))
        paragraphs.append({p, paragraphs.isEmpty(), int(paragraphs.size())});
    if (paragraphs.isEmpty()) return {};

    const auto whole = largestFit(paragraphs, first, rest, width, height, false, kind, m);
    if (whole && whole->first >= first.size - 1e-9) return whole->second;  // fits as it is
    const auto broken = largestFit(paragraphs, first, rest, width, height, true, kind, m);
    if (whole && (!broken || whole->first * kWrapGain >= broken->first)) return whole->second;
    if (broken) return broken->second;

    // Elided: at the smallest size, broken between words (and inside words
    // too long for a line), as many lines as fit, the last one ending in the mark.
    const auto [f, r] = fontsAt(first, rest, kLegibleMinimum);
    QList<FittedLine> all;
    for (const Paragraph& p : paragraphs) {
        const CertificateFont& font = p.first ? f : r;
        const std::optional<QStringList> lines = breakCertificateLines(p.text, font, width, true, kind, m);
        for (const QString& line : *lines) all << fittedLine(line, font, m, p.first, p.index);
    }
    FittedText fitted;
    fitted.elided = true;
    for (const FittedLine& line : all) {
        if (!fitted.lines.isEmpty() && fitted.height + line.height > height + 1e-6) break;
        fitted.lines << line;
        fitted.height += line.height;
    }
    FittedLine& last = fitted.lines.last();
    QString kept = last.text;
    for (;;) {
        QString shown = kept.trimmed();
        // A separator cut short is no part of the text.
        const QString cutSeparator = kCertificateSeparator.left(kCertificateSeparator.indexOf(u'·') + 1);
        if (kind == TextKind::Joined && shown.endsWith(cutSeparator))
            shown = shown.chopped(cutSeparator.size()).trimmed();
        const QString candidate = shown + mark;
        if (m.width(candidate, last.font) <= width || kept.isEmpty()) {
            last = fittedLine(candidate, last.font, m, last.first, last.paragraph);
            break;
        }
        kept.chop(1);
    }
    return fitted;
}

// ----- the page ------------------------------------------------------------

namespace {

using Role = CertificateRole;
using Face = CertificateFont::Face;

CertificateFont font(Face face, double size, bool bold = false, bool italic = false) {
    return {face, size, bold, italic};
}

QRectF fitInside(const QSizeF& natural, double maxWidth, double maxHeight) {
    if (natural.isEmpty()) return QRectF(0, 0, maxWidth, maxHeight);
    const double scale = std::min(maxWidth / natural.width(), maxHeight / natural.height());
    return QRectF(0, 0, natural.width() * scale, natural.height() * scale);
}

// The measure, each width and line height taken once: the page is laid out
// again while the note settles, and sizes are tried one after another.
CertificateMeasure remembering(const CertificateMeasure& measure) {
    struct Memory {
        QHash<QString, double> widths;
        QHash<quint64, double> heights;
    };
    auto memory = std::make_shared<Memory>();
    const auto key = [](const CertificateFont& f) {
        return (quint64(std::llround(f.size * 1000)) << 4) | (quint64(f.face) << 2) | (f.bold ? 2 : 0) |
               (f.italic ? 1 : 0);
    };
    return {
        [memory, measure, key](const QString& text, const CertificateFont& f) {
            QString k = QString::number(key(f), 36);
            k += u'|';
            k += text;
            auto it = memory->widths.constFind(k);
            if (it == memory->widths.cend()) it = memory->widths.insert(k, measure.width(text, f));
            return *it;
        },
        [memory, measure, key](const CertificateFont& f) {
            auto it = memory->heights.constFind(key(f));
            if (it == memory->heights.cend()) it = memory->heights.insert(key(f), measure.lineHeight(f));
            return *it;
        },
    };
}

class PageMaker {
public:
    // compact: the header, the title and the dog's block take less room, for
    // a chart whose note would not fit otherwise.
    PageMaker(const QSizeF& printable, const CertificateContent& content, const CertificateMeasure& measure,
              bool compact)
        : c_(content), m_(measure) {
        page_.printable = printable;
        landscape_ = printable.width() > printable.height();
        tight_ = landscape_ || compact;
        compact_ = compact;
        s_ = std::clamp(std::min(printable.width(), printable.height()) / 540.0, 0.75, 1.4);
    }

    CertificatePage make();

private:
    // Fits a text and numbers it in the note when it had to be elided.
    FittedText fit(const QString& text, const CertificateFont& first, const CertificateFont& rest, double width,
                   double height, TextKind kind = TextKind::Typed) {
        const QString mark = nextMark();
        return noted(text, fitText(text, first, rest, width, height, mark, m_, kind));
    }
    // The mark fit() ends an elided text with, and what it then notes.
    QString nextMark() const { return QStringLiteral("… (%1)").arg(page_.notes.size() + 1); }
    FittedText noted(const QString& text, FittedText fitted) {
        if (fitted.elided) page_.notes << textParagraphs(text).join(QStringLiteral(" — "));
        return fitted;
    }
    // Places fitted lines from the top of the area (or centred in its
    // height), each aligned in the area's width.
    // Lines of paragraphs from `healthFrom` on (when not -1) are a health line.
    void place(const FittedText& fitted, const QRectF& area, Qt::Alignment align, Role first, Role rest,
               int box = -1, int healthFrom = -1) {
        double y = area.top();
        if (align & Qt::AlignVCenter) y += (area.height() - fitted.height) / 2;
        for (qsizetype i = 0; i < fitted.lines.size(); ++i) {
            const FittedLine& line = fitted.lines[i];
            double x = area.left();
            if (align & Qt::AlignHCenter) x += (area.width() - line.width) / 2;
            else if (align & Qt::AlignRight) x = area.right() - line.width;
            PlacedText t;
            t.origin = QPointF(x, y);
            t.width = line.width;
            t.height = line.height;
            t.text = line.text;
            t.font = line.font;
            t.role = healthFrom >= 0 && line.paragraph >= healthFrom ? Role::Health : line.first ? first : rest;
            t.area = area;
            t.box = box;
            t.elided = fitted.elided && i == fitted.lines.size() - 1;
            page_.texts << t;
            y += line.height;
        }
    }
    double lineHeight(const CertificateFont& f) const { return m_.lineHeight(f); }
    // An ancestor's box: its cell, and its health line as the last paragraph.
    QString boxText(int index) const {
        const QString& health = c_.health.value(index);
        return health.isEmpty() ? c_.cells.value(index) : c_.cells.value(index) + QStringLiteral("\r\n") + health;
    }
    // The paragraph of the box's text where its health line is; -1 for none.
    int healthParagraph(int index) const {
        return c_.health.value(index).isEmpty() ? -1 : int(textParagraphs(c_.cells.value(index)).size());
    }

    void frame();
    double header(double top);
    double title(double top);
    double dogBlock(const QRectF& area, bool across);
    void footer(const QRectF& area);
    CertificateFont coiFont() const { return font(Face::Sans, 8.5 * s_); }
    double coiPad() const { return 4 * s_; }
    // The height the figure's block takes in that width.
    double coiHeight(double width) const;
    // The figure's block, its bottom left corner at the point.
    void coi(const QPointF& bottomLeft, double width);
    // Lays out what `above` places in the top of the area, and under it the
    // note of every text elided so far: `above` is given as much height as
    // leaves room for the note, and at least `least`.
    void withNote(const QRectF& area, double least, const std::function<void(const QRectF&)>& above);
    // The least height the chart takes: one line in each box of its last generation.
    double leastChartHeight() const;
    // The widest paragraph of a generation's cells at the least size.
    double longestLine(int generation) const;
    // The sign of an ancestor's sex beside its name: its size, and the width it takes from the text.
    double markSize(const CertificateFont& name) const { return std::min(lineHeight(name) * 0.72, 7.5 * s_); }
    double markRoom(const CertificateFont& name) const { return markSize(name) + 1.5 * s_; }
    void chart(const QRectF& area);
    // The note's lines at its largest size that fits the width and height;
    // `complete` tells whether every whole text is in them.
    FittedText noteLines(double width, double height, bool* complete) const;

    const CertificateContent& c_;
    const CertificateMeasure m_;
    CertificatePage page_;
    bool landscape_ = false;
    bool compact_ = false;
    bool tight_ = false;  // landscape or compact: a smaller header and title
    double s_ = 1.0;
    QRectF inner_;
};

void PageMaker::frame() {
    const QRectF outer = QRectF(QPointF(0, 0), page_.printable).adjusted(3, 3, -3, -3);
    const QRectF in = outer.adjusted(3.5 * s_, 3.5 * s_, -3.5 * s_, -3.5 * s_);
    for (const auto& [rect, kind] :
         {std::pair{outer, PlacedLine::Kind::FrameOuter}, std::pair{in, PlacedLine::Kind::FrameInner}}) {
        page_.lines << PlacedLine{kind, QLineF(rect.topLeft(), rect.topRight())}
                    << PlacedLine{kind, QLineF(rect.topRight(), rect.bottomRight())}
                    << PlacedLine{kind, QLineF(rect.bottomRight(), rect.bottomLeft())}
                    << PlacedLine{kind, QLineF(rect.bottomLeft(), rect.topLeft())};
    }
    const double margin = (landscape_ ? 13 : 16) * s_;
    inner_ = in.adjusted(margin, margin * 0.8, -margin, -margin * 0.8);
    page_.frame = inner_;
}

double PageMaker::header(double top) {
    if (!c_.hasHeader()) return top;
    double logoWidth = 0, logoHeight = 0;
    QRectF logo;
    if (c_.logoSize) {
        const double scale = tight_ ? 0.8 * s_ : s_;
        logo = fitInside(*c_.logoSize, kLogoBox.width() * scale, kLogoBox.height() * scale);
        logoWidth = logo.width();
        logoHeight = logo.height();
    }
    // The texts are centred on the page; the logo stands at the left, and as
    // much room is kept at the right.
    const double side = c_.logoSize ? logoWidth + 12 * s_ : 0;
    const QRectF textColumn(inner_.left() + side, top, inner_.width() - 2 * side, 0);

    FittedText name;
    if (!c_.kennelName.isEmpty()) {
        const CertificateFont f = font(Face::Serif, (tight_ ? 18 : 21) * s_, true);
        name = fit(c_.kennelName, f, f, textColumn.width(), lineHeight(f) * 1.05);
    }
    QList<FittedText> lines;
    double textHeight = name.height;
    const CertificateFont lineFont = font(Face::Sans, 8.5 * s_);
    QStringList kennelLines = c_.kennelLines;
    if (tight_ && kennelLines.size() > 2) kennelLines = {kennelLines.first(), kennelLines.mid(1).join(kSeparator)};
    for (const QString& line : kennelLines) {
        lines << fit(line, lineFont, lineFont, textColumn.width(), lineHeight(lineFont) * 2.05, TextKind::Joined);
        textHeight += lines.last().height;
    }
    const double height = std::max(textHeight, logoHeight);
    double y = top + (height - textHeight) / 2;
    if (!name.lines.isEmpty()) {
        place(name, QRectF(textColumn.left(), y, textColumn.width(), name.height), Qt::AlignHCenter, Role::KennelName,
              Role::KennelName);
        y += name.height;
    }
    for (const FittedText& line : lines) {
        place(line, QRectF(textColumn.left(), y, textColumn.width(), line.height), Qt::AlignHCenter, Role::KennelLine,
              Role::KennelLine);
        y += line.height;
    }
    if (c_.logoSize) {
        logo.moveTopLeft(QPointF(inner_.left(), top + (height - logoHeight) / 2));
        page_.pictures << PlacedPicture{PlacedPicture::Kind::Logo, logo};
    }
    page_.parts << QRectF(inner_.left(), top, inner_.width(), height);
    const double rule = top + height + 5 * s_;
    page_.lines << PlacedLine{PlacedLine::Kind::Rule, QLineF(inner_.left(), rule, inner_.right(), rule)};
    return rule + 6 * s_;
}

double PageMaker::title(double top) {
    const CertificateFont f = font(Face::Serif, (tight_ ? 19 : 23) * s_, true);
    const FittedText t = fit(c_.title, f, f, inner_.width(), lineHeight(f) * 1.05);
    const QRectF area(inner_.left(), top, inner_.width(), t.height);
    place(t, area, Qt::AlignHCenter, Role::Title, Role::Title);
    page_.parts << area;
    // A short rule under the title, centred.
    const double y = area.bottom() + 2 * s_;
    const double half = 70 * s_;
    page_.lines << PlacedLine{PlacedLine::Kind::Rule, QLineF(inner_.center().x() - half, y, inner_.center().x() + half, y)};
    return y + (tight_ ? 6 : 9) * s_;
}

// The dog's block; across the page (fields in two columns, photo at the
// right) or as a column (photo under the name, one field a row). Returns its height.
double PageMaker::dogBlock(const QRectF& area, bool across) {
    const double pad = 8 * s_;
    const CertificateFont nameFont = font(Face::Serif, (across ? 16 : 14) * s_, true);
    const CertificateFont label = font(Face::Sans, 8.5 * s_, true);
    const CertificateFont value = font(Face::Sans, 8.5 * s_);
    const double valueLine = lineHeight(value);

    QRectF photo;
    if (c_.photoSize) {
        photo = across ? fitInside(*c_.photoSize, (compact_ ? 100 : 130) * s_, (compact_ ? 72 : 100) * s_)
                       : fitInside(*c_.photoSize, area.width() - 2 * pad, std::min(area.height() * 0.32, 150 * s_));
    }
    const double textLeft = area.left() + pad;
    const double textRight = across && c_.photoSize ? area.right() - pad - photo.width() - 12 * s_ : area.right() - pad;
    const double textWidth = textRight - textLeft;

    double y = area.top() + pad;
    const FittedText name = fit(c_.dogName, nameFont, nameFont, textWidth, lineHeight(nameFont) * (across ? 2.05 : 3.05));
    place(name, QRectF(textLeft, y, textWidth, name.height), across ? Qt::AlignLeft : Qt::AlignHCenter, Role::DogName,
          Role::DogName);
    y += name.height;
    if (!c_.dogHealth.isEmpty()) {
        const CertificateFont healthFont = font(Face::Sans, 8.5 * s_, false, true);
        const FittedText h = fit(c_.dogHealth, healthFont, healthFont, textWidth, lineHeight(healthFont) * 2.05);
        y += 1.5 * s_;
        place(h, QRectF(textLeft, y, textWidth, h.height), across ? Qt::AlignLeft : Qt::AlignHCenter, Role::Health,
              Role::Health);
        y += h.height;
    }
    y += 4 * s_;
    if (!across && c_.photoSize) {
        photo.moveTopLeft(QPointF(area.center().x() - photo.width() / 2, y));
        page_.pictures << PlacedPicture{PlacedPicture::Kind::Photo, photo};
        y += photo.height() + 6 * s_;
    }

    // Fields: "Label:" then the value, in two columns across, one otherwise.
    const int columns = across && c_.dogFields.size() > 2 ? 2 : 1;
    const double gutter = 12 * s_;
    const double columnWidth = (textWidth - (columns - 1) * gutter) / columns;
    const qsizetype rows = (c_.dogFields.size() + columns - 1) / columns;
    // Across, a value may take three lines; in a column, its share of what is left.
    const double valueHeight =
        across || rows == 0 ? valueLine * (compact_ ? 2.05 : 3.05)
                            : std::max(valueLine * 1.05, (area.bottom() - pad - y) / double(rows) - 2 * s_);
    for (qsizetype row = 0; row < rows; ++row) {
        double rowHeight = 0;
        for (int col = 0; col < columns; ++col) {
            // Down the first column, then the second.
            const qsizetype i = col * rows + row;
            if (i >= c_.dogFields.size()) break;
            const double x = textLeft + col * (columnWidth + gutter);
            const QString labelText = c_.dogFields[i].first + u':';
            const FittedText l = fit(labelText, label, label, columnWidth * 0.45, valueLine * 1.05);
            place(l, QRectF(x, y, columnWidth * 0.45, l.height), Qt::AlignLeft, Role::FieldLabel, Role::FieldLabel);
            const double labelWidth = l.lines.isEmpty() ? 0 : l.lines.first().width;
            const QRectF valueArea(x + labelWidth + 4 * s_, y, columnWidth - labelWidth - 4 * s_, valueHeight);
            const FittedText v = fit(c_.dogFields[i].second, value, value, valueArea.width(), valueArea.height());
            place(v, QRectF(valueArea.topLeft(), QSizeF(valueArea.width(), v.height)), Qt::AlignLeft, Role::FieldValue,
                  Role::FieldValue);
            rowHeight = std::max({rowHeight, v.height, l.height});
        }
        y += rowHeight + 2 * s_;
    }
    double height = across ? y - area.top() + pad - 2 * s_ : area.height();
    if (across && c_.photoSize) {
        height = std::max(height, photo.height() + 2 * pad);
        photo.moveTopLeft(QPointF(area.right() - pad - photo.width(), area.top() + (height - photo.height()) / 2));
        page_.pictures << PlacedPicture{PlacedPicture::Kind::Photo, photo};
    }
    const QRectF block(area.left(), area.top(), area.width(), height);
    page_.boxes << PlacedBox{PlacedBox::Kind::DogBlock, block};
    page_.parts << block;
    return height;
}

double PageMaker::coiHeight(double width) const {
    const CertificateFont f = coiFont();
    return fitText(c_.coiLine, f, f, width - 2 * coiPad(), lineHeight(f) * 3.05, QStringLiteral("… (99)"), m_,
                   TextKind::Joined)
               .height +
           2 * coiPad();
}

void PageMaker::coi(const QPointF& bottomLeft, double width) {
    const CertificateFont f = coiFont();
    const double pad = coiPad();
    const FittedText t = fit(c_.coiLine, f, f, width - 2 * pad, lineHeight(f) * 3.05, TextKind::Joined);
    const QRectF block(bottomLeft.x(), bottomLeft.y() - t.height - 2 * pad, width, t.height + 2 * pad);
    place(t, block.adjusted(pad, pad, -pad, -pad), Qt::AlignHCenter | Qt::AlignVCenter, Role::Coi, Role::Coi);
    page_.boxes << PlacedBox{PlacedBox::Kind::CoiBlock, block};
    page_.parts << block;
}

void PageMaker::footer(const QRectF& area) {
    const CertificateFont dateFont = font(Face::Sans, 9 * s_);
    const CertificateFont nameFont = font(Face::Sans, 8.5 * s_, true);
    const CertificateFont titleFont = font(Face::Sans, 7.5 * s_, false, true);
    const double signatureWidth = 190 * s_;
    const QRectF signature(area.right() - signatureWidth, area.top(), signatureWidth, area.height());
    // From the bottom up: what the signature is, whose, and the line to sign on.
    const FittedText t = fit(c_.signatureTitle, titleFont, titleFont, signatureWidth, lineHeight(titleFont) * 1.05);
    double y = area.bottom() - t.height;
    place(t, QRectF(signature.left(), y, signatureWidth, t.height), Qt::AlignHCenter, Role::SignatureTitle,
          Role::SignatureTitle);
    if (!c_.signatureName.isEmpty()) {
        const FittedText n = fit(c_.signatureName, nameFont, nameFont, signatureWidth, lineHeight(nameFont) * 1.05);
        y -= n.height;
        place(n, QRectF(signature.left(), y, signatureWidth, n.height), Qt::AlignHCenter, Role::SignatureName,
              Role::SignatureName);
    }
    const double lineY = y - 2 * s_;
    page_.lines << PlacedLine{PlacedLine::Kind::Signature, QLineF(signature.left(), lineY, signature.right(), lineY)};

    const double dateWidth = area.width() - signatureWidth - 20 * s_;
    const FittedText d = fit(c_.placeAndDate, dateFont, dateFont, dateWidth,
                             std::min(lineHeight(dateFont) * 2.05, lineY - area.top()));
    place(d, QRectF(area.left(), lineY - d.height, dateWidth, d.height), Qt::AlignLeft, Role::PlaceAndDate,
          Role::PlaceAndDate);
    page_.parts << area;
}

FittedText PageMaker::noteLines(double width, double height, bool* complete) const {
    *complete = true;
    if (page_.notes.isEmpty()) return {};
    QString text = QStringLiteral("Textos completos:");
    for (qsizetype i = 0; i < page_.notes.size(); ++i)
        text += QStringLiteral("   (%1) %2").arg(i + 1).arg(page_.notes[i]);
    for (double size = 7 * s_;; size -= kSizeStep) {
        size = std::max(size, kLegibleMinimum);
        const CertificateFont f = font(Face::Narrow, size);
        const std::optional<QStringList> lines = breakCertificateLines(text, f, width, true, TextKind::Typed, m_);
        const double line = m_.lineHeight(f);
        if (double(lines->size()) * line <= height + 1e-6 || size <= kLegibleMinimum) {
            FittedText fitted;
            for (const QString& l : *lines) {
                if (fitted.height + line > height + 1e-6) {
                    *complete = false;
                    break;
                }
                fitted.lines << fittedLine(l, f, m_);
                fitted.height += line;
            }
            if (!*complete && !fitted.lines.isEmpty()) {
                // Says that the rest is left out, in place of the last line's end.
                FittedLine& last = fitted.lines.last();
                const QString more = QStringLiteral(" … (el resto de los textos no cabe en la página)");
                QString kept = last.text;
                while (!kept.isEmpty() && m_.width(kept + more, f) > width) kept.chop(1);
                last = fittedLine(kept + more, f, m_);
            }
            return fitted;
        }
    }
}

void PageMaker::withNote(const QRectF& area, double least, const std::function<void(const QRectF&)>& above) {
    const CertificatePage before = page_;
    const double gap = 6 * s_;
    const auto layOut = [&](double height) {
        page_ = before;
        above(QRectF(area.left(), area.top(), area.width(), height));
    };
    // The note for the texts elided so far, as high as it needs to be.
    const auto noteHeight = [this, &area] {
        bool complete = true;
        return noteLines(area.width(), 1e9, &complete).height;
    };
    layOut(area.height());
    if (page_.notes.isEmpty()) return;
    // As high as the parts above can be with the note of what they elide
    // under them: lower, they elide more, and the note needs more room.
    least = std::min(least, area.height());
    double fits = -1;
    double low = least, high = area.height();
    for (int step = 0; step < 7 && high - low > 2; ++step) {
        const double mid = (low + high) / 2;
        layOut(mid);
        if (mid + gap + noteHeight() <= area.height() + 1e-6) {
            fits = mid;
            low = mid;
        } else {
            high = mid;
        }
    }
    const double height = fits >= 0 ? fits : least;
    layOut(height);
    const double room = area.height() - height - gap;
    bool complete = true;
    const FittedText note = noteLines(area.width(), room, &complete);
    page_.notesComplete = complete;
    const QRectF noteArea(area.left(), area.bottom() - room, area.width(), room);
    place(note, noteArea, Qt::AlignLeft, Role::Note, Role::Note);
    page_.parts << noteArea;
}

double PageMaker::longestLine(int generation) const {
    const CertificateFont name = font(Face::Narrow, kLegibleMinimum, true);
    const CertificateFont detail = font(Face::Narrow, kLegibleMinimum);
    double longest = 0;
    for (int p = 0; p < (1 << generation); ++p) {
        const QStringList paragraphs = textParagraphs(boxText((1 << generation) - 2 + p));
        for (qsizetype i = 0; i < paragraphs.size(); ++i)
            longest = std::max(longest, m_.width(paragraphs[i], i == 0 ? name : detail));
    }
    return longest;
}

double PageMaker::leastChartHeight() const {
    // Room for the headings and one line at the smallest size in every box of the last generation.
    const double line = lineHeight(font(Face::Narrow, kLegibleMinimum, true));
    return lineHeight(font(Face::Sans, 8 * s_, false, true)) + 3 * s_ + (1 << c_.generations) * line * 1.3;
}

void PageMaker::chart(const QRectF& area) {
    const int G = c_.generations;
    const CertificateFont headingFont = font(Face::Sans, 8 * s_, false, true);
    const double headingHeight = lineHeight(headingFont) + 3 * s_;
    const QRectF boxes(area.left(), area.top() + headingHeight, area.width(), area.height() - headingHeight);

    // Later generations have the least height per box: they get more width.
    static const double kWeights[6][5] = {
        {1}, {1, 1}, {1, 1, 1}, {0.92, 1.0, 1.08}, {0.82, 0.92, 1.04, 1.22}, {0.7, 0.8, 0.95, 1.15, 1.4},
    };
    static const double kNameSizes[6][5] = {
        {12}, {12, 11}, {12.5, 11.5, 10.5}, {12, 11, 10, 9}, {12, 11, 10, 9, 8}, {11, 10, 9, 8.5, 7.5},
    };
    const double gap = std::clamp(area.width() * 0.022, 8.0, 14.0 * s_);
    const double padX = 3.5 * s_;
    const double usable = area.width() - (G - 1) * gap;
    // The last two generations, whose boxes are lowest, as wide as their
    // longest line at the least size, within limits; the generations before
    // them, which have the height to break their lines, share the rest, each
    // up to a fifth more than its share: what is left over goes back to the last two.
    const int widened = G >= 3 ? 2 : 0;
    double weights = 0, earlierWeights = 0;
    for (int g = 0; g < G; ++g) {
        weights += kWeights[G][g];
        if (g < G - widened) earlierWeights += kWeights[G][g];
    }
    QList<double> width;
    double fixed = 0;
    for (int g = 0; g < G; ++g) {
        const double base = usable * kWeights[G][g] / weights;
        width << base;
        if (g < G - widened) continue;
        const double longest = longestLine(g + 1) + markRoom(font(Face::Narrow, kNameSizes[G][g] * s_, true));
        width[g] = std::clamp(longest + 2 * padX + 0.5, 0.7 * base, 1.45 * base);
        fixed += width[g];
    }
    const double earlierBase = usable * earlierWeights / weights;
    if (widened > 0) {
        const double earlier = std::clamp(usable - fixed, 0.65 * earlierBase, 1.2 * earlierBase);
        const double scale = (usable - earlier) / fixed;
        for (int g = G - widened; g < G; ++g) width[g] *= scale;
        fixed = usable - earlier;
    }
    for (int g = 0; g < G - widened; ++g) width[g] = (usable - fixed) * kWeights[G][g] / earlierWeights;
    QList<double> left;
    double x = area.left();
    for (int g = 0; g < G; ++g) {
        left << x;
        x += width[g] + gap;
    }

    const QRectF headings(area.left(), area.top(), area.width(), headingHeight);
    for (int g = 0; g < G; ++g) {
        const FittedText h = fit(c_.headings.value(g), headingFont, headingFont, width[g], headingHeight);
        place(h, QRectF(left[g], area.top(), width[g], h.height), Qt::AlignHCenter, Role::Heading, Role::Heading);
    }
    page_.parts << headings;

    const double leastLine = lineHeight(font(Face::Narrow, kLegibleMinimum, true));
    // Box rows: the places of generation g share the boxes' height.
    QList<QList<QRectF>> rects;
    for (int g = 1; g <= G; ++g) {
        const int places = 1 << g;
        const double slot = boxes.height() / places;
        double vgap = std::min(4.0 * s_, slot * 0.16);
        double padY = std::min(2.5 * s_, (slot - vgap) * 0.1);
        // However tight, a box holds one line at the least size.
        const double spare = std::max(0.0, slot - leastLine);
        vgap = std::min(vgap, spare / 2);
        padY = std::min(padY, (spare - vgap) / 2);
        const double room = slot - vgap;
        const CertificateFont name = font(Face::Narrow, kNameSizes[G][g - 1] * s_, true);
        const CertificateFont detail = font(Face::Narrow, std::max(kNameSizes[G][g - 1] * s_ * 0.82, kLegibleMinimum));
        // The sign of the sex stands at the box's right edge, beside the
        // first of its lines that leaves it room: the name's, as a rule.
        // When none does, the text is fitted narrower to make the room.
        const double full = width[g - 1] - 2 * padX;
        const double markWanted = markSize(name);
        const double markGap = markRoom(name) - markWanted;
        const auto markFor = [&](const FittedLine& line) { return std::min(markWanted, line.height); };
        const auto lineBeside = [&](const FittedText& text) {
            for (qsizetype i = 0; i < text.lines.size(); ++i)
                if (text.lines[i].width + markFor(text.lines[i]) + markGap <= full + 1e-9) return int(i);
            return -1;
        };
        QList<FittedText> fitted;
        QList<double> textWidths;
        QList<int> markLines;
        double content = 0;
        for (int p = 0; p < places; ++p) {
            const QString cell = boxText((1 << g) - 2 + p);
            // Fitted as fit() would, and noted only once its width is settled.
            FittedText trial = fitText(cell, name, detail, full, room - 2 * padY, nextMark(), m_);
            int markLine = lineBeside(trial);
            double textWidth = full;
            if (markLine < 0 && !trial.lines.isEmpty()) {
                textWidth = full - markRoom(name);
                markLine = 0;
                fitted << fit(cell, name, detail, textWidth, room - 2 * padY);
            } else {
                fitted << noted(cell, std::move(trial));
            }
            textWidths << textWidth;
            markLines << markLine;
            content = std::max(content, fitted.last().height);
        }
        const double least = std::min(room, lineHeight(name) * 2.2 + 2 * padY);
        const double height = std::clamp(content + 2 * padY, least, room);
        QList<QRectF> row;
        for (int p = 0; p < places; ++p) {
            const QRectF box(left[g - 1], boxes.top() + p * slot + (slot - height) / 2, width[g - 1], height);
            row << box;
            const FittedText& text = fitted[p];
            const bool known = !text.lines.isEmpty();
            const int index = int(page_.boxes.size());
            PlacedBox placed{known ? PlacedBox::Kind::Ancestor : PlacedBox::Kind::Unknown, box, g, p};
            const QRectF area(box.left() + padX, box.top() + padY, textWidths[p], box.height() - 2 * padY);
            if (known && markLines[p] >= 0 && markLines[p] < text.lines.size()) {
                // The line's place as place() puts it: the lines centred in the area's height.
                double y = area.top() + (area.height() - text.height) / 2;
                for (int i = 0; i < markLines[p]; ++i) y += text.lines[i].height;
                const FittedLine& line = text.lines[markLines[p]];
                const double d = markFor(line);
                placed.sexMark = QRectF(box.right() - padX - d, y + (line.height - d) / 2, d, d);
            }
            page_.boxes << placed;
            page_.parts << box;
            place(text, area, Qt::AlignLeft | Qt::AlignVCenter, Role::AncestorName, Role::AncestorDetail, index,
                  healthParagraph((1 << g) - 2 + p));
        }
        rects << row;
    }

    // Each box joined to its parents' boxes by a bracket; faint towards
    // parents nobody knows.
    const auto known = [this](int g, int p) { return !textParagraphs(c_.cells.value((1 << g) - 2 + p)).isEmpty(); };
    for (int g = 1; g < G; ++g) {
        for (int p = 0; p < (1 << g); ++p) {
            const QRectF& child = rects[g - 1][p];
            const QRectF& sire = rects[g][2 * p];
            const QRectF& dam = rects[g][2 * p + 1];
            const bool sireKnown = known(g + 1, 2 * p), damKnown = known(g + 1, 2 * p + 1);
            const double xm = (child.right() + sire.left()) / 2;
            const double ym = child.center().y();
            const auto line = [this](bool faint, double x1, double y1, double x2, double y2) {
                page_.lines << PlacedLine{faint ? PlacedLine::Kind::FaintConnector : PlacedLine::Kind::Connector,
                                          QLineF(x1, y1, x2, y2)};
            };
            line(!sireKnown && !damKnown, child.right(), ym, xm, ym);
            line(!sireKnown, xm, sire.center().y(), xm, ym);
            line(!damKnown, xm, ym, xm, dam.center().y());
            line(!sireKnown, xm, sire.center().y(), sire.left(), sire.center().y());
            line(!damKnown, xm, dam.center().y(), dam.left(), dam.center().y());
        }
    }
}

CertificatePage PageMaker::make() {
    frame();
    double y = header(inner_.top());
    y = title(y);
    const double gap = 8 * s_;
    const double footerHeight = (compact_ ? 38 : 44) * s_;
    const QRectF footerArea(inner_.left(), inner_.bottom() - footerHeight, inner_.width(), footerHeight);
    footer(footerArea);

    if (!landscape_) {
        y += dogBlock(QRectF(inner_.left(), y, inner_.width(), 0), true) + gap * 1.5;
        // The figure just above the footer; the chart and the note between.
        const double coiTop = footerArea.top() - gap - coiHeight(inner_.width());
        coi(QPointF(inner_.left(), footerArea.top() - gap), inner_.width());
        withNote(QRectF(inner_.left(), y, inner_.width(), coiTop - gap - y), leastChartHeight(),
                 [this](const QRectF& area) { chart(area); });
    } else {
        // The dog's block and the figure in a column at the left, the chart
        // at the right; the note under both.
        const double panelWidth = inner_.width() * 0.25;
        const double chartLeft = inner_.left() + panelWidth + 16 * s_;
        const double bottom = footerArea.top() - gap;
        withNote(QRectF(inner_.left(), y, inner_.width(), bottom - y), leastChartHeight(),
                 [&](const QRectF& area) {
                     const double coiTop = area.bottom() - coiHeight(panelWidth);
                     dogBlock(QRectF(area.left(), area.top(), panelWidth, coiTop - gap - area.top()), false);
                     coi(QPointF(area.left(), area.bottom()), panelWidth);
                     chart(QRectF(chartLeft, area.top(), inner_.right() - chartLeft, area.height()));
                 });
    }
    return page_;
}

}  // namespace

CertificatePage layoutCertificate(const QSizeF& printable, const CertificateContent& content,
                                  const CertificateMeasure& measure) {
    const CertificateMeasure m = remembering(measure);
    CertificatePage page = PageMaker(printable, content, m, false).make();
    if (page.notesComplete) return page;
    // A note that does not fit: the parts above the chart give it room.
    CertificatePage compact = PageMaker(printable, content, m, true).make();
    return compact.notesComplete || compact.notes.size() <= page.notes.size() ? compact : page;
}

}  // namespace velmora
