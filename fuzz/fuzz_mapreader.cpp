// Property: any input the reader accepts, once written and read back, writes the same bytes
// again; and the same for the input taken as a text of levels, as the clipboard hands it. Along
// the way the reader must not crash or touch memory outside its tables.
#include "document/levelstore.h"
#include "document/mapfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Vortalis;

namespace {

void checkAsLevels(QByteArrayView input, MapFile::ScenarioBytes scenario)
{
    static LevelStore levels;
    static LevelStore again;
    if (!MapFile::readLevels(levels, input, scenario).accepted())
        return;
    const QByteArray once = MapFile::serializeLevels(levels, 0, levels.levelCount(), scenario);
    if (!MapFile::readLevels(again, once, scenario).accepted()
        || MapFile::serializeLevels(again, 0, again.levelCount(), scenario) != once) {
        std::fprintf(stderr, "levels written and read back do not write the same bytes\n");
        std::abort();
    }
}

} // namespace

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
    checkAsLevels(input, MapFile::ScenarioBytes::CodePage437);
    checkAsLevels(input, MapFile::ScenarioBytes::Windows1252);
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
