// Trying the level in the game: the menu item and the messages; the run itself is the game
// layer's.
#include "mainwindow.h"

#include "game/gamecommand.h"
#include "game/gamerun.h"
#include "game/gametrials.h"
#include "game/gametrust.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace Vortalis {

// Adds a Ctrl+R item to the first menu and, when it is triggered, takes the current level through
// a chain of checks before a run starts. The scenario text is stored, the command loaded, the
// level's problems and warnings put to the user, and consent to the command obtained; a refusal or
// a missing command ends the chain early. Failures come back two ways: a start that fails fills an
// error string at once, while a later one arrives through the finished signal. createGameItem must
// run before testInGame, since it creates mTrials.
void MainWindow::createGameItem()
{
    mnuTester = new QAction(QStringLiteral("&Tester dans le jeu"), this);
    mnuTester->setObjectName(QStringLiteral("mnuTester"));
    mnuTester->setShortcut(QKeySequence(QStringLiteral("Ctrl+R"), QKeySequence::PortableText));
    mnuTester->setShortcutContext(Qt::WindowShortcut);
    // The item goes just before mnuFile[3], which must already be in this menu: Qt would otherwise
    // append it at the end.
    mnu[0]->insertAction(mnuFile[3], mnuTester);
    connect(mnuTester, &QAction::triggered, this, &MainWindow::testInGame);
    mTrials = new GameTrials(this);
    connect(mTrials, &GameTrials::finished, this, [this](const QString &failure) {
        if (!failure.isEmpty())
            mPrompter.warn(failure);
    });
}

void MainWindow::testInGame()
{
    // The checks and the trial both read the store, so text still on the page has to reach it
    // first.
    storeScenarioPage();

    const GameCommand command = GameCommand::load();
    // Tested before emptiness, so that a faulty setting shows its own message rather than the
    // setup help.
    if (!command.problem().isEmpty()) {
        mPrompter.warn(command.problem());
        return;
    }
    if (command.isEmpty()) {
        mPrompter.inform(
                QStringLiteral("Aucun jeu n'est r\u00e9gl\u00e9 pour tester les "
                               "niveaux. Ajoutez au fichier %1 (pour les cartes de ce "
                               "dossier) ou \u00e0 %2 (pour toutes vos cartes) les "
                               "lignes :\n\n"
                               "[jeu]\n"
                               "commande=/chemin/du/jeu {carte} {niveau}\n\n"
                               "{carte} devient le chemin d'une copie temporaire de la "
                               "carte, {niveau} le num\u00e9ro du niveau choisi.")
                        .arg(GameCommand::settingsPath(), GameCommand::userSettingsPath()));
        return;
    }

    // CurLevel can lie outside the count: with 3 levels, 7 becomes 2. An empty map gives the range
    // 0 to 0, which keeps the clamp bounds in order.
    const int level = std::clamp<int>(store().CurLevel, 0, std::max(store().levelCount(), 1) - 1);
    // The game refuses such a level or misbehaves on it: a trial is then a deliberate choice.
    // Warnings are only advice, told in the same question: trying such a level is likely what
    // the user wants to see, so Oui stays the default unless a rule is broken too.
    const QStringList problems = mStatus->problems(level);
    const QStringList warnings = mStatus->warnings(level);
    if (!problems.isEmpty() || !warnings.isEmpty()) {
        const QString number = QString::number(level + 1);
        QStringList parts;
        if (!problems.isEmpty())
            parts << QStringLiteral("Le niveau %1 enfreint les r\u00e8gles du jeu :\n%2")
                             .arg(number, problems.join(u'\n'));
        // The level is named here only when no rule problem has already named it above.
        if (!warnings.isEmpty())
            parts << (problems.isEmpty()
                              ? QStringLiteral(
                                        "Le niveau %1 a des avertissements de l'\u00e9diteur "
                                        ":\n%2")
                                        .arg(number, warnings.join(u'\n'))
                              : QStringLiteral("Avertissements de l'\u00e9diteur :\n%1")
                                        .arg(warnings.join(u'\n')));
        parts << QStringLiteral("Le tester quand m\u00eame ?");
        const auto answer
                = mPrompter.ask({parts.join(QStringLiteral("\n\n")), Prompter::Buttons::YesNo,
                                 Prompter::Icon::Exclamation, problems.isEmpty() ? 0 : 1});
        if (answer != Prompter::Answer::Yes)
            return;
    }
    // Consent is recorded only after a Yes, and before the start, so it stands even if the launch
    // then fails.
    if (GameTrust::needsAsking(command)) {
        const auto answer = mPrompter.ask({GameTrust::question(command), Prompter::Buttons::YesNo,
                                           Prompter::Icon::Exclamation, 1});
        if (answer != Prompter::Answer::Yes)
            return;
        GameTrust::allow(command);
    }

    QString error;
    if (!mTrials->start(store(), command, level + 1, &error)) {
        mPrompter.warn(QStringLiteral("Le jeu n'a pas pu \u00eatre lanc\u00e9 : %1\n\n"
                                      "La commande est celle de commande= sous [jeu] dans %2.")
                               .arg(error, command.sourcePath()));
    }
}

} // namespace Vortalis
