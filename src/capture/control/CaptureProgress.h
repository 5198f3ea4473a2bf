#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// The capture state of one capture unit as the design-debugging page shows it: a status code with
// its text, and how far the capture has come.
class CaptureProgress : public QObject
{
    Q_OBJECT

public:
    enum : qint32 {
        Idle = 0,
        Prefetching = 16,
        WaitingForTrigger = 17,
        Capturing = 18,
        CoreTransferring = 19,
        Transferring = 32,
        Done = 48,
        Failed = 256,
        LinkOverflow = 512,
        Aborted = 1024,
    };

    explicit CaptureProgress(QObject *parent = nullptr);

    qint32 Status() const { return m_status; }
    void SetStatus(qint32 status) { m_status = status; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    // A stopped capture whose data is still being transferred (Aborted | Transferring) goes on
    // until its data is stored.
    bool IsFinished() const { return m_status > 47 && (m_status & ~Aborted) != Transferring; }
    // Why the capture failed when a fault ended it (the probe gone, the link lost); empty otherwise.
    QString FailureReason() const { return m_failureReason; }
    void SetFailureReason(const QString &reason) { m_failureReason = reason; }

    quint64 NrOfCaptures() const { return m_nrOfCaptures; }
    quint64 CaptureNr() const { return m_captureNr; }
    quint64 NrOfSamples() const { return m_nrOfSamples; }
    quint64 SampleNr() const { return m_sampleNr; }
    void SetNrOfCaptures(quint64 v) { m_nrOfCaptures = v; }
    void SetCaptureNr(quint64 v) { m_captureNr = v; }
    void SetNrOfSamples(quint64 v) { m_nrOfSamples = v; }
    void SetSampleNr(quint64 v) { m_sampleNr = v; }

    // The text of a code; a code without one gives an empty text (and is remembered as such).
    QString StatusText(int code);
    QString StatusText() { return StatusText(m_status); }

private:
    qint32 m_status = Idle;
    QString m_failureReason;
    QMap<int, QString> m_texts;
    bool m_active = false;
    quint64 m_nrOfCaptures = 0;
    quint64 m_captureNr = 0;
    quint64 m_nrOfSamples = 0;
    quint64 m_sampleNr = 0;
};
