#pragma once

#include <QObject>
#include <QThread>

class BufBase;
class DataTransferEngineWorker;

// One stage of the packet transport: a thread of its own running one worker's loop between an
// input and an output endpoint. Subclasses name the thread and create the stage's worker.
class DataTransferEngine : public QObject
{
    Q_OBJECT
public:
    explicit DataTransferEngine(QObject *parent = nullptr);
    ~DataTransferEngine() override;

    // Creates the worker, hands it the endpoints, moves it to the thread, starts the thread and
    // lets the worker's loop run there.
    void Start(BufBase *input, BufBase *output);
    // Sets the worker's stop flag at once, from the caller's thread.
    void RequestStop();
    // Ends the thread (see ThreadShutdown) and deletes the worker. Returns false when the thread
    // had to be terminated.
    bool StopThread();

    QThread &Thread() { return m_thread; }

signals:
    void DoWork();
    void DoShutDown();
    void Log(QString text, quint32 level, bool showBox);

protected:
    virtual DataTransferEngineWorker *CreateWorker();

    QThread m_thread;

private:
    DataTransferEngineWorker *m_worker = nullptr;
};
