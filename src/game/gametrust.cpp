/*
 * Tells whether a command needs the user's consent, and remembers it. allow stores the command
 * line under its file's key in a single settings map, needsAsking compares the stored line with
 * the present one, and question words the request. Showing the question and starting the program
 * are left to the caller.
 */
#include "gametrust.h"

#include "gamecommand.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariantMap>

namespace Vortalis {

namespace {

constexpr char kAllowedKey[] = "jeu/commandesAutorisees";

// The file as itself: the same file reached through a link asks no second time, and a link
// turned to another file asks again.
QString fileKey(const GameCommand &command)
{
    const QString canonical = QFileInfo(command.sourcePath()).canonicalFilePath();
    // canonicalFilePath is empty when the file does not exist; the path as given then serves as
    // key.
    return canonical.isEmpty() ? command.sourcePath() : canonical;
}

QString quoted(const QString &text)
{
    return QStringLiteral("\u00ab %1 \u00bb").arg(GameCommand::visible(text));
}

} // namespace

bool GameTrust::needsAsking(const GameCommand &command)
{
    if (command.origin() != GameCommand::Origin::Folder)
        return false;
    const QVariantMap allowed = QSettings().value(QLatin1String(kAllowedKey)).toMap();
    const auto found = allowed.constFind(fileKey(command));
    // The whole line is compared, so even one more space between two words asks again.
    return found == allowed.constEnd() || found->toString() != command.commandLine();
}

void GameTrust::allow(const GameCommand &command)
{
    QSettings settings;
    // The map is one settings value, so it is read, changed and written back whole; a file's new
    // line replaces its old one.
    QVariantMap allowed = settings.value(QLatin1String(kAllowedKey)).toMap();
    allowed.insert(fileKey(command), command.commandLine());
    settings.setValue(QLatin1String(kAllowedKey), allowed);
}

QString GameTrust::question(const GameCommand &command)
{
    QStringList arguments;
    // Quoted one by one, so the split shows: "a b" c gives « a b », « c ».
    for (const QString &argument : command.writtenArguments())
        arguments << quoted(argument);
    const QString withArguments = arguments.isEmpty()
            ? QStringLiteral("sans argument")
            : QStringLiteral("avec %1 : %2")
                      .arg(arguments.size() == 1 ? QStringLiteral("l'argument")
                                                 : QStringLiteral("les arguments"),
                           arguments.join(QStringLiteral(", ")));
    // One arg call with all the strings fills the places in a single pass, so a "%2" inside an
    // argument is shown as it is.
    return QStringLiteral("Ce dossier demande de lancer : %1\n%2\n\n"
                          "(commande= sous [jeu] dans %3 ; {carte} y devient le chemin d'une "
                          "copie temporaire de la carte, {niveau} le num\u00e9ro du niveau.)\n\n"
                          "Lancer ce programme ?")
            .arg(quoted(command.program()), withArguments, command.sourcePath());
}

} // namespace Vortalis
