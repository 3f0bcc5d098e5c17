#pragma once
// The pedigree chart of an analysis, laid out for drawing: the litter (or the
// dog) and its ancestors up to generation G, each place a box of the tree and
// a wedge of the half-circle fan; the common ancestors numbered and coloured
// for the legend; unknown places; warning marks; the lines of descent of a
// common ancestor. Plain data, no widgets: the chart widget and the printout
// only paint it.
//
// Which places are drawn: every place whose dog is known, every unknown place
// right behind a known one (a gap, drawn as an empty dashed box, since gaps
// lower the COI), and an unknown place with known ancestors behind it (drawn
// as a gap, its parents drawn too). Nothing is drawn behind a gap.
//
// Units. The tree: generation g is the column starting at x = g * kTreeColumn;
// each box is kTreeBoxWidth by kTreeBoxHeight (a gap kTreeGapHeight), the
// litter at the left, the sire's side above the dam's. The fan: the litter is the half disc of radius
// kFanRootRadius around (0, 0); generation g the ring from fanInner to
// fanOuter; angles in degrees counterclockwise from the right (the sire's
// side on the left, from 180 down to 90; the dam's from 90 down to 0), with y
// pointing up: the widget flips it.
//
// Fitted to a room (fitTo), the units are the room's (screen pixels, or a
// page's dots) at a zoom of one, and the chart is laid out for it: the tree
// as tall as the room, its first generations at a readable height and the
// older ones halved generation by generation (read by zooming in), each
// column as wide as its names need while the room allows; the fan as large
// as the room, its rings as deep as their names need, the rings too thin to
// hold a name kept narrow. What each box then says at a zoom (treeLabel,
// fanLabel) follows the same rules on the screen and on paper: a name is
// written whole in the largest size that fits, down to the smallest legible
// one, and only then elided; in a generation holding a common ancestor every
// box keeps the room of its number, so a common ancestor's name is never cut
// before another's; a common ancestor too small for its name keeps its number.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "kinship/kinship.h"

namespace velmora {

// Colours of the chart's palette (the colour-blind-safe Okabe–Ito colours
// but black); the common ancestors past these get a neutral pattern.
inline constexpr int kChartColours = 7;
// The tree printed on one page shows at most this many generations; the fan any.
inline constexpr int kMaxPrintedTreeGenerations = 6;

inline constexpr double kTreeBoxWidth = 168;
inline constexpr double kTreeBoxHeight = 26;
inline constexpr double kTreeColumn = 196;  // box and gap
inline constexpr double kTreeSlot = 32;     // the height of one place with nothing drawn behind it
inline constexpr double kTreeGapHeight = 14;  // a gap's box is lower: it holds no name
inline constexpr double kTreeGapSlot = 20;    // and so is its place
inline constexpr double kFanRootRadius = 72;

// How wide a text is in the chart's font at a size of one (pixel, point or
// dot: widths grow in proportion to the size).
using ChartTextWidth = std::function<double(const QString& text, bool bold)>;

// The room a chart is fitted to and the sizes of its texts, in the device's
// units (screen pixels, or a page's dots).
struct ChartRoom {
    QSizeF tree;              // the tree's room, its headings not included
    QSizeF fan;               // the fan's: the half disc is at most fan.width() / 2 high
    double nameSize = 13;     // the names' size where there is room
    double legible = 8;       // the smallest size a name is written in
    double largest = 20;      // the largest, however far the chart is zoomed in
    double boxFill = 0.5;     // the names' size against the height of a tree box
    bool wholeSizes = true;   // sizes in whole units (the screen's fonts are in whole pixels)
    ChartTextWidth width;
};

// What a box of the tree says at a zoom. Device units, from the box's top left.
struct TreeLabel {
    QString text;             // the name as written: whole, or elided with "…"; empty for none
    bool whole = false;       // the whole name
    bool bold = false, italic = false;
    double size = 0;          // the letters' size
    QRectF textRect;          // the name, left-aligned and centred on its height
    QPointF numberCentre;     // a common ancestor's number in its disc
    double numberRadius = 0;  // 0: no number
    QPointF warningCentre;    // the warning mark
    double warningSize = 0;   // 0: none
    QRectF area;              // all of it: the box, or more for a common ancestor's label larger than its box
};

// What a wedge of the fan says at a zoom. The painter turns to angle
// (degrees counterclockwise from the right) about the fan's centre; the
// rectangles and points are then in device units in that turned frame: x
// along the text, y downwards across it, the fan's centre at (0, 0).
struct FanLabel {
    double angle = 0;
    bool radial = false;      // along the radius (else along the arc)
    QStringList lines;        // the name in one or two lines (the last elided where needed); empty for none
    QList<QRectF> lineRects;  // where each line stands
    Qt::Alignment align = Qt::AlignLeft;  // of each line in its rectangle
    bool whole = false;       // the whole name
    bool italic = false;
    double size = 0;          // the letters' size
    QPointF numberCentre;
    double numberRadius = 0;  // 0: no number
    QPointF warningCentre;
    double warningSize = 0;
};

// One place of the chart.
struct ChartBox {
    int generation = 0;   // 0: the litter or the dog; 1: its sire and dam; ...
    int index = 0;        // within the generation, from the sire's side: the parents of i are 2i and 2i+1
    int individual = -1;  // in the pedigree (past its last for a typed name it does not know); -1 unknown
    QString name;         // the whole name; empty when unknown
    bool known = false;   // a named dog stands here
    bool unnamed = false;  // unknown, with known ancestors behind it
    int ancestor = -1;    // index into legend() when a common ancestor stands here
    int colour = -1;      // its palette colour; -1 for none or the neutral pattern
    int number = 0;       // its number in the legend; 0 for none
    int child = -1;       // box of its child; -1 for the litter
    int parents[2] = {-1, -1};  // boxes of its sire and dam; -1 when not drawn
    int sameDog = 1;      // boxes holding this dog, this one included
    QString warning;      // why a warning mark stands here; empty for none
    QRectF tree;          // in tree units
    double fanInner = 0, fanOuter = 0;  // radii
    double fanStart = 0, fanSpan = 0;   // degrees

    bool isGap() const { return !known; }
};

// A common ancestor as the legend lists it.
struct ChartLegendEntry {
    int number = 0;   // from 1, largest contribution first
    int colour = -1;  // -1: past the palette, the neutral pattern
    QString name;
    int individual = -1;
    qint64 pathPairs = 0;
    double contribution = 0.0;
    double share = 0.0;
    QList<int> boxes;  // where it stands
};

// The lines of descent of one common ancestor: every pair of lines from the
// sire and from the dam that meet only in it (the pairs the COI counts).
struct ChartTrace {
    int ancestor = -1;  // index into the legend
    qint64 pathPairs = 0;
    // (its box on the sire's side, its box on the dam's side), at most
    // kMaxListedPairs of them, in order of the boxes.
    QList<std::pair<int, int>> pairs;
    static constexpr int kMaxListedPairs = 4096;
    std::vector<char> onLine;  // for each box: 1 when it stands on one of those lines
};

class ChartLayout {
public:
    ChartLayout() = default;
    static ChartLayout build(const KinshipPedigree& pedigree, const MatingAnalysis& analysis);

    const MatingAnalysis& analysis() const { return analysis_; }
    // The generations drawn: the analysis's, or fewer in a chart cut short.
    int generations() const { return drawn_; }
    // The same chart drawn to its first generations only (the printed tree);
    // the analysis, the legend and the figures stay those of all of them.
    ChartLayout firstGenerations(int generations) const;
    // Box 0 is the litter (or the dog); then generation by generation, each in index order.
    const std::vector<ChartBox>& boxes() const { return boxes_; }
    const ChartBox& box(int b) const { return boxes_[size_t(b)]; }
    int levelBegin(int generation) const { return levelStart_[size_t(generation)]; }
    int levelEnd(int generation) const { return levelStart_[size_t(generation) + 1]; }
    // The box at a place; -1 when that place is not drawn.
    int boxAt(int generation, int index) const;
    const QList<ChartLegendEntry>& legend() const { return legend_; }
    // What the root box says: "Cría" for a litter, the dog's name for a dog.
    QString rootText() const;
    // "REX × LAIKA", or the dog's name.
    QString title() const;

    // Lays the tree and the fan out for a room (see the top of this file):
    // the boxes' places, the columns and the rings in the room's units.
    void fitTo(const ChartRoom& room);
    bool isFitted() const { return fitted_; }
    const ChartRoom& room() const { return room_; }
    // The generations of the fitted tree at a readable height; older ones are halved each.
    int readableGenerations() const { return readable_; }
    // The tree's columns: where generation g stands, how wide its boxes are,
    // and the names' size in its boxes at a zoom of one.
    double columnLeft(int generation) const { return columnLeft_[size_t(generation)]; }
    double columnWidth(int generation) const { return columnWidth_[size_t(generation)]; }
    double nameSize(int generation) const { return nameSize_[size_t(generation)]; }
    // Whether a generation holds a common ancestor, a warning: its boxes keep room for them.
    bool holdsAncestor(int generation) const { return holdsAncestor_[size_t(generation)] != 0; }
    bool holdsWarning(int generation) const { return holdsWarning_[size_t(generation)] != 0; }
    // The zoom at which the oldest generation of the fitted chart reads.
    double zoomToRead(bool fan) const;

    // What a box says at a zoom (fitted charts only): its name and where its
    // number and warning stand. Common ancestors are written at the legible
    // size at least, their names elided if need be; other boxes too small
    // for a legible name say nothing.
    TreeLabel treeLabel(int box, double zoom) const;
    FanLabel fanLabel(int box, double zoom) const;
    // Which boxes get their label at a zoom: a common ancestor's label larger
    // than its box may cover a neighbour's; then the larger contributor keeps
    // its label (and, in a ring too thin for names, its number). 1 for drawn.
    std::vector<char> treeLabelsShown(double zoom) const;
    std::vector<char> fanNumbersShown(double zoom) const;
    // Whether a ring of the fitted fan has room for a few legible letters at a zoom.
    bool fanRingHoldsNames(int generation, double zoom) const;

    // The last generation holding a drawn box: the tree and the fan end there.
    int deepestGeneration() const;
    QRectF treeBounds() const { return treeBounds_; }
    QRectF fanBounds() const;
    double fanRadius() const { return fanRadius_; }
    double fanRootRadius() const { return ringInner(1); }
    double ringInner(int generation) const;
    double ringOuter(int generation) const;
    // The boxes inside the first generations only (the printed tree).
    QRectF treeBounds(int generations) const;

    // The box under a point of the tree or the fan (fan: y pointing up); -1 for none.
    int treeBoxAt(QPointF point) const;
    int fanBoxAt(QPointF point) const;

    // Where else a dog stands: its boxes, in order.
    QList<int> boxesOf(int individual) const;
    // Keyboard moves: the parent (the sire, or the dam when only she is
    // drawn), the child, and the next drawn box of the same generation
    // (step +1 or -1, towards the dam's side or the sire's). -1 when there is none.
    int parentBox(int box) const;
    int childBox(int box) const { return boxes_[size_t(box)].child; }
    int neighbourBox(int box, int step) const;

    ChartTrace trace(int ancestor) const;

    // Adds a warning that the pedigree does not hold (the litter's health, from
    // the parents' results) to a box: it is marked, and its description says
    // why. Before the layout is fitted to its room, which keeps room for the mark.
    void addWarning(int box, const QString& why);

    // "padre de la madre" for the litter's dam's sire; "la cría" / "el perro" for the root.
    QString positionText(int box) const;
    // What a box says when pointed at or chosen: its whole name, where it
    // stands, whether it is a common ancestor and what it adds, where else
    // the dog stands, and its warnings.
    QString description(int box) const;
    // Spoken by screen readers: name, generation, common ancestor or not.
    QString accessibleName(int box) const;

private:
    void place(const KinshipPedigree& pedigree);
    void layTree();
    void layFan();
    void fitTree();
    void fitFan();
    void placeTreeBoxes(const std::vector<double>& slot, const std::vector<double>& gapSlot,
                        const std::vector<double>& height, const std::vector<double>& gapHeight);
    void markHoldings();
    QString boxText(int box) const;
    double leastLabelRoom(const QString& text, bool bold) const;
    double standaloneNumberRadius(double inner, double outer, double half) const;
    double textWidth(const QString& text, bool bold) const;
    void colour();
    void warn(const KinshipPedigree& pedigree);
    void countSameDogs();

    MatingAnalysis analysis_;
    int drawn_ = 0;
    std::vector<ChartBox> boxes_;
    std::vector<int> levelStart_;
    std::vector<int> boxOfPlace_;  // (1 << g) - 1 + index -> box
    QList<ChartLegendEntry> legend_;
    QRectF treeBounds_;
    double fanRadius_ = kFanRootRadius;
    // Per generation (0..G): the tree's columns, the fan's rings (inner
    // radius of g; ringRadius_[G + 1] the outer one of the last).
    std::vector<double> columnLeft_, columnWidth_, boxHeight_, nameSize_, ringRadius_;
    std::vector<char> holdsAncestor_, holdsWarning_;
    std::vector<std::vector<int>> ancestorsByNumber_;  // per generation: its common ancestors' boxes, largest contributor first
    bool fitted_ = false;
    int readable_ = 0;
    ChartRoom room_;
    // The numbers standing alone at the last zoom asked for: every repaint at one zoom asks again.
    mutable double numbersZoom_ = -1;
    mutable std::vector<char> numbers_;
};

// The ring widths of the fan, generation 1 first.
double fanRingWidth(int generation);

}  // namespace velmora
