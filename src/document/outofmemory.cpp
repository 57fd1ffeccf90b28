/*
 * Replaces the terminate handler with one that prints a last sentence and aborts.
 */
#include "outofmemory.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace Vortalis::OutOfMemory {

namespace {

const char *gProgram = "vortalis";

[[noreturn]] void lastWords()
{
    const char *what = "erreur interne";
    // Rethrown only to learn its type: bad_alloc changes the sentence, any other exception keeps
    // the general one.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc &) {
            what = "mémoire insuffisante";
        } catch (...) { }
    }
    std::fprintf(stderr, "%s: %s, le programme s'arrête\n", gProgram, what);
    std::abort();
}

} // namespace

void installLastWords(const char *program)
{
    // Only the pointer is kept: the text must stay alive.
    gProgram = program;
    std::set_terminate(lastWords);
}

} // namespace Vortalis::OutOfMemory
