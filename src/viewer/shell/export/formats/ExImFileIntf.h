#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "foundation/files/WholeFile.h"
#include "viewer/shell/export/formats/DataSyncThread.h"

#include <cstring>
#include <functional>
#include <vector>

class ExImData;
class ExportSignal;
struct ExportFileSpec;

// A writer of one export file (a pair for raw binary). Text is buffered and written as a WholeFile:
// the target appears only when Close has written and committed everything, so a failed or
// cancelled export leaves no partial file and keeps an older file of that name intact.
class ExImFileIntf
{
public:
    enum : quint32 { OpenDataFailed = 0x80000001u, OpenHeaderFailed = 0x80000002u };

    ExImFileIntf();
    // A writer deleted without Close discards its output.
    virtual ~ExImFileIntf();

    ExImFileIntf(const ExImFileIntf &) = delete;
    ExImFileIntf &operator=(const ExImFileIntf &) = delete;

    virtual void SetData(ExportFileSpec *spec) { m_spec = spec; }
    // Whether the data file can be written (it has a name, and the folder takes a new file); touches
    // no existing file. When not, ErrorText says which file and why.
    virtual bool CanCreateFile();
    // On: the current local time "yyMMdd_hhmmss" goes into every file name of this writer. Such a
    // name never replaces a file: when a file of the export's names is there (an export of the
    // same second), Open adds "_2", "_3", ... to the stamp, up to the first for which none is.
    virtual void SetTimeStamp(bool on);
    virtual quint32 Open(bool write);
    // Writes what closes the file, then commits it. False when any write, the flush or the commit
    // failed; nothing is left then (see ErrorText).
    virtual bool Close(const quint64 &lastSample);
    // As Close, for an export that holds only the first part of what it was to hold: its files
    // take names that say so, "_partial" before the last "." of each ("_partial_2", "_partial_3",
    // ... when such a file is there: no file is ever replaced by a partial one), and the files
    // of the export's own names are left as they were. The data file's path, or an empty text
    // when it was not written (see ErrorText).
    QString ClosePartial(const quint64 &lastSample);
    virtual QString FileName() const = 0;
    // Every file the writer makes: the data file, and the header file of a raw export.
    virtual QStringList OutputFiles() const { return {FileName()}; }
    virtual void SetStartSample(const quint64 &sample) { m_sampleCounter = sample; }
    virtual int WriteSample(const ExImData &data) = 0;
    // Drops the output: no file is created, an older one stays.
    virtual void Cancel();

    bool Failed() const { return m_failed; }
    QString ErrorText() const { return m_errorText; }
    quint64 SampleCounter() const { return m_sampleCounter; }
    QString TimeStamp() const { return m_timeStamp; }

    // Bytes buffered before they go to the file.
    static constexpr int BufferSize = 1 << 16;
    // Bytes written between two starts of the disk writes: the commit then waits only for the
    // last of them instead of the whole file. What was written is also made durable every
    // DataSyncThread::Step bytes beside the writing, so the commit's sync has only the rest to do.
    static constexpr qint64 SyncStep = qint64(8) << 20;

protected:
    // The pattern filled with folder and name, with the time stamp before the last ".".
    QString MakeFileName(const QString &pattern, const QString &extension = QString()) const;
    // With a time stamp: takes the first stamp (the one of SetTimeStamp, then with "_2", "_3", ...)
    // under which none of the output files is there, and makes those files, empty, so that no
    // other export takes their names until the writer's own files replace them. False (see
    // ErrorText) when no such stamp is found; a file that cannot be made for another reason is
    // left to the open, which tells why. Once per Open.
    bool ClaimStampedNames();
    // Gives the written file its name: the target's, or the partial name ClosePartial chose for
    // it. False, with why in ErrorText, when the file could not be committed.
    bool CommitFile(WholeFile &file);
    // Removes the files made by ClaimStampedNames that the export did not replace.
    void ReleaseClaims();
    // Whether the export has a file name; when not, ErrorText says so.
    bool HasName();
    bool CanCreate(const QString &path);
    ExportFileSpec *Spec() const { return m_spec; }
    bool IsOpen() const { return m_file.IsOpen(); }

    // Room for n more characters at the end of the buffer; the caller fills all n.
    char *Reserve(size_t n)
    {
        if (m_used + n > m_buffer.size())
            m_buffer.resize((m_used + n) * 2);
        char *at = m_buffer.data() + m_used;
        m_used += n;
        return at;
    }
    void Put(char c) { *Reserve(1) = c; }
    void Put(const char *text, int size) { std::memcpy(Reserve(size), text, size_t(size)); }
    void Put(const QByteArray &text) { Put(text.constData(), text.size()); }
    template <int N> void Put(const char (&text)[N]) { Put(text, N - 1); }
    void PutNumber(quint64 n);
    // The decimal digits of n at out; returns how many (at most 20).
    static int FormatNumber(char *out, quint64 n);
    // Writes the buffer out when it is full; the disk writes are started every SyncStep bytes.
    void MaybeFlush()
    {
        if (m_used >= size_t(BufferSize))
            FlushBuffer();
    }
    bool FlushBuffer();
    // Writes text after what is buffered: a short one through the buffer, a long one straight
    // to the file.
    bool WriteText(const char *text, size_t size);
    void SetFailed(const QString &text);
    // "Cannot write <file>: <the system's reason>" for a file whose writing failed.
    void SetWriteFailed(const WholeFile &file);

    // Exactly width binary digits of the value, most significant first; zeros for a null value.
    static void AppendBinary(QByteArray &out, const uchar *data, int width);
    static void WriteBinary(char *out, const uchar *data, int width);
    static void AppendHex(QByteArray &out, const uchar *data, int byteCount);

    quint64 m_sampleCounter = 0;

private:
    bool WriteOut(const char *data, size_t size);
    // Ends the syncs beside the writing; a failed one fails the file.
    void StopSyncs();
    // Makes, for the first n (1, 2, ...) under which none of the files names(n) gives is there,
    // each of those files, empty, as claims of the export. n; 0 when every n up to a bound was
    // taken; -1 when a file could not be made for another reason (left to the writing to tell).
    int ClaimFirstFree(const std::function<QStringList(int)> &names);
    // The name a file of the export takes with the n-th partial suffix.
    static QString PartialName(const QString &path, int n);

    ExportFileSpec *m_spec = nullptr;
    WholeFile m_file;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    QString m_timeStamp;
    QString m_stampTaken; // the stamp of SetTimeStamp, before any "_<n>"
    QStringList m_claimed;
    // While ClosePartial commits: the name each output file takes instead of its own.
    QStringList m_partialNames;
    // Bytes written, and of those the ones whose writing to the disk has been started.
    qint64 m_written = 0;
    qint64 m_syncStarted = 0;
    DataSyncThread m_syncs;
    bool m_failed = false;
    QString m_errorText;
};
