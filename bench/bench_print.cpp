// Laying out a printed pedigree whose 30 cells hold 5,000 characters each, in
// paragraphs of 500 characters (some thirty printed lines each), measured in
// the pedigree window's real font (offscreen). The counters give the width
// measures taken per page; the plain search, which measures every beginning
// of every line, runs once on the same texts beside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>

#include "print/layout.h"
#include "print/linebreak.h"
#include "store/recordfile.h"
#include "bench/offscreenmain.h"
#include "toolkit/fonts.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

namespace {

constexpr float kW = 10906;  // A4 portrait, printable
constexpr float kH = 16038;

PedigreeEntry bigPedigree() {
    static const QStringList words{"CAMPEÓN", "DE",    "ESPAÑA,", "INTERNACIONAL", "LUNA",
                                   "DEL",     "VALLE", "REX",     "EXCELENTE,",    "GANADOR",
                                   "MUNDIAL", "1983",  "T.A.",    "LOF-1234567",   "ÑANDÚ"};
    QRandomGenerator random(5000);
    const auto cell = [&] {
        QString text;
        // Ten paragraphs and nine line breaks: 5,000 characters.
        for (int p = 0; p < 10; ++p) {
            const int length = p < 9 ? 498 : 500;
            QString paragraph;
            while (paragraph.size() < length) paragraph += words[random.bounded(int(words.size()))] + u' ';
            paragraph.truncate(length);
            text += paragraph;
            if (p < 9) text += kCrLf.toString();
        }
        return text;
    };
    PedigreeEntry entry;
    for (int i = 0; i < kCellsPerSide; ++i) {
        entry.padre[size_t(i)] = cell();
        entry.madre[size_t(i)] = cell();
    }
    return entry;
}

const PedigreeEntry& pedigree() {
    static const PedigreeEntry entry = bigPedigree();
    return entry;
}

}  // namespace

static void BM_LayoutPage(benchmark::State& state) {
    ScriptedToolkit tk;
    const QFont font = defaultFont();
    qint64 widths = 0;
    const TextMeasure measure{[&](const QString& t) {
                                  ++widths;
                                  return tk.textWidthTwips(font, t);
                              },
                              [&](const QString& t) { return tk.textHeightTwips(font, t); }};
    qint64 pages = 0;
    for (auto _ : state) {
        const PageLayout page = layoutPedigreePage(kW, kH, pedigree(), measure, 184.0);
        benchmark::DoNotOptimize(page.ops.size());
        ++pages;
    }
    state.counters["width_measures_per_page"] = double(widths) / double(pages);
}
BENCHMARK(BM_LayoutPage)->Unit(benchmark::kMillisecond);

// Breaks every cell of the page (no fit, no page) with the plain or the fast
// search, counting the width measures.
static void breakEveryCell(benchmark::State& state, bool plain) {
    ScriptedToolkit tk;
    const QFont font = defaultFont();
    qint64 widths = 0;
    const WidthMeasure width = [&](const QString& t) {
        ++widths;
        return tk.textWidthTwips(font, t);
    };
    const double wrap = double(kW) / 5 - 100;
    qint64 pages = 0;
    qint64 lines = 0;
    for (auto _ : state) {
        for (const auto* side : {&pedigree().padre, &pedigree().madre})
            for (const QString& text : *side)
                for (const QString& paragraph : splitLines(text + kCrLf.toString()))
                    lines += (plain ? breakParagraphPlain(paragraph, wrap, width)
                                    : breakParagraph(paragraph, wrap, width))
                                 .size();
        ++pages;
    }
    state.counters["width_measures_per_page"] = double(widths) / double(pages);
    state.counters["lines_per_page"] = double(lines) / double(pages);
}

// The plain search takes tens of seconds a page: it runs once.
static void BM_BreakCellsPlain(benchmark::State& state) { breakEveryCell(state, true); }
BENCHMARK(BM_BreakCellsPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_BreakCellsFast(benchmark::State& state) { breakEveryCell(state, false); }
BENCHMARK(BM_BreakCellsFast)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
