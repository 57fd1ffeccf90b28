// Writes a small seed corpus of map files, made in code, into the folder given as argument.
#include "document/levelstore.h"
#include "document/mapfile.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Vortalis;

namespace {

bool writeSeed(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot create %s\n", argv[1]);
        return 1;
    }

    LevelStore store;
    bool ok = true;
    store.setLevelCount(0);
    ok &= writeSeed(dir, "empty.map", MapFile::serialize(store));

    store.setLevelCount(1);
    ok &= writeSeed(dir, "blank.map", MapFile::serialize(store));

    // Three levels with objects, decors and scenarios, accented text included.
    store.setLevelCount(3);
    store.setMapRow(0, 2, "m e E T c p t k G b f - 1 2 3 4m");
    store.setLevelDecor(1, 2);
    store.setMapRow(1, 5, "mff  fffgg    vvvv");
    store.setLevelScenar(1, 1);
    store.setScenarLines(1,
                         {" 4,\"Bienvenue au ch\xe2teau\"", "-1,\"\"",
                          " 12,\"D\xe9p\xea"
                          "chez-vous !\"",
                          " 16,\"\xba\xa7\xf7\xf6\""});
    store.setLevelScenar(2, 1);
    store.setLevelDecor(2, 9);
    ok &= writeSeed(dir, "rich.map", MapFile::serialize(store));

    // The earlier magic line, lower-case keys and a lone-LF line end.
    QByteArray old = MapFile::serialize(store);
    old.replace("\"VL Scenar 1.1\"", "\"VL Scenar\"");
    old.replace("LVL  1", "lvl  1");
    old.replace("RNL\r\n", "RNL\n");
    ok &= writeSeed(dir, "oldform.map", old);

    // Malformed lines the reader has to skip.
    ok &= writeSeed(
            dir, "malformed.map",
            "\"VL Scenar 1.1\"\r\nRNS\r\nLVL 2\r\nTYP 300\r\nLDM Y xx\r\nLDM\r\n"
            "LVL -1\r\nTYP 4\r\nLVL 0.5\r\nLDS  3,\"x\r\nLVL 0\r\nTYP 2.5\r\nLDM A e\r\nFOO\r\n");
    return ok ? 0 : 1;
}
