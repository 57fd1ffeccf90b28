#include "mapfile.h"

#include "fileops.h"
#include "filereader.h"
#include "hugepages.h"
#include "numerictext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Vortalis::MapFile {

namespace {

// Windows-1252 code, code page 437 code.
constexpr unsigned char kOemPairs[38][2] = {
        {228, 132}, {246, 148}, {252, 129}, {223, 225}, {196, 142}, {214, 153}, {220, 154},
        {199, 128}, {233, 130}, {226, 131}, {224, 133}, {229, 134}, {231, 135}, {234, 136},
        {235, 137}, {232, 138}, {239, 139}, {238, 140}, {197, 143}, {201, 144}, {244, 147},
        {251, 150}, {249, 151}, {182, 20},  {230, 145}, {198, 146}, {162, 155}, {163, 156},
        {170, 166}, {186, 167}, {189, 171}, {188, 172}, {216, 237}, {177, 241}, {247, 246},
        {178, 253}, {167, 21},  {165, 157},
};

// Byte-for-byte lookup tables, one per direction; a table maps each byte once, so a byte
// produced by the translation is never translated again.
struct OemTables
{
    std::array<unsigned char, 256> toOem{};
    std::array<unsigned char, 256> fromOem{};
    constexpr OemTables()
    {
        for (int i = 0; i < 256; ++i) {
            toOem[size_t(i)] = (unsigned char)i;
            fromOem[size_t(i)] = (unsigned char)i;
        }
        for (const auto &pair : kOemPairs) {
            toOem[pair[0]] = pair[1];
            fromOem[pair[1]] = pair[0];
        }
    }
};
constexpr OemTables kOem;

// Bytes 32 to 127 stand in neither column of the table, so a run of them is copied as it is;
// only control and high bytes are looked up. On x86 this checks 16 bytes at a time.
inline void translate(const char *src, qsizetype n, char *dst,
                      const std::array<unsigned char, 256> &table)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(' ');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), v);
        // Signed compare: bytes below 32 and bytes of 128 and above both test as "less".
        unsigned special = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, space)));
        while (special) {
            const int j = __builtin_ctz(special);
            dst[i + j] = char(table[static_cast<unsigned char>(src[i + j])]);
            special &= special - 1;
        }
    }
#endif
    for (; i < n; ++i)
        dst[i] = char(table[static_cast<unsigned char>(src[i])]);
}

constexpr char kMagic[] = "\"VL Scenar 1.1\"";
constexpr char kOldMagic[] = "\"VL Scenar\"";
constexpr qsizetype kLdmLength = 38;

// Appends into a buffer sized in advance, so the whole file is built without reallocating.
class Writer
{
public:
    explicit Writer(char *out)
        : mOut(out)
    { }
    void put(QByteArrayView text)
    {
        if (!text.isEmpty())
            std::memcpy(mOut, text.data(), size_t(text.size()));
        mOut += text.size();
    }
    void put(char ch) { *mOut++ = ch; }
    void endLine()
    {
        *mOut++ = '\r';
        *mOut++ = '\n';
    }
    void putOem(QByteArrayView text)
    {
        translate(text.data(), text.size(), mOut, kOem.toOem);
        mOut += text.size();
    }
    // A non-negative number with its sign position, as NumericText::withSignPosition writes it,
    // without building a text first.
    void putSigned(unsigned number)
    {
        char digits[12];
        int n = 0;
        do {
            digits[n++] = char('0' + number % 10);
            number /= 10;
        } while (number);
        *mOut++ = ' ';
        while (n)
            *mOut++ = digits[--n];
    }
    char *position() const { return mOut; }

private:
    char *mOut;
};

qsizetype signedLength(int number)
{
    qsizetype digits = 1;
    for (unsigned v = unsigned(number < 0 ? -qint64(number) : number); v >= 10; v /= 10)
        ++digits;
    return digits + 1; // the sign position or the minus sign
}

// A whole number in [low, high], as the numeric value of the text; nothing otherwise.
bool wholeNumberIn(QByteArrayView text, int low, int high, int *out)
{
    const double v = NumericText::value(text);
    if (!(v >= low && v <= high) || v != std::floor(v))
        return false;
    *out = int(v);
    return true;
}

// Key of a line: its first three characters, without regard to case.
enum class Key { Other, Lvl, Typ, Lds, Rns, Ldm, Rnl };

constexpr unsigned packKey(const char (&key)[4])
{
    return (unsigned(key[0]) << 16) | (unsigned(key[1]) << 8) | unsigned(key[2]);
}

Key keyOf(QByteArrayView line)
{
    if (line.size() < 3)
        return Key::Other;
    // Clearing bit 5 turns a lower-case letter into its capital and no other byte into a
    // capital, so the three key letters compare without regard to case in one go.
    const auto folded = [&line](int i) {
        return unsigned(static_cast<unsigned char>(line[i]) & 0xdfu);
    };
    switch ((folded(0) << 16) | (folded(1) << 8) | folded(2)) {
    case packKey("LVL"):
        return Key::Lvl;
    case packKey("TYP"):
        return Key::Typ;
    case packKey("LDS"):
        return Key::Lds;
    case packKey("RNS"):
        return Key::Rns;
    case packKey("LDM"):
        return Key::Ldm;
    case packKey("RNL"):
        return Key::Rnl;
    default:
        return Key::Other;
    }
}

// Splits a buffer into lines. A line ends at CR, CR LF or a lone LF (files that passed
// through a Unix tool); the end is not part of the line. A last line without an end counts.
// The ends are found 64 bytes at a time as a bit mask, so that finding the next one costs a
// bit scan rather than a loop whose exit the processor cannot predict.
class LineSplitter
{
public:
    explicit LineSplitter(QByteArrayView bytes)
        : mBlock(bytes.data())
        , mPos(bytes.data())
        , mEnd(bytes.data() + bytes.size())
    {
        if (mPos < mEnd)
            mEnds = endsIn(mBlock);
    }
    bool next(QByteArrayView *line)
    {
        if (mPos >= mEnd)
            return false;
        const char *p = nextEnd();
        *line = QByteArrayView(mPos, p - mPos);
        if (p < mEnd) {
            if (*p == '\r' && p + 1 < mEnd && p[1] == '\n')
                ++p;
            ++p;
        }
        mPos = p;
        return true;
    }

private:
    // First line end at or after mPos, or mEnd.
    const char *nextEnd()
    {
        for (;;) {
            // mPos lies in this block or after it, never before.
            const qsizetype offset = std::max<qsizetype>(0, mPos - mBlock);
            const quint64 ahead = offset >= 64 ? 0 : mEnds & (~quint64(0) << offset);
            if (ahead)
                return mBlock + __builtin_ctzll(ahead);
            mBlock += 64;
            if (mBlock >= mEnd)
                return mEnd;
            mEnds = endsIn(mBlock);
        }
    }
    // Bit i set when block[i] is CR or LF; bytes past the end count as neither.
    quint64 endsIn(const char *block) const
    {
        quint64 mask = 0;
        const qsizetype n = std::min<qsizetype>(64, mEnd - block);
#ifdef __SSE2__
        if (n == 64) {
            const __m128i cr = _mm_set1_epi8('\r');
            const __m128i lf = _mm_set1_epi8('\n');
            for (int i = 0; i < 4; ++i) {
                const __m128i v
                        = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i));
                const unsigned bits = unsigned(_mm_movemask_epi8(
                        _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
                mask |= quint64(bits) << (16 * i);
            }
            return mask;
        }
#endif
        for (qsizetype i = 0; i < n; ++i) {
            if (block[i] == '\r' || block[i] == '\n')
                mask |= quint64(1) << i;
        }
        return mask;
    }

    const char *mBlock; // start of the 64 bytes that mEnds describes
    const char *mPos;
    const char *mEnd;
    quint64 mEnds = 0;
};

QByteArrayView from(QByteArrayView line, qsizetype position)
{
    return line.size() > position ? line.sliced(position) : QByteArrayView();
}

} // namespace

QByteArray ConvertOem(QByteArrayView text, int direction)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    translate(text.data(), text.size(), out.data(), direction == 0 ? kOem.toOem : kOem.fromOem);
    return out;
}

namespace {

constexpr qsizetype kMagicLineSize = qsizetype(sizeof(kMagic) - 1) + 2;

int documentCount(const LevelStore &store)
{
    return std::clamp(store.levelCount(), 0, kLevelCapacity);
}

// Exact size of a level's block, so that it is written without reallocating.
qsizetype blockSize(const LevelStore &store, int level)
{
    qsizetype size = 4 + signedLength(level) + 2;
    size += 4 + signedLength(store.levelDecor(level)) + 2;
    if (store.levelScenar(level) != 0) {
        const int extent = store.scenarLineExtent(level);
        for (int line = 0; line < extent; ++line) {
            const qsizetype n = store.scenarLineView(level, line).size();
            if (n > 0)
                size += 4 + n + 2;
        }
        size += 3 + 2;
    }
    return size + kRowCount * (kLdmLength + 2) + (3 + 2) + 2;
}

void writeMagicLine(Writer &out)
{
    out.put(kMagic);
    out.endLine();
}

void writeBlock(const LevelStore &store, int level, Writer &out,
                ScenarioBytes scenario = ScenarioBytes::CodePage437)
{
    out.put("LVL ");
    out.putSigned(unsigned(level));
    out.endLine();
    out.put("TYP ");
    out.putSigned(store.levelDecor(level));
    out.endLine();
    if (store.levelScenar(level) != 0) {
        const int extent = store.scenarLineExtent(level);
        for (int line = 0; line < extent; ++line) {
            const QByteArrayView text = store.scenarLineView(level, line);
            if (text.isEmpty())
                continue;
            out.put("LDS ");
            if (scenario == ScenarioBytes::CodePage437)
                out.putOem(text);
            else
                out.put(text);
            out.endLine();
        }
        out.put("RNS");
        out.endLine();
    }
    for (int row = 0; row < kRowCount; ++row) {
        out.put("LDM ");
        out.put(char('A' + row));
        out.put(' ');
        out.put(store.mapRow(level, row));
        out.endLine();
    }
    out.put("RNL");
    out.endLine();
    out.endLine();
}

} // namespace

QByteArray serialize(const LevelStore &store)
{
    const int count = documentCount(store);
    qsizetype size = kMagicLineSize;
    for (int level = 0; level < count; ++level)
        size += blockSize(store, level);

    QByteArray bytes(size, Qt::Uninitialized);
    Writer out(bytes.data());
    writeMagicLine(out);
    for (int level = 0; level < count; ++level)
        writeBlock(store, level, out);
    Q_ASSERT(out.position() == bytes.data() + size);
    return bytes;
}

QByteArray serializeLevels(const LevelStore &store, int first, int count, ScenarioBytes scenario)
{
    const int end = std::min(documentCount(store), first + std::max(count, 0));
    first = std::max(first, 0);
    qsizetype size = 0;
    for (int level = first; level < end; ++level)
        size += blockSize(store, level);
    QByteArray bytes(size, Qt::Uninitialized);
    Writer out(bytes.data());
    for (int level = first; level < end; ++level)
        writeBlock(store, level, out, scenario);
    Q_ASSERT(out.position() == bytes.data() + size);
    return bytes;
}

bool Enregistre(const LevelStore &store, const QString &path, QString *error)
{
    return Enregistre(store, path, error, {});
}

namespace {

// The first cell of the document that a map file's line cannot hold, as a reason; empty when
// every cell can be written.
QString unwritableCell(const LevelStore &store)
{
    const int count = documentCount(store);
    for (int level = 0; level < count; ++level) {
        const QByteArrayView cells = store.levelCells(level);
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (LevelStore::isCellCode(cells[i]))
                continue;
            return QStringLiteral("le niveau %1 a en rang\u00e9e %2, colonne %3 l'octet %4, "
                                  "qu'une ligne du fichier ne peut pas tenir : rien n'est "
                                  "\u00e9crit")
                    .arg(level + 1)
                    .arg(QChar(u'A' + int(i / kColumnCount)))
                    .arg(i % kColumnCount + 1)
                    .arg(int(static_cast<unsigned char>(cells[i])));
        }
    }
    return {};
}

} // namespace

bool Enregistre(const LevelStore &store, const QString &path, QString *error,
                const std::function<bool()> &goOn, FileIdentity *written, FileOps::Links links)
{
    if (const QString reason = unwritableCell(store); !reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    // The file goes out in parts of about a megabyte: the same bytes as serialize(), without
    // a buffer the size of the whole file.
    constexpr qsizetype kPart = 1 << 20;
    return FileOps::writeFileInParts(
            path,
            [&store, &goOn](const FileOps::Sink &sink) {
                QByteArray part(kPart, Qt::Uninitialized);
                qsizetype used = 0;
                const auto room = [&](qsizetype size) {
                    if (used + size > part.size()) {
                        if (goOn && !goOn())
                            return false;
                        if (used > 0 && !sink(QByteArrayView(part.constData(), used)))
                            return false;
                        used = 0;
                        if (size > part.size())
                            part.resize(size);
                    }
                    return true;
                };
                const auto write = [&](qsizetype size, const auto &fill) {
                    if (!room(size))
                        return false;
                    Writer out(part.data() + used);
                    fill(out);
                    Q_ASSERT(out.position() == part.data() + used + size);
                    used += size;
                    return true;
                };
                if (!write(kMagicLineSize, [](Writer &out) { writeMagicLine(out); }))
                    return false;
                const int count = documentCount(store);
                for (int level = 0; level < count; ++level) {
                    if (!write(blockSize(store, level),
                               [&](Writer &out) { writeBlock(store, level, out); }))
                        return false;
                }
                return used == 0 || sink(QByteArrayView(part.constData(), used));
            },
            error, written, links);
}

namespace {

// What a reader takes: a map file, or a text of levels (readLevels), and how the scenario
// lines of its input are written.
struct ReadMode
{
    bool levels = false;
    ScenarioBytes scenario = ScenarioBytes::CodePage437;
};

// Reads the lines of a map into a store, the lines handed in parts as they come, and notes the
// caller's steps in the order the lines call for them so that they can run once the whole file
// is in.
class MapReader
{
public:
    // `textHint`: the size of the input when it is known; no text is longer than its input, so
    // all of it goes into one block of that size. A large block is fresh memory from the system
    // on every Open, each page costing a fault when first written: it is asked for in huge
    // pages, which takes some 60 ms off reading the largest map. Without a hint, blocks grow a
    // megabyte or so at a time.
    MapReader(LevelStore &store, LoadResult &result, qsizetype textHint, ReadMode mode = {})
        : mStore(store)
        , mResult(result)
        , mMode(mode)
        , mAdoptedOf(size_t(kLevelCapacity), -1)
    {
        mBlocks.push_back(
                Block{QByteArray(textHint > 0 ? textHint : kBlockSize, Qt::Uninitialized), 0});
        HugePages::advise(mBlocks.back().bytes);
        mPending.ends.reserve(kScenarioLineCount);
    }

    bool started() const { return mStarted; }

    // Takes the lines of `bytes`; a line without an end at its close counts as a whole one.
    // False once the first line was refused: nothing more is worth reading.
    bool take(QByteArrayView bytes)
    {
        LineSplitter lines(bytes);
        QByteArrayView line;
        if (!mStarted) {
            if (!lines.next(&line))
                return true;
            if (mMode.levels) {
                // Text from a clipboard may start with empty lines, or be a whole map file.
                while (line.isEmpty() || line == QByteArrayView(kMagic)
                       || line == QByteArrayView(kOldMagic)) {
                    if (!lines.next(&line))
                        return true;
                }
                if (keyOf(line) != Key::Lvl) {
                    mRefused = true;
                    return false;
                }
                takeLine(line);
            } else if (line != QByteArrayView(kMagic) && line != QByteArrayView(kOldMagic)) {
                mRefused = true;
                return false;
            }
            mStarted = true;
        }
        while (lines.next(&line))
            takeLine(line);
        return true;
    }

    // After the last part: false when the file held no accepted first line.
    bool finish()
    {
        // A text of levels must give one at least: LVL lines alone that all fail are no levels.
        if (!mStarted || mRefused || (mMode.levels && mCounted == 0))
            return false;
        // The magic line alone is an empty map; lines after it that give no level are not.
        if (mCounted == 0 && mAnyLine) {
            mNoLevels = true;
            return false;
        }
        storePending();
        adoptAll();
        mStore.setLevelCount(mCounted);
        mResult.endsInsideALevel = !mClosed;
        return true;
    }

    int counted() const { return mCounted; }
    // finish() refused lines after an accepted first line that gave no level.
    bool gaveNoLevels() const { return mNoLevels; }
    // The steps in order: -1 counts a level, any other value is a level whose scenario flag
    // went from 0 to 1.
    const std::vector<int> &steps() const { return mSteps; }

private:
    void takeLine(QByteArrayView line)
    {
        const Key key = keyOf(line);
        if (!line.isEmpty()) {
            mClosed = key == Key::Rnl;
            mAnyLine = true;
        }
        if (key == Key::Lvl) {
            storePending();
            int index = 0;
            mDropping = false;
            if (wholeNumberIn(from(line, 3), 0, kLevelCapacity - 1, &index)) {
                if (mMode.levels) {
                    // Each block is the next level, whatever index its level had.
                    if (mLevelBlocks >= kLevelCapacity) {
                        ++mResult.droppedLevels;
                        mSkipping = true;
                        mDropping = true;
                        return;
                    }
                    index = mLevelBlocks++;
                }
                mCurrent = index;
                mNextLine = 0;
                mSkipping = false;
                countUpTo(mCurrent);
            } else {
                mSkipping = true;
                ++mResult.ignoredLines;
            }
            return;
        }
        // The writer's own separators carry nothing. A key this reader does not know is passed
        // over without a word: it is no fault of the file, and a later writer may add keys.
        if (key == Key::Rnl || key == Key::Other)
            return;
        if (mSkipping) {
            if (!mDropping)
                ++mResult.ignoredLines;
            return;
        }
        switch (key) {
        case Key::Typ: {
            int decor = 0;
            if (wholeNumberIn(from(line, 3), 0, 255, &decor)) {
                mStore.setLevelDecor(mCurrent, decor);
                countUpTo(mCurrent);
            } else {
                ++mResult.ignoredLines;
            }
            break;
        }
        case Key::Rns:
            storePending();
            countUpTo(mCurrent);
            if (mStore.levelScenar(mCurrent) == 0)
                mSteps.push_back(mCurrent);
            mStore.setLevelScenar(mCurrent, 1);
            break;
        case Key::Lds:
            takeScenarioLine(from(line, 4));
            break;
        case Key::Ldm: {
            const int row = line.size() >= 5 ? static_cast<unsigned char>(line[4]) - 'A' : -1;
            // A row holding a byte no cell can hold is no row: it is skipped whole.
            if (row >= 0 && row < kRowCount && mStore.setMapRow(mCurrent, row, from(line, 6))) {
                countUpTo(mCurrent);
            } else {
                ++mResult.ignoredLines;
            }
            break;
        }
        default:
            break;
        }
    }

    void takeScenarioLine(QByteArrayView text)
    {
        if (mNextLine >= kScenarioLineCount) {
            ++mResult.ignoredLines;
            return;
        }
        if (mPending.ends.empty()) {
            mPending.level = mCurrent;
            mPending.first = mNextLine;
            mPending.begin = mBlocks.back().used;
        }
        const qsizetype gathered = mBlocks.back().used - mPending.begin;
        if (quint64(gathered) + quint64(text.size()) > std::numeric_limits<quint32>::max()) {
            ++mResult.ignoredLines; // beyond what one level can hold
            return;
        }
        char *dst = room(text.size());
        if (mMode.scenario == ScenarioBytes::CodePage437)
            translate(text.data(), text.size(), dst, kOem.fromOem);
        else if (!text.isEmpty())
            std::memcpy(dst, text.data(), size_t(text.size()));
        mBlocks.back().used += text.size();
        mPending.ends.push_back(quint32(mBlocks.back().used - mPending.begin));
        ++mNextLine;
        countUpTo(mCurrent);
    }

    // Where the next `size` bytes of the current level's text go. When the block is full, the
    // level's text so far moves to a new one, since the text of a level lies in one piece.
    char *room(qsizetype size)
    {
        Block *block = &mBlocks.back();
        if (block->used + size > block->bytes.size()) {
            const qsizetype gathered = block->used - mPending.begin;
            QByteArray bytes(std::max(kLargeBlockSize, 2 * (gathered + size)), Qt::Uninitialized);
            HugePages::advise(bytes);
            if (gathered > 0)
                std::memcpy(bytes.data(), block->bytes.constData() + mPending.begin,
                            size_t(gathered));
            block->used = mPending.begin;
            mBlocks.push_back(Block{std::move(bytes), gathered});
            mPending.begin = 0;
            block = &mBlocks.back();
        }
        return block->bytes.data() + block->used;
    }

    // The caller lists levels 1..count, so every level up to one that receives data is counted.
    void countUpTo(int level)
    {
        while (mCounted <= level) {
            ++mCounted;
            mSteps.push_back(-1);
        }
    }

    // The scenario lines of a level are gathered in the current block as they come. When the
    // level ends they are noted there, and all levels take their texts from the blocks once the
    // whole input is in: no level's text is copied again, and no level takes an allocation.
    void storePending()
    {
        if (mPending.ends.empty())
            return;
        const int level = mPending.level;
        Block &block = mBlocks.back();
        if (mPending.first == 0 && mStore.scenarLineExtent(level) == 0
            && mAdoptedOf[size_t(level)] < 0) {
            mAdoptedOf[size_t(level)] = int(mAdopted.size());
            mAdopted.push_back(Adopted{level, mBlocks.size() - 1, mPending.begin,
                                       std::vector<quint32>(mPending.ends)});
        } else {
            // A level read twice: its lines are changed one by one, on top of what it had.
            adopt(level);
            const char *text = block.bytes.constData() + mPending.begin;
            quint32 begin = 0;
            for (size_t i = 0; i < mPending.ends.size(); ++i) {
                mStore.setScenarLine(level, mPending.first + int(i),
                                     QByteArray(text + begin, qsizetype(mPending.ends[i] - begin)));
                begin = mPending.ends[i];
            }
            block.used = mPending.begin; // those bytes were copied; the room is free again
        }
        mPending.ends.clear();
    }

    // Hands a level its noted text now, as a copy, since the block may still move.
    void adopt(int level)
    {
        int &index = mAdoptedOf[size_t(level)];
        if (index < 0)
            return;
        Adopted &noted = mAdopted[size_t(index)];
        const Block &block = mBlocks[noted.block];
        const quint32 size = noted.ends.empty() ? 0 : noted.ends.back();
        mStore.setScenarLinesPacked(
                level, QByteArrayView(block.bytes.constData() + noted.offset, size), noted.ends);
        noted.ends.clear(); // nothing left to adopt at the end
        noted.level = -1;
        index = -1;
    }

    // Each block is cut to what it holds (shrinking in place, not copying), and only then do
    // the levels refer to it, since cutting may move it.
    void adoptAll()
    {
        for (Block &block : mBlocks) {
            block.bytes.truncate(block.used);
            block.bytes.squeeze();
        }
        for (Adopted &noted : mAdopted) {
            if (noted.level >= 0)
                mStore.adoptScenarLines(noted.level, mBlocks[noted.block].bytes, noted.offset,
                                        std::move(noted.ends));
        }
    }

    static constexpr qsizetype kBlockSize = 64 * 1024; // the first, when the size is not known
    static constexpr qsizetype kLargeBlockSize = 1024 * 1024;

    LevelStore &mStore;
    LoadResult &mResult;
    const ReadMode mMode;
    struct Block
    {
        QByteArray bytes; // its size is its room; resizing would set the bytes
        qsizetype used = 0;
    };
    std::vector<Block> mBlocks; // the current one last
    struct Pending
    {
        int level = 0;
        int first = 0; // line index of the first gathered line
        qsizetype begin = 0; // where the level's text starts in the current block
        std::vector<quint32> ends; // from `begin`
    } mPending;
    struct Adopted
    {
        int level; // -1: handed over already
        size_t block;
        qsizetype offset;
        std::vector<quint32> ends;
    };
    std::vector<Adopted> mAdopted;
    std::vector<int> mAdoptedOf; // per level, its entry in mAdopted or -1
    std::vector<int> mSteps;
    bool mStarted = false; // the first line was accepted
    bool mRefused = false;
    bool mClosed = true; // the last line that is not empty closes a level (or is the first)
    bool mAnyLine = false; // a line that is not empty came after the first
    bool mNoLevels = false;
    int mCurrent = 0; // level the data lines go to
    int mNextLine = 0; // next scenario line of that level
    int mCounted = 0; // levels counted so far
    bool mSkipping = false; // inside the block of a rejected LVL line
    bool mDropping = false; // inside a block of levels beyond the 1000th (levels mode)
    int mLevelBlocks = 0; // LVL blocks taken (levels mode)
};

// End of the last line end in `bytes`, 0 when there is none. A CR LF pair split between two
// parts reads as a line and an empty line, which carries nothing: the same document.
qsizetype wholeLinesEnd(const char *bytes, qsizetype size)
{
    for (qsizetype i = size; i > 0; --i) {
        if (bytes[i - 1] == '\n' || bytes[i - 1] == '\r')
            return i;
    }
    return 0;
}

// Reads the whole source into the reader in parts of about a megabyte: only the part being
// read and the store live at once, never a copy of the whole file.
bool readParts(MapReader &reader, const Source &source, QString *error)
{
    constexpr qsizetype kPart = 1 << 20;
    // The longer of the two magic lines and its line end: a first line beyond that is refused
    // without reading on for its end.
    constexpr qsizetype kFirstLineLimit = qsizetype(sizeof(kMagic)) + 1;
    QByteArray buffer(kPart, Qt::Uninitialized);
    qsizetype held = 0; // an unfinished line at the front of the buffer
    for (;;) {
        if (buffer.size() - held < kPart / 2)
            buffer.resize(buffer.size() * 2); // a line longer than a part
        const qint64 n = source(buffer.data() + held, buffer.size() - held, error);
        if (n < 0)
            return false;
        const qsizetype filled = held + qsizetype(n);
        if (n == 0) {
            reader.take(QByteArrayView(buffer.constData(), filled));
            return true;
        }
        const qsizetype whole = wholeLinesEnd(buffer.constData(), filled);
        if (!reader.take(QByteArrayView(buffer.constData(), whole)))
            return true;
        held = filled - whole;
        if (!reader.started() && held > kFirstLineLimit) {
            reader.take(QByteArrayView(buffer.constData() + whole, held));
            return true;
        }
        if (held > 0)
            std::memmove(buffer.data(), buffer.constData() + whole, size_t(held));
    }
}

LoadResult refusal(LoadResult::Status status, const QString &error)
{
    LoadResult result;
    result.status = status;
    result.error = error;
    return result;
}

// Reads into a fresh store and hands it to the caller only once the whole file was read and
// accepted: a file that fails in its middle leaves the document as it was.
LoadResult load(LevelStore &store, const LoadSteps &steps, qsizetype sizeHint,
                const std::function<bool(MapReader &, QString *)> &fill, ReadMode mode = {})
{
    LoadResult result;
    std::unique_ptr<LevelStore> fresh;
    std::vector<int> order;
    int counted = 0;
    try {
        fresh = std::make_unique<LevelStore>();
        fresh->setLevelCount(0);
        MapReader reader(*fresh, result, sizeHint, mode);
        if (!fill(reader, &result.error))
            return refusal(LoadResult::Unreadable, result.error);
        if (!reader.finish())
            return refusal(
                    LoadResult::NotAMap,
                    QString::fromUtf8(reader.gaveNoLevels() ? kNoLevelsMessage : kNotAMapMessage));
        counted = reader.counted();
        order = reader.steps();
    } catch (const std::bad_alloc &) {
        return refusal(LoadResult::Unreadable, QStringLiteral("m\u00e9moire insuffisante"));
    }

    if (steps.clear)
        steps.clear();
    store.swapLevels(*fresh);
    // The steps count the levels one by one, as they would have while reading.
    store.setLevelCount(0);
    for (const int step : order) {
        if (step < 0) {
            if (steps.level)
                steps.level();
        } else if (steps.scenario) {
            steps.scenario(step);
        }
    }
    store.setLevelCount(counted);
    result.status = LoadResult::Accepted;
    return result;
}

} // namespace

LoadResult LoadMap(LevelStore &store, const QString &path, const LoadSteps &steps)
{
    FileReader file;
    if (!file.open(path, FileOps::kLargestReadable)) {
        LoadResult unreadable;
        unreadable.error = file.errorString();
        return unreadable;
    }
    LoadResult result = LoadMapFromSource(
            store,
            [&file](char *buffer, qint64 capacity, QString *error) {
                const qint64 n = file.read(buffer, capacity);
                if (n < 0)
                    *error = file.errorString();
                return n;
            },
            steps, file.sizeWhenOpened());
    result.file = file.identity();
    return result;
}

LoadResult LoadMapFromSource(LevelStore &store, const Source &source, const LoadSteps &steps,
                             qint64 sizeHint)
{
    // A hint beyond what a file may hold is not taken at its word.
    const qsizetype hint = qsizetype(std::clamp<qint64>(sizeHint, 0, FileOps::kLargestReadable));
    return load(store, steps, hint, [&source](MapReader &reader, QString *error) {
        return readParts(reader, source, error);
    });
}

LoadResult LoadMapFromBytes(LevelStore &store, QByteArrayView bytes, const LoadSteps &steps)
{
    return load(store, steps, bytes.size(), [bytes](MapReader &reader, QString *) {
        reader.take(bytes);
        return true;
    });
}

LoadResult readLevels(LevelStore &store, QByteArrayView bytes, ScenarioBytes scenario)
{
    return load(
            store, {}, bytes.size(),
            [bytes](MapReader &reader, QString *) {
                reader.take(bytes);
                return true;
            },
            ReadMode{true, scenario});
}

} // namespace Vortalis::MapFile
