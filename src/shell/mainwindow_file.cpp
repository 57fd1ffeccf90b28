// File commands of the main window: New, Open, Save, Save As and Quit, and the chooser.
#include "mainwindow.h"

#include "document/fileops.h"
#include "document/mapfile.h"
#include "fichiers.h"
#include "leveltreemodel.h"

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
    return MapFile::Enregistre(mStore, path, error);
}

void MainWindow::storeScenarioPage()
{
    if (Pict[3] && !Pict[3]->isHidden())
        SaveTxt();
}

void MainWindow::showChooser(const QString &caption)
{
    Fichiers chooser(caption, QStringLiteral("."), this);
    mPrompter.exec(chooser);
    mStore.Fichier = chooser.nameAfter(mStore.Fichier);
}

void MainWindow::clearDocument()
{
    // Removing every node at once is the same as removing them level by level.
    mStore.setLevelCount(0);
    if (!mTreeWaits)
        mTreeModel->setLevelCount(0);
    mStore.blankAll();
    ++mDocumentGeneration;
}

void MainWindow::newMap()
{
    if (mPrompter.ask(destroyQuestion()) != Prompter::Answer::Ok)
        return;
    storeScenarioPage();
    clearDocument();
    MarkerNouvNiv();
    noteChange(Change::Replaced);
    // A new document has no name: a later Save asks for one instead of writing it over the
    // previous map.
    mStore.Fichier.clear();
    showBlankPage();
}

void MainWindow::openMap()
{
    if (mPrompter.ask(destroyQuestion()) != Prompter::Answer::Ok)
        return;
    storeScenarioPage();
    const QString previousName = mStore.Fichier;
    showChooser(QStringLiteral("Charger"));
    if (mStore.Fichier.isEmpty())
        return;
    // Not this file's name when it was not read: a later Save must not write over it without
    // asking.
    if (!readMapFile(mStore.Fichier))
        mStore.Fichier = previousName;
}

bool MainWindow::readMapFile(const QString &name)
{
    const QString path = mapPath(name);
    if (!FileOps::canOpenForReading(path)) {
        mPrompter.warn(QStringLiteral("Le fichier \"%1\" est introuvable.").arg(path));
        return false;
    }

    bool cleared = false;
    MapFile::LoadSteps steps;
    steps.clear = [this, &cleared] {
        clearDocument();
        cleared = true;
    };
    steps.level = [this] {
        MarkerNouvNiv();
    };
    steps.scenario = [this](int level) {
        addScenarioNode(level + 1);
    };

    mTreeWaits = true;
    const MapFile::LoadResult result = MapFile::LoadMap(mStore, path, steps);
    mTreeWaits = false;
    // The tree lists the document as read, levels 1 to the count with the scenario nodes their
    // flags give, whatever order the file had them in.
    if (cleared) {
        listDocument();
        noteChange(Change::Replaced);
        showBlankPage();
    }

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
    return true;
}

MainWindow::SaveOutcome MainWindow::saveMap(bool askName)
{
    if (mStore.Fichier.isEmpty() || askName) {
        showChooser(QStringLiteral("Enregistrer"));
        if (!mStore.Fichier.isEmpty() && FileOps::canOpenForReading(mapPath(mStore.Fichier))) {
            const auto answer
                    = mPrompter.ask({QStringLiteral("Attention ce fichier existe déjà remplacer ?"),
                                     Prompter::Buttons::YesNo, Prompter::Icon::Exclamation, 1});
            if (answer != Prompter::Answer::Yes)
                mStore.Fichier.clear();
        }
    }
    if (mStore.Fichier.isEmpty()) {
        mPrompter.inform(notSavedText());
        return SaveOutcome::NotWritten;
    }
    storeScenarioPage();
    QString error;
    if (!Enregistre(mapPath(mStore.Fichier), &error)) {
        mPrompter.warn(notSavedText() + QLatin1Char('\n') + error);
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Written;
}

} // namespace Vortalis
