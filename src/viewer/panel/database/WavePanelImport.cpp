// Opening a VCD or legacy file: the import front-end converts it into a signal database (its
// progress dialog on the GUI thread, a "Syntax Error" box for a refused file), which is opened.
#include "viewer/panel/WavePanel.h"

#include <QCoreApplication>

#include "sigdb/read/SdfFileLocal.h"
#include "viewer/panel/database/Import.h"
#include "viewer/panel/WavePanelUah.h"

namespace {
// Converts the file with the import front-end while other commands are handled (the panel may be
// stopped during a long import); the handling lock is taken back before the result is acted on.
int RunImport(WavePanelUah *uah, const QString &path, QString *sdfPath)
{
    const bool handling = uah->CurrentAction() != nullptr;
    if (handling)
        uah->UnlockHandling();
    int result;
    {
        Import import;
        result = import.ImportFile(path, sdfPath);
    }
    while (handling && !uah->TryLockHandling())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return result;
}
} // namespace

int WavePanel::ImportFile(const QString &path)
{
    QString sdfPath;
    const int result = RunImport(m_uah, path, &sdfPath);
    if (result != 0) {
        UnlockUi(UiFeature::OpenDatabase);
        return result;
    }
    OpenDatabase(new SdfFileLocal(sdfPath), true);
    return 0;
}

int WavePanel::ImportVcdFile(const QString &path)
{
    return ImportFile(path);
}

int WavePanel::ImportHdfFile(const QString &path)
{
    return ImportFile(path);
}
