#include "probe/usb/DevicesSharedMemory.h"

#include "probe/usb/DeviceTableEntry.h"

#include "foundation/platform/ExclusiveFileLock.h"
#include "foundation/platform/ProcessAlive.h"
#include "foundation/platform/SharedSegment.h"

#include <QCoreApplication>

#include <cstring>

const char *const DevicesSharedMemory::DefaultKey = "Veldrix_Devices_SharedMemory";
const char *const DevicesSharedMemory::DefaultSemaphoreKey = "Veldrix_Devices_SharedMemorySemaphore";

static_assert(DevicesSharedMemory::TableEntries * sizeof(DeviceTableEntry) == DevicesSharedMemory::SegmentBytes,
              "the segment holds 128 entries");

namespace {

constexpr quint16 MultiDeviceProductId = 0x0502;

QString FieldText(const char *field, int size)
{
    int length = 0;
    while (length < size && field[length] != 0)
        ++length;
    return QString::fromLatin1(field, length);
}

void SetField(char *field, int size, const QString &text)
{
    std::memset(field, 0, size_t(size));
    const QByteArray bytes = text.toLatin1().left(size);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

} // namespace

DevicesSharedMemory::DevicesSharedMemory(const QString &key, const QString &semaphoreKey, QObject *parent)
    : QObject(parent), m_segment(std::make_unique<SharedSegment>(key)),
      m_refreshLockPath(SharedSegment(semaphoreKey).KeyFile() + QStringLiteral(".lock"))
{
    Open();
}

DevicesSharedMemory::~DevicesSharedMemory()
{
    m_table = nullptr;
    // Letting go removes the segment and its key file when this is the last instance attached, and
    // the segment's own lock when this instance made it: never while another program is in the
    // middle of opening the table.
    const ExclusiveFileLock lock(LockPath());
    m_segment.reset();
}

QString DevicesSharedMemory::LockPath() const
{
    return m_segment->KeyFile() + QStringLiteral(".lock");
}

bool DevicesSharedMemory::OnlyAttachment() const
{
    // The segment outlives instances that were killed; when this instance is its only user, what
    // it holds was left by instances that have all ended.
    return m_segment->Users() == 1;
}

int DevicesSharedMemory::Open()
{
    // Looking at the segment, removing one left over and making the table is one step: a program
    // starting at the same time could otherwise find the segment gone between the two, or remove
    // the one this program has just attached to.
    const ExclusiveFileLock lock(LockPath());
    bool created = false;
    for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
        const SharedSegment::Outcome made = m_segment->Create(SegmentBytes);
        created = made == SharedSegment::Outcome::Done;
        if (created)
            break;
        if (made != SharedSegment::Outcome::AlreadyExists)
            return -1;
        if (m_segment->Attach() != SharedSegment::Outcome::Done)
            return 0;
        if (m_segment->Size() >= SegmentBytes)
            break;
        // Not a probe table: the key is derived from the key file's inode, so a segment left by
        // any program that was killed can carry it. When nobody holds it, letting go removes it
        // (key file and all) and the table is made anew, under a key from a new key file, which
        // may meet yet another such segment.
        const bool leftOver = OnlyAttachment();
        m_segment->Detach();
        if (!leftOver)
            return 0;
    }
    if (!m_segment->IsAttached())
        return 0;
    if (created || OnlyAttachment())
        std::memset(m_segment->Data(), 0, SegmentBytes);
    m_table = static_cast<DeviceTableEntry *>(m_segment->Data());
    return 0;
}

int DevicesSharedMemory::ListLength() const
{
    int n = 0;
    while (n < TableEntries && m_table[n].Valid == 1)
        ++n;
    return n;
}

void DevicesSharedMemory::ReadParameters(DeviceTableEntry &entry)
{
    if (!m_reader)
        return;
    DeviceInfo info;
    if (!m_reader(entry.DeviceId, &info))
        return;
    SetField(entry.Serial, int(sizeof entry.Serial), info.Serial);
    SetField(entry.Name, int(sizeof entry.Name), info.Name);
    entry.NrOfLanes = info.NrOfLanes;
    entry.MaxLineRate = info.MaxLineRate;
}

void DevicesSharedMemory::Refresh(const QList<ProbeUsbDevice> &devices)
{
    if (!m_table)
        return;
    const ExclusiveFileLock refreshing(m_refreshLockPath);
    const ExclusiveFileLock entries(LockPath());

    QList<qint32> ports;
    int unlisted = 0;
    for (const ProbeUsbDevice &device : devices) {
        const qint32 port = qint32(device.Port);
        ports.append(port);
        const int length = ListLength();
        bool listed = false;
        for (int i = 0; i < length && !listed; ++i)
            listed = m_table[i].DeviceId == port;
        if (listed)
            continue;
        if (length == TableEntries) {
            ++unlisted;
            continue;
        }
        DeviceTableEntry &entry = m_table[length];
        std::memset(&entry, 0, sizeof entry);
        entry.DeviceId = port;
        entry.MultiDevice = device.ProductId == MultiDeviceProductId ? 1 : 0;
        entry.Valid = 1;
        if (entry.MultiDevice)
            ReadParameters(entry);
    }

    int i = 0;
    while (i < TableEntries && m_table[i].Valid == 1) {
        if (ports.contains(m_table[i].DeviceId)) {
            ++i;
            continue;
        }
        // Move the later entries down one place, up to and including the first free one; a full
        // table frees its last entry.
        int j = i;
        while (j + 1 < TableEntries && m_table[j].Valid == 1) {
            m_table[j] = m_table[j + 1];
            ++j;
        }
        if (j == TableEntries - 1 && m_table[j].Valid == 1)
            std::memset(&m_table[j], 0, sizeof m_table[j]);
    }

    // A program that ended without letting go of its probe (it crashed, it was killed) holds it no
    // longer: the probe is free to the programs still running.
    for (int k = 0; k < TableEntries && m_table[k].Valid == 1; ++k) {
        if (m_table[k].InUse && !ProcessAlive(m_table[k].OwnerPid)) {
            m_table[k].InUse = 0;
            m_table[k].OwnerPid = 0;
        }
    }

    if (unlisted > 0)
        emit Log(QString("The probe table is full: %1 probe(s) on the bus are not listed.").arg(unlisted), 1,
                 false);
}

QList<DeviceInfo> DevicesSharedMemory::Entries()
{
    QList<DeviceInfo> entries;
    if (!m_table)
        return entries;
    const ExclusiveFileLock lock(LockPath());
    const int length = ListLength();
    for (int i = 0; i < length; ++i) {
        const DeviceTableEntry &entry = m_table[i];
        DeviceInfo info;
        info.Serial = FieldText(entry.Serial, int(sizeof entry.Serial));
        info.Name = FieldText(entry.Name, int(sizeof entry.Name));
        info.MultiDevice = entry.MultiDevice != 0;
        info.NrOfLanes = entry.NrOfLanes;
        info.MaxLineRate = entry.MaxLineRate;
        info.DeviceId = entry.DeviceId;
        info.InUse = entry.InUse != 0;
        info.OwnerPid = entry.OwnerPid;
        entries.append(info);
    }
    return entries;
}

bool DevicesSharedMemory::Claim(qint32 deviceId)
{
    if (!m_table)
        return false;
    const ExclusiveFileLock lock(LockPath());
    bool found = false;
    const int length = ListLength();
    for (int i = 0; i < length && !found; ++i) {
        if (m_table[i].DeviceId == deviceId) {
            m_table[i].InUse = 1;
            m_table[i].OwnerPid = QCoreApplication::applicationPid();
            found = true;
        }
    }
    return found;
}

void DevicesSharedMemory::Release(qint32 deviceId)
{
    if (!m_table)
        return;
    const ExclusiveFileLock lock(LockPath());
    const int length = ListLength();
    for (int i = 0; i < length; ++i) {
        if (m_table[i].DeviceId == deviceId && m_table[i].InUse) {
            m_table[i].InUse = 0;
            m_table[i].OwnerPid = 0;
        }
    }
}
