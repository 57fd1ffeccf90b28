#pragma once

#include <cstdio>
#include <map>
#include <string>

// Benchmarks record the mean time of each case here; the main of each benchmark prints the
// ratios it promises once all cases have run.
namespace BenchUtil {

inline std::map<std::string, double> &timings()
{
    static std::map<std::string, double> t;
    return t;
}

inline void printRatio(const char *what, const std::string &measured, const std::string &floor,
                       double goal)
{
    auto &t = timings();
    if (!t.count(measured) || !t.count(floor) || t[floor] <= 0) {
        std::printf("ratio %-50s n/a\n", what);
        return;
    }
    const double r = t[measured] / t[floor];
    std::printf("ratio %-50s %6.2f (goal <= %.2f) %s\n", what, r, goal, r <= goal ? "ok" : "MISSED");
}

} // namespace BenchUtil
