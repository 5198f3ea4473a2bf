#pragma once

#include "probe/usb/DeviceInfo.h"
#include "probe/usb/ProbeUsbDevice.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class SharedSegment;
struct DeviceTableEntry;

// The table of the probes on the bus, shared by every running instance through a shared-memory
// segment: which probes exist (by port), what they are (read once from the probe), and which
// instance has claimed which (by process id). A claim lasts while its program runs: an instance
// that opens the table when every other has ended starts from an empty one, and a refresh frees
// the probes of programs that ended without letting go. Every access to the entries, and opening
// and letting go of the segment (which may make, replace or remove it), take the table's lock
// file beside the segment's key file ("<native key>.lock"), so programs starting or ending
// together each find the table; refreshes are also serialised by the lock file named by the
// semaphore key (taken first). Lock files, not System V semaphores: the system lets go of them
// when their holder ends, and their names are their own, where a semaphore's key comes from its
// key file's inode and can be one that a program killed long ago left at nought, which would
// hold every refresh up for good.
class DevicesSharedMemory : public QObject
{
    Q_OBJECT
public:
    static constexpr int TableEntries = 128;
    static constexpr int SegmentBytes = 7168;
    // How many segments left under the key (each met under a new key file) Open removes at most.
    static constexpr int OpenAttempts = 4;
    static const char *const DefaultKey;
    static const char *const DefaultSemaphoreKey;

    // Reads a new multi-device probe's serial text, name, lanes and maximum line rate into the
    // info; false when they could not be read (the entry is listed without them).
    using ParameterReader = std::function<bool(qint32 deviceId, DeviceInfo *info)>;

    explicit DevicesSharedMemory(const QString &key = DefaultKey, const QString &semaphoreKey = DefaultSemaphoreKey,
                                 QObject *parent = nullptr);
    ~DevicesSharedMemory() override;

    // 0 when the table is available (or attaching failed), -1 when it could not be created.
    int Open();
    bool IsAvailable() const { return m_table != nullptr; }
    void SetParameterReader(ParameterReader reader) { m_reader = std::move(reader); }

    void Refresh(const QList<ProbeUsbDevice> &devices);
    QList<DeviceInfo> Entries();
    bool Claim(qint32 deviceId);
    void Release(qint32 deviceId);

signals:
    void Log(QString text, quint32 level, bool showBox);

private:
    QString LockPath() const;
    int ListLength() const;
    void ReadParameters(DeviceTableEntry &entry);
    bool OnlyAttachment() const;

    // Made and let go of only under the table's lock file: its own lock goes with it.
    std::unique_ptr<SharedSegment> m_segment;
    QString m_refreshLockPath;
    DeviceTableEntry *m_table = nullptr;
    ParameterReader m_reader;
};
