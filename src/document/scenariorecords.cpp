#include "scenariorecords.h"

#include "levelstore.h"
#include "numerictext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace Vortalis::ScenarioRecords {

namespace {

constexpr int kNoColour = -1;

// Builds the lines of a level one record at a time; refuses to open line 1000. A line is
// written in place into a buffer of the longest record's size.
class LineBuilder
{
public:
    explicit LineBuilder(Encoded &out)
        : mOut(out)
    { }

    // Closes the current line, if any, and starts the next one with the given text.
    bool open(QByteArrayView start)
    {
        close();
        if (mOut.lines.size() >= size_t(kScenarioLineCount)) {
            mOut.truncated = true;
            return false;
        }
        mLine = QByteArray(kMaxLineBeforeQuote + 1, Qt::Uninitialized);
        mData = mLine.data();
        std::memcpy(mData, start.data(), size_t(start.size()));
        mSize = start.size();
        mOpen = true;
        return true;
    }
    void close()
    {
        if (!mOpen)
            return;
        mData[mSize++] = '"';
        mLine.truncate(mSize);
        mOut.lines.push_back(std::move(mLine));
        mLine = QByteArray();
        mOpen = false;
    }
    // Starts the record that carries on a full line. With no line left for it nothing is
    // lost yet: the text is cut only if more of it follows.
    bool carryOn(QByteArrayView start)
    {
        if (mOut.lines.size() + 1 >= size_t(kScenarioLineCount)) {
            close();
            return false;
        }
        return open(start);
    }
    qsizetype size() const { return mSize; }
    // Printable characters only, at most up to the line's 80 characters; a double quote is
    // taken as an apostrophe.
    void append(const char *text, qsizetype count)
    {
        Q_ASSERT(mSize + count <= kMaxLineBeforeQuote);
        char *dst = mData + mSize;
        for (qsizetype i = 0; i < count; ++i)
            dst[i] = text[i] == '"' ? '\'' : text[i];
        mSize += count;
    }

private:
    Encoded &mOut;
    QByteArray mLine;
    char *mData = nullptr;
    qsizetype mSize = 0;
    bool mOpen = false;
};

bool printable(char ch)
{
    return static_cast<unsigned char>(ch) >= 32;
}

// Whether the content from p on (in the current span) and after it would still store something:
// a character or a paragraph end. Control characters alone are dropped anyway.
bool storesMore(const char *p, const char *end, std::vector<Span>::const_iterator next,
                std::vector<Span>::const_iterator last)
{
    if (std::any_of(p, end, printable))
        return true;
    return std::any_of(next, last, [](const Span &span) {
        return span.kind == Span::ParagraphEnd
                || std::any_of(span.text.begin(), span.text.end(), printable);
    });
}

// Palette index of a record's value taken as a whole number, to the nearest, half-way to even.
int colourIndexOf(double value)
{
    if (value >= Catalogue::kNoPaletteIndex)
        return Catalogue::kNoPaletteIndex;
    return int(std::nearbyint(value));
}

} // namespace

QByteArray prefix(int colourIndex)
{
    return NumericText::withSignPosition(colourIndex) + ",\"";
}

Rgb offPaletteColour()
{
    return rgb(255, 128, 0);
}

Encoded encode(const std::vector<Span> &content)
{
    Encoded out;
    out.lines.reserve(std::min<size_t>(kScenarioLineCount, content.size() + 1));
    LineBuilder builder(out);
    int current = kNoColour;
    // The prefixes of the 17 indexes, made once.
    std::optional<QByteArray> prefixes[Catalogue::kNoPaletteIndex + 1];
    const auto prefixOf = [&prefixes](int index) -> const QByteArray & {
        if (!prefixes[index])
            prefixes[index] = prefix(index);
        return *prefixes[index];
    };

    for (auto it = content.begin(); it != content.end(); ++it) {
        const Span &span = *it;
        const int index = Catalogue::paletteIndex(span.colour);
        if (span.kind == Span::ParagraphEnd) {
            if (index != current) {
                if (!builder.open(prefixOf(index)))
                    return out;
                current = index;
            } else {
                // The break record's second quote comes when its line is closed.
                if (!builder.open(QByteArrayView(kBreakRecord, sizeof(kBreakRecord) - 2)))
                    return out;
                current = kNoColour;
            }
            continue;
        }
        const char *p = span.text.constData();
        const char *const end = p + span.text.size();
        while (p < end) {
            if (index != current) {
                const char ch = *p++;
                if (!builder.open(prefixOf(index)))
                    return out;
                if (printable(ch))
                    builder.append(&ch, 1);
                current = index;
                continue;
            }
            // A run of printable characters goes in at once, as far as the line has room.
            const qsizetype room
                    = std::min<qsizetype>(kMaxLineBeforeQuote - builder.size(), end - p);
            qsizetype taken = room;
            // The common case, printable text, in plain passes without an early exit.
            unsigned control = 0;
            for (qsizetype i = 0; i < room; ++i)
                control |= unsigned(static_cast<unsigned char>(p[i]) < 32);
            if (control) {
                taken = 0;
                while (taken < room && printable(p[taken]))
                    ++taken;
            }
            if (taken == 0) {
                ++p; // a control character is dropped
                continue;
            }
            builder.append(p, taken);
            p += taken;
            if (builder.size() == kMaxLineBeforeQuote && !builder.carryOn(prefixOf(index))) {
                out.truncated = storesMore(p, end, it + 1, content.end());
                return out;
            }
        }
    }
    builder.close();
    return out;
}

std::vector<Operation> decode(const std::vector<QByteArray> &lines)
{
    std::vector<Operation> ops;
    // Colour changes are passed on only before something is inserted: an editor shows the
    // same thing, and a scenario of 1000 mostly empty lines stays a short list.
    std::optional<Rgb> typing;
    std::optional<Rgb> emitted;
    const auto sync = [&] {
        if (typing && typing != emitted) {
            ops.push_back({Operation::SetColour, *typing, {}});
            emitted = typing;
        }
    };

    const size_t count = std::min(lines.size(), size_t(kScenarioLineCount));
    for (size_t i = 0; i < count; ++i) {
        const QByteArray &line = lines[i];
        const double value = NumericText::value(line);
        if (value >= 0) {
            const int index = colourIndexOf(value);
            typing = index < Catalogue::kPaletteSize ? Catalogue::paletteColour(index)
                                                     : offPaletteColour();
            const qsizetype open = line.indexOf('"');
            if (open < 0)
                continue;
            qsizetype close = line.indexOf('"', open + 1);
            if (close < 0)
                close = line.size();
            if (close > open + 1) {
                sync();
                ops.push_back({Operation::InsertText, 0, line.mid(open + 1, close - open - 1)});
            }
        } else if (value == -1) {
            sync();
            ops.push_back({Operation::InsertBreak, 0, {}});
        }
    }
    ops.push_back({Operation::SetColour, Catalogue::paletteColour(15), {}});
    return ops;
}

} // namespace Vortalis::ScenarioRecords
