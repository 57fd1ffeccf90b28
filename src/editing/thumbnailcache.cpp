#include "thumbnailcache.h"

namespace Vortalis {

ThumbnailCache::ThumbnailCache(qsizetype limitBytes)
    : mCache(limitBytes)
{ }

QPixmap ThumbnailCache::find(quint64 key)
{
    const QPixmap *picture = mCache.object(key);
    return picture ? *picture : QPixmap();
}

void ThumbnailCache::insert(quint64 key, const QPixmap &picture)
{
    // A picture larger than the whole bound is not kept (QCache drops it at once).
    mCache.insert(key, new QPixmap(picture), bytesOf(picture));
}

void ThumbnailCache::remove(quint64 key)
{
    mCache.remove(key);
}

void ThumbnailCache::clear()
{
    mCache.clear();
}

qsizetype ThumbnailCache::bytesOf(const QPixmap &picture)
{
    return qsizetype(picture.width()) * picture.height() * picture.depth() / 8;
}

} // namespace Vortalis
