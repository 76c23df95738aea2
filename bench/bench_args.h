#pragma once
// Benchmark programs print plain text: colour codes would glue themselves to the headline lines that
// scripts read. A --benchmark_color given on the command line still wins (it comes later).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// False (after saying so) when an argument is not the benchmark library's.
inline bool initBenchmarks(int argc, char** argv) {
    static std::string noColour = "--benchmark_color=false";
    static std::vector<char*> args;
    args.assign(argv, argv + argc);
    args.insert(args.begin() + (argc > 0 ? 1 : 0), noColour.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}
