// The panel's database road: open by suffix, load on the pool, read or build the display
// configuration, apply the stored window, reload and close.
#include "viewer/panel/WavePanel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <thread>

#include "foundation/messages/VelMsgBox.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/file/CfgFile.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/config/file/WavesCfgRead.h"
#include "viewer/panel/dialogs/ActionProgressPoller.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/locking/WaitCursor.h"

void WavePanel::CriticalBox(const QString &title, const QString &text)
{
    VelMsgBox::critical(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

int WavePanel::OpenFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    LockUi(UiFeature::OpenDatabase);
    const QString suffix = info.suffix();
    if (suffix == QLatin1String("sdf"))
        return OpenSdfFile(path);
    if (suffix == QLatin1String("vcd"))
        return ImportVcdFile(path);
    if (suffix == QLatin1String("hdf"))
        return ImportHdfFile(path);
    CriticalBox(QStringLiteral("Invalid File"), QStringLiteral("Files with a .%1 suffix are not supported.").arg(suffix));
    UnlockUi(UiFeature::OpenDatabase);
    return -1;
}

int WavePanel::OpenSdfFile(const QString &path)
{
    TolvexPersistentSettings::Instance()->SetSdfFile(path);
    auto *file = new SdfFileLocal;
    file->setFileName(path);
    const int result = OpenDatabase(file, true);
    if (result == -10)
        CriticalBox(QStringLiteral("Invalid File"), QStringLiteral("File %1 isn't a valid signal database file.").arg(path));
    else if (result == -20)
        // The reader keeps the file: the user decides what happens to a capture it cannot read.
        CriticalBox(QStringLiteral("Corrupted File"), QStringLiteral("Database file %1 is corrupted and can't be read.").arg(path));
    return result;
}

int WavePanel::OpenDatabase(SdfFile *file, bool refresh)
{
    StopValueSearch();
    WaitCursor::Instance()->Request();
    // A thread of its own, joined here: it never holds a place on the pool that the jobs it may
    // wait for (recorded edits applied to the database) need, and the hand-over both ways is one
    // the thread sanitizer sees (the pool's queue and a future's result pass through locks inside
    // the Qt library).
    // The GUI thread serves the load's requests meanwhile, and sleeps in its event loop between
    // them instead of polling (on two cores polling takes one of them from the load).
    int result = 0;
    QEventLoop waitForLoad;
    std::thread job([this, file, refresh, &result, &waitForLoad] {
        result = LoadDatabase(file, refresh);
        QMetaObject::invokeMethod(&waitForLoad, "quit", Qt::QueuedConnection);
    });
    waitForLoad.exec(QEventLoop::ExcludeUserInputEvents);
    job.join();
    WaitCursor::Instance()->Release();
    if (result == 0)
        emit DataBaseChanged(file->getFileName());
    return result;
}

int WavePanel::LoadDatabase(SdfFile *file, bool refresh)
{
    std::lock_guard<std::recursive_mutex> refreshLock(m_refresh->RefreshMutex());
    m_cfg->WaitCfgIoDone();
    CloseDatabase(false);
    m_sdfIntf->Lock(false);
    int result = m_sdfIntf->Open(file);
    m_sdfIntf->Unlock();
    if (result == 0) {
        if (m_cfg->CfgFileExists()) {
            if (ReadCfg(file) != 0) {
                // The capture is open all the same, shown with the default rows.
                BuildDefaultCfg();
                emit Log(QStringLiteral("The wave configuration file \"%1\" could not be read; the default "
                                        "configuration is shown.")
                             .arg(FileName()),
                         VelLog::Warning, false);
            }
            emit ShowProgressBusDialog(QString(), false);
        } else {
            BuildDefaultCfg();
        }
        ApplyStoredRange();
        m_cfg->UpdateDisplayedObjects();
        m_cfg->UpdateTextWidths();
    }
    if (refresh)
        Refresh(Loaded);
    return result;
}

int WavePanel::ReadCfg(SdfFile *file)
{
    qint8 progress = 0;
    ActionProgressPoller *poller = StartProgressPoller(&progress);
    WavesCfgRead reader(m_sdfIntf, file, m_cfg);
    const QMetaObject::Connection connection =
        connect(&reader, &WavesCfgRead::ShowProgressBusDialog, this, &WavePanel::ShowProgressBusDialogSlot);
    const int result = reader.LoadCfg(&progress);
    disconnect(connection);
    StopProgressPoller(poller);
    return result;
}

int WavePanel::BuildDefaultCfg()
{
    m_cfg->ClearAll(false);
    m_cfg->SetNrOfSamples(m_sdfIntf->GetNrOfSamples());
    m_cfg->SetNrOfCaptures(m_sdfIntf->GetNrOfCaptures());
    m_cfg->SetSamplesPerCapture(m_sdfIntf->GetSamplesPerCapture());
    m_cfg->SetTriggerPosition(m_sdfIntf->GetTriggerPosition());
    int id = 0;
    const QList<SignalDefinition *> definitions = m_sdfIntf->GetSignalDefinitions();
    for (const SignalDefinition *definition : definitions) {
        if (definition->GetSourceId() != 0)
            continue;
        auto *wave = new WaveCfg;
        wave->SetParentObject(m_cfg);
        wave->SetIdCounter(m_cfg->GetIdCounter());
        wave->SetObjectId(++id);
        wave->SetObjectType(CfgObject::Wave);
        wave->SetSignalId(definition->GetId());
        wave->SetIndentLevel(0);
        wave->SetWidth(int(definition->GetWidthInBits()));
        wave->SetName(definition->GetName());
        wave->SetSdfName(definition->GetName());
        wave->SetSwappedBus(definition->IsSwapped());
        wave->SetRadix(2);
        m_cfg->AppendChild(wave);
    }
    return 0;
}

void WavePanel::ApplyStoredRange()
{
    m_cfg->WaitCfgIoDone();
    const quint64 n = m_sdfIntf->IsOpen() ? m_sdfIntf->GetNrOfSamples() : 0;
    if (n == 0)
        return;
    quint64 first = m_cfg->GetFirstSample();
    quint64 last = m_cfg->GetLastSample();
    if (n >= 2 && first >= n - 2)
        first = 0;
    if (last == 0) {
        last = n - 1;
    } else if (last > n - 1) {
        first = 0;
        last = n - 1;
    }
    // The stored window is outside input: ordered, kept in the capture and widened like any other
    // window, so no view gets an empty or reversed span. The configuration keeps what it read.
    NormalizeWindow(first, last, n);
    ApplyWindow(first, last, true);
}

int WavePanel::Reload(const bool *lockUi)
{
    SdfFile *file = m_sdfIntf->GetSdfFile();
    if (file == nullptr)
        return 0;
    if (*lockUi)
        LockUi(UiFeature::EditSignals);
    const int result = OpenDatabase(file, false);
    if (result != 0)
        UnlockUi(UiFeature::EditSignals);
    else
        Refresh(Reloaded);
    return result;
}

int WavePanel::CloseDatabase(bool lockUi)
{
    StopValueSearch();
    const QString name = FileName();
    if (name.isEmpty())
        return 0;
    if (lockUi)
        LockUi(UiFeature::CloseDatabase);
    WaitCursor::Instance()->Request();
    {
        // No pass may read the tree or the decoder while they go: the refresh mutex keeps passes
        // out, the database lock keeps out readers outside a pass. A running pass may wait on this
        // thread (GUI requests), so its events are served while the mutex is awaited.
        std::recursive_mutex &refreshMutex = m_refresh->RefreshMutex();
        while (!refreshMutex.try_lock()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::usleep(1);
        }
        std::lock_guard<std::recursive_mutex> refreshLock(refreshMutex, std::adopt_lock);
        m_sdfIntf->Lock(false);
        m_sdfIntf->Close();
        m_sdfIntf->Unlock();
        m_cfg->WaitCfgIoDone();
        // The views drop their rows before the nodes they point to are freed.
        ClearViews();
        m_cfg->ClearAll(true);
        ApplyStoredRange();
    }
    if (lockUi)
        Refresh(Closed);
    WaitCursor::Instance()->Release();
    return 0;
}
