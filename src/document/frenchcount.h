#pragma once

#include <QString>

// Counts written as French writes them: the noun follows the number, and 0 and 1 take the
// singular ("0 niveau à corriger", "1 niveau", "12 niveaux"), never "niveau(x)". No widgets,
// so that the editor and the map tool count alike.
namespace Vortalis::FrenchCount {

// True when the count takes the plural: 2 and more (and -2 and less).
bool isPlural(qint64 count);

// The count followed by the singular or the plural.
QString of(qint64 count, const QString &singular, const QString &plural);

// One of two words (a verb, an adjective) as the count agrees with it.
inline const QString &agreeing(qint64 count, const QString &singular, const QString &plural)
{
    return isPlural(count) ? plural : singular;
}

} // namespace Vortalis::FrenchCount
