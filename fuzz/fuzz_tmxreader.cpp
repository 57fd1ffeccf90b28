// Property: a Tiled map the reader accepts holds a level it can write back: every cell a code
// of a sheet column, the decor a sheet row, and that level, written again as a plain CSV map,
// reads back the same. Along the way the reader must not crash, recurse without end or touch
// memory outside its buffers.
#include "document/catalogue.h"
#include "document/levelstore.h"
#include "tmxreader.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Vortalis;
using Vortalis::MapTool::TmxReader;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QByteArray plainMap(const TmxReader::Level &level)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"32\" "
                     "height=\"24\" tilewidth=\"20\" tileheight=\"20\" infinite=\"0\">"
                     "<tileset firstgid=\"1\" tilewidth=\"20\" tileheight=\"20\" columns=\"20\"/>"
                     "<layer name=\"Cellules\" width=\"32\" height=\"24\"><data encoding=\"csv\">";
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            const int cell = level.decor * Catalogue::kSheetColumns
                    + Catalogue::tileColumn(level.rows[size_t(row)].at(column));
            xml += QByteArray::number(cell + 1);
            if (row + 1 < kRowCount || column + 1 < kColumnCount)
                xml += ',';
        }
    }
    return xml + "</data></layer></map>\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    TmxReader::Level level;
    QString error;
    QStringList warnings;
    if (!TmxReader::read(input, &level, &error, &warnings)) {
        if (error.isEmpty())
            fail("a refusal without a reason");
        return 0;
    }
    if (level.decor < 0 || level.decor >= Catalogue::kSheetRows)
        fail("a decor outside the sheet's rows");
    for (const QByteArray &row : level.rows) {
        if (row.size() != kColumnCount)
            fail("a row that is not 32 cells long");
        for (const char code : row) {
            if (Catalogue::codeOfTileColumn(Catalogue::tileColumn(code)) != code)
                fail("a cell code that no tile column gives");
        }
    }
    TmxReader::Level again;
    if (!TmxReader::read(plainMap(level), &again, &error, &warnings))
        fail("the level, written back, was refused");
    if (again.rows != level.rows || again.decor != level.decor)
        fail("the level, written back and read again, differs");
    return 0;
}
