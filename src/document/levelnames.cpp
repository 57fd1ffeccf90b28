/*
 * Builds the level captions: levelText puts a fixed word before the number that paddedNumber
 * zero-fills.
 */
#include "levelnames.h"

namespace Vortalis::LevelNames {

QString paddedNumber(int number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString levelText(int number)
{
    return QStringLiteral("Niveau ") + paddedNumber(number);
}

} // namespace Vortalis::LevelNames
