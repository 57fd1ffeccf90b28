#include "hugepages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Vortalis {

void HugePages::advise(QByteArray &buffer)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Below one huge page the advice cannot take effect.
    constexpr qsizetype kHugePage = 2 * 1024 * 1024;
    if (buffer.size() < kHugePage)
        return;
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // The whole pages the buffer touches: the allocator's own header on the first page takes
    // the same advice, so that the mapping is not split around it. The advice is only advice:
    // a failure changes nothing.
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data()) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer.data())
                      + std::uintptr_t(buffer.size()) + page - 1)
            & ~(page - 1);
    madvise(reinterpret_cast<void *>(begin), size_t(end - begin), MADV_HUGEPAGE);
#else
    Q_UNUSED(buffer);
#endif
}

} // namespace Vortalis
