#pragma once

#include "import/ImportFrontEnd.h"

#include <QString>

#include <mutex>

class QEventLoop;
class Wdf2Sdf;

// Converts one legacy wave database (given by its .hdf header file) into a signal database
// beside its folder: checks source and target as ImportVcd does, runs Wdf2Sdf on the global
// thread pool and waits for its end while processing the caller's events.
class ImportHdf : public ImportFrontEnd
{
    Q_OBJECT

public:
    explicit ImportHdf(QObject* parent = nullptr);
    ~ImportHdf() override;

    // The conversion's status: 0, -1 from the checks, a cancellation or a failed write, or the
    // legacy reader's status. *sdfPath receives the database path; *errorText is left as it is.
    qint32 Run(const QString& hdfPath, QString* sdfPath, QString* errorText);
    // Stops a running conversion; does nothing when none runs.
    void Abort();

    // The database of a header D:/waves/run1/run1.hdf is D:/waves/run1.sdf; a header in a root
    // folder gets its ".hdf" replaced.
    static QString TargetPath(const QString& hdfPath);

public slots:
    void ConversionDone(qint32 result);

private:
    std::mutex m_mutex;
    Wdf2Sdf* m_converter = nullptr; // under m_mutex
    bool m_done = false;
    qint32 m_result = 0;
    QEventLoop* m_loop = nullptr;
};
