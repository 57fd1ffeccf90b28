#pragma once

#include <QLabel>
#include <QTimer>

namespace Vortalis {

// A short message over the bottom of the pages that needs no click: it says what the editor
// did by itself (the map read again after another program changed it) and goes after a few
// seconds, or at a click on it. Nothing waits for it.
class WindowNotice : public QLabel
{
    Q_OBJECT

public:
    static constexpr int kShownMilliseconds = 8000;

    // Over the bottom of `area`, a rectangle of the parent.
    WindowNotice(QWidget &parent, const QRect &area);

    void say(const QString &text, int milliseconds = kShownMilliseconds);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect mArea;
    QTimer mTimer;
};

} // namespace Vortalis
