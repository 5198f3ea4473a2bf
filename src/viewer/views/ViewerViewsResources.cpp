#include "viewer/views/ViewerViewsResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function outside any namespace.
static void InitViewerViewsResources()
{
    Q_INIT_RESOURCE(ViewerViews);
}

void ViewerViewsResources::Load()
{
    static const bool loaded = [] {
        InitViewerViewsResources();
        return true;
    }();
    Q_UNUSED(loaded);
}
