#pragma once

namespace Vortalis::OutOfMemory {

// Where memory runs out outside the readers, which catch it themselves, the program still
// stops with a French sentence on standard error instead of the runtime's English one.
// Programs call it once at start with their name.
void installLastWords(const char *program);

} // namespace Vortalis::OutOfMemory
