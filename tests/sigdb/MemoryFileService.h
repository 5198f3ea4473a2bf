#pragma once

// A remote file service over files held in memory, for reading databases through SdfFileRemote.
// Its map copies exactly the range asked for, so the sanitizers see any read past a window.

#include "foundation/files/RemoteFileService.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstring>

// Its map can be made to fail.
class MemoryFileService : public RemoteFileService
{
public:
    QMap<QString, QByteArray> files;
    QMap<int, QString> handles;
    bool failMap = false;
    int maps = 0;

    static VelRes Failed(const QString &text)
    {
        VelRes r;
        r.AddMessage(VelResMessage(7, text, VelResMessage::Error, false, false));
        return r;
    }
    VelRes open(const QString &name, QIODevice::OpenMode, int &handle) override
    {
        if (!files.contains(name))
            return Failed("no such file");
        handle = handles.size() + 1;
        handles[handle] = name;
        return VelRes();
    }
    VelRes close(int) override { return VelRes(); }
    VelRes flush(int) override { return VelRes(); }
    VelRes size(const QString &name, qint64 &size) override
    {
        size = files.value(name).size();
        return VelRes();
    }
    VelRes exists(const QString &name, bool &exists) override
    {
        exists = files.contains(name);
        return VelRes();
    }
    VelRes remove(const QString &) override { return Failed("read only"); }
    VelRes read(int, char *, qint64 &length) override
    {
        length = 0;
        return Failed("not used");
    }
    VelRes write(int, const char *, qint64 &length) override
    {
        length = 0;
        return Failed("read only");
    }
    VelRes map(int handle, qint64 offset, qint64 size, uchar *buffer) override
    {
        ++maps;
        const QByteArray &bytes = files[handles.value(handle)];
        if (failMap || offset < 0 || offset + size > bytes.size())
            return Failed("map failed");
        memcpy(buffer, bytes.constData() + offset, size_t(size));
        return VelRes();
    }
    VelRes unmap(int, uchar *) override { return VelRes(); }
};
