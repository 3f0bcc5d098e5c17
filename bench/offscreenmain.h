#pragma once
// The main() of a benchmark program that paints or builds windows: Qt on the
// offscreen platform with the program's fonts, then every benchmark chosen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "toolkit/fonts.h"

inline int runOffscreenBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmora::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
