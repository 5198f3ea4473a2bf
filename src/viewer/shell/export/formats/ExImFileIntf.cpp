/*
 * Carries the text of an export through a memory buffer into a file that is committed at the end
 * or cancelled. Open resets the state and claims time-stamped names; WriteText and FlushBuffer
 * lead to WriteOut, which also starts disk syncs along the way; Close, ClosePartial or Cancel ends
 * the export. The first failure sticks in m_failed with its text and stops later writes. Claimed
 * names are empty placeholder files, listed in m_claimed until they are committed or removed. The
 * formatting helpers at the end turn numbers and sample bytes into digits.
 */
#include "viewer/shell/export/formats/ExImFileIntf.h"

#include "viewer/shell/export/formats/ExportFileSpec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Eight binary digits per byte value.
struct BinaryTable
{
    // The highest bit comes first and there is no terminator: the entry for 5 is the eight
    // characters 00000101.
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
    // The sync thread works on the file's descriptor, so it has to end before the file is given
    // up.
    m_syncs.Stop();
    m_file.Cancel();
    ReleaseClaims();
}

bool ExImFileIntf::CanCreateFile()
{
    return HasName() && CanCreate(FileName());
}

bool ExImFileIntf::HasName()
{
    // Without a spec the answer is false and no error text is set, unlike the empty name below.
    if (m_spec == nullptr)
        return false;
    // A name of the extension alone would be a hidden file nobody looks for.
    if (m_spec->fileName.isEmpty()) {
        m_errorText = QStringLiteral("Cannot create the export in %1: its file name is empty.")
                          .arg(QDir::toNativeSeparators(m_spec->outputFolder));
        return false;
    }
    return true;
}

bool ExImFileIntf::CanCreate(const QString &path)
{
    // The probe makes its new file where the export's will be, as the system reads the path
    // ("link/.." is the folder above the link's target).
    WholeFile probe(path);
    if (probe.Open()) {
        probe.Cancel();
        return true;
    }
    // A folder that is not there (or is no folder) is told as such, else the system's reason. The
    // folder is the path's text before its name, which the system reads the same way.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // "w.csv" gives ".", "/w.csv" gives "/", and "/out/w.csv" gives "/out".
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    const QString file = QDir::toNativeSeparators(path);
    const QString folderName = QDir::toNativeSeparators(folder);
    struct stat info;
    // The texts for the messages are built before this call, so that no string work comes between
    // it and the reading of errno.
    const bool there = ::stat(QFile::encodeName(folder).constData(), &info) == 0;
    if (!there && (errno == ENOENT || errno == ENOTDIR))
        m_errorText = QStringLiteral("Cannot create %1: the folder %2 does not exist.").arg(file, folderName);
    else if (there && !S_ISDIR(info.st_mode))
        m_errorText = QStringLiteral("Cannot create %1: %2 is not a folder.").arg(file, folderName);
    else
        m_errorText = QStringLiteral("Cannot create %1: %2").arg(file, probe.ErrorString());
    return false;
}

void ExImFileIntf::SetTimeStamp(bool on)
{
    m_timeStamp.clear();
    if (on)
        m_timeStamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmmss"));
    // Keeps the plain stamp, because ClaimStampedNames may add a counter to m_timeStamp.
    m_stampTaken = m_timeStamp;
}

bool ExImFileIntf::ClaimStampedNames()
{
    // Nothing to do without a stamp, or when names are already claimed: those are kept.
    if (m_stampTaken.isEmpty() || !m_claimed.isEmpty())
        return true;
    // The lambda changes m_timeStamp as it goes, so OutputFiles builds its names with the stamp
    // being tried, and the stamp that succeeds is left in place. After 240131_235959 comes
    // 240131_235959_2.
    const int n = ClaimFirstFree([this](int n) {
        m_timeStamp = n == 1 ? m_stampTaken : QStringLiteral("%1_%2").arg(m_stampTaken).arg(n);
        return OutputFiles();
    });
    // This lets -1 pass as well, where a name could not be made for a reason other than being
    // taken. Open then tries the file itself and reports what comes of that.
    if (n != 0)
        return true;
    // Back to the plain stamp, so that the message names the file without the last counter tried.
    m_timeStamp = m_stampTaken;
    SetFailed(QStringLiteral("Cannot create %1: every name of its time stamp is taken.")
                  .arg(QDir::toNativeSeparators(FileName())));
    return false;
}

// Claims a whole set of names or none of it, by creating empty files. Answers the number of the
// set, 0 when every try met a taken name, or -1 with errno set for any other error.
int ExImFileIntf::ClaimFirstFree(const std::function<QStringList(int)> &names)
{
    // Far more exports than one second can hold: something answers that every name is there.
    constexpr int kMostTries = 100000;
    for (int n = 1; n <= kMostTries; ++n) {
        QStringList made;
        int error = 0;
        for (const QString &path : names(n)) {
            // Made only when not there: two exports never both get a name.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                error = errno;
                break;
            }
            ::close(fd);
            made.append(path);
        }
        if (error == 0) {
            m_claimed.append(made);
            return n;
        }
        // One name of the set failed, so those already made are given back before the next number
        // is tried; otherwise they would stay behind as empty files.
        for (const QString &path : qAsConst(made))
            QFile::remove(path);
        if (error != EEXIST) {
            // The removals above may have changed errno, which ClosePartial reads for its message.
            errno = error;
            return -1;
        }
    }
    return 0;
}

// "/out/w.csv" becomes "/out/w_partial.csv", and "/out/w_partial_2.csv" for n = 2. A dot before
// the last slash belongs to a folder, so "/a.b/w" gets the suffix at its end.
QString ExImFileIntf::PartialName(const QString &path, int n)
{
    const QString suffix = n == 1 ? QStringLiteral("_partial") : QStringLiteral("_partial_%1").arg(n);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? QString(path).insert(dot, suffix) : path + suffix;
}

// Deletes whatever is still listed. CommitFile takes a name off the list once its file holds the
// export, which is what keeps finished files from being removed here.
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
    // All values go in with one arg call: in chained calls, a "%2" inside the folder's name would
    // be taken for a place marker.
    QString path = extension.isEmpty() ? pattern.arg(m_spec->outputFolder, m_spec->fileName)
                                       : pattern.arg(m_spec->outputFolder, m_spec->fileName,
                                                     extension);
    // The stamp goes before the extension: "/out/w.csv" becomes "/out/w_240131_235959.csv".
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
    m_partialNames.clear();
    // Has to come before FileName is used below, as claiming may change the stamp that goes into
    // the name.
    if (write && !ClaimStampedNames())
        return OpenDataFailed;
    m_file.Cancel();
    m_file.SetFileName(FileName());
    if (!m_file.Open()) {
        SetFailed(QStringLiteral("Cannot create %1: %2").arg(m_file.FileName(), m_file.ErrorString()));
        ReleaseClaims();
        return OpenDataFailed;
    }
    return 0;
}

bool ExImFileIntf::FlushBuffer()
{
    // The buffer counts as empty from here on, even if the write fails. With nothing to write, the
    // answer still tells of an earlier failure.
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
    // After a failure nothing more is written, so callers may go on calling and look at the
    // outcome later.
    if (m_failed)
        return false;
    if (!m_file.IsOpen())
        return false;
    if (!m_file.Write(data, qint64(size)))
        SetWriteFailed(m_file);
    m_written = m_file.Size();
    if (m_written - m_syncStarted >= SyncStep) {
        // The disk writes of what is written so far start now, beside the rest of the export, so
        // that the commit waits only for the last ones.
        const int fd = m_file.Handle();
        if (fd >= 0)
            sync_file_range(fd, m_syncStarted, m_written - m_syncStarted, SYNC_FILE_RANGE_WRITE);
        // sync_file_range only starts the write-back and makes nothing durable; that is the work
        // of m_syncs. It is given the total written, not the step, and skips the request while a
        // sync is under way.
        m_syncStarted = m_written;
        m_syncs.Written(fd, m_written);
    }
    return !m_failed;
}

void ExImFileIntf::StopSyncs()
{
    // Stop hands over its error once and then clears it, so it must be recorded here. An earlier
    // failure keeps its own text.
    const int error = m_syncs.Stop();
    if (error != 0 && !m_failed)
        SetFailed(QStringLiteral("Cannot write %1: %2").arg(m_file.FileName(), qt_error_string(error)));
}

bool ExImFileIntf::Close(const quint64 &)
{
    if (!m_file.IsOpen())
        return false;
    // The order matters: the last bytes are written, then the syncs end, and only then is m_failed
    // looked at, since both steps can set it. Their failure must keep the file from being
    // committed.
    FlushBuffer();
    StopSyncs();
    if (m_failed) {
        m_file.Cancel();
        ReleaseClaims();
        return false;
    }
    if (!CommitFile(m_file)) {
        ReleaseClaims();
        return false;
    }
    return true;
}

// Ends an export that stopped early, keeping what was written under a "_partial" name. Answers the
// first kept name, or an empty text when nothing was kept.
QString ExImFileIntf::ClosePartial(const quint64 &lastSample)
{
    if (!m_file.IsOpen() || m_failed) {
        Cancel();
        return QString();
    }
    const QStringList files = OutputFiles();
    const int n = ClaimFirstFree([&files](int n) {
        QStringList names;
        for (const QString &path : files)
            names.append(PartialName(path, n));
        return names;
    });
    // Taken before anything else can change it.
    const int error = errno;
    if (n <= 0) {
        const QString first = QDir::toNativeSeparators(PartialName(FileName(), 1));
        SetFailed(n == 0 ? QStringLiteral("Cannot create %1: every partial name of it is taken.").arg(first)
                         : QStringLiteral("Cannot create %1: %2").arg(first, qt_error_string(error)));
        Cancel();
        return QString();
    }
    // Filled in before Close, because CommitFile looks here for the name to commit under. The
    // order follows OutputFiles, which ties each file to its partial name.
    for (const QString &path : files)
        m_partialNames.append(PartialName(path, n));
    const QString kept = m_partialNames.value(0);
    const bool written = Close(lastSample);
    m_partialNames.clear();
    // The export's own names (claimed when stamped) are not its files.
    ReleaseClaims();
    return written ? kept : QString();
}

bool ExImFileIntf::CommitFile(WholeFile &file)
{
    // Finds the partial name by the file's position in OutputFiles. Outside ClosePartial the list
    // is empty, and the file is committed under its own name.
    const int index = m_partialNames.isEmpty() ? -1 : OutputFiles().indexOf(file.FileName());
    const QString name = index >= 0 ? m_partialNames.value(index) : file.FileName();
    if (!(index >= 0 ? file.CommitAs(name) : file.Commit())) {
        SetFailed(QStringLiteral("Cannot write %1: %2").arg(name, file.ErrorString()));
        return false;
    }
    // The file now holds the export: it is no longer a claim.
    m_claimed.removeAll(name);
    return true;
}

void ExImFileIntf::Cancel()
{
    m_used = 0;
    // The answer is dropped, since a sync error no longer matters for a file that is given up.
    // m_failed and its text stay as they are, so ClosePartial can cancel and still leave its
    // reason.
    m_syncs.Stop();
    m_file.Cancel();
    ReleaseClaims();
}

void ExImFileIntf::SetFailed(const QString &text)
{
    // Only the first text is kept, as later failures may merely follow from it.
    if (!m_failed)
        m_errorText = text;
    m_failed = true;
}

void ExImFileIntf::SetWriteFailed(const WholeFile &file)
{
    SetFailed(QStringLiteral("Cannot write %1: %2").arg(file.FileName(), file.ErrorString()));
}

// Digits are produced from the lowest up, filling the array from its end; the do loop makes 0 come
// out as "0". The largest quint64 has 20 digits, so out needs room for 20 characters. No
// terminator is written.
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

// Takes the lowest byte first and writes the highest bit first; width counts bits and must be at
// least 1 when there is data. For 12 bits, bytes is 2 and top is 4: the bytes 0x34, 0x02 give
// "0010" from the low half of the last byte, then "00110100". Null data is written as zeros.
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
    // Runs from the last byte down, two digits each: 0x34, 0x02 give "0234". Null data gives zeros
    // of the same length.
    for (int i = byteCount - 1; i >= 0; --i) {
        const uchar v = data != nullptr ? data[i] : 0;
        out.append(hex[v >> 4]);
        out.append(hex[v & 15]);
    }
}
