#pragma once

#include "scriptedprompter.h"

#include <QString>

// Scripts for the file chooser, to hand to ScriptedPrompter::onDialog.
namespace Vortalis::Testing {

// Types `name` in the file chooser and clicks "&Ok" (also for an empty name); `caption`, when
// given, receives the chooser's title.
ScriptedPrompter::DialogScript chooseFile(const QString &name, QString *caption = nullptr);
// Clicks "&Annuler" in the file chooser.
ScriptedPrompter::DialogScript cancelChooser();

} // namespace Vortalis::Testing
