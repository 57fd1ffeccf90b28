#pragma once

#include "document/cellblock.h"

#include <QObject>
#include <QString>

#include <optional>

class QClipboard;

namespace Vortalis {

// The one place where the editor's cells meet the system clipboard. A copy goes there in two
// forms at once, our own type for another editor and text rows for any other program; a paste
// takes our own type first, else the text. It says when what the clipboard holds could be
// pasted or no longer, so that Coller greys itself.
class CellClipboard : public QObject
{
    Q_OBJECT

public:
    explicit CellClipboard(QObject *parent = nullptr);

    void put(const CellBlock &block);
    // Our cells or any text: a text that is not cells is refused only when it is taken.
    bool canPaste() const { return mCanPaste; }
    // Nothing, with the reason, when the clipboard holds no cells.
    std::optional<CellBlock> take(QString *error) const;

signals:
    void canPasteChanged(bool canPaste);

private:
    void clipboardChanged();
    static bool holdsSomething(const QClipboard &clipboard);

    bool mCanPaste = false;
};

} // namespace Vortalis
