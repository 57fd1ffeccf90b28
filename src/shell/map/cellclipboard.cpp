#include "cellclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Vortalis {

CellClipboard::CellClipboard(QObject *parent)
    : QObject(parent)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::dataChanged, this, &CellClipboard::clipboardChanged);
    mCanPaste = holdsSomething(*clipboard);
}

bool CellClipboard::holdsSomething(const QClipboard &clipboard)
{
    const QMimeData *data = clipboard.mimeData(QClipboard::Clipboard);
    return data && (data->hasFormat(CellBlock::mimeType()) || data->hasText());
}

void CellClipboard::clipboardChanged()
{
    const bool can = holdsSomething(*QGuiApplication::clipboard());
    if (can == mCanPaste)
        return;
    mCanPaste = can;
    emit canPasteChanged(can);
}

void CellClipboard::put(const CellBlock &block)
{
    if (block.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(CellBlock::mimeType(), block.toMime());
    data->setText(block.toText());
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

std::optional<CellBlock> CellClipboard::take(QString *error) const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (data && data->hasFormat(CellBlock::mimeType())) {
        if (auto block = CellBlock::fromMime(data->data(CellBlock::mimeType())))
            return block;
    }
    if (data && data->hasText())
        return CellBlock::fromText(data->text(), error);
    if (error)
        *error = QStringLiteral("Le presse-papiers ne contient pas de cellules.");
    return std::nullopt;
}

} // namespace Vortalis
