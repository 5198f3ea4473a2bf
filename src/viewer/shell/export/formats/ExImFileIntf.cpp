#include "viewer/shell/export/formats/ExImFileIntf.h"

#include "viewer/shell/export/formats/ExportFileSpec.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Eight binary digits per byte value.
struct BinaryTable
{
    char digits[256][8];
    BinaryTable()
    {
        for (int v = 0; v < 256; ++v)
            for (int b = 0; b < 8; ++b)
                digits[v][b] = (v >> (7 - b)) & 1 ? '1' : '0';
    }
};

const BinaryTable &Binary()
{
    static const BinaryTable table;
    return table;
}

} // namespace

ExImFileIntf::ExImFileIntf()
{
    m_buffer.resize(size_t(BufferSize) + 4096);
}

ExImFileIntf::~ExImFileIntf()
{
    m_syncs.Stop();
    if (m_file.isOpen())
        m_file.cancelWriting();
    ReleaseClaims();
}

bool ExImFileIntf::CanCreateFile()
{
    return m_spec != nullptr && CanCreate(FileName());
}

bool ExImFileIntf::CanCreate(const QString &path)
{
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        // A folder that is not there (or is no folder) is told as such, else the system's reason.
        const QFileInfo folder(QFileInfo(path).absolutePath());
        const QString file = QDir::toNativeSeparators(path);
        const QString folderName = QDir::toNativeSeparators(folder.filePath());
        if (!folder.exists())
            m_errorText = QStringLiteral("Cannot create %1: the folder %2 does not exist.").arg(file, folderName);
        else if (!folder.isDir())
            m_errorText = QStringLiteral("Cannot create %1: %2 is not a folder.").arg(file, folderName);
        else
            m_errorText = QStringLiteral("Cannot create %1: %2").arg(file, probe.errorString());
        return false;
    }
    probe.cancelWriting();
    return true;
}

void ExImFileIntf::SetTimeStamp(bool on)
{
    m_timeStamp.clear();
    if (on)
        m_timeStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmmss"));
    m_stampTaken = m_timeStamp;
}

bool ExImFileIntf::ClaimStampedNames()
{
    if (m_stampTaken.isEmpty() || !m_claimed.isEmpty())
        return true;
    // Far more exports than one second can hold: something answers that every name is there.
    constexpr int kMostTries = 100000;
    for (int n = 1; n <= kMostTries; ++n) {
        m_timeStamp = n == 1 ? m_stampTaken : QStringLiteral("%1_%2").arg(m_stampTaken).arg(n);
        bool taken = false;
        for (const QString &path : OutputFiles()) {
            // Made only when not there: two exports never both get a name.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                m_claimed.append(path);
                continue;
            }
            const int error = errno;
            ReleaseClaims();
            if (error != EEXIST)
                return true;
            taken = true;
            break;
        }
        if (!taken)
            return true;
    }
    m_timeStamp = m_stampTaken;
    SetFailed(QStringLiteral("Cannot create %1: every name of its time stamp is taken.")
                  .arg(QDir::toNativeSeparators(FileName())));
    return false;
}

void ExImFileIntf::ReleaseClaims()
{
    for (const QString &path : qAsConst(m_claimed))
        QFile::remove(path);
    m_claimed.clear();
}

QString ExImFileIntf::MakeFileName(const QString &pattern, const QString &extension) const
{
    if (m_spec == nullptr)
        return QString();
    QString path = extension.isEmpty() ? pattern.arg(m_spec->outputFolder, m_spec->fileName)
                                       : pattern.arg(m_spec->outputFolder, m_spec->fileName,
                                                     extension);
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (!m_timeStamp.isEmpty() && dot >= 0)
        path.insert(dot, QStringLiteral("_%1").arg(m_timeStamp));
    return path;
}

quint32 ExImFileIntf::Open(bool write)
{
    m_failed = false;
    m_errorText.clear();
    m_used = 0;
    m_written = m_syncStarted = 0;
    if (write && !ClaimStampedNames())
        return OpenDataFailed;
    m_file.setFileName(FileName());
    // The writer buffers on its own: the file adds no buffer whose failed flush would lose the
    // system's reason.
    QIODevice::OpenMode mode = write ? QIODevice::WriteOnly | QIODevice::Unbuffered : QIODevice::ReadOnly;
    if (m_spec != nullptr && m_spec->fileFormat == 1)
        mode |= QIODevice::Text;
    if (!m_file.open(mode)) {
        SetFailed(QStringLiteral("Cannot create %1: %2").arg(m_file.fileName(), m_file.errorString()));
        ReleaseClaims();
        return OpenDataFailed;
    }
    return 0;
}

bool ExImFileIntf::FlushBuffer()
{
    const size_t used = m_used;
    m_used = 0;
    return used == 0 ? !m_failed : WriteOut(m_buffer.data(), used);
}

bool ExImFileIntf::WriteText(const char *text, size_t size)
{
    if (size < size_t(BufferSize)) {
        std::memcpy(Reserve(size), text, size);
        MaybeFlush();
        return !m_failed;
    }
    // A large text goes to the file as it is, after what the buffer holds.
    return FlushBuffer() && WriteOut(text, size);
}

bool ExImFileIntf::WriteOut(const char *data, size_t size)
{
    if (m_failed)
        return false;
    if (!m_file.isOpen())
        return false;
    const qint64 written = WriteWhole(m_file, data, qint64(size));
    if (written != qint64(size))
        SetFailed(QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
    m_written += qMax<qint64>(written, 0);
    if (m_written - m_syncStarted >= SyncStep && m_file.flush()) {
        // The disk writes of what is written so far start now, beside the rest of the export, so
        // that the commit waits only for the last ones.
        const int fd = m_file.handle();
        if (fd >= 0)
            sync_file_range(fd, m_syncStarted, m_written - m_syncStarted, SYNC_FILE_RANGE_WRITE);
        m_syncStarted = m_written;
        m_syncs.Written(fd, m_written);
    }
    return !m_failed;
}

qint64 ExImFileIntf::WriteWhole(QFileDevice &file, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0)
            break;
        done += written;
    }
    return done;
}

void ExImFileIntf::StopSyncs()
{
    const int error = m_syncs.Stop();
    if (error != 0 && !m_failed)
        SetFailed(QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), qt_error_string(error)));
}

bool ExImFileIntf::Close(const quint64 &)
{
    if (!m_file.isOpen())
        return false;
    FlushBuffer();
    StopSyncs();
    // QSaveFile::commit does not see a failure of the last flush of its buffer: flush here.
    if (!m_failed && (!m_file.flush() || m_file.error() != QFileDevice::NoError))
        SetFailed(QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
    if (m_failed) {
        m_file.cancelWriting();
        m_file.commit(); // closes the device; the cancelled file is removed
        ReleaseClaims();
        return false;
    }
    if (!m_file.commit()) {
        SetFailed(QStringLiteral("Cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
        ReleaseClaims();
        return false;
    }
    Committed(m_file.fileName());
    return true;
}

void ExImFileIntf::Cancel()
{
    m_used = 0;
    m_syncs.Stop();
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit();
    }
    ReleaseClaims();
}

void ExImFileIntf::SetFailed(const QString &text)
{
    if (!m_failed)
        m_errorText = text;
    m_failed = true;
}

int ExImFileIntf::FormatNumber(char *out, quint64 n)
{
    char digits[24];
    int i = int(sizeof digits);
    do {
        digits[--i] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    const int length = int(sizeof digits) - i;
    std::memcpy(out, digits + i, size_t(length));
    return length;
}

void ExImFileIntf::PutNumber(quint64 n)
{
    char digits[24];
    Put(digits, FormatNumber(digits, n));
}

void ExImFileIntf::AppendBinary(QByteArray &out, const uchar *data, int width)
{
    const int at = out.size();
    out.resize(at + width);
    WriteBinary(out.data() + at, data, width);
}

void ExImFileIntf::WriteBinary(char *out, const uchar *data, int width)
{
    const int bytes = (width + 7) / 8;
    const int top = width - 8 * (bytes - 1);
    if (data == nullptr) {
        std::memset(out, '0', size_t(width));
        return;
    }
    const BinaryTable &table = Binary();
    std::memcpy(out, table.digits[data[bytes - 1]] + (8 - top), size_t(top));
    out += top;
    for (int i = bytes - 2; i >= 0; --i, out += 8)
        std::memcpy(out, table.digits[data[i]], 8);
}

void ExImFileIntf::AppendHex(QByteArray &out, const uchar *data, int byteCount)
{
    static const char hex[] = "0123456789abcdef";
    for (int i = byteCount - 1; i >= 0; --i) {
        const uchar v = data != nullptr ? data[i] : 0;
        out.append(hex[v >> 4]);
        out.append(hex[v & 15]);
    }
}
