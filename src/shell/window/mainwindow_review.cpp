// Levels that want another look: the editor's warnings, beside the game's rules, and whether
// they are told of.
#include "mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

namespace Vortalis {

namespace {

// The user's choice, kept between runs.
const QString kReportWarningsKey = QStringLiteral("niveaux/signalerAvertissements");

} // namespace

void MainWindow::createReviewItems()
{
    mnu[1]->addSeparator();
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
}

} // namespace Vortalis
