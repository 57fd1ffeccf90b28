#pragma once

#include <QtGlobal>

namespace Vortalis {

// One cell a shape gives a code: the unit in which a change of a level's cells is handed on,
// so that a whole shape can be applied (and later undone) as one step.
struct CellWrite
{
    qint8 row;
    qint8 column;
    char code;

    friend bool operator==(const CellWrite &, const CellWrite &) = default;
};

} // namespace Vortalis
