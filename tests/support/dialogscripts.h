#pragma once

#include "scriptedprompter.h"

#include <QString>
#include <QTest>

// Scripts for the editor's dialogs, to hand to ScriptedPrompter::onDialog, and the rows of tests
// that close a dialog without its answer.
namespace Vortalis::Testing {

// A bool column "closeBox": a dialog left by its "&Annuler" button, and one left by its close
// box, which has to do the same.
inline void addCancelAndCloseBoxRows()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("&Annuler") << false;
    QTest::newRow("close box") << true;
}

// Types `name` in the file chooser and clicks "&Ok" (also for an empty name); `caption`, when
// given, receives the chooser's title.
ScriptedPrompter::DialogScript chooseFile(const QString &name, QString *caption = nullptr);
// Clicks "&Annuler" in the file chooser.
ScriptedPrompter::DialogScript cancelChooser();

} // namespace Vortalis::Testing
