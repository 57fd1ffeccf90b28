#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace Vortalis {

// Files written as one whole, as a pack of levels is: each file is first written in full under
// a temporary name beside its place, and only once all of them are written are they put in
// place, one rename each. A failure before that leaves every old file as it was and no
// temporary file behind. A link standing at a file's place is replaced by the new file, never
// written through, so that a link planted in a folder cannot send the bytes elsewhere.
class FileBatch
{
public:
    FileBatch() = default;
    ~FileBatch();
    FileBatch(const FileBatch &) = delete;
    FileBatch &operator=(const FileBatch &) = delete;

    // Writes the bytes under a temporary name beside `path`; false with the reason in
    // errorString() (the path named in it), after which the batch only discards.
    bool add(const QString &path, const QByteArray &bytes);
    // Puts every written file in place. False when a rename fails: the files already in place
    // are in placed(), those that are not are in notPlaced(), and errorString() says both.
    bool commit();
    // Removes the temporary files of a batch that will not be committed.
    void discard();

    QString errorString() const { return mError; }
    const QStringList &placed() const { return mPlaced; }
    const QStringList &notPlaced() const { return mNotPlaced; }

private:
    struct Staged
    {
        QString path;
        QString temporary;
    };

    std::vector<Staged> mStaged;
    QStringList mPlaced;
    QStringList mNotPlaced;
    QString mError;
};

} // namespace Vortalis
