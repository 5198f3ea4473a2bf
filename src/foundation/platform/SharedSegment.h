#pragma once

#include <QString>

// A System V shared-memory segment named as Qt's QSharedMemory names one (the same key file in
// the temporary folder, the same key derived from it), so that both meet the same segment. It is
// made, attached and let go of without Qt's System V semaphore: that semaphore's key also comes
// from a key file's inode, and programs making and attaching one segment at the same moment can
// leave it at nought with nobody holding it, after which every attach waits for good. Callers
// that share a segment serialise its making, attaching and letting go with a lock file.
class SharedSegment
{
public:
    enum class Outcome
    {
        Done,
        AlreadyExists, // Create: a segment is there under the key
        NotFound,      // Attach: none is
        Failed
    };

    // key as QSharedMemory takes it.
    explicit SharedSegment(const QString &key);
    // Lets go as Detach does.
    ~SharedSegment();
    SharedSegment(const SharedSegment &) = delete;
    SharedSegment &operator=(const SharedSegment &) = delete;

    // Makes a segment of bytes under the key (and its key file) and attaches to it.
    Outcome Create(int bytes);
    Outcome Attach();
    // Lets go; the last process to let go removes the segment and its key file.
    void Detach();

    bool IsAttached() const { return m_data != nullptr; }
    void *Data() const { return m_data; }
    int Size() const { return m_size; }
    // The processes attached to the segment under the key (this one included when attached), or
    // -1 when there is none.
    int Users() const { return UsersOf(m_keyFile); }
    // The same for the segment under a key file of that name.
    static int UsersOf(const QString &keyFile);
    QString KeyFile() const { return m_keyFile; }

private:
    static int KeyOf(const QString &keyFile);

    QString m_keyFile;
    int m_id = -1;
    void *m_data = nullptr;
    int m_size = 0;
};
