#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Vortalis::Windows1252 {

// Windows-1252 bytes to a Qt string. The five unassigned bytes map to the C1 code points.
QString toUnicode(QByteArrayView bytes);

// A Qt string to Windows-1252 bytes; a character the code page cannot hold becomes '?'. The C1
// code points of the five unassigned bytes give those bytes back.
QByteArray fromUnicode(QStringView text);

// One character; '?' when the code page cannot hold it.
char fromUnicode(QChar ch);

} // namespace Vortalis::Windows1252
