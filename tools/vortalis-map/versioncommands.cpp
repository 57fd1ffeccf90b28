/*
 * Compares, prints and merges maps level by level for three commands whose text output is French.
 * Each command loads its maps into level stores and hands them to code that computes the result: a
 * LevelDiff, a LevelMerge, or the text built here one level at a time. The helpers turn single
 * records, codes and conflicts into lines or JSON. Indexes count from 0 inside and from 1 in
 * whatever is shown. Bytes of a map pass through a shared Windows-1252 to UTF-8 table on their way
 * to the text form.
 */
#include "versioncommands.h"

#include "document/catalogue.h"
#include "document/leveldiff.h"
#include "document/levelmerge.h"
#include "document/levelnames.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "document/scenariorecords.h"
#include "document/windows1252.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace Vortalis::MapTool {

namespace {

// diff and merge3 answer as diff does: 1 says the maps differ or conflict, so a command line
// that cannot be run is 2, like any other trouble.
constexpr int kTrouble = 2;

QString decorText(int decor)
{
    // The name may be null for a number the catalogue does not name; the number itself is then
    // shown, so the reader still sees which value the map holds.
    const char *name = Catalogue::decorName(decor);
    return name ? QString::fromUtf8(name) : QStringLiteral("décor inconnu %1").arg(decor);
}

// "Mur", "Sol": the name the object menu gives the code, else the code itself.
QString codeText(char code)
{
    const Catalogue::ObjectMenuItem *item = Catalogue::menuItemOfCode(code);
    if (item)
        return QString::fromUtf8(item->caption);
    // The view covers exactly one byte, so the code needs no terminating zero and a zero byte is
    // converted like the others.
    return QStringLiteral("« %1 »").arg(Windows1252::toUnicode(QByteArrayView(&code, 1)));
}

// Picks the singular for exactly 1 and the plural otherwise, so 0 takes the plural: 1 gives "1
// case", 0 gives "0 cases".
QString plural(int count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// The lines that tell one record of the diff, levels counted from 1.
QStringList recordLines(const LevelDiff::Record &record)
{
    // A negative index marks the side on which the level does not exist. Both tests must come
    // before the lines below, which add 1 to both indexes. Since there is nothing to compare with,
    // a deleted or added level gets this single line and no list of cells.
    if (record.after < 0)
        return {QStringLiteral("niveau %1 (ancien) supprimé").arg(record.before + 1)};
    if (record.before < 0)
        return {QStringLiteral("niveau %1 ajouté").arg(record.after + 1)};
    // A move is also told by one line: before 2 and after 5 give "niveau 3 → 6 déplacé".
    if (record.moved)
        return {QStringLiteral("niveau %1 → %2 déplacé")
                        .arg(record.before + 1)
                        .arg(record.after + 1)};
    // From here on the level exists on both sides, and its number is the one in the newer map.
    // Each kind of change adds its own line, so one record can give up to four.
    const QString level = QStringLiteral("niveau %1 : ").arg(record.after + 1);
    QStringList lines;
    // Set only when the decor differs; the pair holds the old value first, then the new one.
    if (record.decor) {
        lines << level
                        + QStringLiteral("décor %1 → %2")
                                  .arg(decorText(record.decor->first),
                                       decorText(record.decor->second));
    }
    if (record.scenarioFlag) {
        const auto yesNo = [](bool on) {
            return on ? QStringLiteral("oui") : QStringLiteral("non");
        };
        lines << level
                        + QStringLiteral("scénario %1 → %2")
                                  .arg(yesNo(record.scenarioFlag->first),
                                       yesNo(record.scenarioFlag->second));
    }
    if (record.scenarioLines > 0) {
        lines << level
                        + QStringLiteral("scénario changé (%1)")
                                  .arg(plural(record.scenarioLines, QStringLiteral("ligne"),
                                              QStringLiteral("lignes")));
    }
    if (!record.cells.empty()) {
        QStringList cells;
        for (const LevelDiff::Cell &cell : record.cells) {
            cells << QStringLiteral("ligne %1, colonne %2 : %3 → %4")
                             .arg(cell.row + 1)
                             .arg(cell.column + 1)
                             .arg(codeText(cell.before), codeText(cell.after));
        }
        // All changed cells share one line, headed by their number: two cells give "niveau 4 : 2
        // cases : …", with " ; " between them.
        lines << level
                        + QStringLiteral("%1 : ").arg(plural(int(record.cells.size()),
                                                             QStringLiteral("case"),
                                                             QStringLiteral("cases")))
                        + cells.join(QStringLiteral(" ; "));
    }
    return lines;
}

// Keeps a missing level apart from a numbered one in the JSON: -1 becomes null, 0 becomes 1.
QJsonValue levelNumber(int index)
{
    return index < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(index + 1);
}

// Gives the bare character, unlike codeText, which would put the menu caption or quotation marks
// around it; a program reading the JSON gets the code itself.
QString codeString(char code)
{
    return Windows1252::toUnicode(QByteArrayView(&code, 1));
}

// Fills the same six keys for every record, whether or not the level changed there, so a reader
// need not test for their presence. Decors stay numbers here, whereas the text form names them.
QJsonObject recordObject(const LevelDiff::Record &record)
{
    QJsonArray cells;
    for (const LevelDiff::Cell &cell : record.cells) {
        cells.append(QJsonArray{cell.row + 1, cell.column + 1, codeString(cell.before),
                                codeString(cell.after)});
    }
    return QJsonObject{
            {QStringLiteral("old"), levelNumber(record.before)},
            {QStringLiteral("new"), levelNumber(record.after)},
            {QStringLiteral("moved"), record.moved},
            {QStringLiteral("decor"),
             record.decor ? QJsonValue(QJsonArray{record.decor->first, record.decor->second})
                          : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("scenario"), record.scenarioChanged()},
            {QStringLiteral("cells"), cells},
    };
}

// Writes by length, so zero bytes do not cut the output short, and the bytes go out as UTF-8
// without another conversion.
void writeOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// The UTF-8 form of each Windows-1252 byte. In a row a control byte becomes its picture
// (␀..␟, ␡) so that a row never breaks or hides; in a scenario a line end is dropped, as the
// scenario page drops it.
struct Utf8Table
{
    // For map rows: each control byte becomes a visible character, so byte 0x09 gives U+2409 and a
    // line feed gives U+240A instead of ending the row.
    std::array<QByteArray, 256> cell;
    // For scenario text: CR and LF map to nothing, and the other bytes, control bytes included,
    // keep their plain conversion.
    std::array<QByteArray, 256> text;
    Utf8Table()
    {
        for (int byte = 0; byte < 256; ++byte) {
            const char code = char(byte);
            const QByteArray plain = Windows1252::toUnicode(QByteArrayView(&code, 1)).toUtf8();
            text[size_t(byte)] = byte == '\r' || byte == '\n' ? QByteArray() : plain;
            if (byte < 0x20)
                cell[size_t(byte)] = QString(QChar(0x2400 + byte)).toUtf8();
            else if (byte == 0x7f)
                cell[size_t(byte)] = QString(QChar(0x2421)).toUtf8();
            else
                cell[size_t(byte)] = plain;
        }
    }
};

// Built on first use and shared from then on, so the 256 conversions are done once per run.
const Utf8Table &utf8()
{
    static const Utf8Table table;
    return table;
}

// Copies `bytes` to `out`, replacing each byte outside 0x20 to 0x7e by its entry in `table`. `run`
// is the start of the plain bytes not yet copied. With the scenario table, "ab\rcd" copies "ab" at
// the CR, adds the empty entry, moves `run` to 3 and copies "cd" at the end.
void appendBytes(QByteArray &out, QByteArrayView bytes, const std::array<QByteArray, 256> &table)
{
    // Plain ASCII, nearly all of a map, goes in runs, found eight bytes at a time: a byte below
    // 0x20 borrows, one of 0x7f or above sets its top bit.
    constexpr quint64 kOnes = 0x0101010101010101u;
    constexpr quint64 kTops = 0x8080808080808080u;
    qsizetype run = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        while (i + 8 <= bytes.size()) {
            quint64 word;
            // Copying into a word avoids reading the bytes through a misaligned pointer; their
            // order in the word does not matter to the test.
            std::memcpy(&word, bytes.data() + i, 8);
            // For 'A' (0x41) the three terms are 0x21, 0x42 and 0x41, with no top bit. 0x0d minus
            // 0x20 borrows, 0x7f plus 1 is 0x80, and 0xe9 has its top bit already. A borrow or
            // carry can spill into the neighbouring byte, but only from a word that is flagged
            // anyway; the test below then finds the exact byte.
            if (((word - 0x20 * kOnes) | (word + kOnes) | word) & kTops)
                break;
            i += 8;
        }
        // The steps of eight can land exactly on the end, where there is no byte left to read.
        if (i == bytes.size())
            break;
        const uchar code = uchar(bytes[i]);
        if (code >= 0x20 && code < 0x7f)
            continue;
        out.append(bytes.sliced(run, i - run));
        out += table[code];
        run = i + 1;
    }
    out.append(bytes.sliced(run));
}

// "[rouge foncé]": the name of a colour where a scenario changes to it.
QByteArray colourTag(Rgb colour)
{
    // The table has one entry more than the palette because the index kPaletteSize is accepted
    // too. An entry without a name reads "[?]". paletteIndex must answer within 0 to kPaletteSize,
    // as the lookup is not checked.
    static const std::array<QByteArray, Catalogue::kPaletteSize + 1> tags = [] {
        std::array<QByteArray, Catalogue::kPaletteSize + 1> out;
        for (int index = 0; index <= Catalogue::kPaletteSize; ++index) {
            const QString name = Catalogue::paletteColourName(index);
            out[size_t(index)] = '[' + (name.isEmpty() ? QByteArray("?") : name.toUtf8()) + ']';
        }
        return out;
    }();
    return tags[size_t(Catalogue::paletteIndex(colour))];
}

// The scenario of a level as the scenario page shows it: a line per paragraph after two
// spaces, and the name of the colour in brackets where it changes.
void appendScenario(QByteArray &out, const LevelStore &store, int level)
{
    const int extent = store.scenarLineExtent(level);
    if (extent == 0)
        return;
    // The lines are read in place: the store does not change while they are decoded.
    std::vector<QByteArray> lines;
    lines.reserve(size_t(extent));
    for (int line = 0; line < extent; ++line) {
        // These arrays borrow the store's bytes without owning them, so they must not outlive the
        // store.
        const QByteArrayView text = store.scenarLineView(level, line);
        lines.push_back(QByteArray::fromRawData(text.data(), text.size()));
    }
    Rgb colour = 0;
    // Empty until the first text, so that text gets its tag even when its colour is 0, the
    // starting value of `colour`.
    std::optional<Rgb> shown;
    bool open = false;
    for (const ScenarioRecords::Operation &op : ScenarioRecords::decode(lines)) {
        switch (op.kind) {
        case ScenarioRecords::Operation::SetColour:
            // Only remembered here: the tag waits for text. Two colour changes in a row thus show
            // one tag, for the second, and a change followed by no text shows none.
            colour = op.colour;
            break;
        case ScenarioRecords::Operation::InsertText:
            if (!open)
                out += "  ";
            open = true;
            // `shown` is kept across breaks, so a paragraph that goes on in the colour of the one
            // before has no tag.
            if (shown != colour) {
                out += colourTag(colour);
                shown = colour;
            }
            appendBytes(out, op.text, utf8().text);
            break;
        case ScenarioRecords::Operation::InsertBreak:
            // A paragraph without text gives an empty line, without the two leading spaces.
            out += '\n';
            open = false;
            break;
        }
    }
    // Ends a last paragraph that no break closed, so the next level's heading starts on its own
    // line.
    if (open)
        out += '\n';
}

// Appends the level as text to `out`.
void appendLevel(QByteArray &out, const LevelStore &store, int level)
{
    out += QStringLiteral("== %1 — %2 — scénario : %3 ==\n")
                   .arg(LevelNames::levelText(level + 1), decorText(store.levelDecor(level)),
                        store.levelScenar(level) ? QStringLiteral("oui") : QStringLiteral("non"))
                   .toUtf8();
    for (int row = 0; row < kRowCount; ++row) {
        out += '|';
        appendBytes(out, store.mapRow(level, row), utf8().cell);
        out += "|\n";
    }
    appendScenario(out, store, level);
}

// The level number is the conflict's index plus one; for a level deleted in OURS, the message
// gives it as a number in BASE. The three values serve both cells and decors, hence the casts to
// char for cells alone.
QString conflictText(const LevelMerge::Conflict &conflict)
{
    using Conflict = LevelMerge::Conflict;
    const int number = conflict.level + 1;
    switch (conflict.kind) {
    case Conflict::Cell:
        return QStringLiteral("conflit : niveau %1, ligne %2, colonne %3 : BASE %4, OURS %5, "
                              "THEIRS %6")
                .arg(number)
                .arg(conflict.row + 1)
                .arg(conflict.column + 1)
                .arg(codeText(char(conflict.base)), codeText(char(conflict.ours)),
                     codeText(char(conflict.theirs)));
    case Conflict::Decor:
        return QStringLiteral("conflit : niveau %1, décor : BASE %2, OURS %3, THEIRS %4")
                .arg(number)
                .arg(decorText(conflict.base), decorText(conflict.ours),
                     decorText(conflict.theirs));
    case Conflict::Scenario:
        return QStringLiteral("conflit : niveau %1, scénario changé dans OURS et dans THEIRS : "
                              "celui de OURS est gardé")
                .arg(number);
    case Conflict::DeletedByUs:
        return QStringLiteral("conflit : le niveau %1 de BASE, supprimé dans OURS, est changé "
                              "dans THEIRS : il reste supprimé")
                .arg(number);
    case Conflict::DeletedByThem:
        return QStringLiteral("conflit : niveau %1, changé dans OURS, supprimé dans THEIRS : il "
                              "est gardé")
                .arg(number);
    case Conflict::Place:
        return QStringLiteral("conflit : niveau %1, déplacé dans OURS et dans THEIRS à des "
                              "places différentes : il garde sa place de OURS")
                .arg(number);
    }
    // Reached only if the kind is none of those listed; a new kind needs its own case, or its
    // message would be empty.
    return {};
}

} // namespace

// The header's extern declaration gives these constants external linkage; a namespace-scope const
// without it would be private to this source. The two counts bound the arguments: runDiff reads
// positions 0 and 1 without checking, so they must stay in step with it.
const Command kDiffCommand
        = {"diff",
           "A B [--json]",
           "Dit ce qui a changé de la carte A à la carte B, niveau par niveau, une ligne par\n"
           "changement dans l'ordre de B : niveau ajouté, supprimé (numéro dans A), déplacé,\n"
           "décor, scénario, cases (lignes et colonnes comptées depuis 1). Les niveaux sont\n"
           "reconnus à leur contenu : un niveau inséré, supprimé ou déplacé est dit tel, et pas\n"
           "comme un changement de tous les niveaux qui le suivent. Rien quand les cartes sont\n"
           "les mêmes.\n"
           "--json : {\"same\": true ou false, \"levels\": [{\"old\": numéro ou null, \"new\":\n"
           "numéro ou null, \"moved\": true ou false, \"decor\": [ancien, nouveau] ou null,\n"
           "\"scenario\": true ou false, \"cells\": [[ligne, colonne, \"ancien code\", \"nouveau\n"
           "code\"]]}]}.\n"
           "Code de sortie, comme diff : 0 quand les cartes ont les mêmes niveaux dans le même\n"
           "ordre, 1 quand elles diffèrent, 2 en cas d'erreur.",
           2,
           2,
           JsonOption,
           runDiff,
           kTrouble};

const Command kTextCommand = {
        "text",
        "IN",
        "Écrit la carte IN en texte lisible, pour « git diff » (textconv) : pour chaque niveau\n"
        "une ligne « == Niveau 003 — Volcan — scénario : oui == », ses 24 lignes de cases entre\n"
        "deux barres, puis son scénario, un paragraphe par ligne, la couleur entre crochets là\n"
        "où elle change.",
        1,
        1,
        NoOption,
        runText};

// Between three and four arguments, because OUT may be left out; runMerge3 tests the count only
// for that one.
const Command kMerge3Command = {
        "merge3",
        "BASE OURS THEIRS [OUT]",
        "Fusionne niveau par niveau les cartes OURS et THEIRS, faites toutes deux à partir de\n"
        "BASE, et écrit le résultat dans OUT (par défaut OURS), comme Enregistrer : c'est le\n"
        "pilote de fusion de git (%O %A %B). Un niveau changé d'un seul côté prend ce\n"
        "changement ; les niveaux ajoutés, supprimés ou déplacés de chaque côté le sont aussi ;\n"
        "un niveau changé des deux côtés est fusionné case par case, décor et scénario comme\n"
        "une valeur chacun. Ce qui a changé autrement des deux côtés est un conflit : OUT\n"
        "garde la valeur de OURS, et chaque conflit est dit sur la sortie d'erreur (niveau\n"
        "dans OUT, ligne, colonne, les trois valeurs).\n"
        "Code de sortie : 0 sans conflit, 1 avec conflits, 2 en cas d'erreur ou quand le\n"
        "résultat aurait plus de 1000 niveaux (rien n'est écrit alors).",
        3,
        4,
        NoOption,
        runMerge3,
        kTrouble};

int runDiff(const Invocation &invocation)
{
    auto before = std::make_unique<LevelStore>();
    auto after = std::make_unique<LevelStore>();
    const bool read = loadMap(*before, invocation.arguments.at(0));
    // The second map is loaded before the first result is tested, so both loads are tried even
    // when the first fails. Swapping the operands would skip the second.
    if (!loadMap(*after, invocation.arguments.at(1)) || !read)
        return kTrouble;
    const LevelDiff diff(*before, *after);
    if (invocation.json) {
        QJsonArray levels;
        for (const LevelDiff::Record &record : diff.records())
            levels.append(recordObject(record));
        const QJsonObject report{{QStringLiteral("same"), diff.same()},
                                 {QStringLiteral("levels"), levels}};
        // On one line: a level redrawn whole holds 768 cells.
        printOut(QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)));
    } else {
        QString text;
        for (const LevelDiff::Record &record : diff.records()) {
            for (const QString &line : recordLines(record))
                text += line + QLatin1Char('\n');
        }
        writeOut(text.toUtf8());
    }
    // The exit code comes from the comparison alone and is the same with or without --json.
    return diff.same() ? Success : 1;
}

int runText(const Invocation &invocation)
{
    auto store = std::make_unique<LevelStore>();
    if (!loadMap(*store, invocation.arguments.at(0)))
        return Failed;
    // One level at a time through one buffer, which keeps its room from level to level.
    QByteArray text;
    // A map without levels prints nothing and still succeeds.
    for (int level = 0; level < store->levelCount(); ++level) {
        text.resize(0);
        appendLevel(text, *store, level);
        writeOut(text);
    }
    return Success;
}

int runMerge3(const Invocation &invocation)
{
    const QStringList &arguments = invocation.arguments;
    auto base = std::make_unique<LevelStore>();
    auto ours = std::make_unique<LevelStore>();
    auto theirs = std::make_unique<LevelStore>();
    bool read = loadMap(*base, arguments.at(0));
    // loadMap stands on the left of && so that it runs even after an earlier failure; `read` stays
    // false once one load has failed.
    read = loadMap(*ours, arguments.at(1)) && read;
    read = loadMap(*theirs, arguments.at(2)) && read;
    if (!read)
        return kTrouble;
    const LevelMerge merge(*base, *ours, *theirs);
    // Tested before result() is dereferenced and before anything is written, so a merge that is
    // too large leaves the output file as it was.
    if (merge.tooManyLevels()) {
        printError(QStringLiteral("la fusion donnerait %1 niveaux, plus que les %2 qu'une carte "
                                  "peut avoir : rien n'a été écrit")
                           .arg(merge.levelCount())
                           .arg(kLevelCapacity));
        return kTrouble;
    }
    // Without a fourth argument the result replaces OURS, which is where git expects a merge
    // driver to leave it (%A).
    const QString out = arguments.size() > 3 ? arguments.at(3) : arguments.at(1);
    QString error;
    if (!MapFile::Enregistre(*merge.result(), out, &error)) {
        printError(namingOnce(out, error));
        return kTrouble;
    }
    // Conflicts are told only once the merged map is saved; if saving fails, the caller gets that
    // error and code 2 instead.
    for (const LevelMerge::Conflict &conflict : merge.conflicts())
        printError(conflictText(conflict));
    if (merge.conflicts().empty())
        return Success;
    printError(QStringLiteral("%1 : %2, la valeur de OURS est gardée pour chacun")
                       .arg(out,
                            plural(int(merge.conflicts().size()), QStringLiteral("conflit"),
                                   QStringLiteral("conflits"))));
    // The map has been written even so, with the values of OURS where the sides disagree. The
    // non-zero code makes git mark the path as conflicted, which matters because the map itself
    // carries no conflict markers.
    return 1;
}

} // namespace Vortalis::MapTool
