/*
 * Keeps a window of samples and a vertical pixel offset, and draws the rows that fall inside both.
 * A refresh needs its steps in order: UpdateVerticalOffsets places the rows, UpdateVisibleObjects
 * picks those in the vertical window, UpdateWaveMap pairs them with drawing objects, and
 * PaintWaves loads and draws them. The window and offset are atomics, the scroll-bar models are
 * guarded by m_modelMutex, and the object lists change under the drawing mutex. Scroll-bar changes
 * go as signals to a worker in the GUI thread, and the sender waits for it.
 */
#include "viewer/views/sample/WaveView.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QThread>

#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValueRequest.h"
#include "viewer/config/document/CfgObject.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/widgets/Scrollbar64.h"
#include "viewer/views/input/UserActionScrollVertical.h"
#include "viewer/views/input/UserActionZoom.h"
#include "viewer/views/waves/WaveAnalog.h"
#include "viewer/views/waves/WaveBit.h"
#include "viewer/views/waves/WaveBus.h"
#include "viewer/views/events/WaveEventLoader.h"
#include "viewer/views/events/WaveRowReaders.h"
#include "viewer/views/drawing/WaveViewPaintSamples.h"
#include "viewer/views/labels/WaveGroup.h"
#include "viewer/views/labels/WaveSeparator.h"
#include "viewer/views/sample/WaveViewDrawingWidget.h"
#include "viewer/views/sample/WaveViewGuiWorker.h"
#include "viewer/views/timescale/SampleAxis.h"

WaveView::WaveView(QWidget *panel, WavesCfg *cfg, QWidget *timeScaleRuler, QLayout *markerPointerRows,
                   QWidget *capturesRuler)
    : WaveViewBase(panel, cfg), m_capturesRuler(capturesRuler), m_markerRows(markerPointerRows),
      m_sdf(cfg != nullptr ? cfg->GetSdfIntf() : nullptr), m_readers(new WaveRowReaders)
{
    m_guiWorker = new WaveViewGuiWorker(this);
    // An auto connection picks the thread by where the receiver lives, so the worker has to live
    // in the application's thread for its slots to run there when the refresh thread emits a
    // request.
    m_guiWorker->moveToThread(QCoreApplication::instance()->thread());
    connect(this, &WaveView::Clear, m_guiWorker, &WaveViewGuiWorker::Clear);
    connect(this, &WaveView::UpdateHScrollbar, m_guiWorker, &WaveViewGuiWorker::UpdateHScrollbar);
    connect(this, qOverload<std::atomic<bool> *>(&WaveView::UpdateVScrollbar), m_guiWorker,
            &WaveViewGuiWorker::UpdateVScrollbar);

    m_area = new WaveViewDrawingWidget(this);
    m_drawingWidget = m_area;
    // The empty qOverload picks the slot; the overload that takes a flag is the request signal
    // connected above.
    connect(m_area, &DrawingWidget::SizeChanged, this, qOverload<>(&WaveView::UpdateVScrollbar));

    m_hscroll = new Scrollbar64(Qt::Horizontal, this);
    m_hscroll->blockSignals(true);
    m_hscroll->show();
    m_hscroll->SetRange(0, 0);
    m_hscroll->setFixedHeight(ScrollBarSize);
    m_hscroll->blockSignals(false);
    // The model starts as a copy of the bar's state, because code on other threads reads the model
    // and not the widget.
    m_hmodel.value = m_hscroll->Value64();
    m_hmodel.minimum = m_hscroll->Minimum64();
    m_hmodel.maximum = m_hscroll->Maximum64();
    m_hmodel.pageStep = static_cast<quint64>(m_hscroll->pageStep());
    m_hmodel.singleStep = 0;

    m_vscroll = new QScrollBar(Qt::Vertical, this);
    m_vscroll->blockSignals(true);
    m_vscroll->show();
    m_vscroll->setRange(0, 0);
    m_vscroll->setFixedWidth(ScrollBarSize);
    m_vscroll->blockSignals(false);
    m_vscrollWidth = m_vscroll->width();
    m_verticalOffset.store(m_vscroll->value());
    m_vmodel.minimum = m_vscroll->minimum();
    m_vmodel.maximum = m_vscroll->maximum();
    m_vmodel.pageStep = m_vscroll->pageStep();
    m_vmodel.singleStep = 0;

    m_grid = new QGridLayout(this);
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    if (capturesRuler != nullptr)
        m_grid->addWidget(capturesRuler, 0, 0);
    m_grid->addWidget(m_area, 1, 0);
    // The vertical bar spans rows 0 to 3, beside the captures ruler, sample area, time scale and
    // marker rows; the horizontal bar has row 4 to itself. Only row 1, the sample area, takes up
    // extra height.
    m_grid->addWidget(m_vscroll, 0, 1, 4, 1);
    if (timeScaleRuler != nullptr)
        m_grid->addWidget(timeScaleRuler, 2, 0);
    if (markerPointerRows != nullptr)
        m_grid->addLayout(markerPointerRows, 3, 0);
    m_grid->addWidget(m_hscroll, 4, 0);
    m_grid->setRowStretch(1, 1);

    connect(m_hscroll, &QScrollBar::valueChanged, this, &WaveView::HScrollBarValueChangedSlot);
    connect(m_vscroll, &QScrollBar::valueChanged, this, &WaveView::VScrollBarValueChangedSlot);
    connect(m_area, &DrawingWidget::UserActionEvent, this, &WaveView::UserActionEvent);
}

WaveView::~WaveView()
{
    // The worker has to exist here, since ClearRequest emits to it and waits for its answer; that
    // is why it is deleted last.
    ClearRequest();
    DeletePaintThreads();
    delete m_guiWorker;
}

// ---- GUI requests ----------------------------------------------------------------------------

void WaveView::RequestGui(Request request)
{
    // Stored atomically: the flag crosses Qt's event queue, which the thread checker cannot see.
    std::atomic<bool> done;
    // The flag lives on this stack frame, so the method must not return before the worker has set
    // it; a queued slot would otherwise write to a variable that is gone.
    done.store(false);
    emit(this->*request)(&done);
    WaitDone(done);
}

void WaveView::ClearRequest()
{
    RequestGui(&WaveView::Clear);
    DropReaders();
}

void WaveView::DropReaders()
{
    m_readers->Drop();
}

// Every thread walks the whole row list and handles just the signals that map to it, so no row is
// read twice and no work list has to be built. Without a configuration there is no database and
// the answer is false at once.
bool WaveView::ReadValuesAt(quint64 sample, const QVector<WaveCfg *> &rows,
                            const std::function<void(int index, SignalValue *value)> &read)
{
    if (m_sdf == nullptr)
        return false;
    WaveViewPaintSamples *paint = Painter();
    const int threads = paint->Workers();
    if (!m_readers->Prepare(m_sdf, threads))
        return false;
    // A signal goes to the thread that draws it (its id modulo their number), as in the paint pass.
    std::atomic<bool> failed{false};
    auto readEvery = [&](int thread) {
        const WaveRowReaders::Lease reader = m_readers->Reader(thread);
        SignalDataBaseDecoder *decoder = reader.Decoder();
        if (decoder == nullptr) {
            failed = true;
            return;
        }
        // Each value is used up by read before the next is asked for; its block is then let go of
        // (a position pins its block), so the reader's cache keeps to its budget meanwhile.
        SignalValueRequest request;
        request.sample = sample;
        request.level = 0;
        for (int i = 0; i < rows.size(); ++i) {
            request.signalId = rows[i]->GetSignalId();
            // With 4 threads, signal 10 belongs to thread 2 and the other three skip it.
            if (int(request.signalId % quint32(threads)) != thread)
                continue;
            // A signal the decoder doesn't define is not asked for a value; its row still gets its
            // call of read, with null.
            SignalValue *value = decoder->GetSignalDefinition(request.signalId) != nullptr
                                     ? decoder->GetValue(&request)
                                     : nullptr;
            // Calls from different threads can overlap in time, though never for the same index,
            // so read must cope with running in parallel.
            read(i, value);
            decoder->ReleasePositions();
        }
    };
    // Only threads with rows run (and open their readers).
    std::vector<char> used(size_t(threads), 0);
    for (const WaveCfg *row : rows)
        used[row->GetSignalId() % quint32(threads)] = 1;
    for (int t = 0; t < threads; ++t) {
        if (used[size_t(t)])
            paint->Run(t, readEvery);
    }
    // The jobs refer to local variables of this call, so none of them may outlive it; failed is
    // also final only after this wait.
    paint->Wait();
    return !failed;
}

void WaveView::ClearWaveObjects()
{
    // The sample area's list is emptied before the objects are deleted, all under one lock, so
    // painting under the drawing mutex can't meet a deleted row. Both lists have to be cleared, as
    // an object can be in either of them between refresh steps.
    DrawingMutexLocker lock;
    m_area->SetRows({}, 0);
    qDeleteAll(m_waves);
    m_waves.clear();
    qDeleteAll(m_waveMapCached);
    m_waveMapCached.clear();
}

// ---- horizontal ------------------------------------------------------------------------------

quint64 WaveView::SampleCount() const
{
    // An open database gives the count; otherwise the configuration's number is used, and 0
    // without a configuration.
    if (m_sdf != nullptr && m_sdf->IsOpen())
        return m_sdf->GetNrOfSamples();
    return m_cfg != nullptr ? m_cfg->GetNrOfSamples() : 0;
}

SampleWindow::Horizontal WaveView::HorizontalModel() const
{
    std::lock_guard<std::mutex> lock(m_modelMutex);
    return m_hmodel;
}

WaveView::Vertical WaveView::VerticalModel() const
{
    std::lock_guard<std::mutex> lock(m_modelMutex);
    return m_vmodel;
}

// With updateScrollbar the call also rebuilds the horizontal model and waits for the GUI thread to
// apply it; without it the bar and its model stay as they are.
void WaveView::SetVisibleSamples(quint64 first, quint64 last, const bool &updateScrollbar)
{
    m_first.store(first);
    m_last.store(last);
    if (updateScrollbar)
        UpdateHorizontalModel();
}

void WaveView::GetVisibleSamples(quint64 &first, quint64 &last)
{
    first = m_first.load();
    last = m_last.load();
}

void WaveView::UpdateHorizontalModel()
{
    {
        // The inner block gives the mutex back before the request: ApplyHScrollbar locks it again
        // through HorizontalModel, and this thread waits for the request, so holding it here would
        // deadlock.
        std::lock_guard<std::mutex> lock(m_modelMutex);
        m_hmodel = SampleWindow::Model(SampleCount(), m_first.load(), m_last.load());
    }
    RequestGui(&WaveView::UpdateHScrollbar);
}

void WaveView::ApplyHScrollbar()
{
    const SampleWindow::Horizontal model = HorizontalModel();
    // Signals are blocked so that moving the bar to match the model doesn't come back through
    // HScrollBarValueChangedSlot as if the user had scrolled.
    m_hscroll->blockSignals(true);
    if (m_hscroll->Minimum64() != model.minimum || m_hscroll->Maximum64() != model.maximum)
        m_hscroll->SetRange(model.minimum, model.maximum);
    // The slider's steps are scaled like its positions.
    const auto scaled = [this](quint64 step) {
        // With a factor of 0.001 a step of 50000 samples becomes 50 slider units. The comparison
        // is done in double, so a huge 64-bit step is cut to the limit before the cast to int.
        return static_cast<int>(qMin(static_cast<double>(Scrollbar64::MaxSliderPosition),
                                     static_cast<double>(step) * m_hscroll->Factor()));
    };
    if (m_hscroll->pageStep() != scaled(model.pageStep))
        m_hscroll->SetPageStep(model.pageStep);
    if (m_hscroll->singleStep() != scaled(model.singleStep))
        m_hscroll->SetSingleStep(model.singleStep);
    if (m_hscroll->Value64() != model.value)
        m_hscroll->SetValue64(model.value);
    m_hscroll->blockSignals(false);
    m_hscroll->update();
}

void WaveView::EmitZoom(quint64 first, quint64 last, bool updateScrollbar)
{
    auto *action = new UserActionZoom(UserActionSource::WaveArea, UserActionType::SetRange);
    action->SetSamples(first, last);
    action->SetUpdateScrollbar(updateScrollbar);
    Report(&WaveView::UserActionEvent, action);
}

void WaveView::HScrollBarValueChangedSlot(int)
{
    // The slot's int argument is only a slider position, so the 64-bit value is read from the bar.
    // That value is the centre of the window, not its first sample, and WindowAt turns it into
    // both ends.
    const quint64 centre = m_hscroll->Value64();
    quint64 first = 0;
    quint64 last = 0;
    SampleWindow::WindowAt(HorizontalModel(), centre, SampleCount(), first, last);
    m_first.store(first);
    m_last.store(last);
    // The bar already stands where the user put it, so the action is told not to update it.
    EmitZoom(first, last, false);
}

void WaveView::ScrollHorizontally(bool towardsStart, int steps)
{
    const SampleWindow::Horizontal model = HorizontalModel();
    // A maximum of 0 means there is nothing to scroll to, so neither the window nor the bar
    // changes and no action is sent.
    if (model.maximum == 0)
        return;
    const quint64 centre = SampleWindow::Step(model, towardsStart, steps);
    quint64 first = 0;
    quint64 last = 0;
    SampleWindow::WindowAt(model, centre, SampleCount(), first, last);
    SetVisibleSamples(first, last, true);
    EmitZoom(first, last, true);
}

// Horizontal movement becomes whole samples and is reported as a zoom action, vertical movement
// becomes a pixel offset and is reported as a scroll action; one drag step can send both.
void WaveView::DragView(QPoint delta)
{
    bool moved = false;
    quint64 first = 0;
    quint64 last = 0;
    // Movements too small for a whole sample add up over several calls, so a slow drag still moves
    // the view when samples are wide.
    m_dragAccumulator += delta.x();
    const double pps = m_pixelsPerSample.load();
    // At 4 pixels per sample, two moves of 3 pixels give 3 / 4 = 0 and then 6 / 4 = 1 sample,
    // after which the accumulator restarts at 0. Before the first paint pass the scale is 0 and
    // nothing shifts.
    const qint64 shift = pps > 0 ? static_cast<qint64>(m_dragAccumulator / pps) : 0;
    const SampleWindow::Horizontal model = HorizontalModel();
    if (shift != 0 && model.value != 0 && model.minimum != 0 && model.maximum != 0) {
        // Dragging right shows earlier samples.
        quint64 centre = model.value;
        // The shift is compared with the distance to the limit before it is applied, because the
        // unsigned subtraction would wrap around below 0. With a minimum of 50 and a centre of 80,
        // a shift of 20 gives 60, while a shift of 40 exceeds the distance of 30 and stops at 50.
        if (shift > 0)
            centre = static_cast<quint64>(shift) >= centre - model.minimum ? model.minimum : centre - quint64(shift);
        else
            centre = quint64(-shift) >= model.maximum - centre ? model.maximum : centre + quint64(-shift);
        SampleWindow::WindowAt(model, centre, SampleCount(), first, last);
        m_first.store(first);
        m_last.store(last);
        m_dragAccumulator = 0;
        moved = true;
    }
    if (delta.y() != 0) {
        const int offset = SampleWindow::DragVertical(m_verticalOffset.load(), delta.y(), VerticalModel().maximum);
        m_verticalOffset.store(offset);
        UpdateVScrollbar();
        EmitScrollVertical(offset);
    } else {
        UpdateVScrollbar();
    }
    if (moved) {
        UpdateHorizontalModel();
        EmitZoom(first, last, true);
    }
}

// ---- vertical --------------------------------------------------------------------------------

void WaveView::EmitScrollVertical(int offset)
{
    auto *action = new UserActionScrollVertical(UserActionSource::WaveArea, UserActionType::ScrollVertical);
    action->SetOffset(offset);
    Report(&WaveView::UserActionEvent, action);
}

void WaveView::SetVerticalOffset(int offset)
{
    m_verticalOffset.store(offset);
}

void WaveView::UpdateVerticalOffsets()
{
    if (m_cfg == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_cfg->ConfigurationMutex());
    // UpdateVisibleObjects finds its first row by a binary search over these offsets, so they have
    // to be renewed after rows are added, removed or resized and before that step runs.
    m_cfg->UpdateVerticalOffsets();
    int total = 0;
    for (const CfgObject *object : qAsConst(*m_cfg->GetDisplayedObjects()))
        total += object->GetHeight();
    m_contentHeight.store(total);
}

void WaveView::UpdateVScrollbar()
{
    // Off the GUI thread the rows are summed now; the GUI thread (a resize) takes the sum of the
    // last refresh pass, so it never waits for the configuration's lock.
    if (!OnGuiThread() && m_cfg != nullptr) {
        // The lock covers just the sum and is given back at the end of this block, before the
        // request below waits for the GUI thread.
        std::lock_guard<std::recursive_mutex> lock(m_cfg->ConfigurationMutex());
        int total = 0;
        for (const CfgObject *object : qAsConst(*m_cfg->GetDisplayedObjects()))
            total += object->GetHeight();
        m_contentHeight.store(total);
    }
    const int total = m_contentHeight.load() + 5;
    const int visible = m_area->height();
    bool reset = false;
    {
        std::lock_guard<std::mutex> lock(m_modelMutex);
        // Rows of 400 pixels in an area 300 high give a total of 405, so the maximum is 105, the
        // page step 270 and the single step 30.
        if (visible < total) {
            m_vmodel.maximum = total - visible;
            m_vmodel.pageStep = static_cast<int>(visible * 0.9);
            m_vmodel.singleStep = static_cast<int>(visible * 0.1);
            // An offset beyond the new end is pulled back to it, as happens when rows disappear or
            // the area grows while the view is scrolled to the bottom.
            if (m_verticalOffset.load() > m_vmodel.maximum) {
                m_verticalOffset.store(m_vmodel.maximum);
                reset = true;
            }
        } else {
            m_vmodel.maximum = 0;
            // Everything fits, so the offset becomes 0; exchange also returns the old value, which
            // shows whether there was anything to undo.
            reset = m_verticalOffset.exchange(0) != 0;
        }
    }
    // Only a changed offset is reported: an unchanged one would only start another refresh.
    if (reset)
        EmitScrollVertical(m_verticalOffset.load());
    // The model lock has been released by now, which matters because ApplyVScrollbar takes it
    // again while this thread waits.
    RequestGui(qOverload<std::atomic<bool> *>(&WaveView::UpdateVScrollbar));
}

void WaveView::ApplyVScrollbar()
{
    const Vertical model = VerticalModel();
    // Without the block, setValue would reach VScrollBarValueChangedSlot and send out a scroll
    // action that no user asked for.
    m_vscroll->blockSignals(true);
    if (m_vscroll->maximum() != model.maximum) {
        m_vscroll->setRange(0, model.maximum);
        m_vscroll->setSingleStep(model.singleStep);
        m_vscroll->setPageStep(model.pageStep);
    }
    if (m_vscroll->value() != m_verticalOffset.load())
        m_vscroll->setValue(m_verticalOffset.load());
    m_vscroll->blockSignals(false);
    update();
}

// Only reports the new value; m_verticalOffset keeps its old one here, whereas the step, drag and
// jump methods store theirs before they report.
void WaveView::VScrollBarValueChangedSlot(int value)
{
    EmitScrollVertical(value);
}

void WaveView::ScrollVerticalStep(bool up, bool single, bool page)
{
    const Vertical model = VerticalModel();
    // A page step wins if both flags are set, and with neither the amount is 0.
    const int amount = page ? model.pageStep : (single ? model.singleStep : 0);
    // From offset 40 with a page step of 270 and a maximum of 105, a page down gives 310 and is
    // limited to 105, and a page up gives -230 and is limited to 0. The sum is made in 64 bits so
    // that it can't overflow before it is limited.
    const qint64 moved = static_cast<qint64>(m_verticalOffset.load()) + (up ? -amount : amount);
    const int offset = static_cast<int>(qBound<qint64>(model.minimum, moved, model.maximum));
    m_verticalOffset.store(offset);
    UpdateVScrollbar();
    // The offset is read again because UpdateVScrollbar may just have lowered it to a new maximum.
    EmitScrollVertical(m_verticalOffset.load());
}

void WaveView::ScrollToTop()
{
    m_verticalOffset.store(0);
    EmitScrollVertical(0);
}

void WaveView::ScrollToBottom()
{
    const int offset = VerticalModel().maximum;
    m_verticalOffset.store(offset);
    EmitScrollVertical(offset);
}

void WaveView::ScrollToSelection()
{
    const Vertical model = VerticalModel();
    // With a maximum of 0 all rows fit into the area, so there is nowhere to scroll to.
    if (model.maximum == 0 || m_cfg == nullptr)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_cfg->ConfigurationMutex());
        const QVector<CfgObject *> selected = m_cfg->GetSelectedObjectVector();
        if (!selected.isEmpty()) {
            const CfgObject *target = selected.first();
            int sum = 0;
            for (const CfgObject *object : qAsConst(*m_cfg->GetDisplayedObjects())) {
                if (object == target) {
                    // A target that is already visible leaves the offset alone. With 200 pixels of
                    // rows above it and a maximum of 500 the offset becomes 199, which keeps one
                    // pixel of the previous row in view. For the first row the sum is 0 and qMax
                    // prevents -1; a target beyond the maximum gets the maximum.
                    if (!object->IsVisible())
                        m_verticalOffset.store(model.maximum >= sum ? qMax(0, sum - 1) : model.maximum);
                    break;
                }
                sum += object->GetHeight();
            }
        }
    }
    // The action is sent after the configuration lock is released, and also when the offset did
    // not change.
    EmitScrollVertical(m_verticalOffset.load());
}

// ---- the rows of the vertical window ---------------------------------------------------------

int WaveView::FindFirstVisible(const QVector<CfgObject *> &rows, int offset)
{
    const int count = rows.size();
    if (count == 0)
        return -1;
    // A binary search: row lower starts at or above the offset unless it is still 0, and row
    // upper, if there is one, starts below it. For rows at 0, 20, 40 and 60 and an offset of 50,
    // index goes from 2 (lower becomes 2) to 3 (upper becomes 3) and back to 2, which equals lower
    // and ends the loop.
    int lower = 0;
    int upper = count;
    int index = count / 2;
    while (index != upper && index != lower) {
        const int at = rows[index]->GetVerticalOffset();
        if (at == offset)
            break;
        if (offset < at) {
            upper = index;
            index = (index + lower) / 2;
        } else {
            lower = index;
            index = (upper + index) / 2;
        }
    }
    return index;
}

void WaveView::UpdateVisibleObjects()
{
    if (m_cfg == nullptr)
        return;
    {
        // The rows of the last refresh lose their mark before the new ones get it. A row that
        // scrolled out would otherwise still count as visible, and ScrollToSelection would not
        // move to it.
        DrawingMutexLocker lock;
        for (WaveObject *wave : qAsConst(m_waves))
            wave->GetCfgObject()->SetVisible(false);
    }
    std::lock_guard<std::recursive_mutex> lock(m_cfg->ConfigurationMutex());
    const QVector<CfgObject *> &rows = *m_cfg->GetDisplayedObjects();
    const int offset = m_verticalOffset.load();
    // This is the last pixel line inside the area: offset 100 and height 300 give 399, so a row
    // that starts at 400 is left out.
    const int bottom = offset + m_area->height() - 1;
    QVector<CfgObject *> visible;
    const int index = FindFirstVisible(rows, offset);
    // With no rows the index is -1, the loop doesn't run and an empty list is stored.
    for (int i = qMax(0, index); index >= 0 && i < rows.size(); ++i) {
        if (rows[i]->GetVerticalOffset() > bottom)
            break;
        rows[i]->SetVisible(true);
        visible.append(rows[i]);
    }
    m_cfg->SetVisibleObjects(visible);
}

// Objects of the last refresh are matched to the visible rows by object id and reused with their
// stored renderings; rows without a match get a new object, and what is left over is deleted at
// the end.
int WaveView::UpdateWaveMap()
{
    if (m_cfg == nullptr)
        return 0;
    {
        DrawingMutexLocker lock;
        // Whoever reads m_waves between this point and the second lock below finds it empty, since
        // the matching itself runs without the drawing mutex.
        m_waveMapCached.append(m_waves);
        m_waves.clear();
    }
    const QVector<CfgObject *> rows = m_cfg->GetVisibleObjects();
    QHash<int, WaveObject *> cached;
    for (WaveObject *object : qAsConst(m_waveMapCached))
        cached.insert(object->GetObjectId(), object);
    QList<WaveObject *> current;
    QList<WaveObject *> unused = m_waveMapCached;
    for (CfgObject *row : rows) {
        // Taking the entry out means that one object can't serve two rows, even if an id occurred
        // twice.
        WaveObject *object = cached.take(row->GetObjectId());
        if (object != nullptr && object->GetCfgObject() != row) {
            // Same id on another node (the tree was rebuilt): the old object goes.
            object = nullptr;
        }
        if (object != nullptr) {
            unused.removeOne(object);
            // The object is kept when only the row's height changed; the flag asks for a new
            // image, and PaintPass sees the different height as well.
            if (row->GetHeight() != object->ImageHeight())
                row->SetRedraw(true);
        } else {
            switch (row->GetObjectType()) {
            case CfgObject::Wave: {
                auto *wave = static_cast<WaveCfg *>(row);
                // The width is tested first, so a wave of one bit becomes a WaveBit even when it
                // is set to analog.
                if (wave->GetWidthInBits() < 2)
                    object = new WaveBit(wave);
                else if (wave->IsAnalog())
                    object = new WaveAnalog(wave);
                else
                    object = new WaveBus(wave);
                break;
            }
            case CfgObject::Separator:
                object = new WaveSeparator(row);
                break;
            case CfgObject::Group:
                object = new WaveGroup(row);
                break;
            default:
                break;
            }
            // A row of another type has no drawing object; PaintPass passes over it, because
            // CurrentObject finds nothing for its id.
            if (object == nullptr)
                continue;
            row->SetRedraw(true);
        }
        current.append(object);
    }
    {
        // The new list, the sample area's copy and the deletion belong under one lock, with the
        // deletion last, so nobody who holds the drawing mutex can reach an object that is gone.
        DrawingMutexLocker lock;
        m_waves = current;
        m_waveMapCached.clear();
        // Rows that left the window; the sample area may still list them until the pass ends.
        m_area->SetRows(m_waves, -m_verticalOffset.load());
        qDeleteAll(unused);
    }
    return 0;
}

// The caller must hold the drawing mutex, as PaintPass does, because UpdateWaveMap and
// ClearWaveObjects replace the list.
WaveObject *WaveView::CurrentObject(int id) const
{
    for (WaveObject *object : m_waves) {
        if (object->GetObjectId() == id)
            return object;
    }
    return nullptr;
}

void WaveView::InvalidateWaveObjects(bool all)
{
    if (!all)
        return;
    DrawingMutexLocker lock;
    // The mark asks for the finished images to be copied to the screen again; it does not have the
    // rows loaded or drawn anew.
    for (WaveObject *object : qAsConst(m_waves))
        object->SetNeedsRepaint(true);
}

// ---- the paint pass --------------------------------------------------------------------------

int WaveView::PaintWaves(bool force)
{
    // Both ends at 0 stand for no window: nothing is loaded then, and only the row list is handed
    // to the sample area.
    if (m_first.load() != 0 || m_last.load() != 0) {
        const int width = m_area->width();
        // Leaving here keeps the sample area's row list as it was.
        if (width <= 0 || m_sdf == nullptr || !m_sdf->IsOpen())
            return 0;
        WaveViewPaintSamples *paint = Painter();
        // The painting threads are started here when a row will be drawn; a pass served wholly from
        // the rows' stored renderings starts none. They stay for the next passes.
        if (NeedsDrawing(force, width))
            paint->Start();
        // The pass runs on a thread of its own (never on a pool a waiting load may occupy) while
        // this thread serves its events (its timers, requests that wait on it).
        paint->RunPass([&] { PaintPass(force, width); },
                       [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    }
    DrawingMutexLocker lock;
    m_area->SetRows(m_waves, -m_verticalOffset.load());
    return 0;
}

WaveViewPaintSamples *WaveView::Painter()
{
    // The mutex guards the pointer, not the use of the painter. The result stays owned by m_paint
    // and is valid until the worker count changes or DeletePaintThreads runs.
    std::lock_guard<std::mutex> lock(m_paintMutex);
    // There has to be at least one worker, since signal ids are taken modulo this number.
    const int workers = m_paintWorkers > 0 ? m_paintWorkers.load() : qMax(1, QThread::idealThreadCount());
    if (!m_paint || m_paint->Workers() != workers)
        m_paint.reset(new WaveViewPaintSamples(workers));
    return m_paint.get();
}

// These tests have to agree with those in PaintPass, which decide for each row whether its stored
// rendering will do; a condition added there belongs here too.
bool WaveView::NeedsDrawing(bool force, int width) const
{
    const double pps = WaveEventLoader::Scale(m_first.load(), m_last.load(), width);
    DrawingMutexLocker lock;
    for (WaveObject *object : m_waves) {
        const CfgObject *row = object->GetCfgObject();
        // Separators and groups get a blank image during the pass itself, so they are no reason to
        // start the threads.
        if (row->GetObjectType() != CfgObject::Wave)
            continue;
        const auto *wave = static_cast<const Wave *>(object);
        if (force || wave->GetWidth() != width || wave->ImageHeight() != row->GetHeight() ||
            !wave->IsCached(m_first.load(), pps))
            return true;
    }
    return false;
}

void WaveView::PaintPass(bool force, int width)
{
    // The window is read once, so all rows of the pass share the same ends and scale even if the
    // user scrolls meanwhile.
    const quint64 first = m_first.load();
    const quint64 last = m_last.load();
    const double pps = WaveEventLoader::Scale(first, last, width);
    m_paintOrigin.store(first);
    m_pixelsPerSample.store(pps);
    WaveViewPaintSamples *paint = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_paintMutex);
        paint = m_paint.get();
    }
    std::atomic<qint64> events{0};
    // The lock is held over all loading, including the reads done on the painting threads, and
    // released only after those have finished.
    m_sdf->Lock(true);
    // Rows are read side by side, each painting thread through a reader of its own, while this
    // pass holds the database lock; without such readers they are read here one by one.
    const bool ownReaders = m_readers->Prepare(m_sdf, paint->Workers());
    std::mutex unreadMutex;
    QList<Wave *> unread;
    const QVector<CfgObject *> rows = m_cfg->GetVisibleObjects();
    for (CfgObject *row : rows) {
        WaveObject *object = nullptr;
        {
            DrawingMutexLocker lock;
            object = CurrentObject(row->GetObjectId());
        }
        if (object == nullptr)
            continue;
        if (row->GetObjectType() == CfgObject::Wave) {
            auto *wave = static_cast<Wave *>(object);
            {
                // The GUI thread copies a row only while it is marked; it stays unmarked while drawn.
                DrawingMutexLocker lock;
                wave->SetNeedsRepaint(false);
            }
            if (force || wave->GetWidth() != width || wave->ImageHeight() != row->GetHeight()) {
                // A stored rendering of another size or look can no longer be shown.
                wave->SetWidth(width);
                wave->ClearImageCache();
                row->SetRedraw(true);
            }
            // The stored renderings are keyed by the window they show: the new one.
            wave->SetFirstSample(first);
            wave->SetScale(pps);
            if (wave->DrawFromCache()) {
                // The mark was taken off above, so a row served from its stored rendering needs it
                // back to be copied to the screen.
                wave->SetNeedsRepaint(true);
                continue;
            }
            // Any miss is drawn: the image shows another window or look than the one asked for.
            row->SetRedraw(true);
            const quint32 id = static_cast<WaveCfg *>(row)->GetSignalId();
            // The level is worked out for each row, because signals differ in their highest
            // folding level.
            const int level = SampleWindow::FoldingLevel(first, last, width, m_sdf->GetMaxFoldingLevel(id));
            if (ownReaders) {
                // A signal is always read by the same thread (its id modulo their number), so that
                // later passes - zooms, scrolls either way - find its blocks decoded by that
                // thread's reader, and rows of one signal share them.
                paint->LoadAndPaint(wave, level > 0, int(id % quint32(paint->Workers())), [&, wave, level](int thread) {
                    // This runs later on a painting thread. The wave and level are captured by
                    // value because they change with each turn of the loop; everything else is a
                    // reference to locals, which live until the waits below.
                    const WaveRowReaders::Lease reader = m_readers->Reader(thread);
                    if (reader.Decoder() == nullptr) {
                        // Several threads can fail to open a reader at the same time, so the list
                        // needs its own mutex.
                        std::lock_guard<std::mutex> lock(unreadMutex);
                        unread.append(wave);
                        return false;
                    }
                    int loaded = 0;
                    const bool drawn =
                        WaveEventLoader::LoadAndDraw(reader.Decoder(), wave, first, last, width, level, &loaded);
                    // The counter is atomic because jobs on different threads add to it at once.
                    events += loaded;
                    return drawn;
                });
                continue;
            }
            int loaded = 0;
            // Without readers of their own, the rows are loaded one after another on this thread
            // and only the painting goes to the other threads.
            if (WaveEventLoader::Load(m_sdf, wave, first, last, width, level, &loaded))
                paint->Paint(wave, level > 0);
            events += loaded;
        } else if (row->GetObjectType() == CfgObject::Separator) {
            auto *separator = static_cast<WaveSeparator *>(object);
            separator->SetWidth(width);
            // Such a row has no events to load: a blank image of the right width is enough, and it
            // can be copied at once.
            separator->PrepareBlankImage();
            separator->SetNeedsRepaint(true);
        } else if (row->GetObjectType() == CfgObject::Group) {
            auto *group = static_cast<WaveGroup *>(object);
            group->SetWidth(width);
            group->PrepareBlankImage();
            group->SetNeedsRepaint(true);
        }
    }
    if (ownReaders) {
        // The readers read only while the database is held: wait for them before letting it go.
        paint->Wait();
        // Rows whose thread could not open a reader are read here.
        for (Wave *wave : qAsConst(unread)) {
            // The wait above ended all jobs that append to the list, so it is walked here without
            // its mutex.
            const quint32 id = wave->GetWaveCfg()->GetSignalId();
            const int level = SampleWindow::FoldingLevel(first, last, width, m_sdf->GetMaxFoldingLevel(id));
            int loaded = 0;
            if (WaveEventLoader::Load(m_sdf, wave, first, last, width, level, &loaded))
                paint->Paint(wave, level > 0);
            events += loaded;
        }
    }
    // Rows that are still being painted already have their events, so the database can be released
    // before the last wait.
    m_sdf->Unlock();
    m_lastPassEvents.store(events.load());
    paint->Wait();
}

void WaveView::DeletePaintThreads()
{
    std::lock_guard<std::mutex> lock(m_paintMutex);
    // A later call of Painter makes a new set of threads.
    m_paint.reset();
}

// ---- geometry --------------------------------------------------------------------------------

QRect WaveView::DrawingRect() const
{
    QRect rect = contentsRect();
    // With contents of 800 by 600, a bar of 18 and a captures ruler 30 high, the right edge moves
    // from 799 to 781, the top to 30 and the bottom from 599 to 569.
    rect.setRight(rect.right() - m_vscrollWidth);
    const int h = m_capturesRuler != nullptr ? m_capturesRuler->height() : 0;
    rect.setTop(h);
    rect.setBottom(rect.bottom() - h);
    return rect;
}

QRect WaveView::CapturesRect() const
{
    QRect rect = DrawingRect();
    const int rows = m_markerRows != nullptr ? m_markerRows->count() : 0;
    // Each marker row takes 20 pixels, so three rows raise the bottom edge by 60.
    rect.setBottom(rect.bottom() - 20 * rows);
    return rect;
}

void WaveView::SetZoomArea(const QRect &area)
{
    m_area->SetZoomArea(area);
}

quint64 WaveView::PixelToSample(int x) const
{
    const int width = CapturesRect().width();
    if (x < 0 || x > width || width <= 0)
        return ~quint64(0);
    // The sample whose cell is drawn in that column.
    return SampleAxis(m_first.load(), m_last.load(), width).SampleAt(x);
}

void WaveView::Zoom(QPoint pointer, uint state)
{
    m_area->ZoomBand(pointer.x(), static_cast<int>(state));
    // An auto connection calls update at once on the area's own thread and queues it from any
    // other, as widgets may only be updated on the GUI thread.
    QMetaObject::invokeMethod(m_area, "update", Qt::AutoConnection);
}

void WaveView::GetZoomRange(quint32 &start, quint32 &end)
{
    int s = 0;
    int e = 0;
    m_area->ZoomRange(s, e);
    start = static_cast<quint32>(s);
    end = static_cast<quint32>(e);
}

void WaveView::resizeEvent(QResizeEvent *event)
{
    WaveViewBase::resizeEvent(event);
    // Nothing is painted here: the repaint goes out as an action marked for the worker thread, so
    // resizing doesn't wait for a paint pass.
    Report(&WaveView::UserActionEvent, new UserAction(UserActionSource::PanelPaint, UserActionType::Repaint, UserActionThread::Worker));
}
