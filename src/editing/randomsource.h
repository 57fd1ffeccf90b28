#pragma once

namespace Vortalis {

// Where painting takes its chance numbers from. The editor uses one
// FixedSeedRandom; tests put in their own to script or count the draws.
class RandomSource
{
public:
    virtual ~RandomSource();
    // A number uniform in [0, 1).
    virtual double next() = 0;
};

} // namespace Vortalis
