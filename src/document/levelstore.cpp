/*
 * Keeps the levels of a map in a table of fixed size, each with its cells, decor, scenario flag
 * and scenario lines. The lines of a level are packed in one byte buffer beside a list of ends: a
 * line starts where the one before it stops. The line setters keep that list free of trailing
 * empty lines, so its length is also the index just past the last line with text. A buffer may
 * view a block held in mBlocks, which must then live as long as the level using it. Methods given
 * a level index outside the table change nothing and return false or an empty or default value.
 */
#include "levelstore.h"

#include "numerictext.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace Vortalis {

namespace {

// The two row patterns of a blank level, as plain arrays so that they can be copied from
// without going through a QByteArray.
constexpr std::array<char, kColumnCount> makeBlankRow(bool wall)
{
    // A constexpr function may need its array initialised at the declaration, hence the braces
    // before the loop fills it.
    std::array<char, kColumnCount> row{};
    for (int c = 0; c < kColumnCount; ++c)
        row[size_t(c)] = (wall || c == 0 || c == kColumnCount - 1) ? 'm' : ' ';
    return row;
}
constexpr std::array<char, kColumnCount> kWallRow = makeBlankRow(true);
constexpr std::array<char, kColumnCount> kInnerRow = makeBlankRow(false);

// The 24 rows of a blank level in one piece, so that blanking a level is a single copy.
constexpr std::array<char, kRowCount * kColumnCount> makeBlankLevel()
{
    std::array<char, kRowCount * kColumnCount> rows{};
    for (int r = 0; r < kRowCount; ++r) {
        const auto &row = (r == 0 || r == kRowCount - 1) ? kWallRow : kInnerRow;
        for (int c = 0; c < kColumnCount; ++c)
            rows[size_t(r * kColumnCount + c)] = row[size_t(c)];
    }
    return rows;
}
constexpr std::array<char, kRowCount *kColumnCount> kBlankLevel = makeBlankLevel();

} // namespace

// The arrays are built once, on the first call, so the reference stays valid. Any row other than
// the first and the last, even one out of range, gets the inner pattern.
const QByteArray &LevelStore::blankRow(int row)
{
    static const QByteArray wall(kWallRow.data(), kColumnCount);
    static const QByteArray inner(kInnerRow.data(), kColumnCount);
    return (row == 0 || row == kRowCount - 1) ? wall : inner;
}

const LevelStore::Rows &LevelStore::blankLevelRows()
{
    return kBlankLevel;
}

LevelStore::LevelStore()
    : mLevels(kLevelCapacity)
{ }

// The blocks must change hands together with the levels, because scenario buffers may point into
// them.
void LevelStore::swapLevels(LevelStore &other) noexcept
{
    mLevels.swap(other.mLevels);
    mBlocks.swap(other.mBlocks);
    mNbLevel.swap(other.mNbLevel);
}

int LevelStore::levelCount() const
{
    return int(NumericText::value(mNbLevel));
}

// The count is clamped, not refused: -5 gives 0, and a count above the capacity gives the
// capacity. The levels themselves are left alone, so a smaller count blanks nothing.
void LevelStore::setLevelCount(int count)
{
    mNbLevel = NumericText::plain(std::clamp(count, 0, kLevelCapacity));
}

// The view looks straight into the table and copies nothing: later edits of the row show through
// it, and after moveLevels it shows whatever level then sits at that index.
QByteArrayView LevelStore::mapRow(int level, int row) const
{
    if (!isLevelIndex(level) || row < 0 || row >= kRowCount)
        return {};
    return QByteArrayView(mLevels[level].rows.data() + row * kColumnCount, kColumnCount);
}

QByteArrayView LevelStore::levelCells(int level) const
{
    if (!isLevelIndex(level))
        return {};
    return QByteArrayView(mLevels[level].rows.data(), kRowCount * kColumnCount);
}

// A short text is padded with spaces and a long one is cut at the row's width. The codes beyond
// the cut are not looked at.
bool LevelStore::setMapRow(int level, int row, QByteArrayView text)
{
    if (!isLevelIndex(level) || row < 0 || row >= kRowCount)
        return false;
    const qsizetype kept = std::min<qsizetype>(text.size(), kColumnCount);
    // The codes are all checked before the first byte is written, so a refused row leaves the old
    // one whole.
    for (qsizetype i = 0; i < kept; ++i) {
        if (!isCellCode(text[i]))
            return false;
    }
    char *dst = mLevels[level].rows.data() + row * kColumnCount;
    // A whole row, what a reader meets nearly always, is one copy of a fixed size.
    if (text.size() >= kColumnCount) {
        std::memcpy(dst, text.data(), size_t(kColumnCount));
        return true;
    }
    if (!text.isEmpty()) // an empty view may have no data pointer at all
        std::memcpy(dst, text.data(), size_t(text.size()));
    std::memset(dst + text.size(), ' ', size_t(kColumnCount - text.size()));
    return true;
}

char LevelStore::cell(int level, int row, int column) const
{
    if (!isLevelIndex(level) || !isCell(row, column))
        return '\0';
    return mLevels[level].rows[row * kColumnCount + column];
}

bool LevelStore::setCell(int level, int row, int column, char code)
{
    if (!isLevelIndex(level) || !isCell(row, column) || !isCellCode(code))
        return false;
    mLevels[level].rows[row * kColumnCount + column] = code;
    return true;
}

// The member pointer lets decor and flag share one range check. A 0 may be the stored value or
// stand for a bad index.
quint8 LevelStore::levelByte(int level, ByteField field) const
{
    return isLevelIndex(level) ? mLevels[level].*field : 0;
}

bool LevelStore::setLevelByte(int level, ByteField field, int value)
{
    // Refused rather than narrowed, as 256 would turn into 0 in a quint8.
    if (!isLevelIndex(level) || value < 0 || value > 255)
        return false;
    mLevels[level].*field = quint8(value);
    return true;
}

quint8 LevelStore::levelDecor(int level) const
{
    return levelByte(level, &LevelContent::decor);
}

bool LevelStore::setLevelDecor(int level, int decor)
{
    return setLevelByte(level, &LevelContent::decor, decor);
}

quint8 LevelStore::levelScenar(int level) const
{
    return levelByte(level, &LevelContent::scenar);
}

bool LevelStore::setLevelScenar(int level, int flag)
{
    return setLevelByte(level, &LevelContent::scenar, flag);
}

QByteArrayView LevelStore::scenarLineView(int level, int line) const
{
    if (!isLevelIndex(level) || line < 0 || line >= kScenarioLineCount)
        return {};
    const ScenarioText &text = mLevels[level].lines;
    if (line >= int(text.ends.size()))
        return {};
    const quint32 begin = line == 0 ? 0 : text.ends[size_t(line) - 1];
    return QByteArrayView(text.bytes.constData() + begin,
                          qsizetype(text.ends[size_t(line)] - begin));
}

QByteArray LevelStore::scenarLine(int level, int line) const
{
    return scenarLineView(level, line).toByteArray();
}

bool LevelStore::setScenarLine(int level, int line, const QByteArray &text)
{
    return setScenarLineView(level, line, text);
}

// Lines live packed in the level's buffer, so the bytes are copied here too and the caller's array
// is left as it was.
bool LevelStore::setScenarLine(int level, int line, QByteArray &&text)
{
    return setScenarLineView(level, line, text);
}

bool LevelStore::setScenarLineView(int level, int line, QByteArrayView text)
{
    // Empty text goes its own way because reserveScenarLine refuses a size of 0.
    if (text.isEmpty()) {
        if (!isLevelIndex(level) || line < 0 || line >= kScenarioLineCount)
            return false;
        // A line at or past the extent is empty already, so there is nothing to remove and the
        // call still succeeds.
        if (line < scenarLineExtent(level)) {
            ScenarioText &lines = mLevels[level].lines;
            const quint32 begin = line == 0 ? 0 : lines.ends[size_t(line) - 1];
            const quint32 length = lines.ends[size_t(line)] - begin;
            lines.bytes.remove(begin, length);
            for (size_t i = size_t(line); i < lines.ends.size(); ++i)
                lines.ends[i] -= length;
            trimScenario(lines);
        }
        return true;
    }
    char *dst = reserveScenarLine(level, line, text.size());
    if (!dst)
        return false;
    std::memcpy(dst, text.data(), size_t(text.size()));
    return true;
}

// Makes the line exactly `size` bytes long and returns where they go. The caller must fill all of
// them, since they hold leftover or unset bytes until then, and must use the pointer before the
// level's text changes again. Null means refused, with nothing changed.
char *LevelStore::reserveScenarLine(int level, int line, qsizetype size)
{
    if (!isLevelIndex(level) || line < 0 || line >= kScenarioLineCount || size <= 0)
        return nullptr;
    ScenarioText &lines = mLevels[level].lines;
    const qsizetype total = lines.bytes.size();
    const int extent = int(lines.ends.size());
    if (line >= extent) {
        // Past the end, the usual case for a reader: empty lines up to it, then the text.
        if (quint64(total) + quint64(size) > std::numeric_limits<quint32>::max())
            return nullptr;
        // Capacity at least doubles, so filling a level line by line does not reallocate for each
        // line.
        if (lines.bytes.capacity() < total + size)
            lines.bytes.reserve(
                    std::max<qsizetype>({total + size, 2 * lines.bytes.capacity(), 256}));
        lines.bytes.resize(total + size);
        lines.ends.resize(size_t(line), quint32(total));
        lines.ends.push_back(quint32(total + size));
        return lines.bytes.data() + total;
    }
    const quint32 begin = line == 0 ? 0 : lines.ends[size_t(line) - 1];
    const qsizetype old = qsizetype(lines.ends[size_t(line)] - begin);
    // Ends are 32-bit, so the whole text must stay within that range. `old` is part of `total`, so
    // the unsigned subtraction cannot wrap.
    if (quint64(total) - quint64(old) + quint64(size) > std::numeric_limits<quint32>::max())
        return nullptr;
    if (size > old)
        lines.bytes.insert(begin, size - old, '\0');
    else if (size < old)
        lines.bytes.remove(begin, old - size);
    for (size_t i = size_t(line); i < lines.ends.size(); ++i)
        lines.ends[i] = quint32(qint64(lines.ends[i]) + size - old);
    return lines.bytes.data() + begin;
}

// Drops each last line whose end equals the end before it, or 0 when it is the single line left.
// Empty lines between others stay, as they hold the numbering: {0, 4, 4} becomes {0, 4}.
void LevelStore::trimScenario(ScenarioText &text)
{
    while (!text.ends.empty()
           && text.ends.back() == (text.ends.size() == 1 ? 0 : text.ends[text.ends.size() - 2]))
        text.ends.pop_back();
    if (text.ends.empty()) {
        // Nothing left: give the memory back, so an empty level costs nothing.
        text.bytes = QByteArray();
        // Swapping with a temporary frees the storage, which clear() would keep.
        std::vector<quint32>().swap(text.ends);
    }
}

int LevelStore::scenarLineExtent(int level) const
{
    return isLevelIndex(level) ? int(mLevels[level].lines.ends.size()) : 0;
}

// Lines beyond kScenarioLineCount are dropped without a refusal, while a total too large for
// 32-bit ends is refused.
bool LevelStore::setScenarLines(int level, std::vector<QByteArray> lines)
{
    if (!isLevelIndex(level))
        return false;
    if (lines.size() > size_t(kScenarioLineCount))
        lines.resize(size_t(kScenarioLineCount));
    quint64 total = 0;
    for (const QByteArray &line : lines)
        total += quint64(line.size());
    if (total > std::numeric_limits<quint32>::max())
        return false;
    // Built aside and moved in at the end, so the old lines stay until the new ones are complete.
    ScenarioText text;
    text.bytes.reserve(qsizetype(total));
    text.ends.reserve(lines.size());
    for (const QByteArray &line : lines) {
        text.bytes.append(line);
        text.ends.push_back(quint32(text.bytes.size()));
    }
    trimScenario(text);
    mLevels[level].lines = std::move(text);
    return true;
}

// The ends must not descend or pass the bytes given: {3, 3, 7} means lines of 3, 0 and 7 - 3 = 4
// bytes. Surplus ends are ignored, and bytes after the last end used are not stored.
bool LevelStore::setScenarLinesPacked(int level, QByteArrayView bytes,
                                      const std::vector<quint32> &ends)
{
    if (!isLevelIndex(level))
        return false;
    const size_t count = std::min(ends.size(), size_t(kScenarioLineCount));
    quint32 previous = 0;
    for (size_t i = 0; i < count; ++i) {
        if (ends[i] < previous || ends[i] > bytes.size())
            return false;
        previous = ends[i];
    }
    ScenarioText text;
    text.ends.assign(ends.begin(), ends.begin() + qsizetype(count));
    text.bytes = QByteArray(bytes.data(), qsizetype(previous));
    trimScenario(text);
    mLevels[level].lines = std::move(text);
    return true;
}

// Takes the lines without copying their bytes, the ends counting from `offset`. Unlike
// setScenarLinesPacked, it refuses a list with too many ends instead of cutting it.
bool LevelStore::adoptScenarLines(int level, const QByteArray &block, qsizetype offset,
                                  std::vector<quint32> ends)
{
    if (!isLevelIndex(level) || offset < 0 || offset > block.size()
        || ends.size() > size_t(kScenarioLineCount))
        return false;
    quint32 previous = 0;
    for (const quint32 end : ends) {
        if (end < previous || end > block.size() - offset)
            return false;
        previous = end;
    }
    // The copy kept here shares the block's buffer and so keeps the bytes alive for the views
    // below. Comparing with the latest block is enough to store it once when successive levels
    // come from the same one.
    if (mBlocks.empty() || !mBlocks.back().isSharedWith(block))
        mBlocks.push_back(block);
    ScenarioText text;
    text.ends = std::move(ends);
    // A QByteArray over bytes it does not own copies them before any change, so a later edit of
    // this level never writes into the shared block.
    text.bytes = QByteArray::fromRawData(block.constData() + offset, qsizetype(previous));
    trimScenario(text);
    mLevels[level].lines = std::move(text);
    return true;
}

// A line has text when its end differs from the end before it: {5, 5, 9} counts 2.
int LevelStore::nonEmptyScenarLineCount(int level) const
{
    if (!isLevelIndex(level))
        return 0;
    const ScenarioText &text = mLevels[level].lines;
    int count = 0;
    quint32 begin = 0;
    for (const quint32 end : text.ends) {
        count += end != begin;
        begin = end;
    }
    return count;
}

// Resets the cells and leaves decor, flag and scenario lines as they are.
void LevelStore::blankRows(int level)
{
    if (!isLevelIndex(level))
        return;
    mLevels[level].rows = kBlankLevel;
}

// Unlike blankRows, this replaces the whole content. mBlocks is untouched, since other levels may
// still view the same blocks.
void LevelStore::BlankLevel(int level)
{
    if (!isLevelIndex(level))
        return;
    mLevels[level] = LevelContent();
}

void LevelStore::blankAll()
{
    // Moved in rather than copied, so that every level gives back the memory its lines took.
    for (LevelContent &level : mLevels)
        level = LevelContent();
    // Cleared after the loop, once no level views a block any more.
    mBlocks.clear();
}

bool LevelStore::CopyLevel(int source, int target)
{
    if (!isLevelIndex(source) || !isLevelIndex(target))
        return false;
    if (source == target)
        return true;
    mLevels[target] = mLevels[source]; // the text buffer is shared until either side changes
    return true;
}

// Source and target ranges may overlap, but both must lie within the table. Indexes left behind
// lose their lines while their cells, decor and flag remain, so callers blank or refill them, as
// LevelShift does.
bool LevelStore::moveLevels(int source, int target, int count)
{
    if (count <= 0 || !isLevelIndex(source) || !isLevelIndex(target)
        || !isLevelIndex(source + count - 1) || !isLevelIndex(target + count - 1))
        return false;
    if (source == target)
        return true;
    const auto from = mLevels.begin() + source;
    // The direction keeps an overlap from overwriting levels not yet moved: going from 3 to 4 with
    // count 5, level 7 goes to 8 first and level 3 to 4 last.
    if (target > source)
        std::move_backward(from, from + count, mLevels.begin() + target + count);
    else
        std::move(from, from + count, mLevels.begin() + target);
    // What was moved from and not moved onto holds nothing any more.
    const int left = target > source ? source : std::max(source, target + count);
    // For 3 to 4 with count 5 the range left is level 3 alone; for 4 to 3 with count 5 it is level
    // 8 alone.
    const int leftEnd = target > source ? std::min(target, source + count) : source + count;
    for (int level = left; level < leftEnd; ++level)
        mLevels[level].lines = ScenarioText();
    return true;
}

// Only the lines leave the store. Cells, decor and flag are copied and remain at the index until
// something is put there.
LevelStore::LevelContent LevelStore::takeLevel(int level)
{
    if (!isLevelIndex(level))
        return LevelContent();
    LevelContent &stored = mLevels[level];
    ScenarioText lines = std::exchange(stored.lines, ScenarioText());
    LevelContent content = stored; // all but the lines, which have left already
    content.lines = std::move(lines);
    return content;
}

LevelStore::LevelContent LevelStore::levelContent(int level) const
{
    return isLevelIndex(level) ? mLevels[level] : LevelContent();
}

// Lines taken by adoptScenarLines view a block of this store. Copying the bytes gives a content
// that can outlive the store and its blocks, which levelContent does not promise.
LevelStore::LevelContent LevelStore::detachedContent(int level) const
{
    LevelContent content = levelContent(level);
    const QByteArray &bytes = content.lines.bytes;
    if (!bytes.isEmpty())
        content.lines.bytes = QByteArray(bytes.constData(), bytes.size());
    return content;
}

// The content goes in as it is, without trimming or checking cell codes. When the index is refused
// it has not been moved from, so the caller still holds it.
bool LevelStore::putLevel(int level, LevelContent &&content)
{
    if (!isLevelIndex(level))
        return false;
    mLevels[level] = std::move(content);
    return true;
}

const LevelStore::ScenarioText &LevelStore::scenarText(int level) const
{
    // A reference needs something lasting to refer to when the index is bad.
    static const ScenarioText none;
    return isLevelIndex(level) ? mLevels[level].lines : none;
}

// Trims like the other line setters. The ends must already ascend within the bytes, as
// scenarLineView reads by them.
bool LevelStore::setScenarText(int level, ScenarioText text)
{
    if (!isLevelIndex(level))
        return false;
    trimScenario(text);
    mLevels[level].lines = std::move(text);
    return true;
}

} // namespace Vortalis
