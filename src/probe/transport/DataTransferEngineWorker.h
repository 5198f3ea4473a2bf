#pragma once

#include <QObject>

#include <atomic>

class BufBase;

// The loop of one transfer stage, run in its engine's thread. The base loop does nothing; each
// stage's worker knows the concrete types of its input and output endpoints.
class DataTransferEngineWorker : public QObject
{
    Q_OBJECT
public:
    explicit DataTransferEngineWorker(QObject *parent = nullptr);

    void SetEndpoints(BufBase *input, BufBase *output);
    bool IsStopping() const { return m_stop.load(); }

public slots:
    virtual void DoWork();
    virtual void ShutDown();

signals:
    void Log(QString text, quint32 level, bool showBox);

protected:
    BufBase *m_input = nullptr;
    BufBase *m_output = nullptr;
    std::atomic<bool> m_stop{false};
};
