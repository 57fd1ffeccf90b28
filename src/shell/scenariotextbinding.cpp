/*
 * Turns a rich-text document into coloured Windows-1252 spans and builds one from operations.
 * Reading walks blocks and their fragments in order and puts a break between two blocks; filling
 * replays the operations through one cursor with a running format. Both sides keep a break's
 * colour in the character format of the block after it, so a change to one side must be matched in
 * the other.
 */
#include "scenariotextbinding.h"

#include "document/windows1252.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Vortalis::ScenarioTextBinding {

using ScenarioRecords::Operation;
using ScenarioRecords::Span;

namespace {

// A format may lack a colour in two ways, with no foreground property or with a brush of style
// NoBrush; both give the default.
Rgb colourOf(const QTextCharFormat &format, Rgb defaultColour)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return defaultColour;
    const QBrush brush = format.foreground();
    return brush.style() == Qt::NoBrush ? defaultColour : Rgb(brush.color().rgba());
}

void appendBreak(std::vector<Span> &out, Rgb colour)
{
    out.push_back({Span::Text, QByteArray(1, '\n'), colour});
    out.push_back({Span::ParagraphEnd, {}, colour});
}

// One fragment's characters as Windows-1252 runs; line separators split it into paragraphs.
void appendFragment(std::vector<Span> &out, const QString &text, Rgb colour)
{
    QByteArray run;
    run.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator) {
            // The run so far goes out before the break to keep the order. A separator at the very
            // start, or a second one in a row, adds no empty text span.
            if (!run.isEmpty())
                out.push_back({Span::Text, run, colour});
            run.clear();
            appendBreak(out, colour);
        } else if (ch == QChar::ObjectReplacementCharacter || ch.unicode() == 0xfdd0
                   || ch.unicode() == 0xfdd1) {
            // Pictures and frame markers of pasted rich text are structure, not characters.
        } else if (ch.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            // A surrogate pair is one character to the user, so it gives one '?' and the low half
            // is skipped.
            run.append('?');
            ++i;
        } else {
            run.append(Windows1252::fromUnicode(ch));
        }
    }
    // No separator follows the last run, so it is flushed here.
    if (!run.isEmpty())
        out.push_back({Span::Text, run, colour});
}

} // namespace

// Two blocks "ab" and "cd" give the text "ab", the text "\n", a paragraph end and the text "cd".
// An empty block has no fragments and adds just its break; a document of one empty block gives no
// spans.
std::vector<Span> read(const QTextDocument &document, const QColor &defaultColour)
{
    const Rgb fallback = defaultColour.rgba();
    std::vector<Span> out;
    for (QTextBlock block = document.begin(); block.isValid();) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                appendFragment(out, fragment.text(), colourOf(fragment.charFormat(), fallback));
        }
        const QTextBlock next = block.next();
        if (next.isValid())
            appendBreak(out, colourOf(next.charFormat(), fallback));
        block = next;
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
    // The default is written out as a colour, so text before the first SetColour reads back in it
    // whatever default read() is given.
    format.setForeground(colour);
    cursor.beginEditBlock();
    for (const Operation &op : operations) {
        switch (op.kind) {
        case Operation::SetColour:
            // Inserts nothing by itself: it colours the texts and breaks that follow, and is
            // returned even when none do.
            colour = QColor::fromRgba(op.colour);
            format.setForeground(colour);
            break;
        case Operation::InsertText:
            if (!op.text.isEmpty())
                cursor.insertText(Windows1252::toUnicode(op.text), format);
            break;
        case Operation::InsertBreak:
            // This format becomes the new block's character format, where read() finds the break's
            // colour, even if the block stays empty.
            cursor.insertBlock(QTextBlockFormat(), format);
            break;
        }
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
    return colour;
}

} // namespace Vortalis::ScenarioTextBinding
