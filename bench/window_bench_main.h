// The main of a benchmark program that opens windows: an offscreen
// application with prompts answered by script, then the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/prompts.h"

namespace zq::bench {

inline int Run_Window_Benchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prompts().Set_Scripted(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zq::bench
