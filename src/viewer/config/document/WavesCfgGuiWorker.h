#pragma once

#include <QObject>

class WavesCfg;

// The configuration document's companion on the GUI thread.
class WavesCfgGuiWorker : public QObject
{
    Q_OBJECT

public:
    explicit WavesCfgGuiWorker(WavesCfg *cfg);
    ~WavesCfgGuiWorker() override;

public slots:
    void StopStoreCfgTimer(bool *done);

private:
    WavesCfg *m_cfg;
};
