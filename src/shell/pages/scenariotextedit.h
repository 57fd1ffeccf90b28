#pragma once

#include <QTextEdit>

namespace Vortalis {

// The scenario page's text box. Whatever comes in, typed, pasted, dropped or composed by an
// input method, is made fit for the game as it comes: typographic characters become what the
// game shows, and characters it cannot show are left out and reported, so that the box never
// holds text that would be stored as something else.
class ScenarioTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit ScenarioTextEdit(QWidget *parent = nullptr);

signals:
    // After each insertion of the user's: the characters left out, or an empty text.
    void charactersRefused(const QString &characters);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace Vortalis
