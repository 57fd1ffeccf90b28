// What keeps the work safe beyond the window: the recovery file written while the user
// works, the map's file followed on disk, and the map given on the command line.
#include "mainwindow.h"

#include "document/frenchcount.h"
#include "document/mapfile.h"
#include "document/mapfilewatch.h"
#include "document/recoverystore.h"
#include "document/scenariorecords.h"
#include "editing/changedlevels.h"
#include "editing/documentrecovery.h"
#include "recentmaps.h"
#include "shell/pages/scenariopage.h"
#include "shell/tree/leveltreemodel.h"
#include "windownotice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace Vortalis {

namespace {

// How long a question waits while the user holds a mouse button or answers another one.
constexpr int kRetryMilliseconds = 500;

QString shownName(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("sans nom") : name + QStringLiteral(".map");
}

// A question now would break into a stroke being painted or sit on top of another one.
bool userIsBusy()
{
    return QApplication::activeModalWidget() != nullptr
            || QGuiApplication::mouseButtons() != Qt::NoButton;
}

QString recoveryQuestion(const RecoveryStore::Entry &entry)
{
    const QDateTime changed = entry.info.changed.toLocalTime();
    const QString name = shownName(entry.info.name);
    const QString date = changed.toString(QStringLiteral("dd/MM/yyyy"));
    const QString time = changed.toString(QStringLiteral("HH:mm"));
    switch (entry.lock) {
    case RecoveryStore::Lock::Ended:
        break;
    case RecoveryStore::Lock::OtherComputer:
        return QStringLiteral("Un éditeur de l'ordinateur « %1 » a laissé « %2 » sans "
                              "l'enregistrer (dernière modification le %3 à %4) ; il y est "
                              "peut-être encore ouvert. Reprendre ce travail ?")
                .arg(entry.lockHost, name, date, time);
    case RecoveryStore::Lock::Unreadable:
        return QStringLiteral("Un éditeur a laissé « %1 » sans l'enregistrer (dernière "
                              "modification le %2 à %3), et son verrou est illisible : il est "
                              "peut-être encore ouvert. Reprendre ce travail ?")
                .arg(name, date, time);
    }
    return QStringLiteral("L'éditeur s'est arrêté sans enregistrer « %1 » (dernière "
                          "modification le %2 à %3). Reprendre ce travail ?")
            .arg(name, date, time);
}

void sayWhatWasRecovered(Prompter &prompter, const RecoveryStore::Entry &entry,
                         const MapFile::LoadResult &result, int read)
{
    // Written whole, a recovery file ends on a closed level and holds every level it noted;
    // anything less was cut by something else (a full disk, a copy), and the user checks it.
    const bool fewer = entry.info.levels >= 0 && read < entry.info.levels;
    if (!fewer && !result.endsInsideALevel)
        return;
    QString what = FrenchCount::of(read, QStringLiteral("niveau"), QStringLiteral("niveaux"));
    if (fewer)
        what += QStringLiteral(" sur %1").arg(entry.info.levels);
    what += FrenchCount::agreeing(read, QStringLiteral(" a pu être lu"),
                                  QStringLiteral(" ont pu être lus"));
    prompter.warn(QStringLiteral("Le fichier de secours de « %1 » était incomplet : %2%3. "
                                 "Vérifiez ce travail avant de l'enregistrer.")
                          .arg(shownName(entry.info.name), what,
                               result.endsInsideALevel
                                       ? QStringLiteral(", le dernier peut-être en partie")
                                       : QString()));
}

} // namespace

void MainWindow::createMapFileWatch()
{
    mMapFileWatch = new MapFileWatch(this);
    // Over the bottom of the pages, where the eye is.
    new WindowNotice(*centralWidget(), pages->geometry());
    connect(mMapFileWatch, &MapFileWatch::changedOutside, this, &MainWindow::onMapChangedOutside);
}

void MainWindow::documentMatchesFile(const QString &path, const FileIdentity &file)
{
    // The file as it was read or written, not as the name stands now: another program may
    // have put a newer file under it since, which the next Save must not write over unasked.
    // The document is the user's own from now on, whatever the command line asked for.
    mStartUpMapRefused = false;
    if (path.isEmpty()) {
        mMapFileWatch->clear();
    } else {
        mMapFileWatch->watch(path, file);
        // Opened or saved: the latest of the recent maps.
        mRecentMaps->add(path);
    }
    if (mRecovery)
        mRecovery->discard();
}

bool MainWindow::mayWriteOver(const QString &path)
{
    if (mMapFileWatch->path() != QFileInfo(path).absoluteFilePath()
        || !mMapFileWatch->changedOnDisk())
        return true;
    const auto answer = mPrompter.ask(
            {QStringLiteral("La carte « %1 » a été modifiée par un autre programme. La "
                            "remplacer par votre version ? Les modifications de l'autre "
                            "programme seront perdues.")
                     .arg(shownName(store().Fichier)),
             Prompter::Buttons::YesNo, Prompter::Icon::Exclamation, 1});
    return answer == Prompter::Answer::Yes;
}

void MainWindow::onMapChangedOutside()
{
    if (mExitDone)
        return;
    if (userIsBusy()) {
        QTimer::singleShot(kRetryMilliseconds, this, [this] {
            // Still worth saying only when the file is still not the document's.
            if (mMapFileWatch->changedOnDisk())
                onMapChangedOutside();
        });
        return;
    }
    // Typing on the scenario page is an unsaved change like any other.
    storeScenarioPage();
    if (mDocument->isModified()) {
        const auto answer = mPrompter.ask(
                {QStringLiteral("La carte « %1 » a été modifiée par un autre programme. La "
                                "recharger ? Vos modifications seront remplacées ; Annuler "
                                "(Ctrl+Z) les rendra.")
                         .arg(shownName(store().Fichier)),
                 Prompter::Buttons::YesNo, Prompter::Icon::Exclamation, 1});
        // Non: the editor's version stays, and the next Save asks before writing over the
        // other program's file.
        if (answer != Prompter::Answer::Yes)
            return;
    }
    reloadMap();
}

void MainWindow::reloadMap()
{
    const Page page = shownPage();
    const int level = store().CurLevel;
    if (!readMapFile(store().Fichier, true))
        return;
    // Said without a box to click: the user may be in the middle of something.
    if (auto *notice = findChild<WindowNotice *>(QStringLiteral("windowNotice")))
        notice->say(QStringLiteral("La carte « %1 » a été relue : un autre programme l'a "
                                   "modifiée. Annuler (Ctrl+Z) rend la version d'avant.")
                            .arg(shownName(store().Fichier)));
    // The level and page on show stay when the file still has them.
    if (page == Page::None || page == Page::Overview || level < 0 || level >= store().levelCount())
        return;
    if (page == Page::Scenario && store().levelScenar(level) != 1)
        return;
    const LevelTreeModel::Kind kind = page == Page::Level ? LevelTreeModel::Level
            : page == Page::Map                           ? LevelTreeModel::Map
                                                          : LevelTreeModel::Scenario;
    chooseNode(LevelTreeModel::keyOf(kind, level + 1));
}

void MainWindow::openStartUpMap(const QString &path, const QString &startFolder)
{
    const QFileInfo file(path);
    const QString fileName = file.fileName();
    // Nothing the user asked for is open: the empty map in its place is no work of theirs, and
    // the editor works where it was started.
    const auto refuse = [&](const QString &message) {
        mPrompter.warn(message);
        mStartUpMapRefused = true;
        if (!startFolder.isEmpty())
            QDir::setCurrent(startFolder);
    };
    if (!file.absoluteDir().exists()) {
        refuse(QStringLiteral("Le fichier \"%1\" est introuvable.").arg(path));
        return;
    }
    // A map's name is the file's name without ".map"; any other file would be saved under
    // another name than its own.
    if (!fileName.endsWith(QLatin1String(".map")) || fileName.size() == 4) {
        refuse(QStringLiteral("Le fichier \"%1\" n'est pas une carte (.map).").arg(path));
        return;
    }
    // Save, the chooser, tiles.bmp and the hand-off all work from the map's folder, as when
    // the editor is started there; the map is read from there as Open reads it.
    const QString before = QDir::currentPath();
    if (!QDir::setCurrent(file.absolutePath())) {
        refuse(QStringLiteral("Le fichier \"%1\" est introuvable.").arg(path));
        return;
    }
    if (readMapFile(fileName.chopped(4))) {
        mDocument->setFileName(fileName.chopped(4));
    } else {
        // The reader has said why.
        mStartUpMapRefused = true;
        QDir::setCurrent(startFolder.isEmpty() ? before : startFolder);
    }
    if (shownPage() == Page::Overview)
        refreshOverview();
}

void MainWindow::startRecovery(const QString &folder)
{
    if (mRecovery)
        return;
    mRecoveryStore = std::make_unique<RecoveryStore>(folder);
    QString error;
    if (!mRecoveryStore->claim(&error)) {
        sayRecoveryFailure(error);
        return;
    }
    mRecovery = new DocumentRecovery(*mDocument, *mRecoveryStore, this);
    mRecovery->setOverlay([this](LevelStore &copy) { addUnstoredText(copy); });
    mRecovery->setMapFileOf([this]() -> std::optional<MapFileWatch::Identity> {
        if (mMapFileWatch->path().isEmpty())
            return std::nullopt;
        return mMapFileWatch->known();
    });
    connect(mRecovery, &DocumentRecovery::writeFailed, this, &MainWindow::sayRecoveryFailure);
    // Typing and colouring on the scenario page, not a load into it.
    connect(scenarioPage->ScenarioBox->document(), &QTextDocument::undoCommandAdded, mRecovery,
            &DocumentRecovery::noteChange);
    offerRecovery();
    if (mDocument->isModified())
        mRecovery->noteChange();
}

void MainWindow::offerRecovery()
{
    const QList<RecoveryStore::Entry> entries = mRecoveryStore->staleEntries();
    bool taken = false;
    for (const RecoveryStore::Entry &entry : entries) {
        // One document at a time: the others are offered again at the next start.
        if (taken) {
            mRecoveryStore->leave(entry);
            continue;
        }
        const auto answer = mPrompter.ask({recoveryQuestion(entry), Prompter::Buttons::YesNo,
                                           Prompter::Icon::Exclamation, 0});
        MapFile::LoadResult result;
        if (answer == Prompter::Answer::Yes) {
            storeScenarioPage();
            LevelStore read;
            result = MapFile::LoadMap(read, entry.mapPath, {});
            if (result.accepted())
                mDocument->replace(std::move(read));
        }
        if (result.accepted()) {
            taken = true;
            // The name is relative to the folder the work was done in; Save writes there. With
            // that folder gone, a map of the same name elsewhere is another map: the work gets
            // no name, and the user chooses where it goes.
            const QString &folder = entry.info.folder;
            const bool folderGone = !entry.info.name.isEmpty() && !QDir(folder).exists();
            if (!entry.info.name.isEmpty() && !folderGone)
                QDir::setCurrent(folder);
            mDocument->setFileName(folderGone ? QString() : entry.info.name);
            mMapFileWatch->clear();
            // From the file as the stopped editor knew it: a change made since is another
            // program's, asked about as any other (Save included, after Non).
            const QString mapPath = entry.info.name + QStringLiteral(".map");
            if (!folderGone && !entry.info.name.isEmpty() && entry.info.mapFile)
                mMapFileWatch->watch(mapPath, *entry.info.mapFile);
            else if (!folderGone && !entry.info.name.isEmpty())
                mMapFileWatch->watch(mapPath);
            QString error;
            mRecoveryStore->adopt(entry, &error);
            // Not the map's file: Save writes it there, and Quit asks about it.
            mDocument->markUnsaved();
            // The marks show what differs from the file, as after any change since an Open;
            // work never saved differs in every level.
            LevelStore onDisk;
            if (entry.info.name.isEmpty() || folderGone
                || !MapFile::LoadMap(onDisk, mapPath, {}).accepted())
                onDisk.setLevelCount(0);
            mChangedLevels->compareWith(onDisk);
            refreshOverview();
            sayWhatWasRecovered(mPrompter, entry, result, store().levelCount());
            if (folderGone) {
                mPrompter.warn(
                        QStringLiteral("Le dossier « %1 » de la carte « %2 » n'existe plus. "
                                       "Choisissez où enregistrer ce travail.")
                                .arg(QDir::toNativeSeparators(folder), shownName(entry.info.name)));
                saveMap(true);
            }
            continue;
        }
        if (answer == Prompter::Answer::Yes)
            mPrompter.warn(QStringLiteral("Le travail de « %1 » n'a pas pu être lu : %2")
                                   .arg(shownName(entry.info.name), result.error));
        // Nothing is lost by a wrong click: the file is kept aside.
        QString error;
        if (!mRecoveryStore->keepAside(entry, &error))
            mPrompter.warn(QStringLiteral("Le fichier de secours \"%1\" n'a pas pu être mis de "
                                          "côté : %2")
                                   .arg(entry.mapPath, error));
    }
}

void MainWindow::sayRecoveryFailure(const QString &reason)
{
    if (mExitDone)
        return;
    if (userIsBusy()) {
        QTimer::singleShot(kRetryMilliseconds, this,
                           [this, reason] { sayRecoveryFailure(reason); });
        return;
    }
    mPrompter.warn(QStringLiteral("La copie de secours de la carte n'a pas pu être écrite : %1\n"
                                  "Enregistrez votre travail ; cet échec ne sera plus signalé "
                                  "tant qu'il durera.")
                           .arg(reason));
}

void MainWindow::addUnstoredText(LevelStore &copy) const
{
    const int level = store().CurLevel;
    if (shownPage() != Page::Scenario || !scenarioPage->isFrom(level, mDocument->generation())
        || !scenarioPage->ScenarioBox->document()->isModified())
        return;
    QByteArray storage;
    ScenarioRecords::Encoded encoded = ScenarioRecords::encode(scenarioPage->content(&storage));
    copy.setScenarLines(level, std::move(encoded.lines));
}

} // namespace Vortalis
