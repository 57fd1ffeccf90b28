// The scenario page: storing and showing the current level's scenario.
#include "mainwindow.h"

#include "document/scenariorecords.h"
#include "shell/pages/scenariopage.h"

#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextEdit>

namespace Vortalis {

void MainWindow::SaveTxt()
{
    // The editor's text goes back only to the level of the document it was loaded from; after
    // New, Open, an insertion or a deletion the current index may stand for another level.
    const int level = store().CurLevel;
    if (!scenarioPage->isFrom(level, mDocument->generation()))
        return;
    // Text the user has not touched is the level's as read: stored again it would come back in
    // the box's own form (sign positions, quotes, colours beyond the palette, long lines).
    if (!scenarioPage->ScenarioBox->document()->isModified())
        return;
    QByteArray storage;
    ScenarioRecords::Encoded encoded = ScenarioRecords::encode(scenarioPage->content(&storage));
    // Whatever the page holds goes into the level: nothing is left waiting for Annuler. Said
    // before the step is made, so that the Edition menu, following the step, need not read the
    // page again.
    scenarioPage->ScenarioBox->document()->setModified(false);
    {
        // The page holds this text already.
        const QScopedValueRollback<bool> storing(mStoringScenario, true);
        mDocument->setScenarioLines(level, std::move(encoded.lines));
    }
    if (encoded.truncated) {
        mPrompter.warn(QStringLiteral("Ce scénario est trop long pour être gardé en entier : "
                                      "seules ses 1000 premières lignes ont été enregistrées, "
                                      "sa fin n'a pas été conservée."));
    }
}

bool MainWindow::scenarioTypingPending() const
{
    const int level = store().CurLevel;
    // The box's modified flag follows its own undo, so typing taken back there counts as none.
    if (shownPage() != Page::Scenario || !scenarioPage->isFrom(level, mDocument->generation())
        || !scenarioPage->ScenarioBox->document()->isModified())
        return false;
    // Typing that gives back what the level holds stores nothing.
    QByteArray storage;
    const ScenarioRecords::Encoded encoded
            = ScenarioRecords::encode(scenarioPage->content(&storage));
    const int extent = store().scenarLineExtent(level);
    if (int(encoded.lines.size()) != extent)
        return true;
    for (int line = 0; line < extent; ++line) {
        if (encoded.lines[size_t(line)] != store().scenarLine(level, line))
            return true;
    }
    return false;
}

void MainWindow::LoadTxt()
{
    const int level = store().CurLevel;
    std::vector<QByteArray> lines;
    if (LevelStore::isLevelIndex(level)) {
        // Lines after the last used one are empty and show nothing.
        const int extent = store().scenarLineExtent(level);
        lines.reserve(size_t(extent));
        for (int line = 0; line < extent; ++line)
            lines.push_back(store().scenarLine(level, line));
    }
    scenarioPage->fill(ScenarioRecords::decode(lines));
    if (LevelStore::isLevelIndex(level))
        scenarioPage->setOrigin(level, mDocument->generation());
    else
        scenarioPage->forgetOrigin();
}

} // namespace Vortalis
