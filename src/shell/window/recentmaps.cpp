#include "recentmaps.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace Vortalis {

namespace {

const QString kKey = QStringLiteral("fichiers/cartesRecentes");

QString cleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentMaps::RecentMaps(QWidget *menuParent, QObject *parent)
    : QObject(parent)
    , mMenu(new QMenu(QStringLiteral("Cartes &récentes"), menuParent))
{
    mMenu->setObjectName(QStringLiteral("mnuRecentes"));
    mMenu->menuAction()->setObjectName(QStringLiteral("mnuCartesRecentes"));
    // What another run kept, as far as it is a list of paths.
    for (const QString &path : QSettings().value(kKey).toStringList()) {
        if (!path.isEmpty() && QFileInfo(path).isAbsolute() && !mPaths.contains(path)
            && mPaths.size() < kMaxCount)
            mPaths.append(path);
    }
    fillMenu();
}

RecentMaps::~RecentMaps()
{
    if (mMenu && !mMenu->parent())
        delete mMenu;
}

void RecentMaps::add(const QString &path)
{
    const QString clean = cleanPath(path);
    mPaths.removeAll(clean);
    mPaths.prepend(clean);
    while (mPaths.size() > kMaxCount)
        mPaths.removeLast();
    store();
}

void RecentMaps::remove(const QString &path)
{
    if (mPaths.removeAll(cleanPath(path)) > 0)
        store();
}

void RecentMaps::store()
{
    // Another editor may have listed its own maps meanwhile: the last to write wins, as for
    // any choice kept between runs.
    QSettings().setValue(kKey, mPaths);
    fillMenu();
}

void RecentMaps::fillMenu()
{
    mMenu->clear();
    for (int i = 0; i < mPaths.size(); ++i) {
        const QString path = mPaths.at(i);
        // "&1" to "&8" choose them from the keyboard; an "&" of the path itself shows as one.
        QString shown = path;
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item = mMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        item->setObjectName(QStringLiteral("mnuRecente_%1").arg(i + 1));
        item->setStatusTip(path);
        connect(item, &QAction::triggered, this, [this, path] { emit chosen(path); });
    }
    mMenu->setEnabled(!mPaths.isEmpty());
}

} // namespace Vortalis
