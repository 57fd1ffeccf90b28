#pragma once

#include "randomsource.h"

#include <QtGlobal>

namespace Vortalis {

// A small pseudo-random generator (SplitMix64) that starts from the same state in every run,
// so that the same mouse events paint the same cells.
class FixedSeedRandom : public RandomSource
{
public:
    static constexpr quint64 kStartState = 0x2545f4914f6cdd1dULL;

    explicit FixedSeedRandom(quint64 state = kStartState)
        : mState(state)
    { }
    double next() override;

private:
    quint64 mState;
};

} // namespace Vortalis
