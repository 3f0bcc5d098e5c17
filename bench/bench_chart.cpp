// The inbreeding chart: laying out and painting the tree and the fan of a
// mating whose pedigree is known to 8 and to 12 generations (510 and 8,190
// places), offscreen in a 1000 x 700 chart, beside the analysis of the same
// pair in the same run.
//
// The pair's ancestors come from a kennel's population: each generation of
// at most 300 dogs born of the one before, so that every place is known and
// dogs repeat more and more in the older generations, as in a real breed.
//
// Goals (docs/performance.md): at 8 generations, laying out and painting the
// first view within one frame (16 ms); at 12, the first view within 100 ms
// and each repaint after a scroll or a zoom within one frame. Only what is in
// view is painted; wedges too thin to outline are painted in runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <memory>
#include <random>

#include "bench/offscreenmain.h"
#include "chart/kinshipchart.h"
#include "kinship/chartlayout.h"
#include "kinship/kinship.h"
#include "store/pedigreefile.h"

using namespace velmora;

namespace {

constexpr QSize kChartSize(1000, 700);

// The population and the pair S x D: layer 0 holds S and D, layer L the dogs
// of generation L + 1 of the chart; each dog of a layer has its parents in the next.
struct Population {
    std::unique_ptr<KinshipPedigree> pedigree;
    Population() {
        std::mt19937 random(20261216u);
        QString text;
        const auto name = [](int layer, int i) {
            if (layer == 0) return QString(i == 0 ? "S" : "D");
            return QStringLiteral("%1 DEL CRIADERO %2-%3").arg(i % 2 == 0 ? "MACHO" : "HEMBRA").arg(layer).arg(i);
        };
        int size = 2;
        for (int layer = 0; layer < kMaxKinshipGenerations; ++layer) {
            const int parents = std::min(2 << (layer + 1), 300);
            for (int i = 0; i < size; ++i) {
                PedigreeEntry e;
                e.key = name(layer, i);
                e.padre.fill(QStringLiteral("-"));
                e.madre.fill(QStringLiteral("-"));
                e.padre[0] = name(layer + 1, 2 * int(random() % (parents / 2)));
                e.madre[0] = name(layer + 1, 2 * int(random() % (parents / 2)) + 1);
                text += pedigreeEntryText(e);
            }
            size = parents;
        }
        pedigree = std::make_unique<KinshipPedigree>(KinshipPedigree::fromText(text));
    }
};

const Population& population() {
    static const Population p;
    return p;
}

MatingAnalysis analysis(int generations) { return analyseMating(*population().pedigree, "S", "D", generations); }

QImage& canvas() {
    static QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    return image;
}

void paint(KinshipChart& chart) {
    canvas().fill(Qt::white);
    chart.viewport()->render(&canvas());
}

// The chart widget as the window shows it, for a view.
std::unique_ptr<KinshipChart> shownChart(ChartView view) {
    auto chart = std::make_unique<KinshipChart>();
    chart->resize(kChartSize);
    chart->setView(view);
    chart->show();
    QApplication::processEvents();
    return chart;
}

void countPlaces(benchmark::State& state, int generations) {
    state.counters["places"] = double((qint64(1) << (generations + 1)) - 2);
}

}  // namespace

static void BM_Analysis(benchmark::State& state) {
    const int generations = int(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(analysis(generations).coi);
    countPlaces(state, generations);
}
BENCHMARK(BM_Analysis)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

static void BM_Layout(benchmark::State& state) {
    const int generations = int(state.range(0));
    const MatingAnalysis a = analysis(generations);
    for (auto _ : state) benchmark::DoNotOptimize(ChartLayout::build(*population().pedigree, a).boxes().size());
    countPlaces(state, generations);
}
BENCHMARK(BM_Layout)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

// Laying out and painting the first view of a chart just calculated.
static void firstView(benchmark::State& state, ChartView view) {
    const int generations = int(state.range(0));
    const MatingAnalysis a = analysis(generations);
    const auto chart = shownChart(view);
    for (auto _ : state) {
        chart->setChart(ChartLayout::build(*population().pedigree, a));
        paint(*chart);
    }
    countPlaces(state, generations);
    state.counters["boxes"] = double(chart->chart().boxes().size());
}
static void BM_TreeFirstView(benchmark::State& state) { firstView(state, ChartView::Tree); }
static void BM_FanFirstView(benchmark::State& state) { firstView(state, ChartView::Fan); }
BENCHMARK(BM_TreeFirstView)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FanFirstView)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

// A repaint after scrolling a few lines, down and up again, as the window
// does it: the painted pixels move and the strip coming into view is painted
// (the window's own repaint, on the event loop). The fan zoomed in twice
// first, the tree eight times (a zoom of six, where generation 8 reads).
static void scrolled(benchmark::State& state, ChartView view) {
    const auto chart = shownChart(view);
    chart->setChart(ChartLayout::build(*population().pedigree, analysis(int(state.range(0)))));
    // Zoomed in: the fan twice, the tree (laid out to stand in the window) until its names read.
    for (int i = 0; i < (view == ChartView::Fan ? 2 : 8); ++i) chart->zoomIn();
    QApplication::processEvents();
    QScrollBar* bar = chart->verticalScrollBar();
    int step = 60;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
        bar->setValue(bar->value() + step);
        QApplication::processEvents();
    }
}
static void BM_TreeScroll(benchmark::State& state) { scrolled(state, ChartView::Tree); }
static void BM_FanScroll(benchmark::State& state) { scrolled(state, ChartView::Fan); }
BENCHMARK(BM_TreeScroll)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FanScroll)->Arg(12)->Unit(benchmark::kMillisecond);

// A repaint after a zoom step, in and out in turn, from the whole chart.
static void zoomed(benchmark::State& state, ChartView view) {
    const auto chart = shownChart(view);
    chart->setChart(ChartLayout::build(*population().pedigree, analysis(int(state.range(0)))));
    chart->fitToView();
    bool in = true;
    for (auto _ : state) {
        in ? chart->zoomIn() : chart->zoomOut();
        in = !in;
        paint(*chart);
    }
}
static void BM_TreeZoom(benchmark::State& state) { zoomed(state, ChartView::Tree); }
static void BM_FanZoom(benchmark::State& state) { zoomed(state, ChartView::Fan); }
BENCHMARK(BM_TreeZoom)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FanZoom)->Arg(12)->Unit(benchmark::kMillisecond);

// Choosing the largest contributor: its lines of descent found.
static void BM_Trace(benchmark::State& state) {
    const int generations = int(state.range(0));
    const ChartLayout layout = ChartLayout::build(*population().pedigree, analysis(generations));
    for (auto _ : state) benchmark::DoNotOptimize(layout.trace(0).pathPairs);
    state.counters["ancestors"] = double(layout.legend().size());
    state.counters["its_boxes"] = double(layout.legend().value(0).boxes.size());
}
BENCHMARK(BM_Trace)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
