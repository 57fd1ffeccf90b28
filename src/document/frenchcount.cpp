/*
 * Picks the noun form from the count alone and joins the two with one space.
 */
#include "frenchcount.h"

namespace Vortalis::FrenchCount {

bool isPlural(qint64 count)
{
    return count >= 2 || count <= -2;
}

QString of(qint64 count, const QString &singular, const QString &plural)
{
    return QString::number(count) + QLatin1Char(' ') + agreeing(count, singular, plural);
}

} // namespace Vortalis::FrenchCount
