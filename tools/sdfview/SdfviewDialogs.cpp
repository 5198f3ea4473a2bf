/*
 * Passes a factory for the About window to the viewer's menu and, for an unattended run only,
 * gives the VCD import worker a callback that answers No without showing anything.
 */
#include "SdfviewDialogs.h"

#include "app/About.h"
#include "import/ImportVcdGuiWorker.h"
#include "viewer/shell/window/MainMenu.h"

#include <cstdio>

namespace SdfviewDialogs {

void Install(bool unattended)
{
    MainMenu::SetAboutFactory([] { return new About(nullptr); });
    if (!unattended)
        return;
    ImportVcdGuiWorker::SetOverwriteQuestion([](const QString &target) {
        std::fprintf(stderr, "sdfview: %s exists; --exit does not overwrite it\n", qPrintable(target));
        std::fflush(stderr);
        return ImportVcdGuiWorker::OverwriteAnswer::No;
    });
}

} // namespace SdfviewDialogs
