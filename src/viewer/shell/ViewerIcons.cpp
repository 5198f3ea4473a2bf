#include "viewer/shell/ViewerIcons.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: brings in the static library's pictures.
static void RegisterViewerIcons()
{
    Q_INIT_RESOURCE(ViewerIcons);
}

void ViewerIcons::Load()
{
    static std::once_flag once;
    std::call_once(once, RegisterViewerIcons);
}
