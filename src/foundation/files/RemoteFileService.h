#pragma once

#include "foundation/messages/VelRes.h"

#include <QIODevice>
#include <QString>

// A service that holds files elsewhere (supplied from outside the program). Every operation
// returns a result list; a message of severity Error or Critical means that it failed.
class RemoteFileService
{
public:
    virtual ~RemoteFileService() = default;

    // Opens the file and fills handle.
    virtual VelRes open(const QString &fileName, QIODevice::OpenMode mode, int &handle) = 0;
    virtual VelRes close(int handle) = 0;
    // Writes what is buffered for the handle through to the file.
    virtual VelRes flush(int handle) = 0;
    // size is set to 0 by the caller first.
    virtual VelRes size(const QString &fileName, qint64 &size) = 0;
    // exists is set to false by the caller first.
    virtual VelRes exists(const QString &fileName, bool &exists) = 0;
    virtual VelRes remove(const QString &fileName) = 0;
    // length: in, the most to read; out, the number of bytes read.
    virtual VelRes read(int handle, char *data, qint64 &length) = 0;
    // length: in, the bytes to write; out, the number of bytes written.
    virtual VelRes write(int handle, const char *data, qint64 &length) = 0;
    // Fills buffer with size bytes of the file from offset.
    virtual VelRes map(int handle, qint64 offset, qint64 size, uchar *buffer) = 0;
    // Tells the service that a buffer filled by map is no longer in use.
    virtual VelRes unmap(int handle, uchar *buffer) = 0;
};
