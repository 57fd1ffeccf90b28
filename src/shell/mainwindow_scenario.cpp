// The scenario page: storing and showing the current level's scenario.
#include "mainwindow.h"

#include "document/scenariorecords.h"
#include "scenariopage.h"

namespace Vortalis {

void MainWindow::SaveTxt()
{
    // The editor's text goes back only to the level of the document it was loaded from; after
    // New, Open, an insertion or a deletion the current index may stand for another level.
    if (!scenarioPage->isFrom(mStore.CurLevel, mDocumentGeneration))
        return;
    QByteArray storage;
    ScenarioRecords::Encoded encoded = ScenarioRecords::encode(scenarioPage->content(&storage));
    mStore.setScenarLines(mStore.CurLevel, std::move(encoded.lines));
    if (encoded.truncated) {
        mPrompter.warn(QStringLiteral("Ce scénario est trop long pour être gardé en entier : "
                                      "seules ses 1000 premières lignes ont été enregistrées, "
                                      "sa fin n'a pas été conservée."));
    }
}

void MainWindow::LoadTxt()
{
    const int level = mStore.CurLevel;
    std::vector<QByteArray> lines;
    if (LevelStore::isLevelIndex(level)) {
        // Lines after the last used one are empty and show nothing.
        const int extent = mStore.scenarLineExtent(level);
        lines.reserve(size_t(extent));
        for (int line = 0; line < extent; ++line)
            lines.push_back(mStore.scenarLine(level, line));
    }
    scenarioPage->fill(ScenarioRecords::decode(lines));
    if (LevelStore::isLevelIndex(level))
        scenarioPage->setOrigin(level, mDocumentGeneration);
    else
        scenarioPage->forgetOrigin();
}

} // namespace Vortalis
