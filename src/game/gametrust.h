#pragma once

#include <QString>

namespace Vortalis {

class GameCommand;

// Which commands of folders' settings files the user has let run: for each file, the one
// command it held when the user said yes, kept with the user's settings. A pack copied from
// elsewhere may bring a vortalis.ini; its program runs only once the user has seen it, and
// again only while the file asks for exactly that command. The user's own settings file needs
// no such leave.
class GameTrust
{
public:
    static bool needsAsking(const GameCommand &command);
    // Remembers that the command may run from its file.
    static void allow(const GameCommand &command);
    // « Ce dossier demande de lancer : … Lancer ce programme ? », with the program and its
    // arguments as written and the file they come from.
    static QString question(const GameCommand &command);
};

} // namespace Vortalis
