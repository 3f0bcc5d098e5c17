/*
 * Draws a kinship chart, as a tree or as a half-circle fan, with its generation headings, its
 * figures and its legend. ChartPainter maps the layout's units to the device through scale_ and
 * origin_, and boxes are both drawn and hit through that one mapping. paint() chooses paintTree()
 * or paintFan(), which work in layers from back to front. The figures are placed by
 * chartFiguresLayout(), whose result serves measuring, hit testing and painting alike. With
 * printMinimumPixels_ above zero, texts and numbers are drawn directly instead of through the
 * outlines and pictures kept for the screen.
 */
#include "chart/chartpainter.h"

#include <QBrush>
#include <QCache>
#include <QHash>
#include <QFontMetricsF>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "kinship/kinshipreport.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {

// Okabe & Ito, "Color Universal Design" (2008), without black.
constexpr QRgb kPalette[kChartColours] = {0xE69F00, 0x56B4E9, 0x009E73, 0xF0E442, 0x0072B2, 0xD55E00, 0xCC79A7};
// White text on the darker three.
constexpr bool kLightText[kChartColours] = {false, false, true, false, true, true, false};

const QColor kInk(0x22, 0x22, 0x22);
const QColor kBorder(0x55, 0x55, 0x55);
const QColor kGapBorder(0x99, 0x99, 0x99);
const QColor kLink(0x8a, 0x8a, 0x8a);
const QColor kTraced(0x1a, 0x1a, 0x1a);
const QColor kFocus(0x1f, 0x4e, 0xb4);
const QColor kNeutral(0xdd, 0xdd, 0xdd);
const QColor kWarning(0xf5, 0xb0, 0x00);
const QColor kKnownBar(0x4d, 0x6d, 0x8c);
const QColor kAvkBar(0xE6, 0x9F, 0x00);

// The opacity of what lies off the traced lines of descent.
constexpr double kDimmed = 0.28;

double radians(double degrees) { return degrees * M_PI / 180.0; }

// At least one pixel, since Qt refuses a size of zero. Italics survive, but the weight is set from
// the argument, so a caller that wants it kept has to pass font.bold().
QFont sized(QFont font, double pixels, bool bold = false) {
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    font.setBold(bold);
    return font;
}

// The point at radius r and angle a (degrees, counterclockwise) in layout units, y up.
QPointF polar(double r, double a) { return {r * std::cos(radians(a)), r * std::sin(radians(a))}; }

}  // namespace

QFont chartFont() {
    QFont font = uiFont(Face::Arial, 9);
    // Without hinting and kerning a text's width grows in step with its size. chartTextWidth()
    // counts on that when it measures at one size for use at any other.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// Returns a function that gives a text's width per pixel of type size. A name 640 wide at the
// reference size of 100 gives 6.4, so in 12-pixel type it needs 76.8.
ChartTextWidth chartTextWidth(const QFont& font) {
    constexpr int kReference = 100;
    QFont regular = font, bold = font;
    regular.setPixelSize(kReference);
    regular.setBold(false);
    bold.setPixelSize(kReference);
    bold.setBold(true);
    // Shared by every chart: the same names are measured again at each layout and paint.
    static QHash<QString, QHash<QString, double>> remembered;
    QHash<QString, double>* widths = &remembered[font.family()];
    const QFontMetricsF regularMetrics(regular), boldMetrics(bold);
    return [widths, regularMetrics, boldMetrics](const QString& text, bool isBold) {
        // The prefix keeps a text's bold width apart from its regular one in the same table.
        const QString key = isBold ? QStringLiteral("\x1f") + text : text;
        const auto known = widths->constFind(key);
        if (known != widths->constEnd()) return *known;
        // The table only remembers, so it can be emptied at any time: what is dropped is measured
        // again when next asked for.
        if (widths->size() > 200000) widths->clear();
        const double width = (isBold ? boldMetrics : regularMetrics).horizontalAdvance(text) / kReference;
        widths->insert(key, width);
        return width;
    };
}

// Numbers outside the palette, -1 among them, give the neutral grey over which ancestorBrush()
// lays its pattern.
QColor ancestorColour(int colour) {
    if (colour < 0 || colour >= kChartColours) return kNeutral;
    return QColor(kPalette[colour]);
}

QColor ancestorTextColour(int colour) {
    if (colour < 0 || colour >= kChartColours) return kInk;
    return kLightText[colour] ? Qt::white : kInk;
}

// The pattern leaves its ground open between the lines, so whoever draws with it lays kNeutral
// underneath first.
QBrush ancestorBrush(int colour) {
    if (colour >= 0 && colour < kChartColours) return QBrush(ancestorColour(colour));
    return QBrush(QColor(0x77, 0x77, 0x77), Qt::BDiagPattern);
}

ChartPainter::ChartPainter(const ChartLayout& layout, ChartView view, double scale, QPointF origin, const QFont& font)
    : layout_(layout), view_(view), scale_(scale), origin_(origin), font_(font) {}

// The fan's layout has y pointing up and the device has it pointing down, hence the minus; the
// tree's already points down. With the origin at 300, 400 and a scale of 2, the fan's point 10, 50
// falls on 320, 300. toLayout() has to stay the exact inverse, or a click would find another box
// than the one drawn there.
QPointF ChartPainter::toDevice(QPointF unit) const {
    if (view_ == ChartView::Fan) return {origin_.x() + unit.x() * scale_, origin_.y() - unit.y() * scale_};
    return origin_ + unit * scale_;
}

QPointF ChartPainter::toLayout(QPointF device) const {
    if (view_ == ChartView::Fan) return {(device.x() - origin_.x()) / scale_, (origin_.y() - device.y()) / scale_};
    return (device - origin_) / scale_;
}

// A box's bounds on the device, used to test it against the clip. In the tree they are the box
// itself. In the fan the root is a half disc, twice as wide as high, standing on the origin, and
// any other wedge is bounded by its four corners and, where it needs one, the top of its outer
// arc.
QRectF ChartPainter::boxRect(int b) const {
    const ChartBox& box = layout_.box(b);
    if (view_ == ChartView::Tree) return {toDevice(box.tree.topLeft()), box.tree.size() * scale_};
    if (b == 0) {
        const double r = layout_.fanRootRadius() * scale_;
        return {origin_.x() - r, origin_.y() - r, 2 * r, r};
    }
    const double a0 = box.fanStart, a1 = box.fanStart + box.fanSpan;
    QRectF bounds;
    auto add = [&](QPointF p) {
        const QPointF d = toDevice(p);
        // Uniting ignores a rectangle without size, so each corner is given a thousandth of a
        // pixel. A null rectangle marks that no corner has been added yet.
        bounds = bounds.isNull() ? QRectF(d, QSizeF(0.001, 0.001)) : bounds.united(QRectF(d, QSizeF(0.001, 0.001)));
    };
    for (const double r : {box.fanInner, box.fanOuter})
        for (const double a : {a0, a1}) add(polar(r, a));
    // An arc goes beyond its corners only where it passes the vertical. A wedge from 80 to 100
    // degrees reaches the full outer radius at 90, while its corners stop at 0.985 of it.
    if (a0 < 90 && a1 > 90) add(polar(box.fanOuter, 90));
    return bounds;
}

QPointF ChartPainter::boxCentre(int b) const {
    const ChartBox& box = layout_.box(b);
    if (view_ == ChartView::Tree) return boxRect(b).center();
    // In the fan, lines of descent run through the inner part of each wedge, clear of its text.
    if (b == 0) return toDevice(QPointF(0, layout_.fanRootRadius() * 0.8));
    // A quarter of the way out: in a ring from 40 to 80 the point lies at radius 50, in the middle
    // of the wedge's angle.
    return toDevice(polar(box.fanInner + (box.fanOuter - box.fanInner) * 0.25, box.fanStart + box.fanSpan / 2));
}

int ChartPainter::boxAt(QPointF device) const {
    const QPointF unit = toLayout(device);
    return view_ == ChartView::Tree ? layout_.treeBoxAt(unit) : layout_.fanBoxAt(unit);
}

// The outline follows the outer arc counterclockwise and comes back along the inner one with the
// span negated; arcTo() adds the straight side between them by itself. Painter paths count angles
// as the layout does, counterclockwise from the right, so they go in unchanged. A wedge without an
// inner radius closes over the centre instead.
QPainterPath ChartPainter::wedge(int b) const {
    const ChartBox& box = layout_.box(b);
    QPainterPath path;
    const QPointF c = origin_;
    const double ro = box.fanOuter * scale_, ri = box.fanInner * scale_;
    const QRectF outer(c.x() - ro, c.y() - ro, 2 * ro, 2 * ro);
    path.arcMoveTo(outer, box.fanStart);
    path.arcTo(outer, box.fanStart, box.fanSpan);
    if (ri <= 0) {
        path.lineTo(c);
    } else {
        const QRectF inner(c.x() - ri, c.y() - ri, 2 * ri, 2 * ri);
        path.arcTo(inner, box.fanStart + box.fanSpan, -box.fanSpan);
    }
    path.closeSubpath();
    return path;
}

namespace {

// Outlines of texts drawn turned in the fan, by text, size and face: the
// painter then fills a shape, which is quick at any angle.
struct TextOutline {
    QPainterPath path;  // on the baseline, from its left
    double width = 0;
    double middle = 0;  // from the baseline up to the middle of the letters
};
QCache<QString, TextOutline>& textOutlines() {
    // Each outline is inserted at the default cost of 1, so the limit is a count. The cache owns
    // what it holds and deletes the outlines least recently used.
    static QCache<QString, TextOutline> outlines(20000);  // texts
    return outlines;
}

}  // namespace

// Draws one line of text in rect, turned as the painter is. An upright painter, or one that
// prints, uses drawText(); a turned one on the screen fills the text's outline. That second way
// follows only the horizontal alignment and sets the letters midway in the rectangle's height, so
// callers pass AlignVCenter to get the same from both.
void ChartPainter::drawLabel(QPainter& painter, const QRectF& rect, Qt::Alignment align, const QString& text,
                             const QFont& font, const QColor& colour) const {
    if (text.isEmpty()) return;
    if (painter.worldTransform().type() <= QTransform::TxScale || printMinimumPixels_ > 0) {
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(rect, align, text);
        return;
    }
    // Outlines are kept in one size and scaled: zooming finds them made.
    constexpr int kOutlinePixels = 64;
    // The style takes two bits: 0 regular, 1 bold, 2 italic, 3 both. The size is left out because
    // the outline is scaled to it.
    const QString key = QStringLiteral("%1\x1f%2").arg(text).arg(int(font.bold()) + 2 * int(font.italic()));
    TextOutline* outline = textOutlines().object(key);
    if (!outline) {
        QFont large = font;
        large.setPixelSize(kOutlinePixels);
        outline = new TextOutline;
        outline->path.addText(QPointF(0, 0), large, text);
        const QFontMetricsF metrics(large);
        outline->width = metrics.horizontalAdvance(text);
        outline->middle = (metrics.ascent() - metrics.descent()) / 2;
        // The cache owns the outline from here on. At a cost of 1 it is not thrown out by its own
        // insertion, so the pointer stays good for the rest of this call.
        textOutlines().insert(key, outline);
    }
    // For 16-pixel type the factor is 0.25, and an outline 400 wide takes 100 in the label.
    const double factor = double(font.pixelSize()) / kOutlinePixels;
    const double width = outline->width * factor;
    double x = rect.left();
    if (align & Qt::AlignHCenter) x = rect.center().x() - width / 2;
    if (align & Qt::AlignRight) x = rect.right() - width;
    const QTransform before = painter.worldTransform();
    // The outline stands on its baseline, so the baseline goes below the rectangle's centre by the
    // height of the letters' middle.
    painter.translate(x, rect.center().y() + outline->middle * factor);
    painter.scale(factor, factor);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(outline->path);
    // Only the transform is put back. Pen and brush stay as set here, and the next drawing has to
    // choose its own.
    painter.setWorldTransform(before);
}

// A number in its white disc, upright. On the screen each disc is drawn once
// into a picture kept for the next paints: a fan shows hundreds of them.
void ChartPainter::paintNumber(QPainter& painter, QPointF centre, double radius, int number) const {
    const QString text = QString::number(number);
    // Shared by both ways below, so paper and screen show the same disc. A number of two or more
    // digits gets smaller type: with a radius of 20, 21 pixels against 27 for a single digit.
    const auto draw = [&](QPainter& p, QPointF at, double r) {
        p.setPen(QPen(kInk, std::max(0.6, r * 0.12)));
        p.setBrush(Qt::white);
        p.drawEllipse(at, r, r);
        p.setFont(sized(font_, r * (text.size() > 1 ? 1.05 : 1.35), true));
        p.setPen(kInk);
        p.drawText(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), Qt::AlignCenter, text);
    };
    if (printMinimumPixels_ > 0) {
        painter.save();
        // The centre goes through the painter's transform, which is then set aside, so that the
        // number stands upright even in a turned wedge. The radius is taken as device pixels
        // already. The way for the screen, below, does the same.
        const QPointF at = painter.worldTransform().map(centre);
        painter.resetTransform();
        draw(painter, at, radius);
        painter.restore();
        return;
    }
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded to half pixels so that zooming makes few different pictures: 7.3 and 7.6 both share
    // the one for 7.5. The key also holds the pixel ratio, for a picture made on one screen would
    // be too coarse or too large on another.
    const double r = std::round(radius * 2) / 2;
    const QString key = QStringLiteral("velmora-badge-%1-%2-%3").arg(number).arg(r).arg(ratio);
    QPixmap picture;
    // Room for the disc, the outer half of its pen and the smoothed edge: a radius of 7.5 gives a
    // side of 18.
    const int side = int(std::ceil(2 * r + 3));
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(QSize(side, side) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        draw(p, QPointF(side / 2.0, side / 2.0), r);
        p.end();
        QPixmapCache::insert(key, picture);
    }
    const QPointF at = painter.worldTransform().map(centre);
    painter.save();
    painter.resetTransform();
    // Set on whole pixels, because a ready picture placed between them would be resampled and
    // blur.
    painter.drawPixmap(QPointF(std::round(at.x() - side / 2.0), std::round(at.y() - side / 2.0)), picture);
    painter.restore();
}

// A triangle as wide and as high as size, around centre. The exclamation mark's rectangle is
// shifted down by a tenth of the size, to where the triangle is wide enough for it, and goes
// through drawLabel() so that it turns with a label in the fan.
void ChartPainter::paintWarning(QPainter& painter, QPointF centre, double size) const {
    QPainterPath triangle;
    triangle.moveTo(centre.x(), centre.y() - size / 2);
    triangle.lineTo(centre.x() + size / 2, centre.y() + size / 2);
    triangle.lineTo(centre.x() - size / 2, centre.y() + size / 2);
    triangle.closeSubpath();
    painter.setPen(QPen(kInk, std::max(0.6, size * 0.08)));
    painter.setBrush(kWarning);
    painter.drawPath(triangle);
    drawLabel(painter, QRectF(centre.x() - size / 2, centre.y() - size * 0.3, size, size * 0.8), Qt::AlignCenter,
              QStringLiteral("!"), sized(font_, size * 0.7, true), kInk);
}

// The text as it fits width x height: in the font's size, or shrunk (when
// printing) down to the smallest size allowed, then elided. Empty when no
// readable text fits.
QString ChartPainter::fitted(const QString& text, double width, double height, QFont& font) const {
    // font goes in as the wish and comes out as the font the text was fitted in; the caller has to
    // draw with it. An empty text comes back before the font is touched.
    if (text.isEmpty() || width <= 2 || height <= 2) return {};
    // Type takes at most 0.8 of the height. With the limit of 7 pixels on the screen, a band lower
    // than 8.75 gets no text.
    double pixels = std::min<double>(font.pixelSize(), height * 0.8);
    if (printMinimumPixels_ <= 0) {
        // On screen: in the size it has, or not at all when too small to read.
        // The same texts are fitted again at every repaint: remembered.
        if (pixels < 7.0) return {};
        font = sized(font, pixels, font.bold());
        static QCache<QString, QString> remembered(50000);
        // Whatever can change the result is in the key, the width in whole pixels. Style bits are
        // packed as in drawLabel().
        const QString key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4")
                                .arg(text)
                                .arg(font.pixelSize())
                                .arg(int(font.bold()) + 2 * int(font.italic()))
                                .arg(int(width));
        if (const QString* known = remembered.object(key)) return *known;
        QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
        // An ellipsis alone tells nothing, so it counts as no text. The empty result is remembered
        // too and is not worked out again.
        if (elided == QStringLiteral("…")) elided.clear();
        remembered.insert(key, new QString(elided));
        return elided;
    }
    // Printed: shrunk first, down to the smallest size allowed, then elided.
    pixels = std::max(pixels, printMinimumPixels_);
    font = sized(font, pixels, font.bold());
    // Shrinks by a tenth at a time, 12 to 10.8 to 9.72, until the text fits. The max() makes the
    // last step land exactly on the minimum, which also ends the loop.
    while (QFontMetricsF(font).horizontalAdvance(text) > width && pixels > printMinimumPixels_) {
        pixels = std::max(printMinimumPixels_, pixels * 0.9);
        font = sized(font, pixels, font.bold());
    }
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    if (elided == QStringLiteral("…")) return {};
    return elided;
}

// clip is in device coordinates, like the rectangles of boxRect(), and serves to skip what is out
// of view. Both views leave pen, brush and opacity changed, hence the save and restore around
// them.
void ChartPainter::paint(QPainter& painter, const QRectF& clip, const ChartSelection& selection) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (view_ == ChartView::Tree)
        paintTree(painter, clip, selection);
    else
        paintFan(painter, clip, selection);
    painter.restore();
}

// ----- the tree -----

void ChartPainter::paintTree(QPainter& painter, const QRectF& clip, const ChartSelection& selection) const {
    // Layers from back to front: links, strips for boxes too low to frame, framed boxes, labels,
    // and the marks of the selection. The tests that send a box to the strips or to the frames are
    // exact opposites, so each box in view is painted by one of the two; a change to one test
    // needs the same change in the other.
    const auto& boxes = layout_.boxes();
    const bool tracing = selection.trace != nullptr;
    // Without a trace each box counts as being on the line, so nothing is dimmed.
    const auto onLine = [&](int b) { return !tracing || selection.trace->onLine[size_t(b)]; };
    const auto heightOf = [&](int b) { return boxes[size_t(b)].tree.height() * scale_; };

    // Links: from a box's right edge to each drawn parent's left edge.
    const QPen linkPen(kLink, std::clamp(scale_, 0.6, 1.5));
    const QPen tracedPen(kTraced, std::clamp(3.0 * scale_, 2.0, 4.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Parents a few pixels high get no links but the traced ones: they would only blur the columns.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass draws the plain links and the second the traced ones, so that the traced
        // lie on top where they cross. Each link passes the test on traced, further down, in one
        // of the passes only.
        for (int b = 0; b < int(boxes.size()); ++b) {
            const ChartBox& box = boxes[size_t(b)];
            const int first = box.parents[0] >= 0 ? box.parents[0] : box.parents[1];
            if (first < 0) continue;
            if (pass == 1 && (!tracing || !onLine(b))) continue;
            if (pass == 0 && heightOf(first) < 3 && !tracing) continue;
            const QRectF from = boxRect(b);
            const double xm = (from.right() + boxRect(first).left()) / 2;
            double top = from.center().y(), bottom = top;
            for (const int p : box.parents)
                if (p >= 0) {
                    top = std::min(top, boxRect(p).center().y());
                    bottom = std::max(bottom, boxRect(p).center().y());
                }
            // Tests the area the links cover, not the boxes: a link can cross the view while the
            // boxes it joins lie outside. The 2 pixels more leave room for the pen.
            if (!QRectF(from.right(), top - 2, boxRect(first).left() - from.right() + 2, bottom - top + 4).intersects(clip))
                continue;
            for (const int p : box.parents) {
                if (p < 0) continue;
                const bool traced = tracing && onLine(b) && onLine(p);
                if ((pass == 1) != traced) continue;
                if (!traced && heightOf(p) < 3) continue;
                const QRectF to = boxRect(p);
                painter.setOpacity(tracing && !traced ? kDimmed : 1.0);
                painter.setPen(traced ? tracedPen : linkPen);
                // Out to the middle between the columns, up or down there to the parent's height,
                // and on into its left edge. The links to both parents share the first piece.
                const QPointF points[] = {{from.right(), from.center().y()},
                                          {xm, from.center().y()},
                                          {xm, to.center().y()},
                                          {to.left(), to.center().y()}};
                painter.drawPolyline(points, 4);
            }
        }
    }
    painter.setOpacity(1.0);

    // Boxes a few pixels high are painted as strips: each run of boxes of
    // one look, one above the other in a column, is one rectangle.
    {
        const auto lookOf = [&](const ChartBox& box) {
            // The looks below -1 stand for no colour at all, so they cannot be mistaken for a
            // palette number or for the pattern.
            if (box.isGap()) return -3;
            if (box.ancestor >= 0) return box.colour;  // -1: the pattern
            return -2;
        };
        QRectF strip;
        int look = 0;
        bool dim = false;
        const auto flush = [&]() {
            // A null strip means that no run is open. It is made null again after drawing, so
            // flushing twice does no harm.
            if (strip.isNull()) return;
            painter.setOpacity(dim ? kDimmed : 1.0);
            painter.setPen(Qt::NoPen);
            if (look == -3) {
                painter.setBrush(QColor(0xee, 0xee, 0xee));
            } else if (look == -2) {
                painter.setBrush(QColor(0xb8, 0xb8, 0xb8));
            } else {
                // The pattern's lines would not show in a strip this thin: its grey alone.
                painter.setBrush(look == -1 ? QBrush(kNeutral.darker(112)) : ancestorBrush(look));
            }
            painter.drawRect(strip);
            strip = QRectF();
        };
        for (int b = 0; b < int(boxes.size()); ++b) {
            // Gaps become strips below 5 pixels already, other boxes below 3. The root is exempt
            // from the rule for gaps.
            if (heightOf(b) >= 3 && !(boxes[size_t(b)].isGap() && b > 0 && heightOf(b) < 5)) continue;
            const QRectF r = boxRect(b);
            if (!r.intersects(clip)) continue;
            const ChartBox& box = boxes[size_t(b)];
            const int l = lookOf(box);
            const bool d = !onLine(b);
            // A run goes on while look and dimming stay the same, the box stands in the same
            // column and less than 3 pixels lie between it and the last one. Forty boxes of one
            // colour, 2 high and 1 apart, end as a single rectangle 119 high.
            if (!strip.isNull() && l == look && d == dim && r.left() == strip.left() && r.top() - strip.bottom() < 3) {
                strip.setBottom(r.bottom());
                continue;
            }
            flush();
            strip = r;
            look = l;
            dim = d;
        }
        // The last run has no box after it to close it.
        flush();
        painter.setOpacity(1.0);
    }
    for (int b = 0; b < int(boxes.size()); ++b) {
        const double h = heightOf(b);
        const ChartBox& box = boxes[size_t(b)];
        if (h < 3 || (box.isGap() && b > 0 && h < 5)) continue;
        const QRectF r = boxRect(b);
        if (!r.intersects(clip)) continue;
        painter.setOpacity(onLine(b) ? 1.0 : kDimmed);
        const double radius = std::min(h * 0.25, 6.0);
        // Below 7 pixels an ancestor's box goes without its frame, whose lines would take up much
        // of the little colour there is.
        const bool detailed = h >= 7;
        // The fill and the frame.
        if (box.isGap() && b > 0) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(kGapBorder, std::clamp(scale_, 0.6, 1.3), Qt::DashLine));
        } else if (box.ancestor >= 0) {
            painter.setBrush(ancestorColour(box.colour));
            painter.setPen(detailed ? QPen(kBorder, std::clamp(scale_, 0.6, 1.3)) : Qt::NoPen);
        } else {
            painter.setBrush(Qt::white);
            painter.setPen(QPen(kBorder, std::clamp(scale_, 0.6, 1.3)));
        }
        // Comes after the choice above, so the root has its own ground whichever branch it took;
        // the pen chosen there stays.
        if (b == 0) painter.setBrush(QColor(0xf2, 0xec, 0xe4));
        painter.drawRoundedRect(r, radius, radius);
        // The first fill laid the neutral grey, and this second round puts the pattern's lines
        // over it. It has no pen, so the frame is not drawn twice.
        if (box.ancestor >= 0 && box.colour < 0) {
            painter.setBrush(ancestorBrush(-1));
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(r, radius, radius);
        }
    }

    // Names, numbers and warnings (see ChartLayout::treeLabel); a common
    // ancestor's larger than its box on a white ground of its own.
    const std::vector<char> shown = layout_.treeLabelsShown(scale_);
    for (int b = 0; b < int(boxes.size()); ++b) {
        const ChartBox& box = boxes[size_t(b)];
        if (!shown[size_t(b)] || (box.isGap() && b > 0)) continue;
        const QRectF r = boxRect(b);
        if (box.ancestor < 0 && !r.intersects(clip)) continue;
        // An ancestor's label can be larger than its box, so a wider area is tested, 200 pixels of
        // it to the right. Tested by the box alone, the label would vanish as soon as the box left
        // the view.
        if (box.ancestor >= 0 && !r.adjusted(-2, -layout_.room().legible, 200, layout_.room().legible).intersects(clip)) continue;
        const TreeLabel label = layout_.treeLabel(b, scale_);
        if (label.text.isEmpty() && label.numberRadius <= 0 && label.warningSize <= 0) continue;
        painter.setOpacity(onLine(b) ? 1.0 : kDimmed);
        const QPointF at = r.topLeft();
        // The label is placed relative to the box's top left corner. Half a pixel of tolerance
        // keeps rounding from giving a frame of its own to a label that fits inside the box.
        if (box.ancestor >= 0 && !r.adjusted(-0.5, -0.5, 0.5, 0.5).contains(label.area.translated(at))) {
            // Over the neighbours' strips: the label on the ancestor's colour, framed.
            painter.setPen(QPen(kBorder, 0.8));
            painter.setBrush(ancestorBrush(box.colour));
            if (box.colour < 0) painter.fillRect(label.area.translated(at), kNeutral);
            painter.drawRoundedRect(label.area.translated(at), 3, 3);
        }
        if (label.numberRadius > 0) paintNumber(painter, at + label.numberCentre, label.numberRadius, box.number);
        if (label.warningSize > 0) paintWarning(painter, at + label.warningCentre, label.warningSize);
        if (!label.text.isEmpty()) {
            QFont font = sized(font_, label.size, label.bold);
            font.setItalic(label.italic);
            painter.setFont(font);
            painter.setPen(box.ancestor >= 0 ? ancestorTextColour(box.colour) : box.unnamed ? QColor(0x77, 0x77, 0x77) : kInk);
            painter.drawText(label.textRect.translated(at), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, label.text);
        }
    }
    painter.setOpacity(1.0);

    // The chosen dog's other places, and the chosen box.
    painter.setBrush(Qt::NoBrush);
    // These frames stand 3 pixels outside their boxes, so that they do not cover the box's own
    // border.
    for (const int b : selection.sameDog) {
        const QRectF r = boxRect(b);
        if (!r.intersects(clip)) continue;
        painter.setPen(QPen(kTraced, 2.5, Qt::DotLine));
        painter.drawRoundedRect(r.adjusted(-3, -3, 3, 3), 4, 4);
    }
    // Drawn last, so nothing lies over the chosen box's frame. The frame turns blue when the
    // selection asks for the focus to be shown.
    if (selection.box >= 0 && boxRect(selection.box).intersects(clip)) {
        painter.setPen(QPen(selection.focusFrame ? kFocus : kTraced, 3));
        painter.drawRoundedRect(boxRect(selection.box).adjusted(-3, -3, 3, 3), 5, 5);
    }
}

// ----- the fan -----

void ChartPainter::paintFan(QPainter& painter, const QRectF& clip, const ChartSelection& selection) const {
    // Layers from back to front: fills, lines between wedges, outlines of gaps, the root's half
    // disc, lines of descent, labels, and the marks of the selection. The first loop over the
    // rings draws nothing; it only collects shapes by look, and these are painted together
    // afterwards.
    const auto& boxes = layout_.boxes();
    const bool tracing = selection.trace != nullptr;
    const auto onLine = [&](int b) { return !tracing || selection.trace->onLine[size_t(b)]; };
    const QPen gapPen(kGapBorder, std::clamp(scale_, 0.5, 1.2), Qt::DashLine);
    // Tiny means an outer arc shorter than 3 pixels. Half a degree at a radius of 300 pixels makes
    // 2.6.
    const auto tiny = [&](const ChartBox& box) { return radians(box.fanSpan) * box.fanOuter * scale_ < 3.0; };
    // Which wedges are in view: all of a ring whose half circle is, or each one's bounds.
    std::vector<char> shown(boxes.size(), 0);
    shown[0] = boxRect(0).intersects(clip);
    for (int g = 1; g <= layout_.generations(); ++g) {
        const double r = layout_.ringOuter(g) * scale_;
        const bool whole = clip.contains(QRectF(origin_.x() - r, origin_.y() - r, 2 * r, r));
        for (int b = layout_.levelBegin(g); b < layout_.levelEnd(g); ++b)
            shown[size_t(b)] = whole || boxRect(b).intersects(clip);
    }

    // The wedges, ring by ring: each run of neighbouring wedges of one look
    // becomes a sector, and all sectors of one look are filled at once
    // (white ones not at all: the ground is white); the lines between wedges
    // are drawn in one stroke, the rings' arcs over their runs of known
    // wedges in another. Gaps wide enough to see are outlined, dashed. Large
    // fills are what a repaint spends most on: there are few of them.
    // Looks: a palette colour, -1 the pattern, -2 a gap, -3 plain white, -4
    // the pattern's grey alone (in wedges too thin to show its lines well).
    const auto lookOf = [&](const ChartBox& box) {
        if (box.isGap()) return -2;
        if (box.ancestor >= 0) return box.colour < 0 && radians(box.fanSpan) * box.fanOuter * scale_ < 10 ? -4 : box.colour;
        return -3;
    };
    const auto circle = [&](double radius) {
        const double r = radius * scale_;
        return QRectF(origin_.x() - r, origin_.y() - r, 2 * r, 2 * r);
    };
    QList<QLineF> separators;
    QPainterPath arcs, gaps[2];  // gaps: shown, dimmed
    const QPen linePen(kBorder, std::clamp(scale_, 0.5, 1.2));
    // A look that occurs both dimmed and not needs two paths, because the opacity is set once for
    // a whole path.
    QMap<std::pair<int, bool>, QPainterPath> fills;  // (look, dimmed) -> sectors of every ring
    QMap<std::pair<int, bool>, QList<QLineF>> strokes;  // (look, dimmed) -> strokes in thin rings
    for (int g = 1; g <= layout_.generations(); ++g) {
        const int begin = layout_.levelBegin(g), end = layout_.levelEnd(g);
        const QRectF outer = circle(layout_.ringOuter(g)), inner = circle(layout_.ringInner(g));
        int runFirst = -1, runLast = -1, runLook = 0;
        bool runDim = false;
        int knownFirst = -1, knownLast = -1;
        // In a ring of wedges a pixel or so wide, each wedge not white is a
        // line along its middle.
        const bool thin = radians(180.0 / double(1 << g)) * layout_.ringOuter(g) * scale_ < 1.6;
        const auto closeRun = [&]() {
            // -1 means no run is open, so closing may be called at any point, also twice in a row.
            // The same holds for closeKnown().
            if (runFirst < 0) return;
            const ChartBox& first = boxes[size_t(runFirst)];
            const ChartBox& last = boxes[size_t(runLast)];
            // Angles fall as box numbers rise: the run's first wedge has its upper end and the
            // last one its lower. A first wedge from 135 to 180 degrees and a last one from 45 to
            // 90 give 180 - 45 = 135 degrees.
            const double span = first.fanStart + first.fanSpan - last.fanStart;
            // A polygon whose sides are a few pixels long: as round as an arc, quicker to fill.
            QPainterPath& path = fills[{runLook, runDim}];
            // About one side for 4 pixels of arc: 90 degrees at a radius of 200 pixels are 314
            // pixels long and get 78 sides. The polygon runs along the outer arc and back along
            // the inner one.
            const int steps = std::clamp(int(radians(span) * first.fanOuter * scale_ / 4), 1, 720);
            QPolygonF sector;
            sector.reserve(2 * steps + 3);
            for (int i = 0; i <= steps; ++i)
                sector << toDevice(polar(first.fanOuter, last.fanStart + span * i / steps));
            for (int i = steps; i >= 0; --i)
                sector << toDevice(polar(first.fanInner, last.fanStart + span * i / steps));
            path.addPolygon(sector);
            path.closeSubpath();
            runFirst = -1;
        };
        const auto closeKnown = [&]() {
            if (knownFirst < 0) return;
            const ChartBox& first = boxes[size_t(knownFirst)];
            const ChartBox& last = boxes[size_t(knownLast)];
            const double span = first.fanStart + first.fanSpan - last.fanStart;
            // Both edges of the ring are drawn over the run. The single line added after them is
            // the first wedge's upper side; the loop below adds each wedge's lower side, which is
            // also the upper side of the next, so only this one would be lacking.
            arcs.arcMoveTo(outer, last.fanStart);
            arcs.arcTo(outer, last.fanStart, span);
            arcs.arcMoveTo(inner, last.fanStart);
            arcs.arcTo(inner, last.fanStart, span);
            separators.append(QLineF(toDevice(polar(first.fanInner, first.fanStart + first.fanSpan)),
                                     toDevice(polar(first.fanOuter, first.fanStart + first.fanSpan))));
            knownFirst = -1;
        };
        for (int b = begin; b < end; ++b) {
            const ChartBox& box = boxes[size_t(b)];
            // Boxes that follow one another in the list can have empty places between them in the
            // ring, so the indexes are compared. The neighbour also has to be in view, as a run is
            // broken where the clip cuts it.
            const bool adjacent = b > begin && boxes[size_t(b - 1)].index + 1 == box.index && shown[size_t(b - 1)];
            if (!shown[size_t(b)]) {
                closeRun();
                closeKnown();
                continue;
            }
            const bool dim = !onLine(b);
            const int look = lookOf(box);
            if (thin) {
                if (look != -3) {
                    const double middle = box.fanStart + box.fanSpan / 2;
                    strokes[{look, dim}].append(
                        QLineF(toDevice(polar(box.fanInner, middle)), toDevice(polar(box.fanOuter, middle))));
                }
            } else if (look == -2 && !tiny(box)) {  // a visible gap: empty, outlined by itself
                // A gap that can be seen is outlined alone, so neither the fill nor the arcs of
                // its neighbours may run across it.
                closeRun();
                closeKnown();
                gaps[dim].addPath(wedge(b));
                continue;
            } else if (runFirst >= 0 && adjacent && look == runLook && dim == runDim) {
                runLast = b;
            } else {
                closeRun();
                runFirst = runLast = b;
                runLook = look;
                runDim = dim;
            }
            // A gap too small to outline has been filled like any wedge above, but it still ends
            // the run of known wedges: the rings' arcs are not drawn over it.
            if (look == -2) {
                closeKnown();
                continue;
            }
            // A known run goes on across changes of look. It begins anew after a gap, after a
            // missing place or where wedges are out of view.
            if (knownFirst < 0 || !adjacent || knownLast != b - 1) {
                closeKnown();
                knownFirst = b;
            }
            knownLast = b;
            // Among wedges this narrow the lines would run together and cover the colours.
            if (!thin && !tiny(box))
                separators.append(QLineF(toDevice(polar(box.fanInner, box.fanStart)),
                                         toDevice(polar(box.fanOuter, box.fanStart))));
        }
        closeRun();
        closeKnown();
    }
    {
        // Fills without antialiasing: neighbours meet without seams, the outlines smooth the edges.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        for (auto it = fills.cbegin(); it != fills.cend(); ++it) {
            const auto [look, dim] = it.key();
            if (look == -3) continue;  // white on the white ground: nothing to fill
            painter.setOpacity(dim ? kDimmed : 1.0);
            // The pattern needs its grey underneath. This fill does not use the brush, which is
            // set just after it for the pattern itself.
            if (look == -1) painter.fillPath(it.value(), kNeutral);
            painter.setBrush(look == -2   ? QBrush(QColor(0xf4, 0xf4, 0xf4))
                             : look == -4 ? QBrush(kNeutral.darker(112))
                                          : ancestorBrush(look));
            painter.drawPath(it.value());
        }
        for (auto it = strokes.cbegin(); it != strokes.cend(); ++it) {
            const auto [look, dim] = it.key();
            painter.setOpacity(dim ? kDimmed : 1.0);
            // Of the looks below zero only the pattern's two can still come here besides the gap,
            // since white wedges were never collected as strokes. Both get the pattern's plain
            // grey.
            painter.setPen(QPen(look == -2 ? QColor(0xf4, 0xf4, 0xf4) : look < 0 ? kNeutral.darker(112) : ancestorColour(look),
                                1, Qt::SolidLine, Qt::FlatCap));
            painter.drawLines(it.value());
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
    painter.setOpacity(1.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(linePen);
    if (!separators.isEmpty()) painter.drawLines(separators);
    if (!arcs.isEmpty()) painter.drawPath(arcs);
    painter.setPen(gapPen);
    if (!gaps[0].isEmpty()) painter.drawPath(gaps[0]);
    painter.setOpacity(kDimmed);
    if (!gaps[1].isEmpty()) painter.drawPath(gaps[1]);
    painter.setOpacity(1.0);
    // The litter's half disc, over the ring's inner edge.
    if (shown[0]) {
        painter.setOpacity(onLine(0) ? 1.0 : kDimmed);
        painter.setPen(linePen);
        painter.setBrush(QColor(0xf2, 0xec, 0xe4));
        painter.drawPath(wedge(0));
        painter.setOpacity(1.0);
    }

    // Lines of descent, under the texts: through the wedges on them.
    if (tracing) {
        painter.setPen(QPen(kTraced, std::clamp(3.0 * scale_, 2.0, 4.0), Qt::SolidLine, Qt::RoundCap));
        // Each box on the line draws the piece down to its child, so the pieces join from the
        // ancestors to the root. The root has no child and the loop starts after it.
        for (int b = 1; b < int(boxes.size()); ++b) {
            const ChartBox& box = boxes[size_t(b)];
            if (!selection.trace->onLine[size_t(b)] || box.child < 0) continue;
            painter.drawLine(boxCentre(box.child), boxCentre(b));
        }
        painter.setBrush(kTraced);
        for (int b = 0; b < int(boxes.size()); ++b)
            if (selection.trace->onLine[size_t(b)]) painter.drawEllipse(boxCentre(b), 2.5, 2.5);
    }

    // Texts, numbers and warnings, where a wedge has room for them (see ChartLayout::fanLabel).
    const std::vector<char> numbers = layout_.fanNumbersShown(scale_);
    // Worked out once for each ring instead of once for each wedge. The extra entry lets a
    // generation be its own index.
    std::vector<char> ringNames(size_t(layout_.generations()) + 1, 0);
    for (int g = 1; g <= layout_.generations(); ++g) ringNames[size_t(g)] = layout_.fanRingHoldsNames(g, scale_);
    for (int b = 0; b < int(boxes.size()); ++b) {
        const ChartBox& box = boxes[size_t(b)];
        if (!shown[size_t(b)] || (b > 0 && box.isGap())) continue;
        // Ancestors get past this test even in a ring without room for names, because their number
        // may stand there alone.
        if (b > 0 && box.ancestor < 0 && (tiny(box) || !ringNames[size_t(box.generation)])) continue;
        // A number standing alone that gives way to a larger contributor's.
        if (b > 0 && !ringNames[size_t(box.generation)] && !numbers[size_t(b)]) continue;
        painter.setOpacity(onLine(b) ? 1.0 : kDimmed);
        if (b == 0) {
            const double r = layout_.fanRootRadius() * scale_;
            QFont font = sized(font_, std::min(16.0, 0.3 * r), true);
            // The text gets 1.5 radii of width, not 2, because the half disc narrows upwards: at
            // the top of the text's band, half a radius up, it is 1.73 radii wide. The wider
            // rectangle it is drawn in serves only to centre it.
            const QString text = fitted(layout_.rootText(), 1.5 * r, 0.4 * r, font);
            if (!text.isEmpty()) {
                painter.setFont(font);
                painter.setPen(kInk);
                painter.drawText(QRectF(origin_.x() - r, origin_.y() - 0.5 * r, 2 * r, 0.4 * r), Qt::AlignCenter, text);
            }
            continue;
        }
        const FanLabel label = layout_.fanLabel(b, scale_);
        // A label without lines is worth drawing only for its number, and then only if the number
        // is to be shown.
        if (label.lines.isEmpty() && (label.numberRadius <= 0 || !numbers[size_t(b)])) continue;
        painter.save();
        // The label's places are given around the fan's centre, in a system turned by its angle.
        // The painter turns clockwise and the layout counts the other way, hence the minus.
        painter.translate(origin_);
        painter.rotate(-label.angle);
        if (label.numberRadius > 0) paintNumber(painter, label.numberCentre, label.numberRadius, box.number);
        if (label.warningSize > 0) paintWarning(painter, label.warningCentre, label.warningSize);
        QFont font = sized(font_, label.size, false);
        font.setItalic(label.italic);
        const QColor ink = box.ancestor >= 0 ? ancestorTextColour(box.colour) : box.unnamed ? QColor(0x77, 0x77, 0x77) : kInk;
        for (int i = 0; i < label.lines.size(); ++i)
            drawLabel(painter, label.lineRects[i], Qt::AlignVCenter | label.align, label.lines[i], font, ink);
        painter.restore();
    }
    painter.setOpacity(1.0);

    painter.setBrush(Qt::NoBrush);
    for (const int b : selection.sameDog) {
        if (!boxRect(b).intersects(clip)) continue;
        painter.setPen(QPen(kTraced, 2.5, Qt::DotLine));
        painter.drawPath(wedge(b));
    }
    if (selection.box >= 0 && boxRect(selection.box).intersects(clip)) {
        painter.setPen(QPen(selection.focusFrame ? kFocus : kTraced, 3));
        painter.drawPath(wedge(selection.box));
    }
}

// ----- generation headings -----

void ChartPainter::paintGenerationLabels(QPainter& painter, const QRectF& band) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const auto& generations = layout_.analysis().perGeneration;
    // The band holds two lines, heading and bar, and a little space: 44 pixels give lines of 20
    // and type of 17.
    const double lineHeight = band.height() / 2.2;
    QFont font = sized(font_, lineHeight * 0.85);
    QFont bold = sized(font_, lineHeight * 0.85, true);
    const QFontMetricsF metrics(font);
    const auto label = [&](int g, QRectF cell) {
        const GenerationStats& s = generations[g - 1];
        // "Generación 3", or shorter where the column is narrow.
        QString heading;
        for (const QString& text : {QStringLiteral("Generación %1").arg(g), QStringLiteral("Gen. %1").arg(g)})
            if (heading.isEmpty() && QFontMetricsF(bold).horizontalAdvance(text) <= cell.width() - 2) heading = text;
        // The number alone is the last resort. Should the column be too narrow even for that, it
        // is elided when drawn.
        if (heading.isEmpty()) heading = QString::number(g);
        const QString known = percentText(s.completeness);
        painter.setPen(kInk);
        painter.setFont(bold);
        painter.drawText(QRectF(cell.left(), cell.top(), cell.width(), lineHeight),
                         Qt::AlignCenter, QFontMetricsF(bold).elidedText(heading, Qt::ElideRight, cell.width()));
        // How much of the generation is known: a bar with the figure on it.
        const QRectF bar(cell.left() + 2, cell.top() + lineHeight + 1, cell.width() - 4, lineHeight - 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xe4, 0xe9, 0xee));
        painter.drawRect(bar);
        // A light blue, so that the figure reads in dark type however much is filled.
        painter.setBrush(QColor(0x9d, 0xbc, 0xd8));
        // completeness is a share of one: at 0.75 a bar 80 wide is filled for 60.
        painter.drawRect(QRectF(bar.left(), bar.top(), bar.width() * s.completeness, bar.height()));
        painter.setFont(font);
        painter.setPen(kInk);
        // "100,00 %", or "100 %" where the bar is short.
        QString figure = metrics.horizontalAdvance(known) <= bar.width() ? known : QString();
        // If the rounded figure does not fit either, it stays empty and the bar is drawn without
        // one.
        if (figure.isEmpty()) {
            const QString rounded = QStringLiteral("%1 %").arg(std::lround(s.completeness * 100));
            if (metrics.horizontalAdvance(rounded) <= bar.width()) figure = rounded;
        }
        painter.drawText(bar, Qt::AlignCenter, figure);
    };
    const int drawn = layout_.deepestGeneration();
    if (view_ == ChartView::Tree) {
        for (int g = 1; g <= drawn; ++g) {
            const double left = toDevice(QPointF(layout_.columnLeft(g), 0)).x();
            const QRectF cell(left, band.top() + 2, layout_.columnWidth(g) * scale_, band.height() - 4);
            // Only columns wholly outside the band are skipped; one cut by its edge still gets its
            // heading.
            if (cell.right() < band.left() || cell.left() > band.right()) continue;
            label(g, cell);
        }
    } else {
        // Under the baseline, right of the centre: each ring's generation and how much of it is known.
        for (int g = 1; g <= drawn; ++g) {
            const double inner = layout_.ringInner(g) * scale_, outer = layout_.ringOuter(g) * scale_;
            const QRectF cell(origin_.x() + inner, band.top() + 2, outer - inner, band.height() - 4);
            label(g, cell);
        }
    }
    painter.restore();
}

// ----- figures -----

namespace {

const QString kKnownKey = QStringLiteral("conocido");
const QString kDistinctKey = QStringLiteral("antepasados distintos (100 % = ninguno repetido)");

QFont smallerFont(const QFont& font) {
    QFont small = font;
    const double line = QFontMetricsF(font).height();
    // A font set in points reports a pixel size of -1; its size is then judged from the height of
    // its line. From 12 pixels the small type comes out at 10.
    small.setPixelSize(std::max(6, int(font.pixelSize() > 0 ? font.pixelSize() * 0.85 : line * 0.7)));
    return small;
}

QFont bigFont(const QFont& font) {
    QFont big = font;
    // Taken from the line's height, which is there whether the font was set in points or in
    // pixels. A line of 14 gives type of 30.
    big.setPixelSize(std::max(8, int(QFontMetricsF(font).height() * 2.2)));
    big.setBold(true);
    return big;
}

// The height of a text wrapped to a width.
double wrappedHeight(const QFont& font, double width, const QString& text) {
    // No text takes no room at all, so an analysis with nothing missing leaves no empty line among
    // the figures.
    if (text.isEmpty()) return 0;
    // The height of 1e6 stands for no limit; only the width makes the text wrap.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, text).height();
}

// On one line where it fits, else broken after the "·" (never before the "%").
QString completeText(const MatingAnalysis& a, const QFont& font, double width) {
    const QString text = QStringLiteral("Generaciones completas: %1 de %2 · datos conocidos: %3")
                             .arg(a.completeGenerations)
                             .arg(a.generations)
                             .arg(percentText(a.completeness));
    if (QFontMetricsF(font).horizontalAdvance(text) <= width) return text;
    return QString(text).replace(QStringLiteral("· "), QStringLiteral("·\n"));
}

}  // namespace

// Places the figures from top to bottom, with y moving down past each part. Painting, hit testing
// and chartFiguresHeight() start from this result, so a part moved here moves for them too. The
// bars come last and take what is left, but never less than three lines, so the height returned
// can be more than the area has.
ChartFiguresLayout chartFiguresLayout(const QRectF& area, const ChartLayout& layout, const QFont& font) {
    ChartFiguresLayout f;
    const MatingAnalysis& a = layout.analysis();
    const double line = QFontMetricsF(font).height();
    const QFont small = smallerFont(font);
    const double smallLine = QFontMetricsF(small).height();
    const double x = area.left(), w = area.width();
    double y = area.top();
    f.heading = QRectF(x, y, w, line);
    y += line;
    const double bigLine = QFontMetricsF(bigFont(font)).height();
    f.coi = QRectF(x, y, w, bigLine);
    y += bigLine;
    // What the analysis lacks, on as many lines as it takes: the bars stay below it, whole.
    const double message = wrappedHeight(font, w, missingDataText(a));
    f.message = QRectF(x, y, w, message);
    y += message;
    f.scale = QRectF(x + 2, y + line * 0.3, w - 4, line * 0.8);
    // The scale: 0 to a whole 10 % past the COI (30 % at least), with the marks.
    f.scaleTop = std::max(0.30, std::ceil(a.coi * 10.0 + 0.5) / 10.0);
    struct Mark {
        double at;
        const char* text;
    };
    const Mark marks[] = {{0.0625, "primos hermanos 6,25 %"}, {0.125, "medios hermanos 12,5 %"}, {0.25, "hermanos 25 %"}};
    const QFontMetricsF sm(small);
    const double below = f.scale.bottom() + 2;
    const double gap = smallLine * 0.25;  // between a mark's line and its words beside it
    // First as it reads best: each mark's words centred under it, the middle
    // ones a line lower, so that neighbours never meet on a scale to 30 %.
    for (int i = 0; i < 3; ++i) {
        ChartFiguresLayout::ScaleMark m;
        // On a scale 300 wide that ends at 0.30, the mark for 0.125 stands at 125.
        m.x = f.scale.left() + f.scale.width() * marks[i].at / f.scaleTop;
        m.text = QString::fromUtf8(marks[i].text);
        const double tw = sm.horizontalAdvance(m.text);
        // Centred, but held inside the area. The inner max() is for words wider than the area: the
        // upper bound would fall below the lower one, which std::clamp does not allow.
        const double tx = std::clamp(m.x - tw / 2, area.left(), std::max(area.left(), area.right() - tw));
        m.label = QRectF(tx, below + (i == 1 ? smallLine : 0), tw + 1, smallLine);
        m.tickEnd = m.label.top();
        f.marks.append(m);
    }
    // Crowded when words meet, or when a mark's line would cross another's words.
    bool crowded = false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == j) continue;
            const ChartFiguresLayout::ScaleMark &m = f.marks[i], &other = f.marks[j];
            // Words that meet do so both ways, so each pair is tried once. A line crossing the
            // other's words is not mutual and is tried both ways, and it counts only if the line
            // reaches down as far as those words.
            crowded = crowded || (i < j && m.label.intersects(other.label)) ||
                      (m.x >= other.label.left() && m.x <= other.label.right() && other.label.top() < m.tickEnd);
        }
    int rows = 2;
    if (crowded) {
        // A staircase: each mark's words from the mark on, the rightmost mark's
        // first, so that no mark's line crosses the words of another. Words
        // that would run past the right edge are moved back under their mark's
        // line, which then ends above them instead of beside them.
        for (int i = 0; i < 3; ++i) {
            ChartFiguresLayout::ScaleMark& m = f.marks[i];
            // The right mark, i = 2, gets the first row and the left one the third. With a mark at
            // 280, a gap of 3, words 60 wide and the area ending at 300, tx is 240 and not 283:
            // the words start left of the mark, and its line stops at their top.
            const double tx = std::min(m.x + gap, std::max(area.left(), area.right() - m.label.width()));
            m.label.moveTo(tx, below + (2 - i) * smallLine);
            m.tickEnd = tx > m.x ? m.label.center().y() : m.label.top();
        }
        rows = 3;
    }
    y = f.scale.bottom() + 2 + rows * smallLine + line * 0.3;
    const double complete = wrappedHeight(font, w, completeText(a, font, w));
    f.complete = QRectF(x, y, w, complete);
    y += complete + line * 0.3;
    // The bars' key: on one line, or one key a line where the width is short.
    const double swatch = smallLine * 0.7;
    // At least the width that paintChartFigures() uses for both keys on one line: two swatches
    // with their spaces, the two texts and a small line's height between the pairs. The swatch and
    // the space are worked out again there and have to stay the same.
    const double keys = 2 * (swatch + smallLine * 0.25) + sm.horizontalAdvance(kKnownKey) + sm.horizontalAdvance(kDistinctKey) + smallLine;
    f.keyLines = keys <= w ? 1 : 2;
    f.keys = QRectF(x, y, w, smallLine * f.keyLines);
    y += f.keys.height() + smallLine * 0.2;
    // The bars take what is left, at least three lines' worth, and the generations' numbers under them.
    const double barsHeight = std::max(line * 3, area.bottom() - y - smallLine);
    f.bars = QRectF(x, y, w, barsHeight);
    // At least 1, so that an analysis without generations does not divide by zero.
    const int G = std::max<int>(1, int(a.perGeneration.size()));
    const double column = w / G;
    // Each column reaches down over its number, so pointing at the number finds the generation as
    // well.
    for (int g = 0; g < int(a.perGeneration.size()); ++g)
        f.columns.append(QRectF(x + column * g, y, column, barsHeight + smallLine));
    f.height = f.bars.bottom() + smallLine - area.top();
    return f;
}

double chartFiguresHeight(double width, const QFont& font, const ChartLayout& layout) {
    // As laid out with bars four lines high.
    const double line = QFontMetricsF(font).height();
    const ChartFiguresLayout f = chartFiguresLayout(QRectF(0, 0, width, 0), layout, font);
    // An area without height leaves the bars at their least, three lines. Those are taken off and
    // 4.5 lines put in their place: with lines of 14, 42 gives way to 63.
    return f.height - f.bars.height() + line * 4.5;
}

// Generations count from 1, and 0 means that the point is over none of them. A caller has to
// subtract 1 to reach the entry in perGeneration.
int chartFiguresGenerationAt(const QRectF& area, const ChartLayout& layout, const QFont& font, QPointF point) {
    const ChartFiguresLayout f = chartFiguresLayout(area, layout, font);
    for (int g = 0; g < f.columns.size(); ++g)
        if (f.columns[g].contains(point)) return g + 1;
    return 0;
}

void paintChartFigures(QPainter& painter, const QRectF& area, const ChartLayout& layout, const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const MatingAnalysis& a = layout.analysis();
    // Laid out anew from the arguments, so the area and the font have to be those that hit testing
    // uses; otherwise tips would answer for other places than the ones drawn.
    const ChartFiguresLayout f = chartFiguresLayout(area, layout, font);
    const double line = QFontMetricsF(font).height();
    const QFont big = bigFont(font);
    QFont bold = font;
    bold.setBold(true);
    const QFont small = smallerFont(font);
    const double smallLine = QFontMetricsF(small).height();

    painter.setPen(kInk);
    painter.setFont(bold);
    painter.drawText(f.heading, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("COI (consanguinidad)"));
    painter.setFont(big);
    painter.drawText(f.coi, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(big).elidedText(coiText(a), Qt::ElideRight, f.coi.width()));
    painter.setFont(font);
    if (!f.message.isEmpty()) painter.drawText(f.message, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, missingDataText(a));

    const QRectF& bar = f.scale;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe9, 0xe9, 0xe9));
    painter.drawRect(bar);
    painter.setBrush(QColor(0xb3, 0x3a, 0x1e));
    // The same proportion as the marks' places, so a COI of exactly 0.125 fills the bar up to the
    // mark of that value.
    painter.drawRect(QRectF(bar.left(), bar.top(), bar.width() * std::min(a.coi / f.scaleTop, 1.0), bar.height()));
    painter.setFont(small);
    // The marks' lines as thick on paper as on the screen, for the font's size.
    const QPen markPen(kInk, std::max(1.2, smallLine * 0.1));
    for (const ChartFiguresLayout::ScaleMark& m : f.marks) {
        painter.setPen(markPen);
        painter.drawLine(QPointF(m.x, bar.top() - std::max(2.0, smallLine * 0.18)), QPointF(m.x, m.tickEnd));
        painter.setPen(kInk);
        painter.drawText(m.label, Qt::AlignLeft | Qt::AlignVCenter, m.text);
    }

    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(f.complete, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, completeText(a, font, f.complete.width()));

    // Per generation: how much is known, and the different ancestors of generations 1..n.
    painter.setFont(small);
    const double sw = smallLine * 0.7, gap = smallLine * 0.25;  // the swatch and the space after it
    double kx = f.keys.left(), ky = f.keys.top();
    for (const auto& [colour, text] : {std::pair{kKnownBar, kKnownKey}, std::pair{kAvkBar, kDistinctKey}}) {
        const double tw = QFontMetricsF(small).horizontalAdvance(text);
        // kx has left the left edge once the first key is written, so with two lines only the
        // second key moves down.
        if (f.keyLines == 2 && kx > f.keys.left()) {
            kx = f.keys.left();
            ky += smallLine;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(QRectF(kx, ky + (smallLine - sw) / 2, sw, sw));
        painter.setPen(kInk);
        painter.drawText(QRectF(kx + sw + gap, ky, std::min(tw + 2, f.keys.right() - kx - sw - gap), smallLine),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(small).elidedText(text, Qt::ElideRight, f.keys.right() - kx - sw - gap));
        kx += sw + tw + smallLine;
    }
    const double chartHeight = f.bars.height();
    for (int g = 0; g < int(a.perGeneration.size()); ++g) {
        const GenerationStats& s = a.perGeneration[g];
        const QRectF& column = f.columns[g];
        // Each of the two bars takes 0.32 of the column and the rest parts the generations: a
        // column of 30 gives bars of 9.6. In very narrow columns 1.5 pixels keep them visible.
        const double barWidth = std::max(1.5, column.width() * 0.32);
        const double cx = column.center().x(), y = f.bars.top();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xf0, 0xf0, 0xf0));
        painter.drawRect(QRectF(cx - barWidth - 1, y, 2 * barWidth + 2, chartHeight));
        painter.setBrush(kKnownBar);
        // Bars stand on the bottom line: a completeness of 0.25 in a height of 80 starts 60 down
        // and is 20 high. The second bar, from the centre on, follows the same sum.
        painter.drawRect(QRectF(cx - barWidth, y + chartHeight * (1 - s.completeness), barWidth, chartHeight * s.completeness));
        painter.setBrush(kAvkBar);
        painter.drawRect(QRectF(cx, y + chartHeight * (1 - s.avk), barWidth, chartHeight * s.avk));
        painter.setPen(kInk);
        painter.drawText(QRectF(column.left(), y + chartHeight, column.width(), smallLine), Qt::AlignCenter,
                         QString::number(s.generation));
    }
    (void)line;
    painter.restore();
}

// ----- legend -----

void paintLegendSwatch(QPainter& painter, const QRectF& rect, const ChartLegendEntry& entry) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kBorder, 1));
    // The ground for the pattern's lines, laid before the brush is set to them.
    if (entry.colour < 0) painter.fillRect(rect, kNeutral);
    painter.setBrush(ancestorBrush(entry.colour));
    painter.drawRoundedRect(rect, 3, 3);
    const double r = std::min(rect.width(), rect.height()) * 0.36;
    painter.setPen(QPen(kInk, 0.8));
    painter.setBrush(Qt::white);
    painter.drawEllipse(rect.center(), r, r);
    QFont font = painter.font();
    // The same proportions of type to disc as in paintNumber(), with 5 pixels as the least.
    font.setPixelSize(std::max(5, int(r * (entry.number > 9 ? 1.05 : 1.35))));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(QRectF(rect.center().x() - r, rect.center().y() - r, 2 * r, 2 * r), Qt::AlignCenter,
                     QString::number(entry.number));
    painter.restore();
}

// Draws the common ancestors as a table and returns whether it shows them all. The type shrinks
// until the whole table fits or minimumPixels is reached. Only if it does not fit even then are
// rows left out at the end, and a last line says how many.
bool paintChartLegend(QPainter& painter, const QRectF& area, const ChartLayout& layout, const QFont& font,
                      double minimumPixels) {
    const auto& legend = layout.legend();
    painter.save();
    QFont f = font;
    // A font set in points has no pixel size to start from, so one is judged from its height.
    double pixels = f.pixelSize() > 0 ? f.pixelSize() : QFontMetricsF(f).height() * 0.8;
    const QStringList heads{QStringLiteral("Antepasado común"), QStringLiteral("Caminos"), QStringLiteral("Aporte"),
                            QStringLiteral("% del COI")};
    // The figures' columns at their widest, the rest for the names.
    int shown = int(legend.size());
    double line = 0, nameWidth = 0, swatch = 0;
    std::array<double, 3> widths{};
    // A row holds its name broken between words in the width it is drawn in.
    const auto rowHeightOf = [&](const QFontMetricsF& m, const QString& name) {
        // Reads nameWidth, swatch and line by reference, so these have to be set for the type in
        // use before it is called.
        const double broken = m.boundingRect(QRectF(0, 0, std::max(1.0, nameWidth - m.averageCharWidth()), 1e6),
                                              Qt::AlignLeft | Qt::TextWordWrap, name)
                                  .height();
        const int lines = std::max(1, int(std::lround(broken / m.lineSpacing())));
        // A row is never lower than its swatch needs. With a line of 20 the swatch is 26 and the
        // row 28.08; a name broken over two lines makes it 40.
        return std::max(swatch * 1.08, lines * line);
    };
    bool fits = false;
    for (;;) {
        f.setPixelSize(std::max(1, int(std::lround(pixels))));
        const QFontMetricsF m(f);
        line = m.height() * 1.15;
        swatch = line * 1.3;
        // Heading 0 belongs to the names, so the figures' columns start from heading 1.
        for (int c = 0; c < 3; ++c) widths[size_t(c)] = m.horizontalAdvance(heads[c + 1]) + m.averageCharWidth();
        for (const ChartLegendEntry& e : legend) {
            widths[0] = std::max(widths[0], m.horizontalAdvance(QString::number(e.pathPairs)) + m.averageCharWidth());
            widths[1] = std::max(widths[1], m.horizontalAdvance(percentText(e.contribution)) + m.averageCharWidth());
            widths[2] = std::max(widths[2], m.horizontalAdvance(percentText(e.share)) + m.averageCharWidth());
        }
        // What the figures leave over. In a narrow area this can be negative; the test for fitting
        // then fails and the type shrinks.
        nameWidth = area.width() - swatch - 4 - widths[0] - widths[1] - widths[2];
        // Names on one line, or on as many as they need when broken.
        double height = line;
        for (const ChartLegendEntry& e : legend) height += rowHeightOf(m, e.name);
        // Room for the one line that says there are none.
        if (legend.isEmpty()) height += line;
        // The names' column holds the heading and the longest word of a name.
        QFont heading = f;
        heading.setBold(true);
        double longestWord = QFontMetricsF(heading).horizontalAdvance(heads[0]);
        for (const ChartLegendEntry& e : legend)
            for (const QString& w : e.name.split(u' ', Qt::SkipEmptyParts))
                longestWord = std::max(longestWord, m.horizontalAdvance(w) + m.averageCharWidth());
        // Names break only between words, so besides the height the longest word has to fit the
        // column, or it would run into the figures.
        if (height <= area.height() && nameWidth > m.averageCharWidth() * 8 && nameWidth >= longestWord) {
            fits = true;
            break;
        }
        // Tested after measuring and before shrinking, so the widths and heights the loop leaves
        // behind belong to the size that is drawn. Each further turn takes 8 percent off: 12,
        // 11.04, 10.16.
        if (pixels <= minimumPixels) break;
        pixels = std::max(minimumPixels, pixels * 0.92);
    }
    const QFontMetricsF m(f);
    painter.setFont(f);
    painter.setPen(kInk);
    double y = area.top();
    const double xName = area.left() + swatch + 4;
    QFont bold = f;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRectF(xName, y, nameWidth, line), Qt::AlignLeft | Qt::AlignVCenter, heads[0]);
    double cx = xName + nameWidth;
    for (int c = 0; c < 3; ++c) {
        painter.drawText(QRectF(cx, y, widths[size_t(c)], line), Qt::AlignRight | Qt::AlignVCenter, heads[c + 1]);
        cx += widths[size_t(c)];
    }
    y += line;
    painter.setFont(f);
    if (legend.isEmpty()) {
        painter.drawText(QRectF(xName, y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Ninguno en las generaciones analizadas."));
        painter.restore();
        return true;
    }
    for (int i = 0; i < legend.size(); ++i) {
        const ChartLegendEntry& e = legend[i];
        const double rowHeight = rowHeightOf(m, e.name);
        // Holds back one line for the words that count the rest. The last row is not tested, as no
        // such line follows it. Stopping at i = 7 of 10 means seven rows shown and "3 más".
        if (!fits && y + rowHeight + line > area.bottom() && i < legend.size() - 1) {
            shown = i;
            break;
        }
        paintLegendSwatch(painter, QRectF(area.left(), y + (rowHeight - swatch) / 2 + swatch * 0.04, swatch, swatch * 0.92), e);
        painter.setFont(f);
        painter.setPen(kInk);
        painter.drawText(QRectF(xName, y, nameWidth - m.averageCharWidth(), rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, e.name);
        const QString figures[] = {QString::number(e.pathPairs), percentText(e.contribution), percentText(e.share)};
        double fx = xName + nameWidth;
        for (int c = 0; c < 3; ++c) {
            painter.drawText(QRectF(fx, y, widths[size_t(c)], rowHeight), Qt::AlignRight | Qt::AlignVCenter, figures[c]);
            fx += widths[size_t(c)];
        }
        y += rowHeight;
    }
    if (shown < legend.size())
        painter.drawText(QRectF(xName, y, area.width() - swatch, line), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("... y %1 más (véase el informe).").arg(legend.size() - shown));
    painter.restore();
    // False tells the caller that some ancestors were left out of the table.
    return shown == legend.size();
}

}  // namespace velmora
