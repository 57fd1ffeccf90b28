#pragma once

#include "document/levelstore.h"

#include <QByteArray>

// Documents the benchmarks share, made in code.
namespace BenchFixtures {

// A level that uses many codes and breaks no rule, in the Volcan decor (so fire is allowed): a
// redraw of it shows no message box.
inline void fillBusyLevel(Vortalis::LevelStore &store, int level)
{
    using namespace Vortalis;
    const QByteArray codes(" mveETcpt kGbf-1234g");
    for (int row = 1; row < kRowCount - 1; ++row) {
        QByteArray text;
        for (int column = 0; column < kColumnCount; ++column)
            text += (row % 4 == 0) ? codes.at((row + column) % 10) : ' ';
        store.setMapRow(level, row, text);
    }
    store.setMapRow(level, 3, "m    b    1    2    3    4      m");
    store.setLevelDecor(level, 2);
}

// One full colour record: a one-digit colour index and 76 text characters.
inline QByteArray fullRecord(int line)
{
    QByteArray record = " " + QByteArray::number(line % 10) + ",\"";
    for (int k = 0; record.size() < 80; ++k)
        record += char('a' + (line + k) % 26);
    return record + '"';
}

// 1000 levels, every one with a scenario of `records` full records; walls, floor and a few
// objects in the rows so that the cells are not all alike.
inline Vortalis::LevelStore documentWithRecords(int records)
{
    using namespace Vortalis;
    LevelStore store;
    store.blankAll();
    store.setLevelCount(kLevelCapacity);
    static const char objects[] = "mvekpt";
    for (int level = 0; level < kLevelCapacity; ++level) {
        store.setLevelDecor(level, level % 10);
        store.setLevelScenar(level, 1);
        for (int row = 1; row < kRowCount - 1; ++row)
            store.setCell(level, row, 1 + (level + row) % 30, objects[(level + row) % 6]);
        std::vector<QByteArray> lines;
        lines.reserve(size_t(records));
        for (int line = 0; line < records; ++line)
            lines.push_back(fullRecord(line));
        store.setScenarLines(level, std::move(lines));
    }
    return store;
}

// "max": 1000 levels with 1000 full records each (about 87 MB as a file).
inline Vortalis::LevelStore maxDocument()
{
    return documentWithRecords(Vortalis::kScenarioLineCount);
}

// "large": 1000 levels with 20 full records each.
inline Vortalis::LevelStore largeDocument()
{
    return documentWithRecords(20);
}

} // namespace BenchFixtures
