#pragma once

#include "editing/randomsource.h"

#include <deque>
#include <initializer_list>

namespace Vortalis::Testing {

// Gives the numbers a test scripts (0 once they run out) and counts the draws. For tests that
// link the editing layer.
class ScriptedRandom : public RandomSource
{
public:
    ScriptedRandom(std::initializer_list<double> values = {})
        : values(values)
    { }
    double next() override
    {
        ++draws;
        if (values.empty())
            return 0.0;
        const double v = values.front();
        values.pop_front();
        return v;
    }
    std::deque<double> values;
    int draws = 0;
};

} // namespace Vortalis::Testing
