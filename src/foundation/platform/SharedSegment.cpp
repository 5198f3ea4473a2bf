/*
 * Makes, attaches and removes a System V segment whose key is derived from a key file. Create and
 * Attach set the members only after their last system call has succeeded, so a failure leaves a
 * detached object detached. Detach, which the destructor also runs, looks at the attach count and
 * then removes the segment in separate steps, so it relies on the callers' lock.
 */
#include "foundation/platform/SharedSegment.h"

#include <QFile>
#include <QSharedMemory>

#include <cerrno>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

SharedSegment::SharedSegment(const QString &key) : m_keyFile(QSharedMemory(key).nativeKey()) {}

SharedSegment::~SharedSegment()
{
    Detach();
}

int SharedSegment::KeyOf(const QString &keyFile)
{
    // As Qt derives it from the key file.
    return int(ftok(QFile::encodeName(keyFile).constData(), 'Q'));
}

SharedSegment::Outcome SharedSegment::Create(int bytes)
{
    if (IsAttached())
        return Outcome::Failed;
    // ftok needs an existing file, so the key file comes first; one left from earlier is accepted
    // as it is.
    const int file = ::open(QFile::encodeName(m_keyFile).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0640);
    if (file < 0)
        return Outcome::Failed;
    ::close(file);
    const key_t key = key_t(KeyOf(m_keyFile));
    if (key == -1)
        return Outcome::Failed;
    const int id = shmget(key, size_t(bytes), 0600 | IPC_CREAT | IPC_EXCL);
    if (id == -1)
        return errno == EEXIST ? Outcome::AlreadyExists : Outcome::Failed;
    void *data = shmat(id, nullptr, 0);
    if (data == reinterpret_cast<void *>(-1)) {
        // Without this the unused segment would stay in the system and make the next Create report
        // AlreadyExists.
        shmctl(id, IPC_RMID, nullptr);
        return Outcome::Failed;
    }
    m_id = id;
    m_data = data;
    m_size = bytes;
    return Outcome::Done;
}

SharedSegment::Outcome SharedSegment::Attach()
{
    if (IsAttached())
        return Outcome::Failed;
    if (!QFile::exists(m_keyFile))
        return Outcome::NotFound;
    const key_t key = key_t(KeyOf(m_keyFile));
    if (key == -1)
        return Outcome::NotFound;
    // Size 0 accepts an existing segment of whatever size; the real one is read from its status
    // below.
    const int id = shmget(key, 0, 0600);
    if (id == -1)
        return errno == ENOENT ? Outcome::NotFound : Outcome::Failed;
    shmid_ds status;
    if (shmctl(id, IPC_STAT, &status) == -1)
        return Outcome::Failed;
    void *data = shmat(id, nullptr, 0);
    if (data == reinterpret_cast<void *>(-1))
        return Outcome::Failed;
    m_id = id;
    m_data = data;
    m_size = int(status.shm_segsz);
    return Outcome::Done;
}

void SharedSegment::Detach()
{
    if (!IsAttached())
        return;
    shmdt(m_data);
    m_data = nullptr;
    m_size = 0;
    shmid_ds status;
    // Read after this object's own shmdt, so a count of 0 means that it was the last user.
    if (shmctl(m_id, IPC_STAT, &status) == 0 && status.shm_nattch == 0) {
        shmctl(m_id, IPC_RMID, nullptr);
        QFile::remove(m_keyFile);
    }
    m_id = -1;
}

int SharedSegment::UsersOf(const QString &keyFile)
{
    const key_t key = key_t(KeyOf(keyFile));
    if (key == -1)
        return -1;
    const int id = shmget(key, 0, 0);
    if (id == -1)
        return -1;
    shmid_ds status;
    if (shmctl(id, IPC_STAT, &status) == -1)
        return -1;
    return int(status.shm_nattch);
}
