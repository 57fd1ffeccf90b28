#include "fixedseedrandom.h"

namespace Vortalis {

double FixedSeedRandom::next()
{
    quint64 z = (mState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The top 53 bits give every double in [0, 1) that steps of 2^-53 can reach.
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

} // namespace Vortalis
