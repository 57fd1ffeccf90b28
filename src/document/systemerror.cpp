#include "systemerror.h"

#include <cerrno>
#include <cstring>

namespace Vortalis::SystemError {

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
    case 0:
        // Nothing the system could name: still no "unknown error".
        return QStringLiteral("l'opération a échoué");
    default:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace Vortalis::SystemError
