#include "scenariopage.h"

#include "document/catalogue.h"
#include "document/levelshift.h"
#include "document/scenariocharacters.h"
#include "scenariotextbinding.h"
#include "scenariotextedit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextEdit>

namespace Vortalis {

ScenarioPage::ScenarioPage(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    resize(644, 484);

    auto *box = new ScenarioTextEdit(this);
    ScenarioBox = box;
    ScenarioBox->setObjectName(QStringLiteral("ScenarioBox"));
    ScenarioBox->setGeometry(8, 8, 625, 433);
    QPalette palette = ScenarioBox->palette();
    palette.setColor(QPalette::Base, backgroundColour());
    palette.setColor(QPalette::Text, defaultTextColour());
    ScenarioBox->setPalette(palette);
    ScenarioBox->setTextColor(defaultTextColour());
    ScenarioBox->installEventFilter(this);

    for (int k = 0; k < int(SenarColor.size()); ++k) {
        auto *swatch = new QLabel(this);
        swatch->setObjectName(QStringLiteral("SenarColor%1").arg(k));
        // A swatch shows its colour and nothing else: its name is what a screen reader says.
        swatch->setAccessibleName(Catalogue::paletteColourName(k));
        swatch->setGeometry(8 + 24 * k, 448, 25, 25);
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        swatch->setLineWidth(1);
        swatch->setAutoFillBackground(true);
        QPalette swatchPalette = swatch->palette();
        swatchPalette.setColor(QPalette::Window, QColor::fromRgba(Catalogue::paletteColour(k)));
        swatchPalette.setColor(QPalette::WindowText, Qt::gray);
        swatch->setPalette(swatchPalette);
        // The editor must keep its selection while a swatch is clicked.
        swatch->setFocusPolicy(Qt::NoFocus);
        swatch->installEventFilter(this);
        SenarColor[size_t(k)] = swatch;
    }
    // A message in the page, not a box: it must not stop the typing it comments on.
    mRefusal = new QLabel(this);
    mRefusal->setObjectName(QStringLiteral("refusal"));
    mRefusal->setGeometry(8 + 24 * int(SenarColor.size()) + 8, 444, 625 - 24 * 16 - 8, 34);
    mRefusal->setWordWrap(true);
    QFont small = mRefusal->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    mRefusal->setFont(small);
    connect(box, &ScenarioTextEdit::charactersRefused, this, &ScenarioPage::showRefusal);

    connect(ScenarioBox, &QTextEdit::currentCharFormatChanged, this,
            &ScenarioPage::markTypingColour);
    markTypingColour();
}

void ScenarioPage::showRefusal(const QString &characters)
{
    mRefusal->setText(ScenarioCharacters::refusalMessage(characters));
}

void ScenarioPage::markTypingColour()
{
    const int index = Catalogue::paletteIndex(typingColour().rgba());
    const int marked = index < int(SenarColor.size()) ? index : -1;
    if (marked == mMarked)
        return;
    if (mMarked >= 0) {
        QLabel *old = SenarColor[size_t(mMarked)];
        old->setLineWidth(1);
        QPalette palette = old->palette();
        palette.setColor(QPalette::WindowText, Qt::gray);
        old->setPalette(palette);
    }
    mMarked = marked;
    if (mMarked < 0)
        return;
    // A thick frame that stands out from the swatch's own colour, on top of the neighbours
    // that the swatches overlap by a pixel.
    QLabel *swatch = SenarColor[size_t(mMarked)];
    QPalette palette = swatch->palette();
    const bool light = palette.color(QPalette::Window).lightness() >= 128;
    palette.setColor(QPalette::WindowText, light ? Qt::black : Qt::white);
    swatch->setPalette(palette);
    swatch->setLineWidth(3);
    swatch->raise();
}

QColor ScenarioPage::defaultTextColour()
{
    return QColor::fromRgba(Catalogue::paletteColour(15));
}

QColor ScenarioPage::backgroundColour()
{
    return QColor(40, 40, 56);
}

std::vector<ScenarioRecords::Span> ScenarioPage::content() const
{
    return ScenarioTextBinding::read(*ScenarioBox->document(), defaultTextColour());
}

std::vector<ScenarioRecords::Span> ScenarioPage::content(QByteArray *storage) const
{
    return ScenarioTextBinding::read(*ScenarioBox->document(), defaultTextColour(), storage);
}

void ScenarioPage::fill(const std::vector<ScenarioRecords::Operation> &operations)
{
    const QColor typing
            = ScenarioTextBinding::apply(*ScenarioBox->document(), operations, defaultTextColour());
    // The insertion point has followed the inserted text to its end; it stays there, ready to
    // write on, while the view shows the start. Moving it back would lay out the whole first
    // paragraph at once, which the view does anyway when it paints only what it shows.
    ScenarioBox->verticalScrollBar()->setValue(0);
    ScenarioBox->horizontalScrollBar()->setValue(0);
    ScenarioBox->setTextColor(typing);
    markTypingColour();
    // What the box holds now is what the level holds: nothing is waiting to be stored.
    ScenarioBox->document()->setModified(false);
    showRefusal(QString());
}

QColor ScenarioPage::typingColour() const
{
    const QBrush brush = ScenarioBox->currentCharFormat().foreground();
    return brush.style() == Qt::NoBrush ? defaultTextColour() : brush.color();
}

void ScenarioPage::setOrigin(int level, quint64 generation)
{
    mOriginLevel = level;
    mOriginGeneration = generation;
}

bool ScenarioPage::isFrom(int level, quint64 generation) const
{
    return mOriginLevel >= 0 && mOriginLevel == level && mOriginGeneration == generation;
}

void ScenarioPage::followMove(int from, int to)
{
    if (mOriginLevel >= 0)
        mOriginLevel = LevelShift::movedIndex(mOriginLevel, from, to);
}

void ScenarioPage::onSwatchClicked(int index)
{
    if (index < 0 || index >= int(SenarColor.size()))
        return;
    ScenarioBox->setTextColor(QColor::fromRgba(Catalogue::paletteColour(index)));
    markTypingColour();
}

void ScenarioPage::insertParagraphBreak()
{
    // The editor's own Enter drops the typing colour from a break made in an empty paragraph;
    // the break's colour is part of the scenario, so it is inserted here in the typing colour.
    const QTextCharFormat format = ScenarioBox->currentCharFormat();
    QTextCursor cursor = ScenarioBox->textCursor();
    cursor.insertBlock(cursor.blockFormat(), format);
    ScenarioBox->setTextCursor(cursor);
    ScenarioBox->ensureCursorVisible();
}

bool ScenarioPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScenarioBox && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && others == 0
            && !ScenarioBox->isReadOnly()) {
            insertParagraphBreak();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        for (int k = 0; k < int(SenarColor.size()); ++k) {
            if (watched == SenarColor[size_t(k)] && mouse->button() == Qt::LeftButton) {
                onSwatchClicked(k);
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace Vortalis
