#pragma once

#include "import/ImportFrontEnd.h"

#include <QString>

#include <atomic>
#include <mutex>

class QEventLoop;
class VcdReader;

// Imports one VCD file into a signal database beside it: derives the target path, checks the
// source, lets the user confirm or redirect the overwriting of an existing target (on the GUI
// thread), runs the conversion on Qt's global thread pool and waits for it while processing the
// caller's events. A failed or cancelled import leaves no target behind.
class ImportVcd : public ImportFrontEnd
{
    Q_OBJECT

public:
    explicit ImportVcd(QObject* parent = nullptr);
    ~ImportVcd() override;

    // 0 on success, -1 on any failure or cancellation. *sdfPath receives the database path (also
    // when nothing was written), *errorText the reader's error text (empty after a cancellation).
    qint32 Run(const QString& vcdPath, QString* sdfPath, QString* errorText);
    // Stops a running conversion; does nothing when none runs.
    void Abort();

    // The database path of a VCD file: its ".vcd" suffix replaced by ".sdf", or ".sdf" appended
    // to a name without that suffix. Folder names are kept as they are.
    static QString TargetPath(const QString& vcdPath);

private:
    struct TaskResult
    {
        std::atomic<bool> done{false};
        bool failed = false;
        QString errorText;
        QEventLoop* wakeUp = nullptr; // the caller's waiting loop, under m_mutex
    };

    static void ImportTask(ImportVcd* self, const QString& vcdPath, const QString& sdfPath,
                           TaskResult* result);
    std::mutex m_mutex;
    VcdReader* m_reader = nullptr; // the running reader, under m_mutex
};
