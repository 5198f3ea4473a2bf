#pragma once

#include "foundation/files/VelFile.h"
#include "foundation/messages/VelLog.h"
#include "foundation/messages/VelRes.h"

#include <QIODevice>

class RemoteFileService;

// VelFile (and QIODevice) over a RemoteFileService: every operation goes to the service. Failures
// are what the service returns as Error or Critical messages; their texts go out on Log.
class VelFileRemote : public QIODevice, public VelFile
{
    Q_OBJECT

public:
    // The service is not owned and must outlive this file. Without a service every operation
    // fails with "No remote file service.".
    explicit VelFileRemote(RemoteFileService *service);
    VelFileRemote();
    ~VelFileRemote() override;

    QString fileName() const override;
    bool setFileName(const QString &name) override;
    bool open(QIODevice::OpenMode mode) override;
    qint64 size() const override;
    void close() override;
    bool exists() const override;
    bool remove() override;
    qint64 read(char *data, qint64 maxSize) override;
    QByteArray readAll() override;
    qint64 write(const char *data, qint64 size) override;
    // The returned bytes live in a buffer of this object that the next map reuses.
    uchar *map(qint64 offset, qint64 size) override;
    // Hands a buffer returned by map back to the service; false when the service failed.
    bool unmap(uchar *address);

    // Reads and writes go in stream order through the service's handle.
    bool isSequential() const override { return true; }

    int handle() const { return m_handle; }

signals:
    void Log(const QString &text, VelLog::MessageType type, bool msgBox);
    void Log(const QString &text, VelLog::MessageType type);
    void Log(const QString &text);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    // Reports the not yet handled messages of a failed result once, as one Log.
    void ReportMessages(VelRes &result) const;
    void freeMapBuffer();

    RemoteFileService *m_service = nullptr;
    QString m_fileName;
    int m_handle = 0;
    uchar *m_mapBuffer = nullptr;
    qint64 m_mapBufferSize = 0;
};
