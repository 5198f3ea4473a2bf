#include "viewer/shell/export/ExportSdf.h"

#include "foundation/VelMsgBox.h"
#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/export/dialogs/ChangeWindow.h"
#include "viewer/shell/export/formats/ExImFileIntfVcd.h"
#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/ExportSignalList.h"
#include "viewer/shell/export/reading/SignalSampleReaderSet.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QSet>
#include <QTimer>
#include <QtConcurrent>

#include <functional>

ExportSdf::ExportSdf(QObject *parent)
    : Export(parent), m_readers(std::make_unique<SignalSampleReaderSet>(nullptr)),
      m_window(std::make_unique<ChangeWindow>())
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
    if (result != 0) {
        VelMsgBox::critical(nullptr, tr("Range Error"),
                            tr("The selected samples are exceeding the last sample number, which "
                               "is %1.")
                                .arg(last),
                            QMessageBox::Ok, QMessageBox::NoButton);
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
        m_current = m_rangeStart;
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
            if (!writer->CanCreateFile()) {
                m_errorText = tr("Cannot create %1.").arg(writer->FileName());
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
    m_sdf->Unlock();
    return result;
}

bool ExportSdf::ExportRange(quint64 timeBase)
{
    ExImFileIntf *writer = Writer();
    m_handle.SetSampleData(&m_spec);
    m_handle.SetChangedIndexes(nullptr);
    m_readers->Start(m_rangeStart, m_rangeLast);
    const bool transitionsOnly = FileFormat() == 2 || FileFormat() == 3;
    writer->WriteSample(m_handle);
    if (FileFormat() == 3)
        return ExportVcdChanges(timeBase);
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

bool ExportSdf::ExportVcdChanges(quint64 timeBase)
{
    // The VCD writer gets the changes of a run of samples at a time, laid out signal after signal:
    // each signal's data is read in one go for the run instead of once per change. The run's
    // lines are then put in time order, each sample's after its time line, and written at once.
    auto *vcd = static_cast<ExImFileIntfVcd *>(Writer());
    const quint64 first = m_rangeStart + 1;
    for (quint64 from = first; from <= m_rangeLast;) {
        if (m_abort || vcd->Failed())
            return false;
        const quint64 to = m_window->Begin(from, m_rangeLast);
        m_readers->Collect(to, [this, vcd](int index, quint64 sample, const uchar *value) {
            const int n = vcd->ValueLineLength(index, value);
            vcd->FormatValueLine(m_window->Append(sample, size_t(n)), index, value);
        });
        m_window->Order();
        const size_t samples = size_t(to - from + 1);
        const size_t room = m_window->Bytes() + samples * ExImFileIntfVcd::MaxTimeLine;
        if (m_vcdText.size() < room)
            m_vcdText.resize(room);
        char *out = m_vcdText.data();
        quint64 lastTime = 0;
        for (size_t i = 0; i < samples; ++i) {
            if (!m_window->HasText(i))
                continue;
            lastTime = timeBase + from + i - m_rangeStart;
            out += ExImFileIntfVcd::FormatTimeLine(out, lastTime);
            out += m_window->CopySample(i, out);
        }
        const size_t size = size_t(out - m_vcdText.data());
        vcd->WriteTimeSteps(m_vcdText.data(), size, lastTime);
        m_window->Ended(size);
        m_current = to;
        from = to + 1;
    }
    m_current = m_rangeLast;
    std::vector<char>().swap(m_vcdText);
    return !m_abort && !vcd->Failed();
}
