// Several levels chosen at once: the choice shared by the tree and the overview, what the
// level page and the overview say of it, and the export of the chosen levels.
#include "mainwindow.h"

#include "document/fileops.h"
#include "document/mapfile.h"
#include "levelchoice.h"
#include "shell/dialogs/fichiers.h"
#include "shell/pages/levelfiltermodel.h"
#include "shell/pages/levelpage.h"
#include "shell/pages/overviewpage.h"
#include "shell/tree/leveltreemodel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace Vortalis {

void MainWindow::createLevelChoice()
{
    mLevelChoice = new LevelChoice(*mDocument, *Tree, *mTreeModel, *overviewPage->grid,
                                   *mLevelFilter, this);
    connect(mLevelChoice, &LevelChoice::changed, this, [this] {
        showChoice();
        updateLevelOperations();
    });
    // A step over several levels is shown once, at its end.
    connect(mStatus, &LevelStatus::statusChanged, this, [this] {
        if (!mDocument->inLevelBatch())
            showChoice();
    });
    connect(mDocument, &Document::levelBatchDone, this, [this] {
        if (std::exchange(mBatchMoved, false))
            selectShownNode();
        showChoice();
        updateLevelOperations();
    });
    // The level page shows what the chosen levels share, as they change.
    connect(mDocument, &Document::levelChanged, this, [this](int, Document::LevelParts parts) {
        if (!(parts & (Document::LevelPart::Decor | Document::LevelPart::ScenarioFlag)))
            return;
        if (!mDocument->inLevelBatch() && shownPage() == Page::Level && mLevelChoice->count() >= 2)
            showChoice();
    });

    QMenu *menu = mnu[1];
    mnuChoisirTous = new QAction(QStringLiteral("Choisir &tous les niveaux"), this);
    mnuChoisirTous->setObjectName(QStringLiteral("mnuChoisirTous"));
    // Ctrl+A stays the map page's "Tout sélectionner".
    mnuChoisirTous->setShortcut(
            QKeySequence(QStringLiteral("Ctrl+Shift+A"), QKeySequence::PortableText));
    mnuChoisirTous->setShortcutContext(Qt::WindowShortcut);
    connect(mnuChoisirTous, &QAction::triggered, this, [this] { mLevelChoice->chooseAll(); });
    mnuExporterChoisis = new QAction(QStringLiteral("&Exporter les niveaux choisis…"), this);
    mnuExporterChoisis->setObjectName(QStringLiteral("mnuExporterChoisis"));
    connect(mnuExporterChoisis, &QAction::triggered, this, &MainWindow::exportChosenLevels);
    // After "Co&ller les niveaux", before the separator of "&Vue d'ensemble".
    QAction *before = nullptr;
    const QList<QAction *> items = menu->actions();
    const qsizetype paste = items.indexOf(mnuCollerNiveaux);
    if (paste >= 0 && paste + 1 < items.size())
        before = items[paste + 1];
    menu->insertAction(before, mnuChoisirTous);
    menu->insertAction(before, mnuExporterChoisis);

    // A scenario box that showed neither state, set by the user: every chosen level follows.
    connect(levelPage, &LevelPage::senarMixedResolved, this,
            [this](bool ticked) { mDocument->setScenarioFlag(chosenLevels(), ticked); });
}

std::vector<int> MainWindow::chosenLevels() const
{
    std::vector<int> levels = mLevelChoice ? mLevelChoice->levels() : std::vector<int>();
    if (levels.size() >= 2)
        return levels;
    const int current = currentLevelIndex();
    return current >= 0 ? std::vector<int>{current} : std::vector<int>();
}

std::unique_ptr<LevelStore> MainWindow::chosenLevelsStore(const std::vector<int> &levels) const
{
    auto chosen = std::make_unique<LevelStore>();
    chosen->blankAll();
    // Both stores live while the levels are written: their lines may be shared.
    for (size_t k = 0; k < levels.size(); ++k)
        chosen->putLevel(int(k), store().levelContent(levels[k]));
    chosen->setLevelCount(int(levels.size()));
    return chosen;
}

void MainWindow::showChoice()
{
    const std::vector<int> levels = mLevelChoice ? mLevelChoice->levels() : std::vector<int>();
    QString text;
    if (levels.size() >= 2) {
        int faulty = 0;
        for (const int level : levels)
            faulty += mStatus->hasProblems(level) ? 1 : 0;
        text = QStringLiteral("%1 niveaux choisis, dont %2 à corriger")
                       .arg(levels.size())
                       .arg(faulty);
    }
    overviewPage->showChoice(text);
    levelPage->choiceLabel->setText(text);
    levelPage->choiceLabel->setVisible(!text.isEmpty());
    if (shownPage() != Page::Level || levels.size() < 2)
        return;
    // The decor they share, or none; the box ticked, clear or neither.
    const int decor = store().levelDecor(levels.front());
    const bool sameDecor = std::all_of(levels.begin(), levels.end(), [&](int level) {
        return store().levelDecor(level) == decor;
    });
    const int entry = sameDecor && decor < cDecor->count() ? decor : -1;
    if (cDecor->currentIndex() != entry) {
        const QSignalBlocker quiet(cDecor);
        cDecor->setCurrentIndex(entry);
    }
    const int on = int(std::count_if(levels.begin(), levels.end(),
                                     [&](int level) { return store().levelScenar(level) == 1; }));
    if (on > 0 && on < int(levels.size()))
        levelPage->setSenarMixed();
    else
        levelPage->setSenarQuietly(on > 0);
}

void MainWindow::exportChosenLevels()
{
    const std::vector<int> levels = chosenLevels();
    if (levels.empty()) {
        mPrompter.inform(QStringLiteral("Aucun niveau n'est choisi : il n'y a rien à exporter."));
        return;
    }
    storeScenarioPage();
    Fichiers chooser(QStringLiteral("Exporter"), QStringLiteral("."), this, &mPrompter);
    mPrompter.exec(chooser);
    const QString name = chooser.nameAfter(QString());
    if (name.isEmpty())
        return;
    const QString path = name + QStringLiteral(".map");
    // The map's own file is written by Save alone, which knows what it holds.
    if (name == store().Fichier) {
        mPrompter.inform(QStringLiteral("« %1 » est le fichier de la carte ouverte : choisissez "
                                        "un autre nom pour les niveaux exportés.")
                                 .arg(path));
        return;
    }
    if (FileOps::canOpenForReading(path)) {
        const auto answer
                = mPrompter.ask({QStringLiteral("Attention ce fichier existe déjà remplacer ?"),
                                 Prompter::Buttons::YesNo, Prompter::Icon::Exclamation, 1});
        if (answer != Prompter::Answer::Yes)
            return;
    }
    QString error;
    if (!MapFile::Enregistre(*chosenLevelsStore(levels), path, &error)) {
        mPrompter.warn(QStringLiteral("Les niveaux choisis n'ont pas été exportés.\n%1 : %2")
                               .arg(path, error));
        return;
    }
}

} // namespace Vortalis
