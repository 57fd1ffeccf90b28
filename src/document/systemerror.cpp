/*
 * Turns the error number of a failed system call into a short French reason, and a reason into a
 * sentence that can stand alone. The first step gives a fragment without capital or full stop, fit
 * to follow a colon; the second adds both when the text is shown on its own. Neither touches errno
 * or keeps any state between calls.
 */
#include "systemerror.h"

#include <cerrno>
#include <cstring>

namespace Vortalis::SystemError {

// The number comes in as an argument and errno is not read here, so a caller has to copy errno
// before any other call that may change it.
QString text(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("plus de place sur le disque");
    case EDQUOT:
        return QStringLiteral("quota de disque dépassé");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case EACCES:
    case EPERM:
        return QStringLiteral("accès refusé");
    case ENOENT:
        return QStringLiteral("fichier ou dossier introuvable");
    case EISDIR:
        return QStringLiteral("un dossier porte ce nom");
    case ENOTDIR:
        return QStringLiteral("un élément du chemin n'est pas un dossier");
    case ENAMETOOLONG:
        return QStringLiteral("nom de fichier trop long");
    case EFBIG:
        return QStringLiteral("fichier trop volumineux");
    case EIO:
        return QStringLiteral("erreur d'entrée-sortie");
    case ELOOP:
        return QStringLiteral("trop de liens symboliques à suivre (une boucle de liens ?)");
    case EMFILE:
    // One is the limit of the process, the other that of the whole system; the user reads the same
    // words for both.
    case ENFILE:
        return QStringLiteral("trop de fichiers ouverts");
    case ENOMEM:
        return QStringLiteral("mémoire insuffisante");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("le fichier est occupé par un autre programme");
    case EEXIST:
        return QStringLiteral("un fichier de ce nom existe déjà");
    case ENOTEMPTY:
        return QStringLiteral("le dossier n'est pas vide");
    case EXDEV:
        return QStringLiteral("déplacement impossible d'un disque à un autre");
    case EOVERFLOW:
        return QStringLiteral("fichier trop volumineux");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("périphérique absent ou inutilisable");
    case EAGAIN:
        return QStringLiteral("ressource momentanément indisponible, réessayez");
    case ESTALE:
        return QStringLiteral("le fichier n'est plus disponible sur ce disque réseau");
    case ETIMEDOUT:
        return QStringLiteral("délai dépassé");
    case EINVAL:
        return QStringLiteral("opération impossible sur ce fichier");
    case EILSEQ:
        return QStringLiteral("nom de fichier non valide dans l'encodage du système");
    case 0:
        // Nothing the system could name: still no "unknown error".
        return QStringLiteral("l'opération a échoué");
    default:
        break;
    }
    // strerror() answers in the encoding of the locale, hence fromLocal8Bit(). Its buffer may be
    // reused by the next call, and the QString copies it at once.
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString asSentence(const QString &reason)
{
    // Blank text ends as an empty string and leaves below, since front() and back() need at least
    // one character.
    QString sentence = reason.trimmed();
    if (sentence.isEmpty())
        return sentence;
    // Only a lowercase letter changes: a reason may open with a quoted name or a number.
    if (sentence.front().isLower())
        sentence.front() = sentence.front().toUpper();
    // A reason that already ends in one of these marks gets no second one. "accès refusé" becomes
    // "Accès refusé.", and a reason that closes with a bracket gets its full stop after it.
    static const QString kEnds = QStringLiteral(".!?\u2026");
    if (!kEnds.contains(sentence.back()))
        sentence += QLatin1Char('.');
    return sentence;
}

} // namespace Vortalis::SystemError
