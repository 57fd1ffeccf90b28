#include "scenariocharacters.h"

#include "mapfile.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace Vortalis::ScenarioCharacters {

namespace {

struct Replacement
{
    char32_t character;
    const char16_t *text;
};

// Sorted by character. Capitals with accents that the code page lacks lose them, as French
// capitals often do in print. A scenario line keeps its text between double quotes, so it holds
// an apostrophe wherever a double quote was typed: every quotation mark becomes one at once,
// and the box shows what the file will hold.
constexpr Replacement kReplacements[] = {
        {0x0022, u"'"}, // "
        {0x00A0, u" "}, // non-breaking space
        {0x00AB, u"'"}, // «
        {0x00BB, u"'"}, // »
        {0x00C0, u"A"}, // À
        {0x00C2, u"A"}, // Â
        {0x00C8, u"E"}, // È
        {0x00CA, u"E"}, // Ê
        {0x00CB, u"E"}, // Ë
        {0x00CE, u"I"}, // Î
        {0x00CF, u"I"}, // Ï
        {0x00D4, u"O"}, // Ô
        {0x00D9, u"U"}, // Ù
        {0x00DB, u"U"}, // Û
        {0x00FF, u"y"}, // ÿ
        {0x0152, u"OE"}, // Œ
        {0x0153, u"oe"}, // œ
        {0x0178, u"Y"}, // Ÿ
        {0x02BC, u"'"}, // modifier apostrophe
        {0x2002, u" "}, // en space
        {0x2003, u" "}, // em space
        {0x2004, u" "},   {0x2005, u" "},   {0x2006, u" "}, {0x2007, u" "}, // figure space
        {0x2008, u" "},   {0x2009, u" "}, // thin space
        {0x200A, u" "},   {0x2010, u"-"}, // hyphen
        {0x2011, u"-"}, // non-breaking hyphen
        {0x2012, u"-"}, // figure dash
        {0x2013, u"-"}, // –
        {0x2014, u"-"}, // —
        {0x2015, u"-"}, // horizontal bar
        {0x2018, u"'"}, // ‘
        {0x2019, u"'"}, // ’
        {0x201A, u"'"}, // ‚
        {0x201B, u"'"},   {0x201C, u"'"}, // “
        {0x201D, u"'"}, // ”
        {0x201E, u"'"}, // „
        {0x201F, u"'"},   {0x2026, u"..."}, // …
        {0x202F, u" "}, // narrow non-breaking space, before ; : ! ? in French
        {0x2032, u"'"}, // prime
        {0x2033, u"'"}, // double prime
        {0x2039, u"'"}, // ‹
        {0x203A, u"'"}, // ›
        {0x20AC, u"EUR"}, // €
        {0x2212, u"-"}, // minus sign
};

bool isLineBreak(char32_t c)
{
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

QString nameOf(char32_t c)
{
    if (c == '\t')
        return QStringLiteral("tabulation (U+0009)");
    // Characters that show nothing by themselves are named by their code.
    const bool visible = QChar::isPrint(c) && !QChar::isSpace(c)
            && QChar::category(c) != QChar::Mark_NonSpacing;
    if (!visible)
        return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("« %1 »").arg(QString::fromUcs4(&c, 1));
}

} // namespace

bool isShown(char32_t c)
{
    if (c == '"')
        return false;
    if (c >= 0x20 && c < 0x7F)
        return true;
    if (c < 0xA0 || c > 0xFF)
        return false;
    // A Latin-1 character is its own Windows-1252 byte; the table translates it when the game
    // has it.
    const char byte = char(c);
    return MapFile::ConvertOem(QByteArrayView(&byte, 1), 0).at(0) != byte;
}

QStringView replacement(char32_t c)
{
    const auto *end = std::end(kReplacements);
    const auto *it = std::lower_bound(
            std::begin(kReplacements), end, c,
            [](const Replacement &r, char32_t key) { return r.character < key; });
    if (it == end || it->character != c)
        return {};
    return QStringView(it->text);
}

Filtered forGame(QStringView text)
{
    Filtered out;
    const QString joined = text.toString().normalized(QString::NormalizationForm_C);
    out.text.reserve(joined.size());
    for (const char32_t c : joined.toUcs4()) {
        if (isShown(c) || isLineBreak(c)) {
            out.text.append(QString::fromUcs4(&c, 1));
        } else if (const QStringView other = replacement(c); !other.isEmpty()) {
            out.text.append(other);
        } else {
            const QString one = QString::fromUcs4(&c, 1);
            if (!out.refused.contains(one))
                out.refused.append(one);
        }
    }
    return out;
}

QString refusalMessage(const QString &refused)
{
    if (refused.isEmpty())
        return {};
    QStringList names;
    for (const char32_t c : refused.toUcs4())
        names.append(nameOf(c));
    if (names.size() == 1)
        return QStringLiteral("Caractère refusé, le jeu ne peut pas l'afficher : %1")
                .arg(names.first());
    return QStringLiteral("Caractères refusés, le jeu ne peut pas les afficher : %1")
            .arg(names.join(QStringLiteral(", ")));
}

} // namespace Vortalis::ScenarioCharacters
