#pragma once

#include <benchmark/benchmark.h>

// The end of the main of a benchmark program that sets Qt up first: runs what the command line asks
// for, as BENCHMARK_MAIN does.
inline int runRequestedBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
