/*
 * Writes a document to a temporary map, launches a program on it and tells how that program ended.
 * start checks the program, makes the folder, saves the map and launches, undoing the earlier
 * steps when a later one fails. After that the process's signals drive the object: error output
 * gathers in mErrorTail as it arrives, and the end of the process turns the exit status and that
 * tail into the message of finished. endAll stops games still running, and the destructor uses it
 * for its own.
 */
#include "gamerun.h"

#include "document/levelstore.h"
#include "document/mapfile.h"
#include "document/systemerror.h"
#include "gamecommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Vortalis {

namespace {

// Enough for the lines shown, however chatty the game is before it fails.
constexpr qsizetype kErrorTailBytes = 16 * 1024;
// Bounds the wait in start for the process to come up, which blocks the calling thread.
constexpr int kStartMsecs = 10000;

// The map keeps its name, so the game can show it; an unnamed map gets one.
QString mapFileName(const LevelStore &store)
{
    const QString name = QFileInfo(store.Fichier).fileName();
    // The suffix is appended whatever the name holds: "/cartes/ile" gives "ile.map", an empty
    // Fichier "sans nom.map".
    return (name.isEmpty() ? QStringLiteral("sans nom") : name) + QStringLiteral(".map");
}

// Why the program cannot run, found before starting it, as QProcess only says that exec failed.
QString whyNotRunnable(const QString &program)
{
    // A bare name is looked up in the PATH; one with a slash is a path, taken from the current
    // directory when relative.
    if (!program.contains(u'/')) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QStringLiteral("le programme \u00ab %1 \u00bb est introuvable dans les "
                                  "dossiers du PATH.")
                    .arg(program);
        return QString();
    }
    const QFileInfo file(program);
    if (!file.exists())
        return QStringLiteral("le fichier \u00ab %1 \u00bb n'existe pas.").arg(program);
    // Directories usually carry the execute permission too, so isExecutable alone would let one
    // through.
    if (file.isDir() || !file.isExecutable())
        return QStringLiteral("le fichier \u00ab %1 \u00bb n'est pas un programme "
                              "ex\u00e9cutable.")
                .arg(program);
    return QString();
}

} // namespace

GameRun::GameRun(QObject *parent)
    : QObject(parent)
{
    // What the game prints goes where the editor's own output goes; its error output is kept
    // for the message that tells why it failed.
    mProcess.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // A game that reads its input gets an end of file at once instead of waiting on a pipe nobody
    // writes to.
    mProcess.setStandardInputFile(QProcess::nullDevice());
    connect(&mProcess, &QProcess::readyReadStandardError, this, &GameRun::keepErrorOutput);
    connect(&mProcess, &QProcess::finished, this, &GameRun::onFinished);
}

GameRun::~GameRun()
{
    // Has to happen in the body: the members are destroyed after it, the folder before the
    // process, so the map would otherwise go while the game still runs.
    endAll({this});
}

void GameRun::endAll(const QList<GameRun *> &runs, int graceMsecs)
{
    QList<GameRun *> running;
    for (GameRun *run : runs) {
        // Its end is no news any more: nobody is left to tell.
        run->mProcess.disconnect(run);
        if (run->isRunning()) {
            // terminate only sends the request and returns, so every running game has it before
            // the first wait begins.
            run->mProcess.terminate();
            running << run;
        }
    }
    // One deadline for all the waits: with 2000 ms, a first game that takes 1500 leaves 500 for
    // the next. A graceMsecs of -1 never expires and reports -1 as remaining, which the clamp
    // turns into 0, as waitForFinished would take -1 for no limit.
    const QDeadlineTimer grace(graceMsecs);
    for (GameRun *run : std::as_const(running))
        run->mProcess.waitForFinished(int(qMax<qint64>(grace.remainingTime(), 0)));
    for (GameRun *run : std::as_const(running)) {
        if (run->isRunning()) {
            run->mProcess.kill();
            // kill does not wait either; this gives the process time to be gone before the caller
            // removes its map.
            run->mProcess.waitForFinished(kEndMsecs);
        }
    }
}

bool GameRun::start(const LevelStore &store, const GameCommand &command, int levelNumber,
                    QString *error)
{
    const QString program = command.program();
    if (const QString reason = whyNotRunnable(program); !reason.isEmpty()) {
        *error = reason;
        return false;
    }

    mFolder = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("vortalis-essai-XXXXXX")));
    if (!mFolder->isValid()) {
        *error = QStringLiteral("le dossier temporaire de la carte n'a pas pu \u00eatre "
                                "cr\u00e9\u00e9 : %1")
                         .arg(mFolder->errorString());
        // Only after the message is built, as errorString belongs to the folder object.
        mFolder.reset();
        return false;
    }
    mMapPath = mFolder->filePath(mapFileName(store));
    QString writeError;
    if (!MapFile::Enregistre(store, mMapPath, &writeError)) {
        *error = QStringLiteral("la carte temporaire \u00ab %1 \u00bb n'a pas pu \u00eatre "
                                "\u00e9crite.\n%2")
                         .arg(mMapPath, SystemError::asSentence(writeError));
        mFolder.reset();
        mMapPath.clear();
        return false;
    }

    mProcess.start(program, command.arguments(mMapPath, levelNumber));
    // A timeout may leave the process still coming up, so it is killed before its map is removed.
    // The error text is read first, while it still tells of the failed start.
    if (!mProcess.waitForStarted(kStartMsecs)) {
        *error = QStringLiteral("\u00ab %1 \u00bb n'a pas pu d\u00e9marrer : %2")
                         .arg(program, mProcess.errorString());
        mProcess.kill();
        mFolder.reset();
        mMapPath.clear();
        return false;
    }
    return true;
}

QString GameRun::mapPath() const
{
    return mMapPath;
}

void GameRun::keepErrorOutput()
{
    // Keeps the newest bytes: 16000 held and 1000 more make 17000, so the oldest 616 are dropped.
    mErrorTail += mProcess.readAllStandardError();
    if (mErrorTail.size() > kErrorTailBytes)
        mErrorTail.remove(0, mErrorTail.size() - kErrorTailBytes);
}

QString GameRun::lastErrorLines() const
{
    QStringList lines = QString::fromLocal8Bit(mErrorTail).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // Blank lines at the end go first, so that they do not use up places among the kErrorLines
    // shown.
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    // The first line of a cut tail may be a part of one.
    if (mErrorTail.size() >= kErrorTailBytes && lines.size() > 1)
        lines.removeFirst();
    return lines.mid(qMax<qsizetype>(0, lines.size() - kErrorLines)).join(u'\n');
}

void GameRun::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Takes what is still in the pipe buffer, so the message includes the last words of the game.
    keepErrorOutput();

    QString failure;
    // Tested before the exit code, which means nothing after a crash.
    if (status == QProcess::CrashExit)
        failure = QStringLiteral("Le jeu s'est arr\u00eat\u00e9 brutalement.");
    else if (exitCode != 0)
        failure = QStringLiteral("Le jeu s'est termin\u00e9 avec le code de sortie %1.")
                          .arg(exitCode);
    if (!failure.isEmpty()) {
        const QString lines = lastErrorLines();
        if (!lines.isEmpty())
            failure += QStringLiteral("\n\nDerni\u00e8res lignes de sa sortie d'erreur :\n")
                    + lines;
    }
    emit finished(failure);
}

} // namespace Vortalis
