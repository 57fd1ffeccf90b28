#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace Vortalis {

class Document;

// Keeps a window's title on the document it shows: the editor's caption, then the map's file
// name, with the modified mark while the document holds unsaved changes. Two editors side by
// side can so be told apart, and a map left unsaved shows it.
class WindowTitle : public QObject
{
    Q_OBJECT

public:
    static QString caption();
    // The title for a map name without ".map"; empty: the caption alone.
    static QString forName(const QString &name);

    WindowTitle(const Document &document, QWidget &window);

private:
    void update();

    const Document &mDocument;
    QWidget &mWindow;
};

} // namespace Vortalis
