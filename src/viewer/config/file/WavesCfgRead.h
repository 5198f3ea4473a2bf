#pragma once

#include <QObject>
#include <QString>

class SdfFile;
class SdfIntf;
class WavesCfg;

// One load of a wave configuration: read the ".cfg" file, bring it in line with the database,
// replay the recorded bus edits, and store and read again when anything changed.
class WavesCfgRead : public QObject
{
    Q_OBJECT

public:
    WavesCfgRead(SdfIntf *sdfIntf, SdfFile *sdfFile, WavesCfg *cfg);
    ~WavesCfgRead() override;

    // 0, or the first failing step's result (the caller then builds the default configuration).
    int LoadCfg(qint8 *progress);

signals:
    void ShowProgressBusDialog(const QString &text, bool show);

private:
    SdfIntf *m_sdfIntf;
    SdfFile *m_sdfFile;
    WavesCfg *m_cfg;
};
