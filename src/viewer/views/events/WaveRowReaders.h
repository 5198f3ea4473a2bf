#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class SdfFile;
class SdfIntf;
class SignalDataBaseDecoder;
struct FileIndexLists;

// Decoders of their own for the painting threads, so that rows are read side by side instead of
// one after another through the database's single decoder. Each opens the same local file again
// (another file handle and block cache) when its thread first asks for it, and stays open for
// later passes while the file is unchanged. They read the block index of the database's own
// decoder rather than copies of it (it grows with the file), and their block caches share one
// budget (CacheBytes), so the memory they hold grows neither with the thread count nor with the
// length of the capture.
//
// Readers are only used while the pass holds the database lock: nothing writes or closes the file
// meanwhile. A database that is not a local file gets none (the pass then reads through the
// database's own decoder).
class WaveRowReaders
{
public:
    // Decoded blocks the readers hold together, shared out evenly: as much as the database's own
    // decoder holds, however many painting threads there are.
    static constexpr size_t CacheBytes = size_t(36) << 20;

    WaveRowReaders();
    ~WaveRowReaders();
    WaveRowReaders(const WaveRowReaders &) = delete;
    WaveRowReaders &operator=(const WaveRowReaders &) = delete;

    // Called by the pass holding the database lock: checks that the readers still show the file
    // the database has open (same name, size and time of change), drops them otherwise, and
    // makes room for one reader per thread. False when the database is no local file.
    bool Prepare(SdfIntf *database, int threads);
    // The reader of painting thread `index` (opened on first use), held until the lease goes;
    // its decoder is null when the file cannot be opened (the caller reads through the database
    // then).
    class Lease
    {
    public:
        SignalDataBaseDecoder *Decoder() const { return m_decoder; }

    private:
        friend class WaveRowReaders;
        std::unique_lock<std::mutex> m_lock;
        SignalDataBaseDecoder *m_decoder = nullptr;
    };
    Lease Reader(int index);
    // Closes every reader (the database closes or changes). Never waits for a pass: readers in
    // use are dropped by the next Prepare.
    void Drop();
    int OpenReaders() const;

private:
    struct Slot {
        std::mutex mutex;
        std::unique_ptr<SignalDataBaseDecoder> decoder;
        bool failed = false;
    };
    struct FileKey {
        QString name;
        qint64 size = -1;
        QDateTime changed;
        quint64 samples = 0;
        bool operator==(const FileKey &other) const
        {
            return name == other.name && size == other.size && changed == other.changed && samples == other.samples;
        }
    };
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::unique_ptr<SdfFile> m_file;
    std::shared_ptr<const FileIndexLists> m_index;
    FileKey m_key;
    size_t m_budget = CacheBytes;
    std::atomic<bool> m_stale{false};
};
