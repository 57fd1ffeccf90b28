#pragma once

#include "maptool.h"

#include <QImage>

// Commands that look at levels as the map page does: check, render and tiles.
namespace Vortalis::MapTool {

int runCheck(const Invocation &invocation);
int runRender(const Invocation &invocation);
int runTiles(const Invocation &invocation);

extern const Command kCheckCommand;
extern const Command kRenderCommand;
extern const Command kTilesCommand;

// The sheet a level is drawn with, chosen as the editor chooses it from `--tiles`; null after
// telling why when the named file cannot be read. *file receives the file it was read from,
// empty for the built-in sheet.
QImage chooseSheet(const QString &tiles, QString *file = nullptr);

// A picture encoded as a file of `format`; empty when it cannot be.
QByteArray encodedImage(const QImage &image, const char *format);

// Writes a picture as a file of `format` ("PNG", "BMP") atomically; reports the reason when it
// cannot.
bool writeImage(const QString &path, const QImage &image, const char *format);

} // namespace Vortalis::MapTool
