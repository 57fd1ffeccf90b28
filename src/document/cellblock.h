#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRect>
#include <QString>

#include <optional>

namespace Vortalis {

class LevelStore;

// A rectangle of cell codes taken out of a level: what is copied, cut, moved and pasted. It
// travels on the clipboard in two forms: bytes of our own (the size, then the codes exactly,
// row after row) for another editor, and text rows for any text tool. Both readers take
// whatever another program put there, so they check every size before they trust it.
class CellBlock
{
public:
    // The MIME type of the bytes form.
    static const QString &mimeType();

    CellBlock() = default;
    // `cells` holds width * height codes, row after row, each a byte a cell can hold
    // (LevelStore::isCellCode); anything else gives an empty block.
    CellBlock(int width, int height, QByteArray cells);
    // The cells of a level inside `cells` (cut to the grid); empty when none lies in it.
    static CellBlock fromLevel(const LevelStore &store, int level, QRect cells);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    bool isEmpty() const { return mWidth == 0; }
    // Row and column counted from the block's top-left cell; '\0' outside the block.
    char cell(int row, int column) const;
    const QByteArray &cells() const { return mCells; }

    // The bytes form: one byte of width, one of height, then the codes.
    QByteArray toMime() const;
    // Nothing when the bytes are not a block of 1 to 32 columns by 1 to 24 rows of codes the
    // text form would take too; *error then says why.
    static std::optional<CellBlock> fromMime(QByteArrayView bytes, QString *error = nullptr);

    // The text form: one line per row, each ending with a line feed, codes as Windows-1252
    // characters.
    QString toText() const;
    // Rows of a text: up to 24 lines of up to 32 characters, shorter lines made up with floor,
    // a carriage return before a line feed allowed. Nothing, with a message naming the line,
    // for more or longer lines, a tab or another control character, or a character that is
    // not one byte.
    static std::optional<CellBlock> fromText(QStringView text, QString *error);

    friend bool operator==(const CellBlock &, const CellBlock &) = default;

private:
    int mWidth = 0;
    int mHeight = 0;
    QByteArray mCells;
};

} // namespace Vortalis
