/*
 * Moves rectangles of cell codes between a level and the clipboard, in two forms: bytes with the
 * size in front, and plain text with one line per row. A block is cut from a level, written in
 * either form, and read back from either. These paths all build their result through the one
 * constructor, which fills the block only when the size and every code are valid. The readers take
 * nothing in part: the first fault ends the reading, and a message in French goes to the caller if
 * it gave a place for one.
 */
#include "cellblock.h"

#include "levelstore.h"
#include "windows1252.h"

#include <QList>

#include <algorithm>

namespace Vortalis {

namespace {

constexpr char kFloor = ' ';

// The line number counts from 1. `what` has to be a whole sentence, since another follows it, and
// it is filled in last so that a percent sign in the pasted text is not taken for a place marker.
QString lineError(int line, const QString &what)
{
    return QStringLiteral("Ligne %1 du texte : %2 Rien n'a été collé.").arg(line).arg(what);
}

} // namespace

const QString &CellBlock::mimeType()
{
    static const QString type = QStringLiteral("application/x-vortalis-cells");
    return type;
}

// On a bad size, a wrong number of cells or an invalid code, it returns before setting any member.
// The upper limits also make sure that each dimension fits the single byte toMime gives it.
CellBlock::CellBlock(int width, int height, QByteArray cells)
{
    if (width < 1 || height < 1 || width > kColumnCount || height > kRowCount
        || cells.size() != qsizetype(width) * height
        || !std::all_of(cells.cbegin(), cells.cend(), LevelStore::isCellCode))
        return;
    mWidth = width;
    mHeight = height;
    mCells = std::move(cells);
}

CellBlock CellBlock::fromLevel(const LevelStore &store, int level, QRect cells)
{
    // Normalizing accepts a rectangle drawn from any corner, and the intersection drops what lies
    // off the level: 5 x 5 cells from column 30, row 22 shrink to the 2 x 2 that exist in a grid
    // of 32 by 24.
    const QRect grid(0, 0, kColumnCount, kRowCount);
    const QRect part = cells.normalized().intersected(grid);
    if (part.isEmpty() || !LevelStore::isLevelIndex(level))
        return {};
    QByteArray codes;
    codes.reserve(qsizetype(part.width()) * part.height());
    // QRect's bottom is the last row inside the rectangle, hence the <=.
    for (int row = part.top(); row <= part.bottom(); ++row)
        codes += store.mapRow(level, row).sliced(part.left(), part.width());
    return CellBlock(part.width(), part.height(), std::move(codes));
}

// Cells are stored row after row. Outside the block the answer is '\0', which differs from floor.
char CellBlock::cell(int row, int column) const
{
    if (row < 0 || row >= mHeight || column < 0 || column >= mWidth)
        return '\0';
    return mCells.at(row * mWidth + column);
}

// Width, height, then the cells: a block 3 wide and 2 high takes 8 bytes, starting 03 02.
QByteArray CellBlock::toMime() const
{
    if (isEmpty())
        return {};
    QByteArray bytes;
    bytes.reserve(2 + mCells.size());
    bytes += char(mWidth);
    bytes += char(mHeight);
    bytes += mCells;
    return bytes;
}

std::optional<CellBlock> CellBlock::fromMime(QByteArrayView bytes, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // The codes are checked ahead of the size so that the message can name the offending byte.
    // With fewer than two bytes the search starts at the end, finds nothing, and leaves the
    // refusal to the size check below.
    const auto code = std::find_if_not(bytes.size() < 2 ? bytes.end() : bytes.begin() + 2,
                                       bytes.end(), LevelStore::isCellCode);
    if (code != bytes.end()) {
        return fail(QStringLiteral("Les cellules du presse-papiers contiennent l'octet %1, qui "
                                   "n'est pas une cellule. Rien n'a été collé.")
                            .arg(int(static_cast<unsigned char>(*code))));
    }
    // quint8 keeps a size byte above 127 from turning negative. Too few bytes become a size of 0,
    // which the constructor refuses, as it does a size that disagrees with the number of cells.
    const int width = bytes.size() < 2 ? 0 : quint8(bytes[0]);
    const int height = bytes.size() < 2 ? 0 : quint8(bytes[1]);
    CellBlock block(width, height, bytes.size() < 2 ? QByteArray() : bytes.sliced(2).toByteArray());
    if (block.isEmpty())
        return fail(QStringLiteral("Les cellules du presse-papiers sont illisibles. Rien n'a "
                                   "été collé."));
    return block;
}

// Every row ends in a line feed, the last one too; fromText drops that final one, so the row count
// survives the round trip.
QString CellBlock::toText() const
{
    QString text;
    text.reserve(qsizetype(mWidth + 1) * mHeight);
    for (int row = 0; row < mHeight; ++row) {
        text += Windows1252::toUnicode(QByteArrayView(mCells).sliced(row * mWidth, mWidth));
        text += QLatin1Char('\n');
    }
    return text;
}

// Lines may differ in length; the longest sets the width. Just one final line feed is dropped, so
// "ab" followed by two of them gives two rows, the second all floor.
std::optional<CellBlock> CellBlock::fromText(QStringView text, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // A last line feed ends the last row; it does not open another one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QList<QByteArray> rows;
    int width = 0;
    int line = 0;
    for (QStringView part : text.tokenize(QLatin1Char('\n'))) {
        ++line;
        // Checked before the line is looked at, so a huge text is given up at the first line too
        // many.
        if (line > kRowCount) {
            return fail(lineError(line,
                                  QStringLiteral("le texte a plus de %1 lignes, "
                                                 "autant que de rangées dans un niveau.")
                                          .arg(kRowCount)));
        }
        // Takes the carriage return off a CRLF line end before the width is measured; one
        // elsewhere in the line is refused as a control character.
        if (part.endsWith(QLatin1Char('\r')))
            part.chop(1);
        QByteArray row;
        row.reserve(part.size());
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QChar ch = part[i];
            if (ch == QLatin1Char('\t'))
                return fail(lineError(line,
                                      QStringLiteral("une tabulation n'est pas une "
                                                     "cellule.")));
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) {
                return fail(lineError(line,
                                      QStringLiteral("le caractère de contrôle %1 n'est "
                                                     "pas une cellule.")
                                              .arg(ch.unicode())));
            }
            const char code = Windows1252::fromUnicode(ch);
            // '?' also stands for a character that has no byte, so it counts as a cell only when
            // the text really held a question mark.
            if (code == '?' && ch != QLatin1Char('?')) {
                // A character outside the basic plane, such as an emoji, takes two QChars; both go
                // into the message so that it shows whole.
                const qsizetype length = ch.isHighSurrogate() && i + 1 < part.size() ? 2 : 1;
                return fail(lineError(line,
                                      QStringLiteral("le caractère « %1 » ne tient pas "
                                                     "dans un octet.")
                                              .arg(part.sliced(i, length))));
            }
            row += code;
        }
        if (row.size() > kColumnCount) {
            return fail(lineError(line,
                                  QStringLiteral("%1 caractères, plus que les %2 "
                                                 "colonnes d'un niveau.")
                                          .arg(row.size())
                                          .arg(kColumnCount)));
        }
        width = std::max(width, int(row.size()));
        rows.append(std::move(row));
    }
    // Covers an empty text and one made of line ends alone.
    if (width == 0)
        return fail(QStringLiteral("Le texte ne contient aucune cellule : rien n'a été collé."));
    QByteArray cells;
    cells.reserve(qsizetype(width) * rows.size());
    // Short rows are filled with floor on the right: "ab" above "abcd" becomes a block 4 wide and
    // 2 high whose first row ends in two floor cells.
    for (const QByteArray &row : std::as_const(rows))
        cells += row.leftJustified(width, kFloor);
    return CellBlock(width, int(rows.size()), std::move(cells));
}

} // namespace Vortalis
