/*
 * Owns its runs through raw pointers in one list: start deletes the ended ones, then adds the new
 * one only if it came up.
 */
#include "gametrials.h"

#include "gamerun.h"

#include <QList>

#include <algorithm>

namespace Vortalis {

GameTrials::GameTrials(QObject *parent)
    : QObject(parent)
{ }

GameTrials::~GameTrials()
{
    // Ended together first, as each delete alone would wait in turn in its own destructor.
    GameRun::endAll(QList<GameRun *>(mRuns.begin(), mRuns.end()));
    for (GameRun *run : mRuns)
        delete run;
}

GameRun *GameTrials::start(const LevelStore &store, const GameCommand &command, int levelNumber,
                           QString *error)
{
    // A partition keeps the ended pointers intact at the back for deletion; std::remove_if would
    // not.
    const auto ended = std::stable_partition(mRuns.begin(), mRuns.end(),
                                             [](GameRun *run) { return run->isRunning(); });
    for (auto it = ended; it != mRuns.end(); ++it)
        delete *it;
    mRuns.erase(ended, mRuns.end());

    auto *run = new GameRun;
    if (!run->start(store, command, levelNumber, error)) {
        delete run;
        return nullptr;
    }
    connect(run, &GameRun::finished, this, &GameTrials::finished);
    mRuns.push_back(run);
    return run;
}

} // namespace Vortalis
