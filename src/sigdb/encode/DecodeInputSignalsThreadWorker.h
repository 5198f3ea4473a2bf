#pragma once

#include <QList>
#include <QObject>

class DecodeInputSignals;
class InputSignalsPool;
class JobTracker;
class PipelineStatus;
class SignalsPool;

// Worker of the decoding stage; lives in the decoding thread. Decodes published batches, different
// signals in parallel and the batches of one signal one after the other.
class DecodeInputSignalsThreadWorker : public QObject
{
    Q_OBJECT
public:
    DecodeInputSignalsThreadWorker(InputSignalsPool* input, SignalsPool* output,
                                   JobTracker* tracker, const PipelineStatus* status);
    ~DecodeInputSignalsThreadWorker() override;

public slots:
    void ReadBufferReady(int id);
    void Done(DecodeInputSignals* job);

private:
    void Start(int id);

    InputSignalsPool* m_input;
    SignalsPool* m_output;
    JobTracker* m_tracker;
    QList<DecodeInputSignals*> m_idle;
    QList<DecodeInputSignals*> m_all;
    QList<int> m_waiting;
    QList<int> m_decoding;
};
