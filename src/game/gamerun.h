#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace Vortalis {

class GameCommand;
class LevelStore;

// One trial of the game on a map: the document written to a temporary folder of its own, never
// over the user's map, and the game started on it with its arguments as a list, without a
// shell. The folder stays when the program ends, as a launcher may have handed the map to a
// game that goes on after it, and goes with this object; a game still running then is ended,
// as its map is gone.
class GameRun : public QObject
{
    Q_OBJECT

public:
    // How many of the last lines of the game's error output a failure shows.
    static constexpr int kErrorLines = 10;
    // How long a game asked to stop may take before it is killed.
    static constexpr int kEndMsecs = 2000;

    explicit GameRun(QObject *parent = nullptr);
    ~GameRun() override;

    // Writes the store as Save writes it and starts the game on it; false, with the reason in
    // `error`, when the map could not be written or the game could not start, and then nothing
    // is left behind.
    bool start(const LevelStore &store, const GameCommand &command, int levelNumber,
               QString *error);

    // The temporary map; empty when none was written.
    QString mapPath() const;
    bool isRunning() const { return mProcess.state() != QProcess::NotRunning; }
    // The process, for the tests that wait for it.
    QProcess &process() { return mProcess; }

    // Ends the games of the runs still running all at once: each is asked to stop, they are
    // waited for together for at most `graceMsecs`, and those still there are killed. A game
    // that ignores the request costs that wait once, not once per game.
    static void endAll(const QList<GameRun *> &runs, int graceMsecs = kEndMsecs);

signals:
    // Once, when a started game has ended. `failure` is empty when the
    // game ended with status 0; otherwise it says how it ended, with the last lines of its error
    // output.
    void finished(const QString &failure);

private:
    void keepErrorOutput();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    QString lastErrorLines() const;

    QProcess mProcess;
    std::unique_ptr<QTemporaryDir> mFolder;
    QString mMapPath;
    QByteArray mErrorTail;
};

} // namespace Vortalis
