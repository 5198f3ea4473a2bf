#pragma once

#include "foundation/files/WholeFile.h"

#include <QIODevice>

// A whole file as a device, for writers that stream through a QTextStream or write in pieces: the
// bytes go to a WholeFile, which takes the target's name only at Commit. Until then, and whenever
// anything failed, the target is as it was; errorString() gives the system's reason
// ("No space left on device"). Write-only; closing or destroying it without Commit drops the new
// file.
class WholeFileDevice : public QIODevice
{
    Q_OBJECT

public:
    explicit WholeFileDevice(const QString &target = QString(), QObject *parent = nullptr);
    ~WholeFileDevice() override;

    void SetFileName(const QString &target) { m_file.SetFileName(target); }
    QString FileName() const { return m_file.FileName(); }

    // Write-only modes only (Text adds nothing off Windows).
    bool open(OpenMode mode) override;
    // Drops the new file unless it was committed.
    void close() override;
    bool isSequential() const override { return true; }

    // Closes the device and gives the new file the target's name. False, with the system's reason
    // in errorString(), when that or any write before it failed; the target is then as it was.
    bool Commit();
    // Drops the new file; the target stays as it was.
    void Cancel();
    // The system's error number of the first failure, 0 when none.
    int Error() const { return m_file.Error(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void TakeReason();

    WholeFile m_file;
};
