#include "maptool.h"

#include <cstdio>

namespace Vortalis::MapTool {

void printOut(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void printError(const QString &text)
{
    std::fputs(("vortalis-map: " + text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

} // namespace Vortalis::MapTool
