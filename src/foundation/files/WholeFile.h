#pragma once

#include <QByteArray>
#include <QString>

// The one way the program writes a whole file. The bytes go to a new file beside the target; each
// write is checked (a write the disk took only part of is followed by one of the rest, which fails
// with the system's reason), the new file is synced to the disk, closed, and only then takes the
// target's name. Until Commit has done all of that the target is as it was, byte for byte; any
// failure keeps it so, removes the new file and keeps the system's reason ("No space left on
// device").
//
// The path is read as the system reads it ("link/.." is the folder above the link's target); a
// target that is a link is written through: the file it leads to is replaced, the link stays. The
// new file's name fits wherever the target's name fits (a name the file system takes at its longest
// gets a shorter one), and the replaced file keeps its permissions.
class WholeFile
{
public:
    explicit WholeFile(const QString &target = QString());
    // Without Commit, the new file is removed: the target stays as it was.
    ~WholeFile();

    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // The target; not while open.
    void SetFileName(const QString &target);
    QString FileName() const { return m_target; }

    // Makes the new file. False, with the system's reason, when it cannot be made.
    bool Open();
    bool IsOpen() const { return m_fd >= 0; }
    // Appends bytes to the new file. False once any write failed; later writes then do nothing.
    bool Write(const char *data, qint64 size);
    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    // The new file's descriptor while open (for the writer's own disk syncs), else -1.
    int Handle() const { return m_fd; }
    // Bytes written so far.
    qint64 Size() const { return m_written; }
    // Syncs and closes the new file and gives it the target's name. False, with the system's reason,
    // when any step (a write before it included) failed: the target is then as it was.
    bool Commit();
    // As Commit, but the new file takes another name (in any folder of the same file system).
    bool CommitAs(const QString &path);
    // Drops the new file; the target is left as it was.
    void Cancel();

    bool Failed() const { return m_error != 0; }
    // The system's error number of the first failure, 0 when none.
    int Error() const { return m_error; }
    // The system's reason of the first failure ("No space left on device"), empty when none.
    QString ErrorString() const;
    // The new file's path while open.
    QString TempName() const;

    // Writes bytes as the whole file at path. False when any step failed, with the system's reason in
    // *why; the file at path is then as it was.
    static bool Save(const QString &path, const QByteArray &bytes, QString *why = nullptr);
    // Writes the bytes of the file at from as the whole file at to, in the same way. False, with the
    // system's reason in *why, when from cannot be read or to cannot be written; to is then as it was.
    static bool Copy(const QString &from, const QString &to, QString *why = nullptr);

private:
    void Fail(int error);
    void Drop();

    QString m_target;
    QByteArray m_final;  // the file the new one replaces: the target, or the file a link leads to
    QByteArray m_folder; // the folder of m_final, as the path names it
    QByteArray m_temp;
    int m_fd = -1;
    qint64 m_written = 0;
    int m_error = 0;
};
