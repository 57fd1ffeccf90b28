#pragma once

#include <QCache>
#include <QPixmap>

namespace Vortalis {

// The thumbnails drawn so far, each under a key that names what it shows, bounded in bytes
// whatever the number of levels: when a new one would pass the bound, those used longest ago
// go first.
class ThumbnailCache
{
public:
    static constexpr qsizetype kDefaultLimit = 16 * 1024 * 1024;

    explicit ThumbnailCache(qsizetype limitBytes = kDefaultLimit);

    // Null when the key has no picture; asking makes it the one used last.
    QPixmap find(quint64 key);
    void insert(quint64 key, const QPixmap &picture);
    void remove(quint64 key);
    void clear();

    int count() const { return int(mCache.count()); }
    qsizetype totalBytes() const { return mCache.totalCost(); }
    qsizetype limitBytes() const { return mCache.maxCost(); }
    static qsizetype bytesOf(const QPixmap &picture);

private:
    QCache<quint64, QPixmap> mCache;
};

} // namespace Vortalis
