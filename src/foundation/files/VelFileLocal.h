#pragma once

#include "foundation/files/VelFile.h"

#include <QFile>

// VelFile over a file of the local file system; results and failures are QFile's.
class VelFileLocal : public VelFile, public QFile
{
public:
    VelFileLocal() = default;
    ~VelFileLocal() override;

    using QFile::read;
    using QFile::write;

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
    uchar *map(qint64 offset, qint64 size) override;
};
