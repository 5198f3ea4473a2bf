// Opening a VCD or legacy file: the import converts it into a signal database, which is opened.
#include "viewer/panel/WavePanel.h"

#include <QCoreApplication>
#include <QThread>

#include "import/ImportVcd.h"
#include "import/ImportHdf.h"
#include "sigdb/read/SdfFileLocal.h"
#include "viewer/panel/WavePanelUah.h"

namespace {
template <class Importer>
int RunImport(WavePanelUah *uah, const QString &path, QString *sdfPath)
{
    // Other commands are handled meanwhile (the panel may be stopped during a long import).
    const bool handling = uah->CurrentAction() != nullptr;
    if (handling)
        uah->UnlockHandling();
    QString errorText;
    int result;
    {
        Importer importer;
        result = importer.Run(path, sdfPath, &errorText);
    }
    while (handling && !uah->TryLockHandling())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return result;
}
} // namespace

int WavePanel::ImportVcdFile(const QString &path)
{
    QString sdfPath;
    const int result = RunImport<ImportVcd>(m_uah, path, &sdfPath);
    if (result != 0) {
        UnlockUi(UiFeature::OpenDatabase);
        return result;
    }
    OpenDatabase(new SdfFileLocal(sdfPath), true);
    return 0;
}

int WavePanel::ImportHdfFile(const QString &path)
{
    QString sdfPath;
    const int result = RunImport<ImportHdf>(m_uah, path, &sdfPath);
    if (result != 0) {
        UnlockUi(UiFeature::OpenDatabase);
        return result;
    }
    OpenDatabase(new SdfFileLocal(sdfPath), true);
    return 0;
}
