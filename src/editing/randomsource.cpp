/*
 * Gives the abstract number source its one out-of-line definition, the destructor.
 */
#include "randomsource.h"

namespace Vortalis {

RandomSource::~RandomSource() = default;

} // namespace Vortalis
