// The panel's file operations for the viewer window: the file-open dialog, backup copy and
// deletion of the open database's files, reset of the viewer settings, and imports.
#include "viewer/panel/WavePanel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>

#include "sigdb/read/SdfFile.h"
#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/file/CfgFile.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/database/DatabaseFileCopy.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/shell/SettingsReset.h"
#include "viewer/shell/TolvexPersistentSettings.h"

int WavePanel::OpenFileDialog()
{
    QString start;
    {
        SdfFile *file = m_sdfIntf->GetSdfFile();
        start = m_sdfIntf->IsOpen() && file != nullptr ? file->getFileName()
                                                        : TolvexPersistentSettings::Instance()->SdfFile();
    }
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select Signal Database File"), start,
        QStringLiteral("Signal Database File (*.sdf);;Value Change Dump (*.vcd);;"
                       "Wave Viewer Database Import (legacy) (*.hdf);;All files (*.*)"));
    if (path.isEmpty())
        return 0;
    return OpenFile(path);
}

void WavePanel::CopyDatabaseFiles(const QString &folder, qint32 *result)
{
    // The database stays as it is (no reopen, no close) while its files are read.
    m_sdfIntf->Lock(false);
    QString why;
    const qint32 r = m_sdfIntf->IsOpen() ? DatabaseFileCopy::Copy(m_sdfIntf->GetSdfFile(), m_sdfIntf->GetCfgFile(), folder, &why)
                                         : 0;
    m_sdfIntf->Unlock();
    if (!why.isEmpty())
        emit Log(QStringLiteral("The database files could not be copied: %1").arg(why), VelLog::Error, false);
    if (result != nullptr)
        *result = r;
}

void WavePanel::DeleteDatabaseFiles(qint32 *result)
{
    qint32 r = 0;
    if (m_sdfIntf->IsOpen() && m_sdfIntf->GetSdfFile() != nullptr) {
        const QString database = m_sdfIntf->GetSdfFile()->getFileName();
        const QString cfg = m_sdfIntf->GetCfgFile() != nullptr ? m_sdfIntf->GetCfgFile()->getFileName() : QString();
        StopValueSearch();
        CloseDatabase(true);
        if (QFile::exists(database) && !QFile::remove(database))
            r = -1;
        if (!cfg.isEmpty() && QFile::exists(cfg) && !QFile::remove(cfg))
            r = -2;
    }
    if (result != nullptr)
        *result = r;
}

void WavePanel::ResetSettings()
{
    StopValueSearch();
    {
        // Neither a refresh pass nor another reader may see the database closed and read again.
        // The reset comes on the GUI thread, which a running pass may be waiting for: its events
        // are served while the refresh mutex is awaited.
        auto refreshLock = LockTree();
        m_cfg->WaitCfgIoDone();
        const bool open = m_sdfIntf->IsOpen() && m_sdfIntf->GetSdfFile() != nullptr;
        const QString name = open ? m_sdfIntf->GetSdfFile()->getFileName() : QString();
        const int reset = SettingsReset().ResetAll(name);
        TolvexPersistentSettings::Instance()->Load();
        if (open && reset == 0) {
            // The views drop their rows before the nodes they point to are rebuilt; a pass queued
            // before this one would otherwise reach the old nodes.
            ClearViews();
            m_sdfIntf->Lock(false);
            const int opened = m_sdfIntf->Open(m_sdfIntf->GetSdfFile());
            m_sdfIntf->Unlock();
            if (opened == 0) {
                if (!m_cfg->CfgFileExists() || ReadCfg(m_sdfIntf->GetSdfFile()) != 0)
                    BuildDefaultCfg();
                ApplyStoredRange();
                m_cfg->UpdateDisplayedObjects();
                m_cfg->UpdateTextWidths();
            }
        }
    }
    Refresh(SettingsChanged);
}

