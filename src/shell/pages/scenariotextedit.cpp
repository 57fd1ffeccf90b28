/*
 * Passes text entering the box by key, input method, paste or drop through
 * ScenarioCharacters::forGame before QTextEdit stores it. Text that comes back unchanged from a
 * key or an input method goes on to the base class with its own event, so normal editing is
 * untouched; otherwise the fitted text goes in instead. Each route reports through
 * charactersRefused, an empty text meaning that nothing was left out.
 */
#include "scenariotextedit.h"

#include "document/scenariocharacters.h"
#include "scenariotextbinding.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace Vortalis {

ScenarioTextEdit::ScenarioTextEdit(QWidget *parent)
    : QTextEdit(parent)
{ }

void ScenarioTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Keys without text, and shortcuts, are the box's own.
    const bool typing = !typed.isEmpty() && typed.at(0).isPrint()
            && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    // A tab is a control character, which isPrint() rejects, so it is named apart. Return arrives
    // as "\r", fails both tests and reaches the base class without a report.
    if (typing || typed == QLatin1String("\t")) {
        const ScenarioCharacters::Filtered fit = ScenarioCharacters::forGame(typed);
        if (fit.text != typed) {
            if (!fit.text.isEmpty() && !isReadOnly()) {
                // In the typing colour, as the key's own character would have been.
                QTextCursor cursor = textCursor();
                cursor.insertText(fit.text, currentCharFormat());
                // textCursor() gives a copy, so the box must be handed the cursor back after the
                // insertion.
                setTextCursor(cursor);
                ensureCursorVisible();
            }
            emit charactersRefused(fit.refused);
            // The base class does not see this key: it would insert the character as typed as
            // well.
            event->accept();
            return;
        }
        emit charactersRefused(QString());
    }
    QTextEdit::keyPressEvent(event);
}

void ScenarioTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    // Text still being composed is not yet document content, so it passes without a filter or a
    // report.
    if (commit.isEmpty()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    const ScenarioCharacters::Filtered fit = ScenarioCharacters::forGame(commit);
    emit charactersRefused(fit.refused);
    if (fit.text == commit) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent fitted(event->preeditString(), event->attributes());
    // The replacement range counts characters already in the document, so it stays right when the
    // fitted commit is shorter or longer.
    fitted.setCommitString(fit.text, event->replacementStart(), event->replacementLength());
    QTextEdit::inputMethodEvent(&fitted);
}

void ScenarioTextEdit::insertFromMimeData(const QMimeData *source)
{
    // The box reads what it is given as it always does, into a document of its own, and
    // inserts that once it is fit for the game.
    QMimeData fitted;
    // HTML goes before plain text, so that colours survive where the box accepts rich text.
    if (acceptRichText() && source->hasHtml()) {
        QTextDocument staging;
        QTextCursor(&staging).insertFragment(
                QTextDocumentFragment::fromHtml(source->html(), document()));
        emit charactersRefused(ScenarioTextBinding::makeFitForGame(staging));
        fitted.setHtml(staging.toHtml());
    } else if (source->hasText()) {
        const ScenarioCharacters::Filtered fit = ScenarioCharacters::forGame(source->text());
        emit charactersRefused(fit.refused);
        fitted.setText(fit.text);
    } else {
        return;
    }
    QTextEdit::insertFromMimeData(&fitted);
}

} // namespace Vortalis
