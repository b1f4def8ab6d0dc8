#pragma once

#include <benchmark/benchmark.h>

// Runs the benchmarks the command line names inside a Qt application of the given kind.
template <typename Application> int RunQtBenchmarks(int argc, char** argv) {
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
