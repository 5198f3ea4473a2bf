#pragma once

#include <QObject>

#include <mutex>

// The process-wide busy cursor: shown while at least one operation of any viewer window asked for
// it. Request and Release may be called from any thread; the cursor changes on the GUI thread.
class WaitCursor : public QObject
{
    Q_OBJECT

public:
    static WaitCursor *Instance();

    void Request();
    // A release with nothing requested restores the cursor once more and keeps the count at 0.
    void Release();
    void Apply(bool enable);

    int RequestCount() const;

public slots:
    void SetWaitCursor(bool enable);

signals:
    void RequestWaitCursor(bool enable);

private:
    WaitCursor();

    int requestCntr = 0;
    mutable std::mutex m_mutex;
};
