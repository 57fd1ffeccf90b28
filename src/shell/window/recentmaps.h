#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace Vortalis {

// The maps last opened or saved, the latest first, by full path, kept between runs: the
// submenu "Cartes &récentes" lists them, each with its folder, since maps of several folders
// may share a name.
class RecentMaps : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxCount = 8;

    // The submenu is a child of `menuParent`, the menu that lists it; without one, it is this
    // object's.
    explicit RecentMaps(QWidget *menuParent = nullptr, QObject *parent = nullptr);
    ~RecentMaps() override;

    QStringList paths() const { return mPaths; }
    // The map comes first; a path already listed moves up, and the oldest beyond the bound go.
    void add(const QString &path);
    void remove(const QString &path);

    // The submenu, an item per path; greyed while the list is empty.
    QMenu *menu() const { return mMenu; }

signals:
    void chosen(const QString &path);

private:
    void store();
    void fillMenu();

    QStringList mPaths;
    QPointer<QMenu> mMenu; // its parent menu may go first
};

} // namespace Vortalis
