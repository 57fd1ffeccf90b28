// Trying the level in the game: the menu item and the messages; the run itself is the game
// layer's.
#include "mainwindow.h"

#include "game/gamecommand.h"
#include "game/gamerun.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace Vortalis {

void MainWindow::createGameItem()
{
    mnuTester = new QAction(QStringLiteral("&Tester dans le jeu"), this);
    mnuTester->setObjectName(QStringLiteral("mnuTester"));
    mnuTester->setShortcut(QKeySequence(QStringLiteral("Ctrl+R"), QKeySequence::PortableText));
    mnuTester->setShortcutContext(Qt::WindowShortcut);
    mnu[0]->insertAction(mnuFile[3], mnuTester);
    connect(mnuTester, &QAction::triggered, this, &MainWindow::testInGame);
}

void MainWindow::testInGame()
{
    storeScenarioPage();

    const GameCommand command = GameCommand::load();
    const QString settings = GameCommand::settingsPath();
    if (!command.problem().isEmpty()) {
        mPrompter.warn(command.problem());
        return;
    }
    if (command.isEmpty()) {
        mPrompter.inform(QStringLiteral("Aucun jeu n'est r\u00e9gl\u00e9 pour tester les "
                                        "niveaux. Ajoutez au fichier %1 les lignes :\n\n"
                                        "[jeu]\n"
                                        "commande=/chemin/du/jeu {carte} {niveau}\n\n"
                                        "{carte} devient le chemin d'une copie temporaire de la "
                                        "carte, {niveau} le num\u00e9ro du niveau choisi.")
                                 .arg(settings));
        return;
    }

    const int level = std::clamp<int>(store().CurLevel, 0, std::max(store().levelCount(), 1) - 1);
    auto *run = new GameRun(this);
    QString error;
    if (!run->start(store(), command, level + 1, &error)) {
        delete run;
        mPrompter.warn(QStringLiteral("Le jeu n'a pas pu \u00eatre lanc\u00e9 : %1\n\n"
                                      "La commande est celle de commande= sous [jeu] dans %2.")
                               .arg(error, settings));
        return;
    }
    connect(run, &GameRun::finished, this, [this, run](const QString &failure) {
        run->deleteLater();
        if (!failure.isEmpty())
            mPrompter.warn(failure);
    });
}

} // namespace Vortalis
