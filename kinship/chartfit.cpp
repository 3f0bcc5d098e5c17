// The chart fitted to a room, and what each box says at a zoom: the rules
// of kinship/chartlayout.h in the room's units.
#include <QHash>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "kinship/chartlayout.h"

namespace velmora {

namespace {

constexpr double kLine = 1.18;       // a line's height against the letters' size
constexpr double kMeasureSlack = 1.03;  // fonts drawn at small sizes run a little wider than measured
constexpr double kBoxOfSlot = 0.8;   // a tree box's height against its place's
constexpr double kGapOfSlot = 0.62;  // a gap's place against a box's
constexpr double kGapBoxOfSlot = 0.44;
constexpr qsizetype kLeastElided = 5;  // four letters and "…": fewer say nothing

const QString kEllipsis = QStringLiteral("…");

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A size as the device writes it: whole pixels on the screen.
double deviceSize(double size, bool whole) { return whole ? std::floor(size + 1e-9) : size; }

// The room along a text block `across` high, in a wedge from radius inner to
// outer with half angle half: written along the radius, the block starts
// where the wedge is wide enough for it (*from) and ends inside the outer arc.
double radialRoom(double inner, double outer, double half, double across, double pad, double* from) {
    const double t = std::tan(std::min(half, radians(89)));
    const double start = std::max(inner + pad, across / 2 / t + pad);
    const double rim = outer - pad;
    if (rim <= across / 2) return 0;
    const double end = std::sqrt(rim * rim - across * across / 4);
    if (from) *from = start;
    return std::max(0.0, end - start);
}

// The same along the arc: the block stands upright across the wedge's
// middle, from radius *base outwards; its corners stay inside the wedge's
// sides and its outer arc.
double arcRoom(double inner, double outer, double half, double across, double pad, double* base) {
    const double t = std::tan(std::min(half, radians(89)));
    const double rim = outer - pad;
    const double lowest = inner + pad, highest = rim - across;
    if (highest < lowest) return 0;
    // Half the room is the smaller of base * t (the sides) and
    // sqrt(rim² - (base + across)²) (the arc): widest where they meet.
    const double a = t * t + 1, b = 2 * across, c = across * across - rim * rim;
    double y = (-b + std::sqrt(std::max(0.0, b * b - 4 * a * c))) / (2 * a);
    y = std::clamp(y, lowest, highest);
    const double top = y + across;
    const double halfRoom = std::min(y * t, std::sqrt(std::max(0.0, rim * rim - top * top)));
    if (base) *base = y;
    return std::max(0.0, 2 * halfRoom - 2 * pad);
}

// Breaks a name at the blank that makes its longer part shortest.
std::pair<QString, QString> inTwo(const QString& text, const std::function<double(const QString&)>& width) {
    std::pair<QString, QString> best;
    double longest = 0;
    for (qsizetype at = text.indexOf(u' '); at > 0; at = text.indexOf(u' ', at + 1)) {
        const QString first = text.left(at), second = text.mid(at + 1);
        if (second.isEmpty()) continue;
        const double w = std::max(width(first), width(second));
        if (best.first.isEmpty() || w < longest) {
            best = {first, second};
            longest = w;
        }
    }
    return best;
}

// The longest beginning of text that fits room with "…" after it; empty when not even one letter does.
QString elided(const QString& text, double room, const std::function<double(const QString&)>& width) {
    if (width(text) <= room) return text;
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (width(text.left(mid) + kEllipsis) <= room) lo = mid;
        else hi = mid - 1;
    }
    if (lo == 0) return {};
    return text.left(lo).trimmed() + kEllipsis;
}

}  // namespace

void ChartLayout::markHoldings() {
    holdsAncestor_.assign(size_t(generations()) + 1, 0);
    holdsWarning_.assign(size_t(generations()) + 1, 0);
    ancestorsByNumber_.assign(size_t(generations()) + 1, {});
    for (int b = 0; b < int(boxes_.size()); ++b) {
        const ChartBox& box = boxes_[size_t(b)];
        if (box.ancestor >= 0) {
            holdsAncestor_[size_t(box.generation)] = 1;
            ancestorsByNumber_[size_t(box.generation)].push_back(b);
        }
        if (!box.warning.isEmpty()) holdsWarning_[size_t(box.generation)] = 1;
    }
    for (std::vector<int>& boxes : ancestorsByNumber_)
        std::stable_sort(boxes.begin(), boxes.end(),
                         [&](int a, int b) { return boxes_[size_t(a)].number < boxes_[size_t(b)].number; });
    numbersZoom_ = -1;
}

QString ChartLayout::boxText(int b) const {
    const ChartBox& box = boxes_[size_t(b)];
    if (b == 0) return rootText();
    if (box.known) return box.name;
    if (box.unnamed) return QStringLiteral("(desconocido)");
    return {};
}

double ChartLayout::textWidth(const QString& text, bool bold) const {
    return text.isEmpty() || !room_.width ? 0.0 : room_.width(text, bold) * kMeasureSlack;
}

void ChartLayout::fitTo(const ChartRoom& room) {
    room_ = room;
    room_.legible = std::max(1.0, room.legible);
    room_.nameSize = std::max(room_.legible, room.nameSize);
    room_.largest = std::max(room_.nameSize, room.largest);
    room_.tree = room.tree.expandedTo(QSizeF(60, 40));
    room_.fan = room.fan.expandedTo(QSizeF(80, 40));
    fitted_ = true;
    numbersZoom_ = -1;
    fitTree();
    fitFan();
}

// ----- the tree in its room -----

void ChartLayout::fitTree() {
    const int deepest = deepestGeneration();
    const size_t columns = size_t(generations()) + 1;
    const double comfortable = room_.nameSize / room_.boxFill / kBoxOfSlot;
    const double readable = room_.legible / room_.boxFill / kBoxOfSlot;

    // How many places each generation holds with nothing behind them.
    std::vector<double> ends(columns, 0.0);
    for (const ChartBox& box : boxes_)
        if (box.parents[0] < 0 && box.parents[1] < 0)
            ends[size_t(box.generation)] += box.individual < 0 ? kGapOfSlot : 1.0;
    // The deepest generation k whose places still read when the older ones
    // are halved each: the whole tree then stands in the room's height.
    const auto heightFor = [&](int k) {
        double h = 0;
        for (size_t g = 0; g < columns; ++g) h += ends[g] * std::ldexp(1.0, -std::max(0, int(g) - k));
        return std::max(h, 1.0);
    };
    int k = std::max(1, deepest);
    double slot = room_.tree.height() / heightFor(k);
    while (k > 1 && slot < readable) {
        --k;
        slot = room_.tree.height() / heightFor(k);
    }
    slot = std::clamp(slot, readable, comfortable * 1.2);
    readable_ = k;

    std::vector<double> placeRoom(columns), gapSlots(columns), heights(columns), gapHeights(columns);
    boxHeight_.assign(columns, 0);
    nameSize_.assign(columns, 0);
    for (size_t g = 0; g < columns; ++g) {
        placeRoom[g] = slot * std::ldexp(1.0, -std::max(0, int(g) - k));
        gapSlots[g] = placeRoom[g] * kGapOfSlot;
        heights[g] = placeRoom[g] * kBoxOfSlot;
        gapHeights[g] = placeRoom[g] * kGapBoxOfSlot;
    }
    // Boxes with room around them (the parents, between their many
    // ancestors) grow up to the height that writes names in their own size.
    columnLeft_.assign(columns, 0);
    columnWidth_.assign(columns, 1);
    placeTreeBoxes(placeRoom, gapSlots, heights, gapHeights);
    const double tallest = room_.nameSize / room_.boxFill;
    for (size_t g = 0; g < columns; ++g) {
        double spacing = 1e12;
        for (int b = levelBegin(int(g)) + 1; b < levelEnd(int(g)); ++b)
            spacing = std::min(spacing, boxes_[size_t(b)].tree.center().y() - boxes_[size_t(b) - 1].tree.center().y());
        heights[g] = std::max(heights[g], std::min(tallest, kBoxOfSlot * spacing));
        boxHeight_[g] = heights[g];
        nameSize_[g] = std::min(room_.nameSize, room_.boxFill * heights[g]);
    }

    // Each column as wide as its names need, from a box's look (4.5 times
    // its height) to 14 times; the readable ones narrowed together, down to
    // 6.5 times their height at most, when the room has less.
    std::vector<double> longest(columns, 0.0);
    for (int b = 0; b < int(boxes_.size()); ++b) {
        const ChartBox& box = boxes_[size_t(b)];
        const size_t g = size_t(box.generation);
        longest[g] = std::max(longest[g], textWidth(boxText(b), b == 0) * nameSize_[g]);
    }
    std::vector<double> wanted(columns), least(columns), gaps(columns);
    for (size_t g = 0; g < columns; ++g) {
        const double h = heights[g];
        double reserve = 0.4 * h;
        if (holdsAncestor_[g]) reserve += 0.96 * h;
        if (holdsWarning_[g]) reserve += 0.86 * h;
        wanted[g] = std::clamp(longest[g] + reserve, 4.5 * h, 14 * h);
        // Where the names are too small to read, a common ancestor's label
        // still has room for its number and a few letters.
        if (holdsAncestor_[g] && nameSize_[g] < room_.legible) {
            const double tall = 1.45 * room_.legible;
            wanted[g] = std::max(wanted[g], 1.16 * tall + 0.72 * tall + leastLabelRoom(QStringLiteral("MMMMM"), false));
        }
        least[g] = std::min(wanted[g], 6.5 * h);
        gaps[g] = std::max(1.1 * h, 0.5 * heights[size_t(std::min<int>(int(g), k))]);
    }
    double atLeast = 0, extra = 0;
    for (size_t g = 0; g < columns && int(g) <= k; ++g) {
        atLeast += least[g] + (g > 0 ? gaps[g] : 0);
        extra += wanted[g] - least[g];
    }
    const double share = extra > 0 ? std::clamp((room_.tree.width() - atLeast) / extra, 0.0, 1.0) : 1.0;
    // Where even that is too wide, the readable columns narrow alike to the room.
    double gapsWidth = 0;
    for (size_t g = 1; g < columns && int(g) <= k; ++g) gapsWidth += gaps[g];
    const double narrow = std::clamp((room_.tree.width() - gapsWidth) / std::max(1.0, atLeast - gapsWidth), 0.25, 1.0);
    columnLeft_.assign(columns, 0);
    columnWidth_.assign(columns, 0);
    double x = 0;
    for (size_t g = 0; g < columns; ++g) {
        if (g > 0) x += gaps[g];
        columnLeft_[g] = x;
        columnWidth_[g] = int(g) <= k ? narrow * least[g] + share * (wanted[g] - least[g]) : wanted[g];
        x += columnWidth_[g];
    }
    placeTreeBoxes(placeRoom, gapSlots, heights, gapHeights);

    // One size for a column's names: the one that writes nine in ten of them
    // whole (never below the legible size); the longer ones shrink on their own.
    for (size_t g = 0; g < columns; ++g) {
        std::vector<double> sizes;
        for (int b = levelBegin(int(g)); b < levelEnd(int(g)); ++b) {
            const double one = textWidth(boxText(b), b == 0);
            if (one <= 0) continue;
            // The room treeLabel leaves a name at a zoom of one.
            const double h = boxes_[size_t(b)].tree.height(), tall = std::min(h, 2.2 * room_.largest);
            double room = columnWidth_[g] - 0.4 * tall;
            if (holdsAncestor_[g]) room -= 0.04 * tall + 2 * 0.36 * tall;
            if (holdsWarning_[g]) room -= 0.04 * tall + 0.62 * tall;
            sizes.push_back(room / one);
        }
        if (sizes.empty()) continue;
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        const double nineInTen = sizes[size_t(std::ceil(0.9 * double(sizes.size() - 1)))];
        const double floor = std::min(nameSize_[g], room_.legible);
        nameSize_[g] = std::max(floor, std::min(nameSize_[g], nineInTen));
    }
}

// ----- the fan in its room -----

void ChartLayout::fitFan() {
    const int deepest = std::max(1, deepestGeneration());
    const double R = std::min(room_.fan.width() / 2, room_.fan.height());
    const double f = room_.nameSize, line = kLine * f;
    const double thin = std::max(2.6 * 0.65 * room_.legible, 0.025 * R);
    const double rootWidth = textWidth(rootText(), true) * f;
    const double root = std::clamp(std::max({0.08 * R, rootWidth / 1.4 + 4, 2.4 * line}), 0.0, 0.2 * R);

    // The longest name of each ring.
    std::vector<double> longest(size_t(deepest) + 1, 0.0);
    std::vector<QString> longestName(size_t(deepest) + 1);
    for (int b = 1; b < int(boxes_.size()); ++b) {
        const ChartBox& box = boxes_[size_t(b)];
        if (box.generation > deepest) continue;
        const QString text = boxText(b);
        const double w = textWidth(text, false);
        if (w > longest[size_t(box.generation)]) {
            longest[size_t(box.generation)] = w;
            longestName[size_t(box.generation)] = text;
        }
    }
    const auto widthAt = [&](double size) {
        return [this, size](const QString& text) { return textWidth(text, false) * size; };
    };
    // Whether a name of that width fits a ring at that size (one line or
    // two, along the radius or the arc, the number's and warning's room kept).
    const auto fits = [&](int g, double inner, double outer, const QString& name, double size) {
        const double half = radians(90.0 / double(1 << g));
        const double l = kLine * size, pad = 0.12 * l + 0.5, nr = std::max(0.5 * l, 0.65 * room_.legible);
        const double placeRoom = (holdsAncestor_[size_t(g)] ? 2 * nr + 0.25 * l : 0) +
                             (holdsWarning_[size_t(g)] ? 1.6 * nr + 0.25 * l : 0);
        const bool marks = holdsAncestor_[size_t(g)] || holdsWarning_[size_t(g)];
        const auto w = widthAt(size);
        const double one = w(name);
        const auto [first, second] = inTwo(name, w);
        const double two = first.isEmpty() ? -1 : std::max(w(first), w(second));
        for (int lines = 1; lines <= 2; ++lines) {
            const double need = (lines == 1 ? one : two) + placeRoom;
            if (need < 0) continue;
            const double across = std::max(lines * l, marks ? 2 * nr : 0.0);
            if (need <= std::max(radialRoom(inner, outer, half, across, pad, nullptr),
                                 arcRoom(inner, outer, half, across, pad, nullptr)))
                return true;
        }
        return false;
    };
    // Whether a ring can hold a few legible letters at all.
    const auto holdsNames = [&](int g, double inner, double outer) {
        const double half = radians(90.0 / double(1 << g));
        const double l = kLine * room_.legible, pad = 0.12 * l + 0.5;
        const double room = std::max(radialRoom(inner, outer, half, l, pad, nullptr), arcRoom(inner, outer, half, l, pad, nullptr));
        return room >= 5 * room_.legible;
    };

    // Rings that hold names share the radius by what their names need; the
    // others are kept narrow. Which are which settles in a few rounds.
    std::vector<char> named(size_t(deepest) + 1, 1);
    std::vector<double> depth(size_t(deepest) + 1, 0.0);
    for (int round = 0; round <= deepest + 2; ++round) {
        int namedCount = 0, thinCount = 0;
        for (int g = 1; g <= deepest; ++g) (named[size_t(g)] ? namedCount : thinCount)++;
        const double share = std::max(0.0, R - root - thin * thinCount);
        std::vector<double> need(size_t(deepest) + 1, 0.0);
        double inner = root, total = 0;
        for (int g = 1; g <= deepest; ++g) {
            if (!named[size_t(g)]) continue;
            // The least depth that holds the ring's longest name in the names' size.
            const double estimate = round == 0 ? share / std::max(1, namedCount) : depth[size_t(g)];
            // Needs are measured halfway between the legible size and the names' own:
            // the room left over brings the names up to theirs.
            // The parents and grandparents in the names' own size.
            const double compact = g <= 2 ? f : (room_.legible + f) / 2;
            double lo = 2.2 * kLine * compact, hi = std::max(lo, 0.2 * R);
            if (fits(g, inner, inner + lo, longestName[size_t(g)], compact)) {
                hi = lo;
            } else if (fits(g, inner, inner + hi, longestName[size_t(g)], compact)) {
                for (int i = 0; i < 14; ++i) {
                    const double mid = (lo + hi) / 2;
                    (fits(g, inner, inner + mid, longestName[size_t(g)], compact) ? hi : lo) = mid;
                }
            }
            need[size_t(g)] = hi;
            total += hi;
            inner += estimate;
        }
        // From the litter out, each ring gets what its names need while the
        // older ones keep room for a few legible letters each: the nearest
        // relatives are read first. Room left over goes to all by their
        // needs: the fan fills its room.
        const double least = 6 * room_.legible;
        std::vector<double> given(size_t(deepest) + 1, 0.0);
        double left = share;
        for (int g = 1; g <= deepest; ++g) {
            if (!named[size_t(g)]) continue;
            int older = 0;
            for (int h = g + 1; h <= deepest; ++h) older += named[size_t(h)];
            given[size_t(g)] = std::max(std::min(need[size_t(g)], left - older * least), std::min(least, left));
            left = std::max(0.0, left - given[size_t(g)]);
        }
        for (int g = 1; g <= deepest; ++g)
            if (named[size_t(g)] && total > 0) given[size_t(g)] += left * need[size_t(g)] / total;
        bool changed = false;
        inner = root;
        for (int g = 1; g <= deepest; ++g) {
            depth[size_t(g)] = named[size_t(g)] ? given[size_t(g)] : thin;
            const double outer = inner + depth[size_t(g)];
            if (named[size_t(g)] && !holdsNames(g, inner, outer)) {
                for (int older = g; older <= deepest; ++older) named[size_t(older)] = 0;
                changed = true;
                break;
            }
            inner = outer;
        }
        if (!changed) break;
    }
    ringRadius_.assign(size_t(generations()) + 2, 0.0);
    ringRadius_[1] = root;
    for (int g = 1; g <= generations(); ++g)
        ringRadius_[size_t(g) + 1] = ringRadius_[size_t(g)] + (g <= deepest ? depth[size_t(g)] : thin);
    fanRadius_ = ringOuter(deepestGeneration());
    for (ChartBox& box : boxes_) {
        box.fanInner = ringInner(box.generation);
        box.fanOuter = ringOuter(box.generation);
    }
}

double ChartLayout::zoomToRead(bool fan) const {
    const int g = std::max(1, deepestGeneration());
    if (!fitted_) return 4.0;
    if (!fan) return std::max(4.0, 1.2 * room_.nameSize / std::max(1e-6, nameSize_[size_t(g)]));
    // The oldest ring wide enough for a line of legible letters.
    const double across = kLine * room_.legible * 1.3;
    const double arc = ringInner(g) * radians(180.0 / double(1 << g));
    return std::max(4.0, across / std::max(1e-6, arc));
}

// ----- what the boxes say -----

// The room a common ancestor's name takes at least: four letters and "…" in the legible size.
double ChartLayout::leastLabelRoom(const QString& text, bool bold) const {
    const QString shortest = text.size() < kLeastElided ? text : text.left(kLeastElided - 1) + kEllipsis;
    return textWidth(shortest, bold) * room_.legible;
}

TreeLabel ChartLayout::treeLabel(int b, double zoom) const {
    TreeLabel label;
    if (!fitted_ || b < 0 || b >= int(boxes_.size())) return label;
    const ChartBox& box = boxes_[size_t(b)];
    const size_t g = size_t(box.generation);
    const QString text = boxText(b);
    label.bold = b == 0;
    label.italic = box.unnamed;
    const bool ancestor = box.ancestor >= 0;
    const double w = box.tree.width() * zoom, h = box.tree.height() * zoom;
    double largest = deviceSize(std::min(room_.largest, nameSize_[g] * zoom), room_.wholeSizes);
    const double legible = room_.legible;
    if (largest < legible) {
        if (!ancestor) return label;
        largest = legible;  // a common ancestor keeps its name, over its box
    }
    // The marks are as large as the box allows, and the box's height is at
    // least a legible line's for a common ancestor.
    const double tall = std::min(std::max(h, ancestor ? 1.45 * legible : h), 2.2 * room_.largest);
    double left = 0.2 * tall, right = w - 0.2 * tall;
    if (holdsAncestor_[g]) {
        const double nr = std::max(0.36 * tall, ancestor ? 0.65 * legible : 0.0);
        if (ancestor) {
            label.numberRadius = nr;
            label.numberCentre = QPointF(0.12 * tall + nr, h / 2);
        }
        left = 0.24 * tall + 2 * nr;
    }
    if (holdsWarning_[g]) {
        const double size = 0.62 * tall;
        if (!box.warning.isEmpty()) {
            label.warningSize = size;
            label.warningCentre = QPointF(w - 0.12 * tall - size / 2, h / 2);
        }
        right = w - 0.24 * tall - size;
    }
    label.area = QRectF(0, (h - tall) / 2, w, tall);
    if (text.isEmpty()) return label;
    double room = right - left;
    if (ancestor) {
        // A common ancestor's label reaches past its box where the box is
        // too narrow for a few legible letters of its name.
        const double least = leastLabelRoom(text, label.bold);
        if (room < least) {
            room = least;
            label.area.setRight(left + room + (w - right));
        }
    }
    const double one = textWidth(text, label.bold);
    // The largest size that writes the whole name, down to the legible one; then elided.
    double size = largest;
    const double step = room_.wholeSizes ? 1.0 : std::max(0.25, largest * 0.03);
    while (size > legible && one * size > room) size = deviceSize(std::max(legible, size - step), room_.wholeSizes);
    label.size = size;
    label.whole = one * size <= room;
    label.text = label.whole ? text
                             : elided(text, room, [&](const QString& t) { return textWidth(t, label.bold) * size; });
    if (!label.whole && label.text.size() < kLeastElided) label.text.clear();
    label.textRect = QRectF(left, (h - kLine * size) / 2, std::max(0.0, room), kLine * size);
    return label;
}

FanLabel ChartLayout::fanLabel(int b, double zoom) const {
    FanLabel label;
    if (!fitted_ || b <= 0 || b >= int(boxes_.size())) return label;
    const ChartBox& box = boxes_[size_t(b)];
    const size_t g = size_t(box.generation);
    const double inner = box.fanInner * zoom, outer = box.fanOuter * zoom;
    const double half = radians(box.fanSpan / 2), middle = box.fanStart + box.fanSpan / 2;
    const QString text = boxText(b);
    const bool ancestor = box.ancestor >= 0, marks = holdsAncestor_[g] || holdsWarning_[g];
    label.italic = box.unnamed;
    const double legible = room_.legible;
    const double largest = std::max(legible, deviceSize(std::min(room_.largest, room_.nameSize * zoom), room_.wholeSizes));
    const auto width = [&](double size) { return [this, size](const QString& t) { return textWidth(t, false) * size; }; };

    struct Choice {
        bool radial = true;
        int lines = 1;
        double size = 0, from = 0, room = 0;
    };
    const auto measures = [&](double size, double* l, double* pad, double* nr, double* before, double* after) {
        *l = kLine * size;
        *pad = 0.12 * *l + 0.5;
        *nr = std::max(0.5 * *l, 0.65 * legible);
        *before = holdsAncestor_[g] ? 2 * *nr + 0.25 * *l : 0;
        *after = holdsWarning_[g] ? 1.6 * *nr + 0.25 * *l : 0;
    };
    // The better way to write lines of that size: the one with more room.
    const auto roomFor = [&](double size, int lines, Choice* choice) {
        double l, pad, nr, before, after;
        measures(size, &l, &pad, &nr, &before, &after);
        const double across = std::max(lines * l, marks ? 2 * nr : 0.0);
        double from = 0, base = 0;
        const double radial = radialRoom(inner, outer, half, across, pad, &from);
        const double arc = arcRoom(inner, outer, half, across, pad, &base);
        choice->radial = radial >= arc;
        choice->lines = lines;
        choice->size = size;
        choice->from = choice->radial ? from : base;
        choice->room = std::max(radial, arc) - before - after;
        return choice->room;
    };

    Choice chosen;
    QStringList lines;
    bool found = false;
    if (!text.isEmpty() && fanRingHoldsNames(int(g), zoom)) {
        const double step = room_.wholeSizes ? 1.0 : std::max(0.25, largest * 0.03);
        // Widths grow with the size: the name and its best break measured once.
        const auto w1 = width(1.0);
        const double one = w1(text);
        const auto [first, second] = inTwo(text, w1);
        const double two = first.isEmpty() ? -1 : std::max(w1(first), w1(second));
        for (double size = largest;; size = deviceSize(std::max(legible, size - step), room_.wholeSizes)) {
            Choice c;
            if (one * size <= roomFor(size, 1, &c)) {
                chosen = c;
                lines = {text};
                found = true;
            } else if (two > 0 && two * size <= roomFor(size, 2, &c)) {
                chosen = c;
                lines = {first, second};
                found = true;
            }
            if (found || size <= legible) break;
        }
        label.whole = found;
        if (!found) {
            // Elided in the legible size: on two lines where the first word fits whole.
            const auto w = width(legible);
            Choice one, two;
            roomFor(legible, 1, &one);
            roomFor(legible, 2, &two);
            const QString firstWord = text.section(u' ', 0, 0);
            if (text.contains(u' ') && two.room >= w(firstWord) && two.room > one.room * 0.6) {
                QString first = firstWord;
                QString rest = text.mid(firstWord.size() + 1);
                // As many words on the first line as fit.
                for (qsizetype at = rest.indexOf(u' '); at > 0; at = rest.indexOf(u' ')) {
                    const QString longer = first + u' ' + rest.left(at);
                    if (w(longer) > two.room) break;
                    first = longer;
                    rest = rest.mid(at + 1);
                }
                const QString second = elided(rest, two.room, w);
                chosen = two;
                lines = second.isEmpty() ? QStringList{elided(text, two.room, w)} : QStringList{first, second};
            } else {
                chosen = one;
                lines = {elided(text, one.room, w)};
            }
            lines.removeAll(QString());
            if (lines.size() == 1 && lines[0].size() < kLeastElided && lines[0] != text) lines.clear();
        }
    }

    if (lines.isEmpty()) {
        // No name here: a common ancestor's wedge still carries its number,
        // as large as the wedge allows and never smaller than legible.
        if (!ancestor) return label;
        label.angle = middle;
        label.radial = true;
        label.numberRadius = standaloneNumberRadius(inner, outer, half);
        label.numberCentre = QPointF((inner + outer) / 2, 0);
        return label;
    }

    double l, pad, nr, before, after;
    measures(chosen.size, &l, &pad, &nr, &before, &after);
    label.size = chosen.size;
    label.radial = chosen.radial;
    label.lines = lines;
    const auto w = width(chosen.size);
    double textWidthMax = 0;
    for (const QString& line : lines) textWidthMax = std::max(textWidthMax, w(line));
    textWidthMax = std::min(textWidthMax, chosen.room);
    const double block = std::max(double(lines.size()) * l, marks ? 2 * nr : 0.0);
    double textStart = 0, top = 0;
    double numberX = 0, warningX = 0;
    if (chosen.radial) {
        // Along the radius: from the centre out on the right half, from the
        // outside in on the left; the number nearest the centre, the warning last.
        const bool outward = middle <= 90;
        label.angle = outward ? middle : middle + 180;
        top = -block / 2;
        if (outward) {
            numberX = chosen.from + nr;
            textStart = chosen.from + before;
            warningX = textStart + textWidthMax + 0.25 * l + 0.8 * nr;
            label.align = Qt::AlignLeft;
        } else {
            numberX = -chosen.from - nr;
            textStart = -chosen.from - before - textWidthMax;
            warningX = textStart - 0.25 * l - 0.8 * nr;
            label.align = Qt::AlignRight;
        }
    } else {
        // Along the arc, upright, centred on the wedge's middle.
        label.angle = middle - 90;
        top = -(chosen.from + block);
        const double all = before + textWidthMax + after;
        textStart = -all / 2 + before;
        numberX = -all / 2 + nr;
        warningX = textStart + textWidthMax + 0.25 * l + 0.8 * nr;
        label.align = Qt::AlignHCenter;
    }
    const double linesTop = top + (block - double(lines.size()) * l) / 2;
    for (int i = 0; i < lines.size(); ++i)
        label.lineRects.append(QRectF(textStart, linesTop + i * l, textWidthMax, l));
    if (ancestor) {
        label.numberRadius = nr;
        label.numberCentre = QPointF(numberX, top + block / 2);
    }
    if (!box.warning.isEmpty()) {
        label.warningSize = 1.6 * nr;
        label.warningCentre = QPointF(warningX, top + block / 2);
    }
    return label;
}

// A number standing alone in its wedge: as large as the wedge allows,
// never smaller than legible nor larger than the largest letters allow.
double ChartLayout::standaloneNumberRadius(double inner, double outer, double half) const {
    const double r = (inner + outer) / 2;
    const double across = 2 * r * std::sin(std::min(half, radians(89)));
    const double least = 0.65 * room_.legible;
    return std::min(std::max(least, 0.42 * std::min(across, outer - inner)), std::max(least, 0.4 * room_.largest));
}

bool ChartLayout::fanRingHoldsNames(int g, double zoom) const {
    if (!fitted_ || g < 1 || g > generations()) return false;
    const double inner = ringInner(g) * zoom, outer = ringOuter(g) * zoom;
    const double half = radians(90.0 / double(1 << g));
    const double l = kLine * room_.legible, pad = 0.12 * l + 0.5;
    const double across = std::max(l, holdsAncestor_[size_t(g)] || holdsWarning_[size_t(g)] ? 2 * 0.65 * room_.legible : 0.0);
    const double room = std::max(radialRoom(inner, outer, half, across, pad, nullptr), arcRoom(inner, outer, half, across, pad, nullptr));
    return room >= 5 * room_.legible;
}

std::vector<char> ChartLayout::treeLabelsShown(double zoom) const {
    std::vector<char> shown(boxes_.size(), 1);
    if (!fitted_) return shown;
    // The common ancestors' labels larger than their boxes, column by column
    // from the litter out and in each from the largest contributor on: each
    // where it covers no other label (of its column, or reaching into it from
    // the one before).
    std::vector<QRectF> before, here;
    for (int g = 1; g <= generations(); ++g) {
        const std::vector<int>& ancestors = ancestorsByNumber_[size_t(g)];
        here.clear();
        for (const int b : ancestors) {
            const ChartBox& box = boxes_[size_t(b)];
            const QRectF own(box.tree.topLeft() * zoom, box.tree.size() * zoom);
            const QRectF area = treeLabel(b, zoom).area.translated(own.topLeft());
            // A label within its box covers nothing.
            if (own.adjusted(-0.5, -0.5, 0.5, 0.5).contains(area)) continue;
            const auto covers = [&](const std::vector<QRectF>& placed) {
                return std::any_of(placed.begin(), placed.end(), [&](const QRectF& r) { return r.intersects(area); });
            };
            if (covers(here) || covers(before)) {
                shown[size_t(b)] = 0;
                continue;
            }
            here.push_back(area);
        }
        std::swap(before, here);
    }
    return shown;
}

std::vector<char> ChartLayout::fanNumbersShown(double zoom) const {
    if (fitted_ && zoom == numbersZoom_ && numbers_.size() == boxes_.size()) return numbers_;
    std::vector<char> shown(boxes_.size(), 1);
    if (!fitted_) return shown;
    for (int g = 1; g <= generations(); ++g) {
        const std::vector<int>& ancestors = ancestorsByNumber_[size_t(g)];
        // Numbers stand alone in rings where no name fits: one on another
        // would hide both, so the larger contributor keeps its place.
        if (ancestors.empty() || fanRingHoldsNames(g, zoom)) continue;  // numbers stand in their wedges
        // Every wedge of a ring has one size: so has its number.
        const ChartBox& first = boxes_[size_t(ancestors.front())];
        const double inner = first.fanInner * zoom, outer = first.fanOuter * zoom, r = (inner + outer) / 2;
        const double half = radians(first.fanSpan / 2);
        const double radius = standaloneNumberRadius(inner, outer, half);
        const double spread = (2 * radius + 1) / std::max(1.0, r);
        std::set<double> placed;  // angles, in radians along the ring's middle
        for (const int b : ancestors) {
            const ChartBox& box = boxes_[size_t(b)];
            const double at = radians(box.fanStart + box.fanSpan / 2);
            const auto next = placed.lower_bound(at - spread + 1e-9);
            if (next != placed.end() && *next < at + spread - 1e-9) {
                shown[size_t(b)] = 0;
                continue;
            }
            placed.insert(at);
        }
    }
    numbersZoom_ = zoom;
    numbers_ = shown;
    return shown;
}

}  // namespace velmora
