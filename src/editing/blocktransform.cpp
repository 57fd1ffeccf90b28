#include "blocktransform.h"

#include "document/levelstore.h"

#include <algorithm>

namespace Vortalis {

char BlockTransform::turnedCode(char code)
{
    switch (code) {
    case 'G':
        return 'g';
    case 'g':
        return 'G';
    default:
        return code;
    }
}

CellBlock BlockTransform::apply(const CellBlock &block, Kind kind)
{
    if (block.isEmpty())
        return {};
    const int width = block.width();
    const int height = block.height();
    // A block is never wider or taller than the grid, so a turn only cuts rows.
    const int newWidth = turns(kind) ? height : width;
    const int newHeight = std::min(turns(kind) ? width : height, kRowCount);
    QByteArray codes(qsizetype(newWidth) * newHeight, ' ');
    for (int row = 0; row < newHeight; ++row) {
        for (int column = 0; column < newWidth; ++column) {
            char code = 0;
            switch (kind) {
            case FlipHorizontal:
                code = block.cell(row, width - 1 - column);
                break;
            case FlipVertical:
                code = block.cell(height - 1 - row, column);
                break;
            case TurnClockwise:
                // The left column becomes the top row, read from the bottom up.
                code = turnedCode(block.cell(height - 1 - column, row));
                break;
            case TurnCounterClockwise:
                code = turnedCode(block.cell(column, width - 1 - row));
                break;
            }
            codes[qsizetype(row) * newWidth + column] = code;
        }
    }
    return CellBlock(newWidth, newHeight, std::move(codes));
}

} // namespace Vortalis
