#include "windowtitle.h"

#include "editing/document.h"

#include <QWidget>

namespace Vortalis {

QString WindowTitle::caption()
{
    return QStringLiteral("Editeur de niveaux Vortalis 1.2");
}

QString WindowTitle::forName(const QString &name)
{
    if (name.isEmpty())
        return caption();
    // "[*]" is where the window shows its modified mark.
    return caption() + QStringLiteral(" \u2014 ") + name + QStringLiteral(".map[*]");
}

WindowTitle::WindowTitle(const Document &document, QWidget &window)
    : QObject(&window)
    , mDocument(document)
    , mWindow(window)
{
    connect(&document, &Document::fileNameChanged, this, &WindowTitle::update);
    connect(&document, &Document::modifiedChanged, this, &WindowTitle::update);
    update();
}

void WindowTitle::update()
{
    const QString &name = mDocument.store().Fichier;
    // Without a name the caption stands alone, as when the editor starts; the mark needs the
    // place the name gives it.
    mWindow.setWindowTitle(forName(name));
    mWindow.setWindowModified(!name.isEmpty() && mDocument.isModified());
}

} // namespace Vortalis
