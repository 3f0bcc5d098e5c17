#pragma once
// Screen readers and the chart: the chart widget is a tree whose items are
// its boxes, each with its name, its generation and whether it is a common
// ancestor (ChartLayout::accessibleName), its description, its place on the
// screen and whether it is the chosen one. Moving between boxes with the
// arrow keys moves the reader's focus.
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace velmora {

class KinshipChart;

// Makes Qt ask for the chart's interface below; done once.
void installChartAccessibility();

class KinshipChartAccessible : public QAccessibleWidget {
public:
    explicit KinshipChartAccessible(KinshipChart* chart);
    ~KinshipChartAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    KinshipChart* chart() const;
    void forgetChildren() const;

    // One interface per box of the chart shown, made when first asked for.
    mutable QHash<int, QAccessible::Id> children_;
    mutable int chartNumber_ = -1;
};

class ChartBoxAccessible : public QAccessibleInterface {
public:
    ChartBoxAccessible(KinshipChart* chart, int box, int chartNumber);

    int box() const { return box_; }
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override;

private:
    QPointer<KinshipChart> chart_;
    int box_;
    int chartNumber_;
};

}  // namespace velmora
