#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Vortalis {
class LevelStore;
}

// What every command of the map tool shares: its entry in the command table, exit statuses,
// UTF-8 output and the reading and writing of files.
namespace Vortalis::MapTool {

enum ExitStatus {
    Success = 0,
    Usage = 1, // wrong arguments
    Failed = 2, // a file rejected, or one that cannot be read or written
};

// Options a command takes besides --help.
enum Option : unsigned {
    NoOption = 0,
    JsonOption = 1u << 0, // --json
    TilesOption = 1u << 1, // --tiles FICHIER
    WarningsOption = 1u << 2, // --warnings
    LevelsOption = 1u << 3, // --levels LISTE
};

// A command line once parsed: the files and numbers in order, and the options.
struct Invocation
{
    QStringList arguments;
    bool json = false;
    bool warnings = false;
    QString tiles; // empty when --tiles was not given
    std::optional<QString> levels; // --levels, when given
};

struct Command
{
    const char *name;
    const char *arguments; // shown after the name in the help, e.g. "IN OUT"
    const char *help; // one or more lines, UTF-8
    int leastArguments;
    int mostArguments; // -1: no limit
    unsigned options; // Option flags
    int (*run)(const Invocation &invocation);
    int usageStatus = Usage; // the exit status of a command line the command cannot run
};

void printOut(const QString &text); // a line on standard output
void printError(const QString &text); // "vortalis-map: " and a line on standard error

// "path : reason", naming the file once even when the reason already starts with it.
QString namingOnce(const QString &path, const QString &reason);

// Writes a whole output file through the checked save path; on failure reports the file and
// the reason and returns false, the old file being left as it was.
bool writeOutput(const QString &path, const QByteArray &bytes);

// True when writing one of `outputs` would write over the map read or the sheet drawn with
// (the same file, under whatever name), after saying so; an empty path is no file.
bool overwritesAnInput(const QStringList &outputs, const QString &mapPath, const QString &sheet);

// Reads a map as Open does; reports a rejection or the lines the reader had to skip. False
// when the map was rejected.
bool loadMap(LevelStore &store, const QString &path);

// A level number as a command line gives it: plain digits only (no sign, no space). Every
// command reads level numbers through here, so that they all take and refuse the same texts.
struct LevelNumber
{
    enum Kind {
        NotANumber, // empty, or anything but digits
        TooLarge, // digits, beyond any level a map can have
        Number, // 0 to the largest level number
    };
    Kind kind = NotANumber;
    int value = 0;
};
LevelNumber parseLevelNumber(QStringView text);
// Why a text of kind NotANumber or TooLarge is no level number.
QString levelNumberError(QStringView text, LevelNumber::Kind kind);

// The level number at `argument` of a command line as an index of the map, or -1 after telling
// why not; *status is what the command should return then.
int levelIndex(const LevelStore &store, const QString &mapPath, const QString &argument,
               int *status);

// Reads the map `mapPath` as Open does and finds the level numbered `levelArgument` in it, as
// levelIndex does; -1 when either fails.
int loadLevel(LevelStore &store, const QString &mapPath, const QString &levelArgument, int *status);

} // namespace Vortalis::MapTool
