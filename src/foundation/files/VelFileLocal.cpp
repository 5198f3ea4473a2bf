/*
 * Meets the file interface by forwarding each operation to QFile or the Qt class beneath it. The
 * calls name the class they mean, because an unqualified one would come back to the override here
 * and recurse without end.
 */
#include "foundation/files/VelFileLocal.h"

VelFileLocal::~VelFileLocal()
{
    QFileDevice::close();
}

QString VelFileLocal::fileName() const
{
    return QFile::fileName();
}

bool VelFileLocal::setFileName(const QString &name)
{
    QFile::setFileName(name);
    // QFile's setter returns nothing, so there is no failure to pass on.
    return true;
}

bool VelFileLocal::open(QIODevice::OpenMode mode)
{
    return QFile::open(mode);
}

qint64 VelFileLocal::size() const
{
    return QFile::size();
}

void VelFileLocal::close()
{
    QFileDevice::close();
}

bool VelFileLocal::exists() const
{
    return QFile::exists();
}

bool VelFileLocal::remove()
{
    return QFile::remove();
}

qint64 VelFileLocal::read(char *data, qint64 maxSize)
{
    return QIODevice::read(data, maxSize);
}

QByteArray VelFileLocal::readAll()
{
    return QIODevice::readAll();
}

qint64 VelFileLocal::write(const char *data, qint64 size)
{
    return QIODevice::write(data, size);
}

uchar *VelFileLocal::map(qint64 offset, qint64 size)
{
    return QFileDevice::map(offset, size);
}
