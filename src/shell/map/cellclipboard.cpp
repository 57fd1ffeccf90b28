/*
 * Carries blocks of map cells to and from the system clipboard and tells whether pasting is worth
 * offering. Copying writes a block in two forms, its own type and plain text, and take prefers the
 * first. The clipboard's signals lead to follow, which emits canPasteChanged only when the answer
 * differs from the one last kept in mCanPaste. That answer rests on format names alone, so take
 * can still fail and then gives its reason through error.
 */
#include "cellclipboard.h"

#include "document/levelstore.h"
#include "document/mapfile.h"
#include "document/windows1252.h"
#include "ui/systemclipboard.h"

#include <QMimeData>

namespace Vortalis {

namespace {

QString levelsMessage()
{
    return QStringLiteral("Le presse-papiers contient des niveaux, pas des cellules : "
                          "\u00ab Coller les niveaux \u00bb (menu Niveaux) les ajoute \u00e0 la "
                          "carte.");
}

// A text another editor copied as levels reads as levels; as cells it would be refused for
// its long lines, which says nothing of what it holds.
bool isLevelsText(const QString &text)
{
    // Reads into a throwaway store: only the verdict counts, and the open document is not touched.
    LevelStore levels;
    return MapFile::readLevels(levels, Windows1252::fromUnicode(text),
                               MapFile::ScenarioBytes::Windows1252)
            .accepted();
}

} // namespace

CellClipboard::CellClipboard(QObject *parent)
    : QObject(parent)
{
    SystemClipboard &clipboard = SystemClipboard::instance();
    connect(&clipboard, &SystemClipboard::changed, this, &CellClipboard::follow);
    // A menu that asked the clipboard: the answer may grey Coller.
    connect(&clipboard, &SystemClipboard::answered, this, &CellClipboard::follow);
    // Sets the value that follow compares with, without emitting a signal for it.
    mCanPaste = canPaste();
}

bool CellClipboard::canPaste() const
{
    const SystemClipboard &clipboard = SystemClipboard::instance();
    // Until the clipboard has answered, pasting stays on offer; take explains a failure later.
    if (clipboard.state() != SystemClipboard::State::Answered)
        return true;
    const QStringList formats = clipboard.knownFormats();
    return formats.contains(CellBlock::mimeType())
            || formats.contains(QStringLiteral("text/plain"));
}

void CellClipboard::ask()
{
    // The returned list is dropped: the answer reaches follow through the signals connected above.
    SystemClipboard::instance().formats();
}

void CellClipboard::follow()
{
    const bool can = canPaste();
    if (can == mCanPaste)
        return;
    // Stored before the signal, so a slot that leads back to follow finds no difference and does
    // not emit again.
    mCanPaste = can;
    emit canPasteChanged(can);
}

void CellClipboard::put(const CellBlock &block)
{
    // An empty block leaves the clipboard's present content in place.
    if (block.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(CellBlock::mimeType(), block.toMime());
    data->setText(block.toText());
    SystemClipboard::instance().setMimeData(data);
}

std::optional<CellBlock> CellClipboard::take(QString *error) const
{
    SystemClipboard &clipboard = SystemClipboard::instance();
    const auto silent = [error] {
        if (error)
            *error = SystemClipboard::silentMessage();
        return std::nullopt;
    };
    if (clipboard.hasFormat(CellBlock::mimeType())) {
        const std::optional<QByteArray> bytes = clipboard.data(CellBlock::mimeType());
        if (!bytes)
            return silent();
        if (auto block = CellBlock::fromMime(*bytes, error))
            return block;
        // Our own type that no editor of ours wrote; its reason stands unless a text follows.
        if (!clipboard.hasText())
            return std::nullopt;
    }
    if (clipboard.hasFormat(QString::fromLatin1(MapFile::kLevelsMimeType))) {
        if (error)
            *error = levelsMessage();
        return std::nullopt;
    }
    if (clipboard.hasText()) {
        const std::optional<QString> text = clipboard.text();
        if (!text)
            return silent();
        std::optional<CellBlock> block = CellBlock::fromText(*text, error);
        // Tried only once the text has failed as cells, so a text readable both ways is pasted as
        // cells.
        if (!block && error && isLevelsText(*text))
            *error = levelsMessage();
        return block;
    }
    // Comes before the last message because a clipboard that gave no answer also seems to hold no
    // format, and saying it has no cells would be unfounded.
    if (clipboard.state() == SystemClipboard::State::Silent)
        return silent();
    if (error)
        *error = QStringLiteral("Le presse-papiers ne contient pas de cellules.");
    return std::nullopt;
}

} // namespace Vortalis
