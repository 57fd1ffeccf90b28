// File commands of the main window: New, Open, Save, Save As and Quit, and the chooser.
#include "mainwindow.h"

#include "document/fileops.h"
#include "document/frenchcount.h"
#include "document/mapfile.h"
#include "document/systemerror.h"
#include "recentmaps.h"
#include "shell/dialogs/fichiers.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUndoStack>

namespace Vortalis {

namespace {

const QString &notSavedText()
{
    static const QString text = QStringLiteral("Le fichier n'a pas été sauvgardé");
    return text;
}

Prompter::Message destroyQuestion()
{
    return {QStringLiteral("Attention !!! Ceci détruira toutes les données non enregistrées"),
            Prompter::Buttons::OkCancel, Prompter::Icon::Exclamation, 1};
}

QString ignoredLines(int count)
{
    return FrenchCount::of(count, QStringLiteral("ligne incorrecte"),
                           QStringLiteral("lignes incorrectes"));
}

QString mapPath(const QString &name)
{
    return name + QStringLiteral(".map");
}

} // namespace

void MainWindow::mnuFile_Click(int index)
{
    switch (index) {
    case 0:
        newMap();
        break;
    case 1:
        openMap();
        break;
    case 2:
        saveMap(false);
        break;
    case 3:
        saveMap(true);
        break;
    case 5:
        sendMap();
        break;
    case 7:
        close();
        break;
    default:
        break;
    }
    // New, Open, Save and Save As may all have given the map another name.
    if (shownPage() == Page::Overview)
        refreshOverview();
}

bool MainWindow::Enregistre(const QString &path, QString *error)
{
    return MapFile::Enregistre(store(), path, error);
}

void MainWindow::storeScenarioPage()
{
    if (shownPage() == Page::Scenario)
        SaveTxt();
}

void MainWindow::showChooser(const QString &caption)
{
    Fichiers chooser(caption, QStringLiteral("."), this, &mPrompter);
    mPrompter.exec(chooser);
    mDocument->setFileName(chooser.nameAfter(store().Fichier));
}

void MainWindow::createRecentMaps()
{
    mRecentMaps = new RecentMaps(mnu[0], this);
    mnu[0]->insertMenu(mnuFile[2], mRecentMaps->menu());
    connect(mRecentMaps, &RecentMaps::chosen, this, [this](const QString &path) {
        openRecentMap(path);
        if (shownPage() == Page::Overview)
            refreshOverview();
    });
}

void MainWindow::openRecentMap(const QString &path)
{
    const QFileInfo file(path);
    // Asking first whether to give up the document would be for nothing.
    if (!file.isFile()) {
        mPrompter.warn(QStringLiteral("La carte « %1 » n'existe plus : elle est retirée des "
                                      "cartes récentes.")
                               .arg(QDir::toNativeSeparators(path)));
        mRecentMaps->remove(path);
        return;
    }
    if (mPrompter.ask(destroyQuestion()) != Prompter::Answer::Ok)
        return;
    storeScenarioPage();
    const QString previousFolder = QDir::currentPath();
    const QString previousName = store().Fichier;
    // Save, the chooser, tiles.bmp and the hand-off then work from the map's folder, as for a
    // map given on the command line.
    if (!QDir::setCurrent(file.absolutePath())) {
        mPrompter.warn(QStringLiteral("Le dossier « %1 » ne peut pas devenir le dossier de "
                                      "travail.")
                               .arg(QDir::toNativeSeparators(file.absolutePath())));
        return;
    }
    const QString name = file.fileName().chopped(qMin(file.fileName().size(), qsizetype(4)));
    if (readMapFile(name)) {
        mDocument->setFileName(name);
        return;
    }
    // Not read: the document stays as it was, with its folder and its name.
    QDir::setCurrent(previousFolder);
    mDocument->setFileName(previousName);
}

void MainWindow::newMap()
{
    if (mPrompter.ask(destroyQuestion()) != Prompter::Answer::Ok)
        return;
    storeScenarioPage();
    LevelStore fresh;
    fresh.setLevelCount(1);
    mDocument->replace(std::move(fresh));
    // A new document has no name: a later Save asks for one instead of writing it over the
    // previous map.
    mDocument->setFileName(QString());
    documentMatchesFile(QString(), {});
}

void MainWindow::openMap()
{
    if (mPrompter.ask(destroyQuestion()) != Prompter::Answer::Ok)
        return;
    storeScenarioPage();
    const QString previousName = store().Fichier;
    showChooser(QStringLiteral("Charger"));
    if (store().Fichier.isEmpty())
        return;
    // Not this file's name when it was not read: a later Save must not write over it without
    // asking.
    if (!readMapFile(store().Fichier))
        mDocument->setFileName(previousName);
}

bool MainWindow::readMapFile(const QString &name, bool again)
{
    const QString path = mapPath(name);
    if (FileOps::hasUndecodableName(path)) {
        mPrompter.warn(QStringLiteral("Le fichier \"%1\" ne peut pas être ouvert : son nom n'est "
                                      "pas valide dans l'encodage du système (UTF-8). "
                                      "Renommez-le pour l'ouvrir.")
                               .arg(path));
        return false;
    }
    // Only a name that stands for nothing is missing; a folder, a link that leads nowhere or
    // a file that cannot be read is named by the reader's reason below.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        mPrompter.warn(QStringLiteral("Le fichier \"%1\" est introuvable.").arg(path));
        return false;
    }

    // The reader fills a store of its own and swaps it in only once the whole file was read,
    // so the document changes exactly when the file is accepted; blanking the old levels first
    // would only be thrown away with them. The tree and the pages follow once, when it is read,
    // and list the levels 1 to the count with the scenario nodes their flags give, whatever
    // order the file had them in.
    LevelStore read;
    const MapFile::LoadResult result = MapFile::LoadMap(read, path, {});
    if (result.accepted() && again)
        mDocument->reload(std::move(read));
    else if (result.accepted())
        mDocument->replace(std::move(read));
    if (!result.accepted()) {
        if (result.status == MapFile::LoadResult::NotAMap)
            mPrompter.inform(result.error);
        else
            mPrompter.warn(QStringLiteral("Le fichier \"%1\" n'a pas pu être lu.\n%2")
                                   .arg(path, SystemError::asSentence(result.error)));
        return false;
    }
    if (result.ignoredLines > 0) {
        mPrompter.warn(QStringLiteral("%1 du fichier \"%2\" %3.")
                               .arg(ignoredLines(result.ignoredLines), path,
                                    FrenchCount::agreeing(result.ignoredLines,
                                                          QStringLiteral("a été ignorée"),
                                                          QStringLiteral("ont été ignorées"))));
    }
    documentMatchesFile(path, result.file);
    return true;
}

MainWindow::SaveOutcome MainWindow::saveMap(bool askName)
{
    if (store().Fichier.isEmpty() || askName) {
        showChooser(QStringLiteral("Enregistrer"));
        if (!store().Fichier.isEmpty() && FileOps::canOpenForReading(mapPath(store().Fichier))) {
            const auto answer
                    = mPrompter.ask({QStringLiteral("Attention ce fichier existe déjà remplacer ?"),
                                     Prompter::Buttons::YesNo, Prompter::Icon::Exclamation, 1});
            if (answer != Prompter::Answer::Yes)
                mDocument->setFileName(QString());
        }
    }
    if (store().Fichier.isEmpty()) {
        mPrompter.inform(notSavedText());
        return SaveOutcome::NotWritten;
    }
    storeScenarioPage();
    QString error;
    const QString path = mapPath(store().Fichier);
    if (!mayWriteOver(path)) {
        mPrompter.inform(notSavedText());
        return SaveOutcome::NotWritten;
    }
    FileIdentity written;
    if (!MapFile::Enregistre(store(), path, &error, {}, &written)) {
        mPrompter.warn(notSavedText() + QStringLiteral("\n%1 : %2").arg(path, error));
        return SaveOutcome::Failed;
    }
    // Undoing back to this point gives the file as written.
    mDocument->markSaved();
    documentMatchesFile(path, written);
    return SaveOutcome::Written;
}

} // namespace Vortalis
