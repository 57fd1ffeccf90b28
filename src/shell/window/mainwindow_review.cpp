// Levels that want another look: the editor's warnings beside the game's rules and whether they
// are told of, and the way from a problem or a warning to its cells on the map page.
#include "mainwindow.h"

#include "windownotice.h"

#include "editing/levelfindings.h"
#include "shell/map/mapeditor.h"
#include "shell/pages/levelpage.h"
#include "shell/tree/leveltreemodel.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

namespace Vortalis {

namespace {

// The user's choice, kept between runs.
const QString kReportWarningsKey = QStringLiteral("niveaux/signalerAvertissements");
// Long enough to be read, short enough not to stand in the way.
constexpr int kNoticeMilliseconds = 2500;

} // namespace

void MainWindow::createReviewItems()
{
    mnu[1]->addSeparator();
    auto addItem = [this](const QString &name, const QString &caption, const char *shortcut,
                          int step) {
        auto *item = mnu[1]->addAction(caption);
        item->setObjectName(name);
        item->setShortcut(QKeySequence(QLatin1String(shortcut), QKeySequence::PortableText));
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this, [this, step] { showNextToReview(step); });
    };
    addItem(QStringLiteral("mnuProblemeSuivant"), QStringLiteral("Problème s&uivant"), "Ctrl+F8",
            1);
    addItem(QStringLiteral("mnuProblemePrecedent"), QStringLiteral("Problème p&récédent"),
            "Ctrl+Shift+F8", -1);

    auto *warnings = mnu[1]->addAction(QStringLiteral("Signaler les &avertissements"));
    warnings->setObjectName(QStringLiteral("mnuAvertissements"));
    warnings->setCheckable(true);
    const bool reported = QSettings().value(kReportWarningsKey, true).toBool();
    warnings->setChecked(reported);
    mDocument->setWarningsReported(reported);
    connect(warnings, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(kReportWarningsKey, on);
        mDocument->setWarningsReported(on);
    });

    // Enter or a double click on a message of the level page leads to its cells.
    connect(levelPage, &LevelPage::problemChosen, this, [this](int row) {
        const int level = store().CurLevel;
        const auto &problems = mStatus->problemFindings(level);
        showFinding(level,
                    row >= 0 && row < int(problems.size()) ? &problems[size_t(row)] : nullptr);
    });
    connect(levelPage, &LevelPage::warningChosen, this, [this](int row) {
        const int level = store().CurLevel;
        const auto &warnings = mStatus->warningFindings(level);
        showFinding(level,
                    row >= 0 && row < int(warnings.size()) ? &warnings[size_t(row)] : nullptr);
    });
}

void MainWindow::showNotice(const QString &text)
{
    if (auto *notice = findChild<WindowNotice *>(QStringLiteral("windowNotice")))
        notice->say(text, kNoticeMilliseconds);
}

void MainWindow::showFinding(int level, const Finding *finding)
{
    chooseNode(LevelTreeModel::keyOf(LevelTreeModel::Map, level + 1));
    if (shownPage() != Page::Map || store().CurLevel != level || !finding || finding->cells.empty())
        return;
    const LevelCell &first = finding->cells.front();
    mapEditor().highlightCell(QPoint(first.column, first.row));
}

void MainWindow::showNextToReview(int step)
{
    storeScenarioPage();
    const int current = currentLevelIndex();
    const int next = mStatus->nextLevelToReview(current, step);
    // The current level comes last: on its own map page already, there is nowhere else to go.
    if (next < 0 || (next == current && shownPage() == Page::Map)) {
        showNotice(QStringLiteral("Aucun autre problème"));
        return;
    }
    const auto &problems = mStatus->problemFindings(next);
    const auto &warnings = mStatus->warningFindings(next);
    showFinding(next,
                !problems.empty() ? &problems.front()
                                  : (!warnings.empty() ? &warnings.front() : nullptr));
}

} // namespace Vortalis
