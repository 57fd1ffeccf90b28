// Writes a seed corpus of Tiled maps into the folder given as argument: levels as the map tool
// exports them, and the same maps as Tiled saves them in its other layer formats and with the
// layer in a group.
#include "document/levelstore.h"
#include "tmxwriter.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstdio>

#include <zlib.h>

using namespace Vortalis;
using Vortalis::MapTool::TmxWriter;

namespace {

// The result is false when the file cannot be opened or accepts fewer bytes than given. main joins
// the results with &=, which does not short-circuit, so one failed seed still lets the later ones
// be written and only turns the exit status to 1.
bool writeSeed(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_tmx_fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// The text between the data tags. The 21 is the length of the opening tag, which has to be spelled
// exactly as here: indexOf gives -1 for another spelling, and the slice would then start at a
// meaningless place.
QByteArray csvOf(const QByteArray &tmx)
{
    const qsizetype start = tmx.indexOf("<data encoding=\"csv\">") + 21;
    return tmx.mid(start, tmx.indexOf("</data>") - start);
}

// The layer's tiles as the little-endian numbers of Tiled's binary formats.
QByteArray binaryOf(const QByteArray &tmx)
{
    QByteArray bytes;
    for (const QByteArray &word : csvOf(tmx).split(',')) {
        char number[4];
        // The numbers may have line breaks around them, hence the trimming. Each takes four bytes,
        // lowest first: 381 becomes 7D 01 00 00.
        qToLittleEndian(word.trimmed().toUInt(), number);
        bytes.append(number, 4);
    }
    return bytes;
}

// Compresses in a single call. windowBits also picks the wrapper: 15 gives a zlib header, and
// adding 16 gives a gzip one.
QByteArray deflated(const QByteArray &bytes, int windowBits)
{
    // The zeroed fields leave the allocator hooks null, which makes zlib use its own.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream, since the bound depends on its settings. A buffer
    // of that size lets one deflate call with Z_FINISH take the whole input; the resize below then
    // cuts it to the bytes produced.
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Swaps the first data element, both tags included (7 is the length of the closing one), and keeps
// the rest of the map as it was.
QByteArray withData(const QByteArray &tmx, const QByteArray &element)
{
    const qsizetype start = tmx.indexOf("<data");
    const qsizetype end = tmx.indexOf("</data>") + 7;
    return tmx.left(start) + element + tmx.mid(end);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tmx_fuzz_seeds FOLDER\n");
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "make_tmx_fuzz_seeds: cannot create %s\n", argv[1]);
        return 1;
    }

    LevelStore store;
    store.setLevelCount(2);
    store.setMapRow(0, 2, "m e E T c p t k G b f - 1 2 3 4m");
    // Row 19 is the last of the sheet's 20 rows, past the ten named decors, so this level tries
    // the upper end of the tile numbers.
    store.setLevelDecor(1, 19);
    store.setMapRow(1, 5, "mff  fffgg    vvvv");
    const QString sheet = QString::fromLatin1(TmxWriter::kSheetFileName);
    const QByteArray first = TmxWriter::levelMap(store, 0, sheet);
    const QByteArray last = TmxWriter::levelMap(store, 1, sheet);
    // The three binary seeds share these bytes, so they hold the same tiles and differ only in how
    // they are packed.
    const QByteArray raw = binaryOf(last);

    bool ok = true;
    ok &= writeSeed(dir, "export.tmx", first);
    ok &= writeSeed(dir, "export-decor19.tmx", last);
    // The line break and spaces around the base64 text give the reader whitespace to cope with,
    // which the compressed seeds do not have.
    ok &= writeSeed(
            dir, "base64.tmx",
            withData(last, "<data encoding=\"base64\">\n   " + raw.toBase64() + "\n  </data>"));
    ok &= writeSeed(dir, "zlib.tmx",
                    withData(last,
                             "<data encoding=\"base64\" compression=\"zlib\">"
                                     + deflated(raw, 15).toBase64() + "</data>"));
    ok &= writeSeed(dir, "gzip.tmx",
                    withData(last,
                             "<data encoding=\"base64\" compression=\"gzip\">"
                                     + deflated(raw, 15 + 16).toBase64() + "</data>"));
    // An empty layer without data goes ahead of the real one, both inside a group. replace does
    // not search the text it has just inserted, so the added layer is not wrapped again; being
    // self-closed, it also leaves the real layer's end tag as the one the second replacement
    // finds.
    QByteArray grouped = first;
    grouped.replace("<layer ",
                    "<group name=\"g\"><layer name=\"Fond\" width=\"32\" "
                    "height=\"24\"/><layer ");
    grouped.replace("</layer>", "</layer></group>");
    ok &= writeSeed(dir, "group.tmx", grouped);
    return ok ? 0 : 1;
}
