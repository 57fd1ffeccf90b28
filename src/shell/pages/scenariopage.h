#pragma once

#include "document/scenariorecords.h"

#include <QFrame>

#include <array>
#include <vector>

class QLabel;
class QTextEdit;

namespace Vortalis {

// The page on which a level's scenario is written: the rich-text editor ScenarioBox and the
// sixteen colour swatches SenarColor under it. It keeps no scenario of its own beyond what the
// editor shows, but remembers which level of which document that text was loaded from, so that
// the window never stores it anywhere else.
class ScenarioPage : public QFrame
{
    Q_OBJECT

public:
    explicit ScenarioPage(QWidget *parent = nullptr);

    QTextEdit *ScenarioBox = nullptr;
    std::array<QLabel *, 16> SenarColor{};

    // The editor's content as spans, read without changing the editor.
    std::vector<ScenarioRecords::Span> content() const;
    // The same with the texts in *storage, as ScenarioTextBinding::read gives them.
    std::vector<ScenarioRecords::Span> content(QByteArray *storage) const;
    // Replaces the content; the typing colour is the one the operations end with.
    void fill(const std::vector<ScenarioRecords::Operation> &operations);

    // What the editor gives to text typed at the insertion point.
    QColor typingColour() const;
    // Colour of text that carries none of its own: white, palette colour 15.
    static QColor defaultTextColour();
    // Background behind the text, dark enough for white to read.
    static QColor backgroundColour();

    // Where the editor's text comes from: a level index and the generation of the document that
    // held it. -1 when it comes from nowhere (start-up, or its level was deleted).
    void setOrigin(int level, quint64 generation);
    void forgetOrigin() { mOriginLevel = -1; }
    bool isFrom(int level, quint64 generation) const;
    // The levels moved (Document::levelMoved): the text still comes from the same level.
    void followMove(int from, int to);

    // A click on swatch k: recolours the selection, or sets the typing colour without one.
    void onSwatchClicked(int index);

    // The swatch framed as the typing colour's; -1 when that colour is none of the sixteen.
    int markedSwatch() const { return mMarked; }

    // Beside the swatches: which characters the box refused last, until the next insertion.
    QLabel *refusalLabel() const { return mRefusal; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void insertParagraphBreak();
    // Frames the swatch of the typing colour, which follows the insertion point.
    void markTypingColour();

    void showRefusal(const QString &characters);

    QLabel *mRefusal = nullptr;
    int mMarked = -1;
    int mOriginLevel = -1;
    quint64 mOriginGeneration = 0;
};

} // namespace Vortalis
