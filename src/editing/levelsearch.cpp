/*
 * Folds the typed key once and looks for it as a part of each text of a level, folded the same
 * way. A level's name is tried first, then its decor, its problems and its scenario records, and
 * the first hit ends the search. Stored scenario text is compared as bytes when both sides are
 * plain ASCII and is converted and folded otherwise.
 */
#include "levelsearch.h"

#include "document/catalogue.h"
#include "document/levelnames.h"
#include "document/levelstore.h"
#include "document/windows1252.h"

#include <algorithm>

namespace Vortalis {

namespace {

bool isAscii(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

// The text of a scenario record: what lies between its first and last double quotes, after
// the colour index ("4,\"Bienvenue\"" holds "Bienvenue"; a break holds none).
QByteArrayView recordText(QByteArrayView record)
{
    // In 4,"Bienvenue" the quotes are at 2 and 12, so 9 bytes from 3 are taken; a lone quote is
    // found at the same place twice and gives nothing.
    const qsizetype open = record.indexOf('"');
    const qsizetype close = record.lastIndexOf('"');
    if (open < 0 || close <= open)
        return {};
    return record.sliced(open + 1, close - open - 1);
}

} // namespace

LevelSearch::LevelSearch(const QString &typed)
    : mKey(fold(typed.trimmed()))
{
    const bool ascii
            = std::all_of(mKey.cbegin(), mKey.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (ascii)
        mAsciiKey = mKey.toLatin1();
}

QString LevelSearch::fold(QStringView text)
{
    // Decomposing splits an accented letter into its base letter and a mark, which the loop can
    // then drop.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (QChar ch : decomposed) {
        if (!ch.isMark())
            bare.append(ch);
    }
    return bare.toCaseFolded();
}

bool LevelSearch::matches(QStringView text) const
{
    return mKey.isEmpty() || fold(text).contains(mKey);
}

bool LevelSearch::matchesStored(QByteArrayView text) const
{
    // An ASCII key still needs the folding path for accented text, or "chateau" would miss
    // "Château".
    if (!mAsciiKey.isEmpty() && isAscii(text))
        return QLatin1StringView(text).contains(QLatin1StringView(mAsciiKey), Qt::CaseInsensitive);
    return matches(Windows1252::toUnicode(text));
}

bool LevelSearch::matches(const LevelStore &store, int level, const QStringList &problems) const
{
    if (mKey.isEmpty())
        return true;
    if (!LevelStore::isLevelIndex(level))
        return false;
    if (matches(LevelNames::levelText(level + 1)))
        return true;
    if (const char *decor = Catalogue::decorName(store.levelDecor(level));
        decor && matches(QString::fromUtf8(decor)))
        return true;
    for (const QString &problem : problems) {
        if (matches(problem))
            return true;
    }
    if (store.levelScenar(level) != 1)
        return false;
    const LevelStore::ScenarioText &scenario = store.scenarText(level);
    const QByteArrayView bytes(scenario.bytes);
    // Each end is also the start of the next record: ends 5 and 12 give bytes 0 to 4 and 5 to 11.
    // They must ascend and stay within the bytes, as sliced() requires.
    quint32 start = 0;
    for (quint32 end : scenario.ends) {
        if (matchesStored(recordText(bytes.sliced(start, end - start))))
            return true;
        start = end;
    }
    return false;
}

} // namespace Vortalis
