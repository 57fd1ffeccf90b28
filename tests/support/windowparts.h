#pragma once

#include "shell/map/mapeditor.h"
#include "shell/pages/levelpage.h"
#include "shell/pages/overviewpage.h"
#include "shell/pages/scenariopage.h"
#include "shell/window/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QString>
#include <QTreeView>
#include <QtGlobal>

namespace Vortalis::Testing {

// The parts of a window a test works with, found by their objectName as a user's tool would
// find them. A missing part ends the test program at once, naming it: the window was built
// otherwise than the test believes.
template<class Part>
Part *part(const QObject &owner, const QString &name)
{
    Part *found = owner.findChild<Part *>(name);
    if (!found)
        qFatal("no %s named \"%s\"", Part::staticMetaObject.className(), qPrintable(name));
    return found;
}

inline QAction *action(const QObject &owner, const QString &name)
{
    return part<QAction>(owner, name);
}

// An item of an indexed family of the menus: "mnuFile", 1 is "mnuFile_1".
inline QAction *action(const QObject &owner, const char *family, int index)
{
    return action(owner, QStringLiteral("%1_%2").arg(QLatin1String(family)).arg(index));
}

inline QMenu *menu(const QObject &owner, const QString &name)
{
    return part<QMenu>(owner, name);
}

inline QTreeView *tree(const MainWindow &window)
{
    return part<QTreeView>(window, QStringLiteral("Tree"));
}

// The page panel of that index (Pict 0 to 3).
inline QWidget *pict(const MainWindow &window, int index)
{
    return part<QWidget>(window, QStringLiteral("Pict_%1").arg(index));
}

inline OverviewPage *overviewPage(const MainWindow &window)
{
    return part<OverviewPage>(window, QStringLiteral("Pict_0"));
}

inline LevelPage *levelPage(const MainWindow &window)
{
    return part<LevelPage>(window, QStringLiteral("Pict_1"));
}

inline ScenarioPage *scenarioPage(const MainWindow &window)
{
    return part<ScenarioPage>(window, QStringLiteral("Pict_3"));
}

inline QComboBox *cDecor(const MainWindow &window)
{
    return part<QComboBox>(window, QStringLiteral("cDecor"));
}

inline QCheckBox *cSenar(const MainWindow &window)
{
    return part<QCheckBox>(window, QStringLiteral("cSenar"));
}

} // namespace Vortalis::Testing
