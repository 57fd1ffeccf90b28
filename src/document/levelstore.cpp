#include "levelstore.h"

#include "numerictext.h"

#include <algorithm>
#include <cstring>

namespace Vortalis {

namespace {

QByteArray makeBlankRow(int row)
{
    if (row == 0 || row == kRowCount - 1)
        return QByteArray(kColumnCount, 'm');
    QByteArray r(kColumnCount, ' ');
    r[0] = 'm';
    r[kColumnCount - 1] = 'm';
    return r;
}

} // namespace

const QByteArray &LevelStore::blankRow(int row)
{
    static const QByteArray wall = makeBlankRow(0);
    static const QByteArray inner = makeBlankRow(1);
    return (row == 0 || row == kRowCount - 1) ? wall : inner;
}

LevelStore::LevelStore()
    : mRows(new Rows[kLevelCapacity])
    , mDecor(new quint8[kLevelCapacity]())
    , mScenar(new quint8[kLevelCapacity]())
    , mLines(new std::vector<QByteArray>[kLevelCapacity])
{
    for (int level = 0; level < kLevelCapacity; ++level)
        blankRows(level);
}

LevelStore::LevelStore(const LevelStore &other)
    : LevelStore()
{
    *this = other;
}

LevelStore &LevelStore::operator=(const LevelStore &other)
{
    if (this == &other)
        return *this;
    std::copy_n(other.mRows.get(), kLevelCapacity, mRows.get());
    std::copy_n(other.mDecor.get(), kLevelCapacity, mDecor.get());
    std::copy_n(other.mScenar.get(), kLevelCapacity, mScenar.get());
    std::copy_n(other.mLines.get(), kLevelCapacity, mLines.get());
    mNbLevel = other.mNbLevel;
    CurLevel = other.CurLevel;
    Brush = other.Brush;
    BrushDensity = other.BrushDensity;
    LastCellX = other.LastCellX;
    LastCellY = other.LastCellY;
    Fichier = other.Fichier;
    return *this;
}

int LevelStore::levelCount() const
{
    return int(NumericText::value(mNbLevel));
}

void LevelStore::setLevelCount(int count)
{
    mNbLevel = NumericText::plain(std::clamp(count, 0, kLevelCapacity));
}

QByteArrayView LevelStore::mapRow(int level, int row) const
{
    if (!isLevelIndex(level) || row < 0 || row >= kRowCount)
        return {};
    return QByteArrayView(mRows[level].data() + row * kColumnCount, kColumnCount);
}

bool LevelStore::setMapRow(int level, int row, QByteArrayView text)
{
    if (!isLevelIndex(level) || row < 0 || row >= kRowCount)
        return false;
    char *dst = mRows[level].data() + row * kColumnCount;
    const qsizetype n = std::min<qsizetype>(text.size(), kColumnCount);
    if (n > 0) // an empty view may have no data pointer at all
        std::memcpy(dst, text.data(), size_t(n));
    std::memset(dst + n, ' ', size_t(kColumnCount - n));
    return true;
}

char LevelStore::cell(int level, int row, int column) const
{
    if (!isLevelIndex(level) || !isCell(row, column))
        return '\0';
    return mRows[level][row * kColumnCount + column];
}

bool LevelStore::setCell(int level, int row, int column, char code)
{
    if (!isLevelIndex(level) || !isCell(row, column))
        return false;
    mRows[level][row * kColumnCount + column] = code;
    return true;
}

quint8 LevelStore::levelDecor(int level) const
{
    return isLevelIndex(level) ? mDecor[level] : 0;
}

bool LevelStore::setLevelDecor(int level, int decor)
{
    if (!isLevelIndex(level) || decor < 0 || decor > 255)
        return false;
    mDecor[level] = quint8(decor);
    return true;
}

quint8 LevelStore::levelScenar(int level) const
{
    return isLevelIndex(level) ? mScenar[level] : 0;
}

bool LevelStore::setLevelScenar(int level, int flag)
{
    if (!isLevelIndex(level) || flag < 0 || flag > 255)
        return false;
    mScenar[level] = quint8(flag);
    return true;
}

QByteArray LevelStore::scenarLine(int level, int line) const
{
    if (!isLevelIndex(level) || line < 0 || line >= kScenarioLineCount)
        return {};
    const auto &lines = mLines[level];
    return line < int(lines.size()) ? lines[size_t(line)] : QByteArray();
}

bool LevelStore::setScenarLine(int level, int line, const QByteArray &text)
{
    return setScenarLine(level, line, QByteArray(text));
}

bool LevelStore::setScenarLine(int level, int line, QByteArray &&text)
{
    if (!isLevelIndex(level) || line < 0 || line >= kScenarioLineCount)
        return false;
    auto &lines = mLines[level];
    if (text.isEmpty()) {
        if (line < int(lines.size())) {
            lines[size_t(line)] = QByteArray();
            while (!lines.empty() && lines.back().isEmpty())
                lines.pop_back();
        }
        return true;
    }
    if (line >= int(lines.size()))
        lines.resize(size_t(line) + 1);
    lines[size_t(line)] = std::move(text);
    return true;
}

int LevelStore::scenarLineExtent(int level) const
{
    return isLevelIndex(level) ? int(mLines[level].size()) : 0;
}

bool LevelStore::setScenarLines(int level, std::vector<QByteArray> lines)
{
    if (!isLevelIndex(level))
        return false;
    if (lines.size() > size_t(kScenarioLineCount))
        lines.resize(size_t(kScenarioLineCount));
    while (!lines.empty() && lines.back().isEmpty())
        lines.pop_back();
    mLines[level] = std::move(lines);
    return true;
}

int LevelStore::nonEmptyScenarLineCount(int level) const
{
    if (!isLevelIndex(level))
        return 0;
    const auto &lines = mLines[level];
    return int(std::count_if(lines.begin(), lines.end(),
                             [](const QByteArray &l) { return !l.isEmpty(); }));
}

void LevelStore::blankRows(int level)
{
    if (!isLevelIndex(level))
        return;
    for (int row = 0; row < kRowCount; ++row)
        std::memcpy(mRows[level].data() + row * kColumnCount, blankRow(row).constData(),
                    kColumnCount);
}

void LevelStore::BlankLevel(int level)
{
    if (!isLevelIndex(level))
        return;
    blankRows(level);
    mDecor[level] = 0;
    mScenar[level] = 0;
    std::vector<QByteArray>().swap(mLines[level]);
}

void LevelStore::blankAll()
{
    for (int level = 0; level < kLevelCapacity; ++level)
        BlankLevel(level);
}

bool LevelStore::CopyLevel(int source, int target)
{
    if (!isLevelIndex(source) || !isLevelIndex(target))
        return false;
    if (source == target)
        return true;
    mRows[target] = mRows[source];
    mDecor[target] = mDecor[source];
    mScenar[target] = mScenar[source];
    mLines[target] = mLines[source]; // implicitly shared texts: no deep copy
    return true;
}

} // namespace Vortalis
