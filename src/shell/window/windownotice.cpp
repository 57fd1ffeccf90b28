/*
 * Lays a pale yellow, word-wrapped label over the bottom of an area and hides it when its timer
 * runs out or it is clicked.
 */
#include "windownotice.h"

#include <QMouseEvent>

namespace Vortalis {

WindowNotice::WindowNotice(QWidget &parent, const QRect &area)
    : QLabel(&parent)
    , mArea(area)
{
    setObjectName(QStringLiteral("windowNotice"));
    setWordWrap(true);
    setMargin(6);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 248, 200));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    // A screen reader says it as it comes.
    setAccessibleName(QStringLiteral("Message"));
    hide();
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, &QWidget::hide);
}

void WindowNotice::say(const QString &text, int milliseconds)
{
    setText(text);
    // The sides keep 8 pixels each: an area 400 wide gives a label 384 wide, as tall as the text
    // wrapped there needs.
    const int width = mArea.width() - 16;
    const int height = heightForWidth(width);
    setGeometry(mArea.left() + 8, mArea.bottom() - 8 - height, width, height);
    raise();
    show();
    // Starting a running timer restarts it, so a second message gets its full time.
    mTimer.start(milliseconds);
}

void WindowNotice::mousePressEvent(QMouseEvent *event)
{
    hide();
    event->accept();
}

} // namespace Vortalis
