/*
 * Presents the chart widget to assistive programs as a tree with one item per box. Qt gets the
 * chart's interface from chartFactory(); child() then makes a box's interface when it is first
 * wanted, registers it and keeps its id in children_ for later calls. chartNumber_ ties both kinds
 * of interface to one chart: when the widget's number changes, child() drops the interfaces it
 * kept, and a box made for the earlier chart reports itself invalid.
 */
#include "chart/chartaccessible.h"

#include <QWidget>
#include <QWindow>

#include "chart/kinshipchart.h"

namespace velmora {

namespace {

QAccessibleInterface* chartFactory(const QString&, QObject* object) {
    if (auto* chart = qobject_cast<KinshipChart*>(object)) return new KinshipChartAccessible(chart);
    // Null lets Qt go on to its other factories for this object.
    return nullptr;
}

}  // namespace

void installChartAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(chartFactory);
        return true;
    }();
    (void)installed;
}

KinshipChartAccessible::KinshipChartAccessible(KinshipChart* chart) : QAccessibleWidget(chart, QAccessible::Tree) {}

KinshipChartAccessible::~KinshipChartAccessible() { forgetChildren(); }

KinshipChart* KinshipChartAccessible::chart() const { return static_cast<KinshipChart*>(widget()); }

// Registered interfaces belong to QAccessible, so they are deleted through their ids, and the ids
// must go in the same step.
void KinshipChartAccessible::forgetChildren() const {
    for (const QAccessible::Id id : std::as_const(children_)) QAccessible::deleteAccessibleInterface(id);
    children_.clear();
}

int KinshipChartAccessible::childCount() const {
    const KinshipChart* c = chart();
    return c->hasChart() ? int(c->chart().boxes().size()) : 0;
}

QAccessibleInterface* KinshipChartAccessible::child(int index) const {
    KinshipChart* c = chart();
    if (index < 0 || index >= childCount()) return nullptr;
    // Done before the lookup, because the same index stands for a different box in a new chart.
    if (chartNumber_ != c->chartNumber()) {
        forgetChildren();
        chartNumber_ = c->chartNumber();
    }
    if (const auto it = children_.constFind(index); it != children_.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto* box = new ChartBoxAccessible(c, index, chartNumber_);
    children_.insert(index, QAccessible::registerAccessibleInterface(box));
    return box;
}

int KinshipChartAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* box = dynamic_cast<const ChartBoxAccessible*>(child);
    // isValid() also refuses a box of an earlier chart, whose number would now name another one.
    return box && box->isValid() ? box->box() : -1;
}

QAccessibleInterface* KinshipChartAccessible::childAt(int x, int y) const {
    KinshipChart* c = chart();
    const QPoint local = c->viewport()->mapFromGlobal(QPoint(x, y));
    const int box = c->boxAt(local);
    return box >= 0 ? child(box) : nullptr;
}

QAccessibleInterface* KinshipChartAccessible::focusChild() const {
    const KinshipChart* c = chart();
    if (!c->hasFocus() || c->selectedBox() < 0) return nullptr;
    return child(c->selectedBox());
}

ChartBoxAccessible::ChartBoxAccessible(KinshipChart* chart, int box, int chartNumber)
    : chart_(chart), box_(box), chartNumber_(chartNumber) {}

bool ChartBoxAccessible::isValid() const {
    // The order matters: chart_ turns null when the widget is deleted, and the boxes may be
    // counted only while there is a chart.
    return chart_ && chart_->hasChart() && chart_->chartNumber() == chartNumber_ &&
           box_ < int(chart_->chart().boxes().size());
}

QWindow* ChartBoxAccessible::window() const {
    return chart_ && chart_->window() ? chart_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ChartBoxAccessible::parent() const {
    return chart_ ? QAccessible::queryAccessibleInterface(chart_.data()) : nullptr;
}

QString ChartBoxAccessible::text(QAccessible::Text t) const {
    if (!isValid()) return {};
    switch (t) {
        case QAccessible::Name: return chart_->chart().accessibleName(box_);
        case QAccessible::Description: return chart_->chart().description(box_);
        default: return {};
    }
}

QRect ChartBoxAccessible::rect() const {
    if (!isValid()) return {};
    // boxRect() is in the viewport's coordinates, while accessibility works in the screen's;
    // childAt() makes the opposite step.
    const QRect local = chart_->boxRect(box_).toAlignedRect();
    return QRect(chart_->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State ChartBoxAccessible::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    s.selectable = true;
    s.selected = chart_->selectedBox() == box_;
    s.focused = s.selected && chart_->hasFocus();
    const QRect area = chart_->viewport()->rect();
    // Rounded outwards, so a box showing only a sliver still counts as on the screen.
    s.offscreen = !chart_->boxRect(box_).toAlignedRect().intersects(area);
    return s;
}

}  // namespace velmora
