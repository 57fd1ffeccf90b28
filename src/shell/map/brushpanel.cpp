/*
 * Builds a framed column of labels and fills them on request with the brush's tile, name, density
 * and shape, and with the cell under the pointer. The constructor creates all the labels, so the
 * show methods can be called in any order, and each writes only its own part. The object line and
 * the pointer line both take their wording from codeName, which searches the object menu's table,
 * so panel and menus agree.
 */
#include "brushpanel.h"

#include "document/catalogue.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace Vortalis {

namespace {

// Used for the label's fixed size and for the scaling in showObject: with two different factors
// the tile would be cropped or leave a margin.
constexpr int kTileScale = 2;

QLabel *addLabel(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QString withoutMnemonic(QString caption)
{
    // A doubled ampersand stands for a real one, so it is parked as \x01 while the single ones are
    // removed: "&Murs && portes" gives "Murs & portes".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

} // namespace

BrushPanel::BrushPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("brushPanel"));
    setAccessibleName(QStringLiteral("Pinceau"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);

    mTile = addLabel(this, "brushTile", QStringLiteral("Tuile du pinceau"));
    mTile->setFixedSize(Catalogue::kCellPixels * kTileScale, Catalogue::kCellPixels * kTileScale);
    mObject = addLabel(this, "brushObject", QStringLiteral("Objet du pinceau"));
    mDensity = addLabel(this, "brushDensity", QStringLiteral("Densité du pinceau"));
    mShape = addLabel(this, "brushShape", QStringLiteral("Forme du pinceau"));
    mCell = addLabel(this, "pointerCell", QStringLiteral("Case sous le pointeur"));
    grid->addWidget(mTile, 0, 0);
    grid->addWidget(mObject, 0, 1);
    grid->addWidget(mDensity, 1, 0, 1, 2);
    grid->addWidget(mShape, 2, 0, 1, 2);
    grid->addWidget(mCell, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Row 4 holds nothing and takes the spare height, which keeps the labels together at the top.
    grid->setRowStretch(4, 1);
}

// Walks the table in order and returns the first match, so a submenu's head has to come before its
// items. A code that no item carries is shown as the character itself.
QString BrushPanel::codeName(char code)
{
    int count = 0;
    const Catalogue::ObjectMenuItem *items = Catalogue::objectMenuItems(&count);
    // An item of a submenu is named after its head: "Verticaux" of "Gardes".
    const Catalogue::ObjectMenuItem *head = nullptr;
    for (int k = 0; k < count; ++k) {
        const auto &item = items[k];
        // A plain item of the main group clears the head, so a later item is not named after a
        // submenu that has ended.
        if (item.group == Catalogue::MenuGroup::Obj)
            head = item.submenuHead ? &item : nullptr;
        if (item.submenuHead || item.code != code)
            continue;
        const QString caption = QString::fromUtf8(item.caption);
        // The teleporter points name their object already.
        if (head && item.group == Catalogue::MenuGroup::ObjGarde)
            return QString::fromUtf8(head->caption) + QLatin1Char(' ') + caption.toLower();
        return caption;
    }
    return QStringLiteral("Code « %1 »").arg(QString::fromLatin1(&code, 1));
}

void BrushPanel::showObject(const QImage &sheet, char code, int decor)
{
    // The sheet is numbered row by row: the remainder by the column count gives the column and the
    // quotient the row, so cell kSheetColumns + 2 is at column 2, row 1.
    const int cell = Catalogue::sheetCell(code, decor);
    const int size = Catalogue::kCellPixels;
    const QImage tile = sheet.copy((cell % Catalogue::kSheetColumns) * size,
                                   (cell / Catalogue::kSheetColumns) * size, size, size);
    // Each pixel of the tile a block: the game's pictures stay sharp.
    mTile->setPixmap(QPixmap::fromImage(
            tile.scaled(tile.size() * kTileScale, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    mObject->setText(codeName(code));
    mTile->setToolTip(mObject->text());
}

void BrushPanel::showDensity(const QString &caption)
{
    mDensity->setText(withoutMnemonic(caption));
}

void BrushPanel::showShape(const QString &caption)
{
    mShape->setText(withoutMnemonic(caption));
}

// Rows and columns count from zero inside and from one on screen: QPoint(4, 2) reads "Ligne 3,
// colonne 5". Without a cell the code is ignored.
void BrushPanel::showCell(std::optional<QPoint> cell, char code)
{
    if (!cell) {
        mCell->clear();
        return;
    }
    // Spaces that do not break keep each number with its word, and the colon with them, when
    // the line wraps.
    mCell->setText(QStringLiteral("Ligne\u00a0%1, colonne\u00a0%2\u00a0: %3")
                           .arg(cell->y() + 1)
                           .arg(cell->x() + 1)
                           .arg(codeName(code)));
}

} // namespace Vortalis
