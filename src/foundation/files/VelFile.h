#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// The file interface of the viewer's file classes: the same code reads and writes a local file or
// one behind a remote file service. Owned by whoever creates it and deleted through this interface.
class VelFile
{
public:
    virtual ~VelFile() = default;

    virtual QString fileName() const = 0;
    virtual bool setFileName(const QString &name) = 0;
    virtual bool open(QIODevice::OpenMode mode) = 0;
    virtual qint64 size() const = 0;
    virtual void close() = 0;
    virtual bool exists() const = 0;
    virtual bool remove() = 0;
    virtual qint64 read(char *data, qint64 maxSize) = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 write(const char *data, qint64 size) = 0;
    // size bytes of the file from offset; null on failure.
    virtual uchar *map(qint64 offset, qint64 size) = 0;
};
