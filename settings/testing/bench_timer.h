// What the benchmarks share: a step run a number of rounds, timed with the steady
// clock, reported as its median, minimum and maximum in milliseconds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

struct BenchFigures {
    double median, minimum, maximum;
};

inline BenchFigures MeasureRounds(int rounds, const std::function<void(int)>& run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        run(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

// One line: the name in a column of width characters, then the figures with decimals places.
inline void PrintFigures(const char* what, const BenchFigures& f, int width, int decimals) {
    std::printf("%-*s median %8.*f ms  min %8.*f  max %8.*f\n", width, what, decimals, f.median, decimals,
                f.minimum, decimals, f.maximum);
    std::fflush(stdout);
}
