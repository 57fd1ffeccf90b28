// Property: any input the reader accepts, once written and read back, writes the same bytes
// again. Along the way the reader must not crash or touch memory outside its tables.
#include "document/levelstore.h"
#include "document/mapfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Vortalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static LevelStore store;
    static LevelStore again;
    int levelSteps = 0;
    MapFile::LoadSteps steps;
    steps.level = [&levelSteps] {
        ++levelSteps;
    };
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!MapFile::LoadMapFromBytes(store, input, steps).accepted())
        return 0;
    if (levelSteps != store.levelCount()) {
        std::fprintf(stderr, "level step ran %d times for a count of %d\n", levelSteps,
                     store.levelCount());
        std::abort();
    }
    const QByteArray once = MapFile::serialize(store);
    if (!MapFile::LoadMapFromBytes(again, once, {}).accepted()) {
        std::fprintf(stderr, "the writer's own output was rejected\n");
        std::abort();
    }
    if (MapFile::serialize(again) != once) {
        std::fprintf(stderr, "written, read back and written again, the bytes differ\n");
        std::abort();
    }
    return 0;
}
