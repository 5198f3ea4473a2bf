#pragma once

// Base of the interchangeable objects of an ObjectPool ring. The marks are guarded by the
// owning pool's mutex.
class PoolObject
{
public:
    PoolObject() = default;
    virtual ~PoolObject();
    PoolObject(const PoolObject&) = delete;
    PoolObject& operator=(const PoolObject&) = delete;

    bool IsWritten() const { return m_written; }
    void SetWritten(bool written) { m_written = written; }
    bool IsRead() const { return m_read; }
    void SetRead(bool read) { m_read = read; }

private:
    bool m_written = false;
    bool m_read = false;
};
