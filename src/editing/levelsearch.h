#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Vortalis {

class LevelStore;

// Finds levels by a text the user types, without regard to case or accents ("chateau" finds
// "Chateau", "telep" the teleporter messages): in the level's name with its number, its decor's
// name, the text of its scenario and the problems it has.
class LevelSearch
{
public:
    LevelSearch() = default;
    // Blanks around the text do not count.
    explicit LevelSearch(const QString &typed);

    // Nothing typed: every level matches.
    bool isEmpty() const { return mKey.isEmpty(); }
    // `problems` are the level's messages. A scenario is looked at only while the level has it:
    // the text of one switched off is not part of the map.
    bool matches(const LevelStore &store, int level, const QStringList &problems) const;
    bool matches(QStringView text) const;

    // Lower case, without accents or any other combining mark.
    static QString fold(QStringView text);

private:
    // Text in Windows-1252, as the store holds it.
    bool matchesStored(QByteArrayView text) const;

    QString mKey; // folded
    // The key when it is plain ASCII: a text of plain ASCII then needs no folding, since an
    // ASCII letter's folded form is its lower case.
    QByteArray mAsciiKey;
};

} // namespace Vortalis
