#pragma once

#include "viewer/shell/export/reading/ExImDataSignals.h"
#include "viewer/shell/export/Export.h"
#include "viewer/shell/export/reading/SampleRange.h"

#include <QList>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class SdfIntf;
class WavesCfg;
class SignalSampleReaderSet;
class ChangeWindow;
class VcdReadParts;
template <class Run> class OrderedPipeline;

// Exports chosen signals of an open signal database over chosen sample ranges into one file (one
// pair for raw). Runs on a pool thread while the GUI thread keeps processing events; progress is
// sampled by a timer; an abort ends the whole job and leaves no file.
class ExportSdf : public Export
{
    Q_OBJECT

public:
    enum Result { Failed = -1 };
    // Interval of the progress timer.
    static constexpr int ProgressIntervalMs = 100;

    explicit ExportSdf(QObject *parent = nullptr);
    ~ExportSdf() override;

    void Reset() override;
    void SetSdfIntf(SdfIntf *sdf);
    // The signals of "Visible signals" / "Selected signals", in the configuration's order.
    // The wave configuration whose waves selections 1 (every wave) and 2 (the selected ones) take.
    void SetWavesCfg(WavesCfg *cfg) { m_wavesCfg = cfg; }
    // The signal ids of the configuration's waves in configuration order (selection 1), or of its
    // selected waves (selection 2); empty without a configuration.
    static QVector<quint32> WaveSignalIds(WavesCfg *cfg, int selection);
    void SetRangeType(const int &type) { m_rangeType = type; }
    // 0 every signal of the database, 1 and 2 the wave signal ids.
    void SetSignalSelection(const int &selection) { m_selection = selection; }
    // The bytes of value changes a VCD export reads into a run of samples before the run is laid
    // out as text and written (ChangeWindow's budget); a smaller one makes the runs shorter, down
    // to one sample. Several runs are in flight at once.
    static constexpr size_t VcdRunBudget = size_t(1) << 20;
    void SetVcdRunBudget(size_t bytes);
    // The threads that lay out a VCD export's text beside the one that reads and the one that
    // writes (more take processors from the reading and the writing without a gain).
    static constexpr int MaxVcdFormatThreads = 2;
    static int VcdFormatThreads();
    // The threads that read a VCD export's signals from a local database side by side, each a
    // part of the signals with a decoder of its own, laying out their lines as they go.
    static constexpr int MaxVcdReadThreads = 4;
    static int VcdReadThreads();
    // 0 reads on one thread through the database's own decoder (as for a database that is not a
    // local file), with VcdFormatThreads() threads laying out the text.
    void SetVcdReadThreads(int threads) { m_vcdReadThreads = qMax(0, threads); }

    // 0, -1 (a range starts past the last sample) or -2 (a range ends past it); shows the
    // "Range Error" box on a failure, whose text ErrorText then gives. Keeps the ranges and their
    // total.
    int CheckRanges(const QList<SampleRange> &ranges);
    // Runs the job on a pool thread, processing events until it ends: 0, -1 when the file could
    // not be created, written whole or the export was aborted, or the writer's open status.
    int Execute();
    // The job itself, on the calling thread.
    int Run();

    quint64 Total() const { return m_total; }

signals:
    void Progress(double percent);

public slots:
    void Abort() { m_abort = true; }
    void TimerTimeout();

private:
    void BuildSignalList();
    bool ExportRange(quint64 timeBase);
    bool ExportVcdChanges(quint64 timeBase);
    // Splits the signals of the range into parts read side by side; false when the database
    // cannot be read that way (the range is then read on one thread).
    bool SplitVcdReaders();
    bool ExportVcdInParts(quint64 timeBase);
    // Fills runs of the range one after the other (fill(run, first) starts the run at sample
    // first and answers its last sample) and hands them to the pipeline until the range is done,
    // a write fails or the export is aborted; whether the range was written whole.
    template <class VcdRunType, class Fill>
    bool FeedVcdRuns(OrderedPipeline<VcdRunType> &pipeline, Fill fill);
    // The writer's part of a pipeline: writes a run's text, whose last sample is `last`.
    bool WriteVcdRun(const char *text, size_t size, quint64 lastTime, quint64 last);

    SdfIntf *m_sdf = nullptr;
    std::unique_ptr<SignalSampleReaderSet> m_readers;
    std::unique_ptr<ChangeWindow> m_window;
    std::unique_ptr<VcdReadParts> m_parts;
    int m_vcdReadThreads;
    // The exported signals' ids, in the list's order.
    QVector<quint32> m_signalIds;
    ExImDataSignals m_handle;
    WavesCfg *m_wavesCfg = nullptr;
    QList<SampleRange> m_ranges;
    std::atomic<quint64> m_rangeStart{0}; // read by the progress timer
    quint64 m_rangeLast = 0;
    std::atomic<quint64> m_current{0};
    std::atomic<quint64> m_done{0};
    std::atomic<bool> m_abort{false};
    int m_rangeType = 0;
    int m_selection = 0;
    quint64 m_total = 0;
};
