#pragma once
// The pedigree certificate's page, worked out without a printer: from the
// printable area's size (in points), the texts of the page and a measure of
// text in the page's fonts, the boxes, lines, pictures and lines of text of
// one page, in points from the printable area's top left corner.
//
// The page: a double frame; the kennel's header (its logo, name, breeder,
// address and how to reach it), present only when the kennel has data; the
// title; the dog's block (name, sex, birth date, tattoo or microchip, colour,
// breeder, owner, photo); the chart of 3 to 5 generations, each ancestor a
// box with its name in bold and the further lines of its cell smaller, joined
// to its parents by bracket lines; the inbreeding figure; the note; and the
// footer with the place and date, a signature line and the breeder's name.
// On paper taller than wide the dog's block stands across the page above the
// chart; on paper wider than tall it stands at the chart's left.
//
// No text is ever cut. A text that does not fit its place shrinks, down to a
// legible minimum; then it is broken into lines between words; then it is
// elided: it ends in "…" and a number, and its whole text is listed under
// that number in the note under the chart.
#include <QDate>
#include <QLineF>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "store/kennelfile.h"

namespace velmora {

// ----- what the page says --------------------------------------------------

// The dog the certificate is for, as the page prints it.
struct CertifiedDog {
    QString name;
    std::optional<bool> isMale;  // unknown for a pedigree that is no registered dog's
    QString birthDate;
    QString tattoo;
    QString microchip;
    QString colour;
    QString breeder;
    QString owner;
};

// Everything the page is made from.
struct CertificateInput {
    KennelRecord kennel;
    std::optional<QSizeF> logoSize;   // the logo's natural size, when there is a logo to print
    CertifiedDog dog;
    std::optional<QSizeF> photoSize;  // the dog's photo, likewise
    // The chart (kinship/certificatechart.h): generations, and the text of
    // each place in the order generation by generation, top to bottom.
    int generations = 5;
    QStringList cells;
    bool knownParents = false;
    double coi = 0.0;
    int coiGenerations = 0;
    int completeGenerations = 0;
    // The COI over every generation the data hold, when asked for (0 generations: not shown).
    double wholeTreeCoi = 0.0;
    int wholeTreeGenerations = 0;
    QDate issued;
    // The short health lines ("HD A · ED 0 · CEA libre"): the dog's, and one
    // for each place of the chart in the order of cells; empty where none.
    QString dogHealth;
    QStringList cellHealth;
};

// The texts of the page, in Spanish, and what it shows.
struct CertificateContent {
    QString kennelName;
    QStringList kennelLines;  // breeder, the address's lines, and the contact
    std::optional<QSizeF> logoSize;
    QString title;
    QString dogName;
    QList<QPair<QString, QString>> dogFields;  // "Sexo", "Macho"; only those with a value
    std::optional<QSizeF> photoSize;
    int generations = 5;
    QStringList cells;     // as in CertificateInput
    QStringList headings;  // one per generation: "Padres", "Abuelos"...
    QString dogHealth;     // under the dog's name; empty for none
    QStringList health;    // as CertificateInput::cellHealth: the last line of a known ancestor's box
    QString coiLine;
    QString placeAndDate;    // "Sevilla, 5 de marzo de 2026"
    QString signatureName;   // under the signature line: the breeder (or the kennel)
    QString signatureTitle;  // "Criador"

    bool hasHeader() const { return !kennelName.isEmpty() || !kennelLines.isEmpty() || logoSize.has_value(); }
};

CertificateContent certificateContent(const CertificateInput& input);

// "3,13 %" and the sentence of the inbreeding figure.
QString certificatePercent(double fraction);
QString certificateCoiLine(bool knownParents, double coi, int coiGenerations, int completeGenerations,
                           int wholeTreeGenerations = 0, double wholeTreeCoi = 0.0);
// "5 de marzo de 2026".
QString certificateDate(const QDate& date);

// ----- the page ------------------------------------------------------------

struct CertificateFont {
    // Narrow: a sans serif a fifth narrower, for the chart's boxes.
    enum class Face { Serif, Sans, Narrow };
    Face face = Face::Sans;
    double size = 9.0;  // points
    bool bold = false;
    bool italic = false;
    bool operator==(const CertificateFont&) const = default;
};

// Measures in the page's fonts, in points: the advance width of a text of one
// line, and the height of one line (the distance from one line's top to the next).
struct CertificateMeasure {
    std::function<double(const QString& text, const CertificateFont& font)> width;
    std::function<double(const CertificateFont& font)> lineHeight;
};

// The largest the logo prints on paper taller than wide, in points; it keeps
// its proportions inside that box (on paper wider than tall it is a little smaller).
inline const QSizeF kLogoBox(120, 60);

// The smallest size a text of the page takes before it is broken into lines.
inline constexpr double kLegibleMinimum = 6.0;

// What a part of the page is, for the colours and pens it is drawn with.
enum class CertificateRole {
    KennelName,
    KennelLine,
    Title,
    DogName,
    FieldLabel,
    FieldValue,
    Heading,
    AncestorName,
    AncestorDetail,
    Health,  // a health line: under the dog's name, and the last line of an ancestor's box
    Coi,
    Note,
    PlaceAndDate,
    SignatureName,
    SignatureTitle,
};

// One line of text with the top left corner of its line at `origin`; it
// takes `width` (as measured) and must stay inside `area`.
struct PlacedText {
    QPointF origin;
    double width = 0;
    double height = 0;  // one line of its font
    QString text;
    CertificateFont font;
    CertificateRole role = CertificateRole::FieldValue;
    QRectF area;
    int box = -1;       // the ancestor box it is written in (index in boxes), -1 for none
    bool elided = false;  // the line that ends in "…" and the note's number
};

struct PlacedBox {
    enum class Kind { Ancestor, Unknown, DogBlock, CoiBlock };
    Kind kind = Kind::Ancestor;
    QRectF rect;
    int generation = 0;  // ancestors: 1 to 5
    int place = 0;       // ancestors: 0 to 2^generation - 1; even places are sires
    // A known ancestor's sign of its sex, "♂" for a sire and "♀" for a dam,
    // drawn in the box's top right corner beside its text; empty for the rest.
    QRectF sexMark = QRectF();
    bool isSire() const { return place % 2 == 0; }
};

struct PlacedLine {
    // FaintConnector: to an ancestor nobody knows.
    enum class Kind { FrameOuter, FrameInner, Rule, Connector, FaintConnector, Signature };
    Kind kind = Kind::Rule;
    QLineF line;
};

struct PlacedPicture {
    enum class Kind { Logo, Photo };
    Kind kind = Kind::Logo;
    QRectF rect;
};

struct CertificatePage {
    QSizeF printable;
    QRectF frame;  // inside the double frame: where every part of the page stands
    QList<PlacedBox> boxes;
    QList<PlacedText> texts;
    QList<PlacedLine> lines;
    QList<PlacedPicture> pictures;
    // The parts of the page, which never overlap: the header, the title, the
    // dog's block, every box of the chart, the figure, the note, the footer.
    QList<QRectF> parts;
    // The whole texts of the elided ones, in the order of their numbers (1, 2...).
    QStringList notes;
    // False only when the note itself could not hold every whole text at its
    // smallest size (texts thousands of characters long): its last lines are
    // then left out, and its last line says so.
    bool notesComplete = true;
};

// Lays out the page on a printable area of that size (points).
CertificatePage layoutCertificate(const QSizeF& printable, const CertificateContent& content,
                                  const CertificateMeasure& measure);

// The separator the page puts between the items it joins on one line (the
// kennel's address and contact, the parts of the inbreeding figure).
inline const QString kCertificateSeparator = QStringLiteral("  ·  ");

// Where a line of a text may break, and what the break drops:
//  - after a run of blanks, which the break drops;
//  - after a hyphen or a slash inside a word, between a letter or digit and a
//    letter ("SAN-" / "JUAN", "C/" / "MAYOR"; never in "12/03/23" or "T-101"),
//    which stays at the line's end.
// A word of punctuation alone ("·", "-", "/") stays on the line of the word
// before it, so that no line begins with it. Nothing else is dropped: a "·"
// typed in a cell stays where it was typed, and runs of blanks inside a line
// stay as typed. Only a Joined text (one the page puts together from items)
// drops a kCertificateSeparator where a line breaks at it.
enum class TextKind { Typed, Joined };

// The lines of a text placed to fit a width and a height: the text's
// paragraphs (split at its line breaks; empty ones dropped), the first in
// `first`'s font, the others in `rest`'s; both shrink by the same steps down
// to kLegibleMinimum, then the paragraphs are broken into lines as above, then
// the text is elided with `mark` ("… (3)") at the end of its last line.
struct FittedLine {
    QString text;
    CertificateFont font;
    double width = 0;
    double height = 0;
    bool first = false;  // a line of the text's first paragraph (an ancestor's name, all its lines)
    int paragraph = 0;   // which of the text's paragraphs it belongs to, from 0
};
struct FittedText {
    QList<FittedLine> lines;
    double height = 0;
    bool elided = false;
};
FittedText fitText(const QString& text, const CertificateFont& first, const CertificateFont& rest, double width,
                   double height, const QString& mark, const CertificateMeasure& measure,
                   TextKind kind = TextKind::Typed);

// A paragraph broken into lines no wider than the width, by the rules above;
// nothing when a word alone is wider, unless `cutWords`: such a word is then
// cut between letters.
std::optional<QStringList> breakCertificateLines(const QString& paragraph, const CertificateFont& font,
                                                 double width, bool cutWords, TextKind kind,
                                                 const CertificateMeasure& measure);

// A text's paragraphs: split at CR LF, lone CR or lone LF, blanks at either
// end removed, empty ones dropped.
QStringList textParagraphs(const QString& text);

}  // namespace velmora
