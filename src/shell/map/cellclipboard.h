#pragma once

#include "document/cellblock.h"

#include <QObject>
#include <QString>

#include <optional>

namespace Vortalis {

// The one place where the editor's cells meet the system clipboard. A copy goes there in two
// forms at once, our own type for another editor and text rows for any other program; a paste
// takes our own type first, else the text. What the clipboard holds is asked through
// SystemClipboard, only when it matters: until then Coller stays available, and it says when
// it learns that nothing could be pasted, so that Coller greys itself.
class CellClipboard : public QObject
{
    Q_OBJECT

public:
    explicit CellClipboard(QObject *parent = nullptr);

    void put(const CellBlock &block);
    // Our cells or any text, or not known yet: a text that is not cells is refused only when
    // it is taken. Never asks the clipboard.
    bool canPaste() const;
    // Asks the clipboard what it holds unless that is known: for a menu about to show.
    static void ask();
    // Nothing, with the reason, when the clipboard holds no cells or does not answer.
    std::optional<CellBlock> take(QString *error) const;

signals:
    void canPasteChanged(bool canPaste);

private:
    void follow();

    bool mCanPaste = true;
};

} // namespace Vortalis
