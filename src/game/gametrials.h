#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace Vortalis {

class GameCommand;
class GameRun;
class LevelStore;

// The trials of the game started from one window. Several may run at once. The folder of a
// trial whose program has ended stays until the next trial starts, as a launcher that starts
// the game and exits at once has handed the map to a game that still reads it; whatever is
// left goes with this object, the games still running ended all at once.
class GameTrials : public QObject
{
    Q_OBJECT

public:
    explicit GameTrials(QObject *parent = nullptr);
    ~GameTrials() override;

    // Removes the folders of the trials that have ended, then starts one more as GameRun::start
    // does; null, with the reason in `error`, when it could not start.
    GameRun *start(const LevelStore &store, const GameCommand &command, int levelNumber,
                   QString *error);
    // The trials not yet removed, running or ended.
    const std::vector<GameRun *> &runs() const { return mRuns; }

signals:
    // A trial's program has ended; `failure` as GameRun::finished gives it.
    void finished(const QString &failure);

private:
    std::vector<GameRun *> mRuns;
};

} // namespace Vortalis
