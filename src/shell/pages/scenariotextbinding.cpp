#include "scenariotextbinding.h"

#include "document/scenariocharacters.h"
#include "document/windows1252.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace Vortalis::ScenarioTextBinding {

using ScenarioRecords::Operation;
using ScenarioRecords::Span;

namespace {

Rgb colourOf(const QTextCharFormat &format, Rgb defaultColour)
{
    // A format without a colour of its own has no brush.
    const QBrush brush = format.foreground();
    return brush.style() == Qt::NoBrush ? defaultColour : Rgb(brush.color().rgba());
}

bool isStructure(char16_t u)
{
    // Pictures and frame markers of pasted rich text, not characters.
    return u == QChar::ObjectReplacementCharacter || u == 0xfdd0 || u == 0xfdd1;
}

// True when every character is Latin-1 outside the C1 controls, so that it is its own
// Windows-1252 byte. Written without an early exit so that it runs as a plain scan.
bool isPlainLatin1(const char16_t *src, qsizetype n)
{
    unsigned other = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned u = src[i];
        other |= unsigned(u >= 0x100) | unsigned((u >> 5) == 4);
    }
    return other == 0;
}

// Converted text goes to the end of one buffer, reserved for the whole document up front so
// that it never moves; the spans only point into it.
class Reader
{
public:
    Reader(std::vector<Span> &out, QByteArray &storage, qsizetype capacity)
        : mOut(out)
        , mStorage(storage)
    {
        mStorage.clear();
        mStorage.reserve(capacity);
    }

    // One fragment's characters as Windows-1252 runs; line separators split it into
    // paragraphs.
    void fragment(QStringView text, Rgb colour)
    {
        const char16_t *src = text.utf16();
        const qsizetype n = text.size();
        char *dst = grow(n);
        if (isPlainLatin1(src, n)) {
            for (qsizetype i = 0; i < n; ++i)
                dst[i] = char(src[i]);
            emitRun(dst, n, colour);
            return;
        }
        qsizetype length = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = src[i];
            if (u < 0x80 || (u >= 0xa0 && u <= 0xff)) {
                dst[length++] = char(u);
            } else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator) {
                emitRun(dst, length, colour);
                paragraphBreak(colour);
                dst += length;
                length = 0;
            } else if (isStructure(u)) {
                // not a character
            } else if (QChar::isHighSurrogate(u) && i + 1 < n
                       && QChar::isLowSurrogate(src[i + 1])) {
                dst[length++] = '?'; // one character, one question mark
                ++i;
            } else {
                dst[length++] = Windows1252::fromUnicode(QChar(u));
            }
        }
        emitRun(dst, length, colour);
    }

    void paragraphBreak(Rgb colour)
    {
        static const QByteArray lineEnd(1, '\n');
        mOut.push_back({Span::Text, lineEnd, colour});
        mOut.push_back({Span::ParagraphEnd, {}, colour});
    }

private:
    char *grow(qsizetype n)
    {
        const qsizetype at = mStorage.size();
        Q_ASSERT(at + n <= mStorage.capacity());
        mStorage.resize(at + n);
        return mStorage.data() + at;
    }
    void emitRun(const char *text, qsizetype length, Rgb colour)
    {
        if (length > 0)
            mOut.push_back({Span::Text, QByteArray::fromRawData(text, length), colour});
    }

    std::vector<Span> &mOut;
    QByteArray &mStorage;
};

} // namespace

std::vector<Span> read(const QTextDocument &document, const QColor &defaultColour,
                       QByteArray *storage)
{
    const Rgb fallback = defaultColour.rgba();
    std::vector<Span> out;
    // A fragment or two per paragraph is the common case.
    out.reserve(size_t(document.blockCount()) * 3);
    // No fragment holds more characters than the document.
    Reader reader(out, *storage, document.characterCount());
    // A document uses a handful of formats however many fragments it has: each one's colour
    // is looked up once, by its index in the document's list of formats.
    std::vector<std::optional<Rgb>> colours;
    const auto colourOfIndex = [&](int index, const auto &format) {
        if (index < 0)
            return colourOf(format(), fallback);
        if (size_t(index) >= colours.size())
            colours.resize(size_t(index) + 1);
        std::optional<Rgb> &colour = colours[size_t(index)];
        if (!colour)
            colour = colourOf(format(), fallback);
        return *colour;
    };
    for (QTextBlock block = document.begin(); block.isValid();) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) {
                reader.fragment(fragment.text(), colourOfIndex(fragment.charFormatIndex(), [&] {
                                    return fragment.charFormat();
                                }));
            }
        }
        const QTextBlock next = block.next();
        if (next.isValid()) {
            reader.paragraphBreak(
                    colourOfIndex(next.charFormatIndex(), [&] { return next.charFormat(); }));
        }
        block = next;
    }
    return out;
}

std::vector<Span> read(const QTextDocument &document, const QColor &defaultColour)
{
    QByteArray storage;
    std::vector<Span> out = read(document, defaultColour, &storage);
    for (Span &span : out) {
        if (span.kind == Span::Text)
            span.text = QByteArray(span.text.constData(), span.text.size());
    }
    return out;
}

QColor apply(QTextDocument &document, const std::vector<Operation> &operations,
             const QColor &defaultColour)
{
    // A load is not an edit of the user's: it starts a fresh undo history.
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    QTextCharFormat format;
    QColor colour = defaultColour;
    format.setForeground(colour);
    cursor.beginEditBlock();
    for (const Operation &op : operations) {
        switch (op.kind) {
        case Operation::SetColour:
            colour = QColor::fromRgba(op.colour);
            format.setForeground(colour);
            break;
        case Operation::InsertText:
            if (!op.text.isEmpty())
                cursor.insertText(Windows1252::toUnicode(op.text), format);
            break;
        case Operation::InsertBreak:
            cursor.insertBlock(QTextBlockFormat(), format);
            break;
        }
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
    return colour;
}

QString makeFitForGame(QTextDocument &document)
{
    QString refused;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The fragments are listed first: replacing one changes the positions after it.
        struct Run
        {
            int position;
            int length;
            QString text;
            QTextCharFormat format;
        };
        std::vector<Run> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                runs.push_back({fragment.position(), fragment.length(), fragment.text(),
                                fragment.charFormat()});
        }
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            // Pictures and frame markers are structure, which the reading leaves out anyway.
            if (run->text.size() == 1 && isStructure(run->text.at(0).unicode()))
                continue;
            const ScenarioCharacters::Filtered fit = ScenarioCharacters::forGame(run->text);
            for (const char32_t c : fit.refused.toUcs4()) {
                const QString one = QString::fromUcs4(&c, 1);
                if (!refused.contains(one))
                    refused.append(one);
            }
            if (fit.text == run->text)
                continue;
            cursor.setPosition(run->position);
            cursor.setPosition(run->position + run->length, QTextCursor::KeepAnchor);
            cursor.insertText(fit.text, run->format);
        }
    }
    cursor.endEditBlock();
    return refused;
}

} // namespace Vortalis::ScenarioTextBinding
