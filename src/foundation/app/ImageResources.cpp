#include "foundation/app/ImageResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE names a function outside any namespace.
static void RegisterImages()
{
    Q_INIT_RESOURCE(images);
}

void ImageResources::Load()
{
    static std::once_flag once;
    std::call_once(once, RegisterImages);
}
