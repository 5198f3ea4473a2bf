/*
 * Carries out file operations through a remote service and turns its result lists into plain
 * return values. A successful open gives the handle that reading, writing, mapping and close pass
 * on, while size, exists and remove go by file name and need no open file. QIODevice's own reading
 * and writing arrive at the same service calls through readData and writeData. Mapped bytes are
 * copied into one buffer, kept from one map to the next and freed with the object.
 */
#include "foundation/files/VelFileRemote.h"

#include "foundation/files/RemoteFileService.h"

#include <QSet>

#include <limits>
#include <new>

namespace {

// Stands in for a missing service: every operation fails with the same message.
class NoRemoteFileService : public RemoteFileService
{
public:
    VelRes open(const QString &, QIODevice::OpenMode, int &) override { return failure(); }
    VelRes close(int) override { return failure(); }
    VelRes flush(int) override { return failure(); }
    VelRes size(const QString &, qint64 &) override { return failure(); }
    VelRes exists(const QString &, bool &) override { return failure(); }
    VelRes remove(const QString &) override { return failure(); }
    VelRes read(int, char *, qint64 &) override { return failure(); }
    VelRes write(int, const char *, qint64 &) override { return failure(); }
    VelRes map(int, qint64, qint64, uchar *) override { return failure(); }
    VelRes unmap(int, uchar *) override { return failure(); }

private:
    static VelRes failure()
    {
        VelRes result;
        result.AddMessage(VelResMessage(0, QStringLiteral("No remote file service."),
                                        VelResMessage::Error, false, false));
        return result;
    }
};

// One shared object, made on first use; the destructor compares against its address to tell
// whether a real service was given.
RemoteFileService *noService()
{
    static NoRemoteFileService service;
    return &service;
}

} // namespace

VelFileRemote::VelFileRemote(RemoteFileService *service)
    : m_service(service ? service : noService())
{
    VelLog::RegisterMetaType();
}

VelFileRemote::VelFileRemote() : VelFileRemote(nullptr) {}

VelFileRemote::~VelFileRemote()
{
    if (m_service != noService())
        close();
    freeMapBuffer();
}

QString VelFileRemote::fileName() const
{
    return m_fileName;
}

bool VelFileRemote::setFileName(const QString &name)
{
    m_fileName = name;
    return true;
}

bool VelFileRemote::open(QIODevice::OpenMode mode)
{
    VelRes result = m_service->open(m_fileName, mode, m_handle);
    ReportMessages(result);
    // The QIODevice side is opened only after the service has accepted the file.
    if (result.IsFailure())
        return false;
    // Unbuffered: what QIODevice reads or writes goes straight to the service.
    QIODevice::open(mode | QIODevice::Unbuffered);
    return true;
}

qint64 VelFileRemote::size() const
{
    qint64 bytes = 0;
    VelRes result = m_service->size(m_fileName, bytes);
    ReportMessages(result);
    // -1 keeps a failed query apart from an empty file, whose size is 0.
    return result.IsFailure() ? -1 : bytes;
}

void VelFileRemote::close()
{
    VelRes result = m_service->close(m_handle);
    ReportMessages(result);
    QIODevice::close();
}

bool VelFileRemote::exists() const
{
    bool found = false;
    VelRes result = m_service->exists(m_fileName, found);
    ReportMessages(result);
    return result.IsFailure() ? false : found;
}

bool VelFileRemote::remove()
{
    VelRes result = m_service->remove(m_fileName);
    ReportMessages(result);
    return !result.IsFailure();
}

qint64 VelFileRemote::readData(char *data, qint64 maxSize)
{
    qint64 length = maxSize;
    const VelRes result = m_service->read(m_handle, data, length);
    // A failed read must not pass off the buffer's bytes as data.
    if (result.IsFailure())
        return -1;
    return length;
}

qint64 VelFileRemote::writeData(const char *data, qint64 size)
{
    qint64 length = size;
    const VelRes result = m_service->write(m_handle, data, length);
    if (result.IsFailure())
        return -1;
    return length;
}

qint64 VelFileRemote::read(char *data, qint64 maxSize)
{
    // Goes past QIODevice::read, and so past its open-mode check; the service alone decides
    // whether the read works.
    return readData(data, maxSize);
}

qint64 VelFileRemote::write(const char *data, qint64 size)
{
    return writeData(data, size);
}

QByteArray VelFileRemote::readAll()
{
    const qint64 total = size();
    // Covers a failed size query (-1), an empty file, and a size that the int length below could
    // not hold.
    if (total <= 0 || total > qint64(std::numeric_limits<int>::max()))
        return QByteArray();
    QByteArray bytes(int(total), Qt::Uninitialized);
    // A short read gives up the whole result: if 60 of 100 bytes came, the other 40 would be
    // uninitialized memory.
    if (read(bytes.data(), total) != total)
        return QByteArray();
    return bytes;
}

void VelFileRemote::freeMapBuffer()
{
    delete[] m_mapBuffer;
    m_mapBuffer = nullptr;
    // The size must fall to 0 with the pointer, or the next map would take the missing buffer for
    // one that is large enough.
    m_mapBufferSize = 0;
}

uchar *VelFileRemote::map(qint64 offset, qint64 size)
{
    if (size <= 0 || offset < 0)
        return nullptr;
    // The buffer only grows: after a map of 4096 bytes, one of 100 overwrites its start, while one
    // of 8192 frees it and leaves the earlier pointer invalid.
    if (m_mapBufferSize < size) {
        freeMapBuffer();
        m_mapBuffer = new (std::nothrow) uchar[size_t(size)];
        if (!m_mapBuffer)
            return nullptr;
        m_mapBufferSize = size;
    }
    VelRes result = m_service->map(m_handle, offset, size, m_mapBuffer);
    ReportMessages(result);
    if (result.IsFailure()) {
        // A failure frees the buffer even if an earlier map had filled it, so pointers from before
        // must not be used afterwards.
        freeMapBuffer();
        return nullptr;
    }
    return m_mapBuffer;
}

bool VelFileRemote::unmap(uchar *address)
{
    // Only the service is told; the memory stays allocated for the next map.
    VelRes result = m_service->unmap(m_handle, address);
    ReportMessages(result);
    return !result.IsFailure();
}

// Joins the texts of a failed result, one per line, and marks each message taken as handled, so
// reporting the same result again sends nothing. Of several messages with one id only the first
// counts: ids 7, 7, 9 give two lines, and the second 7 stays unhandled.
void VelFileRemote::ReportMessages(VelRes &result) const
{
    if (!result.IsFailure())
        return;
    QString text;
    int worstSeverity = 0;
    bool msgBox = false;
    QSet<int> collectedIds;
    for (VelResMessage &message : result.Messages()) {
        if (message.IsHandled() || collectedIds.contains(message.Id()))
            continue;
        collectedIds.insert(message.Id());
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += message.Text();
        // Unknown severities above Critical count as Critical.
        worstSeverity = qMax(worstSeverity, qMin(message.Severity(), int(VelResMessage::Critical)));
        msgBox = msgBox || message.ShowMessageBox();
        message.SetHandled(true);
    }
    // A message box needs both a reported message that asks for it and a result that allows it.
    msgBox = msgBox && result.AllowMessageBox();
    // The cast is needed because const methods such as size and exists report too, while the
    // signal is not const.
    if (!text.isEmpty()) {
        // The type of the report is that of its most severe message.
        emit const_cast<VelFileRemote *>(this)->Log(text, VelLog::TypeFromSeverity(worstSeverity),
                                                    msgBox);
    }
}
