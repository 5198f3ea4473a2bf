#include "viewer/shell/export/ExportSdf.h"

#include "foundation/messages/VelMsgBox.h"
#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/export/OrderedPipeline.h"
#include "viewer/shell/export/VcdRun.h"
#include "viewer/shell/export/VcdSplitRun.h"
#include "viewer/shell/export/dialogs/ChangeWindow.h"
#include "viewer/shell/export/formats/ExImFileIntfVcd.h"
#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/ExportSignalList.h"
#include "viewer/shell/export/reading/SignalSampleReaderSet.h"
#include "viewer/shell/export/reading/VcdReadParts.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

#include <functional>

ExportSdf::ExportSdf(QObject *parent)
    : Export(parent), m_readers(std::make_unique<SignalSampleReaderSet>(nullptr)),
      m_window(std::make_unique<ChangeWindow>(VcdRunBudget)), m_parts(std::make_unique<VcdReadParts>()),
      m_vcdReadThreads(VcdReadThreads())
{
    ExportSdf::Reset();
}

ExportSdf::~ExportSdf() = default;

void ExportSdf::Reset()
{
    Export::Reset();
    m_sdf = nullptr;
    m_rangeStart = m_rangeLast = 0;
    m_current = 0;
    m_rangeType = 0;
    m_selection = 0;
}

void ExportSdf::SetVcdRunBudget(size_t bytes)
{
    m_window = std::make_unique<ChangeWindow>(bytes);
}

void ExportSdf::SetSdfIntf(SdfIntf *sdf)
{
    m_sdf = sdf;
    m_readers->SetSdfIntf(sdf);
}

int ExportSdf::CheckRanges(const QList<SampleRange> &ranges)
{
    const qint64 last = m_sdf != nullptr ? qint64(m_sdf->GetNrOfSamples()) - 1 : -1;
    int result = 0;
    m_total = 0;
    for (const SampleRange &r : ranges) {
        if (r.Start() < 0 || r.Start() > last)
            result = -1;
        else if (!r.IsSingle() && r.End() > last)
            result = -2;
        m_total += quint64(r.Last() - r.Start() + 1);
    }
    m_ranges = ranges;
    m_abort = false;
    m_errorText.clear();
    if (result != 0) {
        m_errorText = tr("The selected samples are exceeding the last sample number, which is %1.").arg(last);
        VelMsgBox::critical(nullptr, tr("Range Error"), m_errorText, QMessageBox::Ok, QMessageBox::NoButton);
    }
    return result;
}

void ExportSdf::TimerTimeout()
{
    if (m_total == 0)
        return;
    const double percent =
        100.0 * double(m_current.load() + m_done.load() - m_rangeStart) / double(m_total);
    emit Progress(percent);
}

int ExportSdf::Execute()
{
    QTimer timer;
    timer.setInterval(ProgressIntervalMs);
    connect(&timer, &QTimer::timeout, this, &ExportSdf::TimerTimeout);
    timer.start();
    QEventLoop loop;
    QFutureWatcher<int> watcher;
    connect(&watcher, &QFutureWatcher<int>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([this] { return Run(); }));
    if (!watcher.isFinished())
        loop.exec();
    timer.stop();
    return watcher.result();
}

QVector<quint32> ExportSdf::WaveSignalIds(WavesCfg *cfg, int selection)
{
    QVector<quint32> ids;
    if (cfg == nullptr)
        return ids;
    std::lock_guard<std::recursive_mutex> lock(cfg->ConfigurationMutex());
    if (selection == 2) {
        for (CfgObject *object : cfg->GetSelectedObjectVector()) {
            if (auto *wave = qobject_cast<WaveCfg *>(object))
                ids.append(wave->GetSignalId());
        }
        return ids;
    }
    // Every wave of the tree, also below collapsed nodes, in configuration order.
    std::function<void(const CfgObject *)> walk = [&](const CfgObject *node) {
        for (const CfgObject *child : node->Children()) {
            if (auto *wave = qobject_cast<const WaveCfg *>(child))
                ids.append(wave->GetSignalId());
            walk(child);
        }
    };
    walk(cfg);
    return ids;
}

void ExportSdf::BuildSignalList()
{
    m_readers->Clear();
    m_signalIds.clear();
    QList<const SignalDefinition *> definitions;
    if (m_selection == 1 || m_selection == 2) {
        for (quint32 id : WaveSignalIds(m_wavesCfg, m_selection)) {
            if (const SignalDefinition *d = m_sdf->GetSignalDefinition(id))
                definitions.append(d);
        }
    } else {
        for (const SignalDefinition *d : m_sdf->GetSignalDefinitions())
            definitions.append(d);
    }
    QSet<quint32> seen;
    int offset = 0;
    for (const SignalDefinition *d : definitions) {
        if (seen.contains(d->GetId()))
            continue;
        seen.insert(d->GetId());
        const int width = int(qMax(1u, d->GetWidthInBits()));
        auto *s = new ExportSignal(d->GetName(), width, offset, Radix());
        m_spec.signalList->Append(s);
        m_readers->AddReader(d->GetId(), s);
        m_signalIds.append(d->GetId());
        offset += width;
    }
}

int ExportSdf::Run()
{
    if (m_sdf == nullptr)
        return Failed;
    m_errorText.clear();
    m_done = 0;
    int result = 0;
    m_sdf->Lock(false);
    m_sdf->SetFoldingLevel(0);
    ExImFileIntf *writer = nullptr;
    quint64 sum = 0;
    for (int i = 0; i < m_ranges.size() && result == 0; ++i) {
        const SampleRange &range = m_ranges.at(i);
        m_rangeStart = quint64(range.Start());
        m_rangeLast = quint64(range.Last());
        m_current = m_rangeStart.load();
        const quint64 count = m_rangeLast - m_rangeStart + 1;
        PrepareSpec();
        BuildSignalList();
        if (!CreateWriter()) {
            m_errorText = tr("No writer for file format %1.").arg(FileFormat());
            result = Failed;
            break;
        }
        writer = Writer();
        if (i == 0) {
            // As the automatic export does, the folder is made when it is not there yet.
            const QString folderProblem = MakeOutputFolder();
            if (!folderProblem.isEmpty()) {
                m_errorText = folderProblem;
                result = Failed;
                break;
            }
            if (!writer->CanCreateFile()) {
                m_errorText = writer->ErrorText().isEmpty() ? tr("Cannot create %1.").arg(writer->FileName())
                                                            : writer->ErrorText();
                result = Failed;
                break;
            }
            const quint32 status = writer->Open(true);
            if (status != 0) {
                m_errorText = writer->ErrorText();
                result = int(status);
                break;
            }
        }
        // A VCD file is one time line: each range continues after the earlier ones. The other
        // formats number each range's rows from 0.
        const quint64 timeBase = FileFormat() == 3 ? sum : 0;
        writer->SetStartSample(timeBase);
        if (!ExportRange(timeBase)) {
            m_errorText = m_abort ? tr("The export was aborted.") : writer->ErrorText();
            writer->Cancel();
            result = Failed;
            break;
        }
        sum += count;
        m_done += count;
    }
    if (result == 0 && writer != nullptr && !writer->Close(sum - 1)) {
        m_errorText = writer->ErrorText();
        result = Failed;
    } else if (result != 0 && writer != nullptr) {
        writer->Cancel();
    }
    m_readers->Clear();
    m_parts->Close();
    m_sdf->Unlock();
    return result;
}

bool ExportSdf::ExportRange(quint64 timeBase)
{
    ExImFileIntf *writer = Writer();
    m_handle.SetSampleData(&m_spec);
    m_handle.SetChangedIndexes(nullptr);
    // The readers of the parts give the first sample's values as the export's readers would.
    const bool inParts = FileFormat() == 3 && SplitVcdReaders();
    if (!inParts)
        m_readers->Start(m_rangeStart, m_rangeLast);
    const bool transitionsOnly = FileFormat() == 2 || FileFormat() == 3;
    writer->WriteSample(m_handle);
    if (FileFormat() == 3)
        return inParts ? ExportVcdInParts(timeBase) : ExportVcdChanges(timeBase);
    // After the range's first sample only the stepped readers' targets are marked.
    m_handle.SetChangedIndexes(&m_readers->Stepped());
    if (transitionsOnly) {
        for (;;) {
            if (m_abort)
                return false;
            if (writer->Failed())
                return false;
            const quint64 n = m_readers->NextChange();
            if (n == SignalSampleReaderSet::None || n > m_rangeLast)
                break;
            m_current = n;
            m_readers->StepTo(n);
            writer->SetStartSample(timeBase + n - m_rangeStart);
            writer->WriteSample(m_handle);
        }
        return !writer->Failed();
    }
    for (quint64 n = m_rangeStart + 1; n <= m_rangeLast; ++n) {
        if (m_abort || writer->Failed())
            return false;
        m_current = n;
        if (m_readers->NextChange() == n)
            m_readers->StepTo(n);
        writer->WriteSample(m_handle);
    }
    m_current = m_rangeLast;
    return !m_abort && !writer->Failed();
}

int ExportSdf::VcdFormatThreads()
{
    // The reading thread and the writer take two processors.
    return qBound(1, QThread::idealThreadCount() - 2, MaxVcdFormatThreads);
}

bool ExportSdf::WriteVcdRun(const char *text, size_t size, quint64 lastTime, quint64 last)
{
    auto *vcd = static_cast<ExImFileIntfVcd *>(Writer());
    vcd->WriteTimeSteps(text, size, lastTime);
    m_current = last;
    return !vcd->Failed();
}

template <class VcdRunType, class Fill>
bool ExportSdf::FeedVcdRuns(OrderedPipeline<VcdRunType> &pipeline, Fill fill)
{
    for (quint64 from = m_rangeStart + 1; from <= m_rangeLast;) {
        if (m_abort) {
            pipeline.Stop();
            return false;
        }
        VcdRunType *run = pipeline.Acquire();
        if (run == nullptr)
            break; // a write failed
        from = fill(*run, from) + 1;
        pipeline.Submit(run);
    }
    const bool written = pipeline.Finish();
    m_current = m_rangeLast;
    return written && !m_abort && !Writer()->Failed();
}

bool ExportSdf::ExportVcdChanges(quint64 timeBase)
{
    // The changes of a run of samples are read signal after signal on this thread: each signal's
    // data is read in one go for the run instead of once per change. Runs are laid out as text
    // in time order on several threads and written by one writer thread in run order; a bounded
    // number of runs is in flight, so the memory does not grow with the range.
    auto *vcd = static_cast<ExImFileIntfVcd *>(Writer());
    std::vector<size_t> valueBytes(size_t(m_readers->Size()));
    for (size_t i = 0; i < valueBytes.size(); ++i)
        valueBytes[i] = size_t(vcd->ValueBytes(int(i)));
    const int workers = VcdFormatThreads();
    std::vector<std::unique_ptr<ChangeWindow>> windows;
    for (int i = 0; i < workers; ++i)
        windows.push_back(std::make_unique<ChangeWindow>());
    OrderedPipeline<VcdRun> pipeline(
        workers, workers + 3,
        [vcd, &windows](VcdRun &run, int worker) { run.Format(*vcd, *windows[size_t(worker)]); },
        [this](VcdRun &run) { return WriteVcdRun(run.Text(), run.TextSize(), run.LastTime(), run.Last()); });
    return FeedVcdRuns(pipeline, [&](VcdRun &run, quint64 from) {
        const quint64 to = m_window->Begin(from, m_rangeLast);
        run.Start(from, to, timeBase + from - m_rangeStart);
        m_readers->Collect(to, [&run, &valueBytes](int index, quint64 sample, const uchar *value) {
            run.Add(index, sample, value, valueBytes[size_t(index)]);
        });
        m_window->Ended(run.ChangeBytes());
        return to;
    });
}

int ExportSdf::VcdReadThreads()
{
    // The writer takes a processor.
    return qBound(1, QThread::idealThreadCount() - 1, MaxVcdReadThreads);
}

bool ExportSdf::SplitVcdReaders()
{
    if (m_vcdReadThreads < 1 || m_signalIds.isEmpty() ||
        !m_parts->Open(m_sdf, qMin(m_vcdReadThreads, m_signalIds.size())))
        return false;
    const auto *vcd = static_cast<const ExImFileIntfVcd *>(Writer());
    std::vector<size_t> lineBytes(size_t(m_signalIds.size()));
    const uchar known = 0;
    for (size_t i = 0; i < lineBytes.size(); ++i)
        lineBytes[i] = size_t(vcd->ValueLineLength(int(i), &known));
    m_parts->Split(m_signalIds, m_spec.signalList->Signals(), lineBytes, m_rangeStart, m_rangeLast);
    return m_parts->Count() > 0;
}

bool ExportSdf::ExportVcdInParts(quint64 timeBase)
{
    // Each part reads its signals' changes of a run and lays out their lines on a thread of its
    // own; once every part is done, the run's time lines are laid out and each part copies its
    // lines to their places, merged per sample in part order; one writer thread writes the runs
    // in order. A bounded number of runs is in flight, so the memory does not grow with the
    // range.
    auto *vcd = static_cast<ExImFileIntfVcd *>(Writer());
    const int parts = m_parts->Count();
    OrderedPipeline<VcdSplitRun> pipeline(
        parts, parts + 3,
        [this, vcd](VcdSplitRun &run, int part) {
            run.Read(part, m_parts->Readers(part), m_parts->Begin(part), *vcd);
        },
        [](VcdSplitRun &run) { return run.Prepare(); },
        [](VcdSplitRun &run, int part) { run.Place(part); },
        [this](VcdSplitRun &run) {
            return WriteVcdRun(run.Text(), run.TextSize(), run.LastTime(), run.Last());
        });
    return FeedVcdRuns(pipeline, [&](VcdSplitRun &run, quint64 from) {
        // The length of the next runs follows the text of the runs that come back, as it
        // would have been for the length they take now.
        if (run.Merged())
            m_window->Ended(size_t(double(run.LineBytes()) * double(m_window->Samples()) /
                                   double(run.Samples())));
        const quint64 to = m_window->Begin(from, m_rangeLast);
        run.Start(from, to, timeBase + from - m_rangeStart, parts);
        return to;
    });
}
