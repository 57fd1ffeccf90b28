#include "mapfile.h"

#include "fileops.h"
#include "numerictext.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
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

void writeBlock(const LevelStore &store, int level, Writer &out)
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
            out.putOem(text);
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

bool Enregistre(const LevelStore &store, const QString &path, QString *error)
{
    // The file goes out in parts of about a megabyte: the same bytes as serialize(), without
    // a buffer the size of the whole file.
    constexpr qsizetype kPart = 1 << 20;
    return FileOps::writeFileInParts(
            path,
            [&store](const FileOps::Sink &sink) {
                QByteArray part(kPart, Qt::Uninitialized);
                qsizetype used = 0;
                const auto room = [&](qsizetype size) {
                    if (used + size > part.size()) {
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
            error);
}

LoadResult LoadMap(LevelStore &store, const QString &path, const LoadSteps &steps)
{
    LoadResult unreadable;
    unreadable.status = LoadResult::Unreadable;
    // The fullest map is under 100 MB; a file far beyond that is not worth reading into memory.
    constexpr qint64 kLargestReadable = qint64(1) << 30;
    if (QFileInfo(path).size() > kLargestReadable) {
        unreadable.error = QStringLiteral("%1 : fichier trop volumineux pour une carte").arg(path);
        return unreadable;
    }
    QByteArray bytes;
    try {
        if (!FileOps::readFile(path, &bytes, &unreadable.error))
            return unreadable;
    } catch (const std::bad_alloc &) {
        unreadable.error = QStringLiteral("%1 : m\u00e9moire insuffisante").arg(path);
        return unreadable;
    }
    return LoadMapFromBytes(store, bytes, steps);
}

LoadResult LoadMapFromBytes(LevelStore &store, QByteArrayView bytes, const LoadSteps &steps)
{
    LoadResult result;
    LineSplitter lines(bytes);
    QByteArrayView line;
    if (!lines.next(&line)
        || (line != QByteArrayView(kMagic) && line != QByteArrayView(kOldMagic))) {
        result.status = LoadResult::NotAMap;
        result.error = QString::fromUtf8(kNotAMapMessage);
        return result;
    }

    if (steps.clear) {
        steps.clear();
    } else {
        store.blankAll();
        store.setLevelCount(0);
    }

    // The scenario lines of the current level are gathered here and stored in one go when
    // the level ends, so that each level's text is allocated once, at its exact size.
    struct Pending
    {
        int level = 0;
        int first = 0; // line index of the first gathered line
        QByteArray bytes; // resizing it leaves new bytes as they are, unlike a std::string
        std::vector<quint32> ends;
    } pending;
    pending.bytes.reserve(128 * 1024);
    pending.ends.reserve(kScenarioLineCount);
    const auto storePending = [&] {
        if (pending.ends.empty())
            return;
        if (pending.first == 0 && store.scenarLineExtent(pending.level) == 0) {
            store.setScenarLinesPacked(pending.level, pending.bytes, pending.ends);
        } else {
            // A level read twice: its lines are changed one by one.
            quint32 begin = 0;
            for (size_t i = 0; i < pending.ends.size(); ++i) {
                const QByteArray text(pending.bytes.data() + begin,
                                      qsizetype(pending.ends[i] - begin));
                store.setScenarLine(pending.level, pending.first + int(i), text);
                begin = pending.ends[i];
            }
        }
        pending.bytes.resize(0); // keeps its capacity
        pending.ends.clear();
    };

    int current = 0; // level the data lines go to
    int nextLine = 0; // next scenario line of that level
    int counted = 0; // levels the level step has counted
    bool skipping = false; // inside the block of a rejected LVL line

    // The caller lists levels 1..count, so every level up to one that receives data is counted.
    const auto countUpTo = [&](int level) {
        while (counted <= level) {
            ++counted;
            if (steps.level)
                steps.level();
        }
    };

    while (lines.next(&line)) {
        const Key key = keyOf(line);
        if (key == Key::Lvl) {
            storePending();
            int index = 0;
            if (wholeNumberIn(from(line, 3), 0, kLevelCapacity - 1, &index)) {
                current = index;
                nextLine = 0;
                skipping = false;
                countUpTo(current);
            } else {
                skipping = true;
                ++result.ignoredLines;
            }
            continue;
        }
        if (key == Key::Rnl || line.isEmpty())
            continue; // the writer's own separators carry nothing
        if (skipping) {
            ++result.ignoredLines;
            continue;
        }
        switch (key) {
        case Key::Typ: {
            int decor = 0;
            if (wholeNumberIn(from(line, 3), 0, 255, &decor)) {
                store.setLevelDecor(current, decor);
                countUpTo(current);
            } else {
                ++result.ignoredLines;
            }
            break;
        }
        case Key::Rns:
            storePending();
            countUpTo(current);
            if (store.levelScenar(current) == 0) {
                store.setLevelScenar(current, 1);
                if (steps.scenario)
                    steps.scenario(current);
            } else {
                store.setLevelScenar(current, 1);
            }
            break;
        case Key::Lds:
            if (nextLine < kScenarioLineCount) {
                const QByteArrayView text = from(line, 4);
                if (pending.ends.empty()) {
                    pending.level = current;
                    pending.first = nextLine;
                }
                const qsizetype begin = pending.bytes.size();
                if (quint64(begin) + quint64(text.size()) > std::numeric_limits<quint32>::max()) {
                    ++result.ignoredLines; // beyond what one level can hold
                    break;
                }
                pending.bytes.resize(begin + text.size());
                translate(text.data(), text.size(), pending.bytes.data() + begin, kOem.fromOem);
                pending.ends.push_back(quint32(pending.bytes.size()));
                ++nextLine;
                countUpTo(current);
            } else {
                ++result.ignoredLines;
            }
            break;
        case Key::Ldm: {
            const int row = line.size() >= 5 ? static_cast<unsigned char>(line[4]) - 'A' : -1;
            if (row >= 0 && row < kRowCount) {
                store.setMapRow(current, row, from(line, 6));
                countUpTo(current);
            } else {
                ++result.ignoredLines;
            }
            break;
        }
        default:
            ++result.ignoredLines;
            break;
        }
    }

    storePending();
    store.setLevelCount(counted);
    result.status = LoadResult::Accepted;
    return result;
}

} // namespace Vortalis::MapFile
