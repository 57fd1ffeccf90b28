// File commands of the main window: New, Open, Save, Save As and Quit, and the chooser.
#include "mainwindow.h"

#include "document/fileops.h"
#include "document/mapfile.h"
#include "fichiers.h"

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
    if (shownPage() == 0)
        refreshOverview();
}

bool MainWindow::Enregistre(const QString &path, QString *error)
{
    return MapFile::Enregistre(store(), path, error);
}

void MainWindow::storeScenarioPage()
{
    if (Pict[3] && !Pict[3]->isHidden())
        SaveTxt();
}

void MainWindow::showChooser(const QString &caption)
{
    Fichiers chooser(caption, QStringLiteral("."), this, &mPrompter);
    mPrompter.exec(chooser);
    LevelStore &state = mDocument->editingState();
    state.Fichier = chooser.nameAfter(state.Fichier);
}

void MainWindow::newMap()
{
    if (mPrompter.ask(destroyQuestion()) != Prompter::Answer::Ok)
        return;
    storeScenarioPage();
    mDocument->replace([](LevelStore &store) {
        store.blankAll();
        store.setLevelCount(1);
        return true;
    });
    // A new document has no name: a later Save asks for one instead of writing it over the
    // previous map.
    mDocument->editingState().Fichier.clear();
    documentMatchesFile(QString());
}

void MainWindow::openMap()
{
    if (mPrompter.ask(destroyQuestion()) != Prompter::Answer::Ok)
        return;
    storeScenarioPage();
    LevelStore &state = mDocument->editingState();
    const QString previousName = state.Fichier;
    showChooser(QStringLiteral("Charger"));
    if (state.Fichier.isEmpty())
        return;
    // Not this file's name when it was not read: a later Save must not write over it without
    // asking.
    if (!readMapFile(state.Fichier))
        state.Fichier = previousName;
}

bool MainWindow::readMapFile(const QString &name)
{
    const QString path = mapPath(name);
    if (FileOps::hasUndecodableName(path)) {
        mPrompter.warn(QStringLiteral("Le fichier \"%1\" ne peut pas être ouvert : son nom n'est "
                                      "pas valide dans l'encodage du système (UTF-8). "
                                      "Renommez-le pour l'ouvrir.")
                               .arg(path));
        return false;
    }
    if (!FileOps::canOpenForReading(path)) {
        mPrompter.warn(QStringLiteral("Le fichier \"%1\" est introuvable.").arg(path));
        return false;
    }

    // The reader fills a store of its own and swaps it in only once the whole file was read,
    // so the document changes exactly when the file is accepted; blanking the old levels first
    // would only be thrown away with them. The tree and the pages follow once, when it is read,
    // and list the levels 1 to the count with the scenario nodes their flags give, whatever
    // order the file had them in.
    MapFile::LoadResult result;
    mDocument->replace([&](LevelStore &store) {
        result = MapFile::LoadMap(store, path, {});
        return result.accepted();
    });

    if (!result.accepted()) {
        if (result.status == MapFile::LoadResult::NotAMap)
            mPrompter.inform(result.error);
        else
            mPrompter.warn(QStringLiteral("Le fichier \"%1\" n'a pas pu être lu.\n%2")
                                   .arg(path, result.error));
        return false;
    }
    if (result.ignoredLines > 0) {
        mPrompter.warn(QStringLiteral("%1 ligne(s) incorrecte(s) du fichier \"%2\" ont été "
                                      "ignorée(s).")
                               .arg(result.ignoredLines)
                               .arg(path));
    }
    documentMatchesFile(path);
    return true;
}

MainWindow::SaveOutcome MainWindow::saveMap(bool askName)
{
    LevelStore &state = mDocument->editingState();
    if (state.Fichier.isEmpty() || askName) {
        showChooser(QStringLiteral("Enregistrer"));
        if (!state.Fichier.isEmpty() && FileOps::canOpenForReading(mapPath(state.Fichier))) {
            const auto answer
                    = mPrompter.ask({QStringLiteral("Attention ce fichier existe déjà remplacer ?"),
                                     Prompter::Buttons::YesNo, Prompter::Icon::Exclamation, 1});
            if (answer != Prompter::Answer::Yes)
                state.Fichier.clear();
        }
    }
    if (state.Fichier.isEmpty()) {
        mPrompter.inform(notSavedText());
        return SaveOutcome::NotWritten;
    }
    storeScenarioPage();
    QString error;
    const QString path = mapPath(state.Fichier);
    if (!mayWriteOver(path)) {
        mPrompter.inform(notSavedText());
        return SaveOutcome::NotWritten;
    }
    if (!Enregistre(path, &error)) {
        mPrompter.warn(notSavedText() + QStringLiteral("\n%1 : %2").arg(path, error));
        return SaveOutcome::Failed;
    }
    // Undoing back to this point gives the file as written.
    mDocument->markSaved();
    documentMatchesFile(path);
    return SaveOutcome::Written;
}

} // namespace Vortalis
