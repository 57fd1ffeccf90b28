// Stamps: pieces of a level kept under the keys 1 to 9 between runs, floated over the map page
// to be clicked down as often as wanted.
#include "mapeditor.h"

#include "editing/document.h"
#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "editing/selectiontool.h"
#include "editing/tilesheet.h"
#include "ui/prompter.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidgetAction>

namespace Vortalis {

namespace {

// A stamp shows at its size on the map page, a large one at most at half of it.
constexpr QSize kPreviewSize(320, 240);

} // namespace

void MapEditor::createStampMenu(QMenu &brushMenu)
{
    brushMenu.addSeparator();
    mStampMenu = brushMenu.addMenu(QStringLiteral("T&ampons"));
    mStampMenu->setObjectName(QStringLiteral("mnuTampons"));
    mStampMenu->menuAction()->setObjectName(mStampMenu->objectName());
    QMenu *keep = mStampMenu->addMenu(QStringLiteral("&Garder la sélection comme"));
    keep->setObjectName(QStringLiteral("mnuGarderTampon"));
    keep->menuAction()->setObjectName(keep->objectName());
    for (int number = 1; number <= StampShelf::kCount; ++number) {
        QAction *item = keep->addAction(QStringLiteral("Tampon &%1").arg(number));
        item->setObjectName(QStringLiteral("mnuGarderTampon_%1").arg(number));
        item->setShortcut(
                QKeySequence(QStringLiteral("Ctrl+%1").arg(number), QKeySequence::PortableText));
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this, [this, number] { keepStamp(number); });
        mKeepStampItems[size_t(number - 1)] = item;
    }
    mStampMenu->addSeparator();
    for (int number = 1; number <= StampShelf::kCount; ++number) {
        QMenu *entry = mStampMenu->addMenu(QString());
        entry->setObjectName(QStringLiteral("mnuTampon_%1").arg(number));
        entry->menuAction()->setObjectName(entry->objectName());
        // The menu's icon is too small to tell one room from another: the entry opens on the
        // stamp drawn large.
        auto *preview = new QWidgetAction(entry);
        preview->setObjectName(QStringLiteral("mnuApercuTampon_%1").arg(number));
        auto *picture = new QLabel;
        picture->setObjectName(QStringLiteral("apercuTampon_%1").arg(number));
        picture->setContentsMargins(6, 4, 6, 4);
        preview->setDefaultWidget(picture);
        entry->addAction(preview);
        QAction *put = entry->addAction(QStringLiteral("&Poser le tampon"));
        put->setObjectName(QStringLiteral("mnuPoserTampon_%1").arg(number));
        put->setShortcut(QKeySequence(QString::number(number), QKeySequence::PortableText));
        // A bare digit is the stamp's only while the map page has the keyboard: elsewhere it
        // stays a digit (the tree's keyboard search, a number being typed).
        put->setShortcutContext(Qt::WidgetShortcut);
        mMapPage->addAction(put);
        connect(put, &QAction::triggered, this, [this, number] { floatStamp(number); });
        mFloatStampItems[size_t(number - 1)] = put;
        QAction *erase = entry->addAction(QStringLiteral("&Effacer le tampon"));
        erase->setObjectName(QStringLiteral("mnuEffacerTampon_%1").arg(number));
        connect(erase, &QAction::triggered, this, [this, number] { eraseStamp(number); });
    }
    QAction *none = mStampMenu->addAction(QStringLiteral("Aucun tampon"));
    none->setObjectName(QStringLiteral("mnuAucunTampon"));
    none->setEnabled(false);
    // The thumbnails are drawn in the current level's decor when the menu opens.
    connect(mStampMenu, &QMenu::aboutToShow, this, &MapEditor::updateStampMenu);
}

void MapEditor::loadStamps(const QString &folder)
{
    mStamps = StampShelf(folder);
    const QStringList messages = mStamps.load();
    updateStampMenu();
    if (messages.isEmpty())
        return;
    // Said once the window is up: a stamp is never a reason not to start.
    QTimer::singleShot(0, this, [this, messages] { mPrompter.warn(messages.join(u'\n')); });
}

QImage MapEditor::stampPicture(const CellBlock &block) const
{
    constexpr int size = Catalogue::kCellPixels;
    QImage picture(block.width() * size, block.height() * size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QImage &sheet = drawingSheet();
    const LevelStore &store = mDocument.store();
    const int decor
            = LevelStore::isLevelIndex(store.CurLevel) ? store.levelDecor(store.CurLevel) : 0;
    QPainter painter(&picture);
    for (int row = 0; row < block.height(); ++row) {
        for (int column = 0; column < block.width(); ++column) {
            // As the block floats: its own tiles, whatever lies where it is shown.
            const int cell = Catalogue::sheetCell(block.cell(row, column), decor);
            painter.drawImage(QPoint(column * size, row * size), sheet, TileSheet::cellRect(cell));
        }
    }
    return picture;
}

void MapEditor::updateStampMenu()
{
    if (!mStampMenu)
        return;
    bool any = false;
    for (int number = 1; number <= StampShelf::kCount; ++number) {
        auto *entry = mStampMenu->findChild<QMenu *>(QStringLiteral("mnuTampon_%1").arg(number));
        const CellBlock &stamp = mStamps.stamp(number);
        // The key stays bound while the entry is hidden: it says the stamp is empty.
        entry->menuAction()->setVisible(!stamp.isEmpty());
        if (stamp.isEmpty())
            continue;
        any = true;
        entry->setTitle(QStringLiteral("Tampon &%1 : %2 × %3")
                                .arg(number)
                                .arg(stamp.width())
                                .arg(stamp.height()));
        const QImage picture = stampPicture(stamp);
        entry->setIcon(QIcon(QPixmap::fromImage(
                picture.scaled(64, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        if (auto *label = entry->findChild<QLabel *>(QStringLiteral("apercuTampon_%1").arg(number)))
            label->setPixmap(
                    QPixmap::fromImage(picture.width() <= kPreviewSize.width()
                                                       && picture.height() <= kPreviewSize.height()
                                               ? picture
                                               : picture.scaled(kPreviewSize, Qt::KeepAspectRatio,
                                                                Qt::SmoothTransformation)));
    }
    if (auto *none = mStampMenu->findChild<QAction *>(QStringLiteral("mnuAucunTampon")))
        none->setVisible(!any);
}

void MapEditor::keepStamp(int number)
{
    const auto cells = mSelectionTool->cells();
    if (!mOnShow || &mMapTools->currentTool() != mSelectionTool || !cells) {
        mPrompter.inform(QStringLiteral("Aucune case n'est sélectionnée : le tampon %1 n'a pas "
                                        "changé.")
                                 .arg(number));
        return;
    }
    const LevelStore &store = mDocument.store();
    QString error;
    if (!mStamps.keep(number, CellBlock::fromLevel(store, store.CurLevel, *cells), &error)) {
        mPrompter.warn(
                QStringLiteral("Le tampon %1 n'a pas pu être gardé : %2.").arg(number).arg(error));
        return;
    }
    updateStampMenu();
}

void MapEditor::floatStamp(int number)
{
    const CellBlock &stamp = mStamps.stamp(number);
    if (stamp.isEmpty()) {
        mPrompter.inform(QStringLiteral("Aucun tampon n'est gardé sous la touche %1 : une "
                                        "sélection et Ctrl+%1 en gardent un.")
                                 .arg(number));
        return;
    }
    if (!showCurrentMapPage())
        return;
    floatBlock(stamp, number);
}

void MapEditor::eraseStamp(int number)
{
    QString error;
    if (!mStamps.erase(number, &error))
        mPrompter.warn(
                QStringLiteral("Le tampon %1 n'a pas pu être effacé : %2.").arg(number).arg(error));
    updateStampMenu();
}

} // namespace Vortalis
