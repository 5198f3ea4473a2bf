/*
 * Keeps a column of row labels in step with the configuration. Each UpdateLabels pass moves the
 * current labels to a spare list, takes back those whose row is still visible, creates the others,
 * draws them and hands the list to the drawing widget before deleting what is left over. The label
 * width follows from the column width and the widest displayed row, and a change of it sets the
 * scroll bar's range. Scrolling only stores the new offset and reports an action; the labels take
 * the offset up in the next pass.
 */
#include "viewer/views/labels/WaveLabelView.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHash>
#include <QScrollBar>

#include "viewer/config/document/CfgObject.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/drawing/DrawingWidget.h"
#include "viewer/views/labels/WaveLabel.h"
#include "viewer/views/labels/WaveLabelViewGuiWorker.h"

WaveLabelView::WaveLabelView(QWidget *panel, WavesCfg *cfg, QWidget *timeScaleWidget, QLayout *markersLayout,
                             QWidget *capturesWidget, int drawingKind)
    : WaveViewBase(panel, cfg)
{
    m_drawingWidget = new DrawingWidget(this);
    m_drawingWidget->SetKind(drawingKind);
    m_hscroll = new QScrollBar(Qt::Horizontal, this);
    m_hscroll->setFixedHeight(ScrollBarHeight);
    m_hscroll->setRange(0, 0);
    m_hscroll->show();

    m_grid = new QGridLayout(this);
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    if (capturesWidget != nullptr)
        m_grid->addWidget(capturesWidget, 0, 0);
    m_grid->addWidget(m_drawingWidget, 1, 0);
    if (timeScaleWidget != nullptr)
        m_grid->addWidget(timeScaleWidget, 2, 0);
    if (markersLayout != nullptr)
        m_grid->addLayout(markersLayout, 3, 0);
    m_grid->addWidget(m_hscroll, 4, 0);
    // Only the drawing row stretches; the rows around it keep their natural heights.
    m_grid->setRowStretch(1, 1);

    connect(m_hscroll, &QScrollBar::valueChanged, this, &WaveLabelView::HScrollBarChangedSlot);
    connect(m_drawingWidget, &DrawingWidget::UserActionEvent, this, &WaveLabelView::UserActionEvent);
}

WaveLabelView::~WaveLabelView()
{
    // Empties the drawing widget while it still exists, since child widgets are destroyed later,
    // by the QWidget base. The worker has no parent and is deleted by hand.
    ClearLabels();
    delete m_guiWorker;
}

WaveLabel *WaveLabelView::CreateLabel(CfgObject *)
{
    return nullptr;
}

QString WaveLabelView::LabelText(CfgObject *) const
{
    // Rows with an empty text are left out of the width measurement.
    return QString();
}

int WaveLabelView::LabelTextWidth(CfgObject *) const
{
    return 0;
}

WaveLabelViewGuiWorker *WaveLabelView::CreateGuiWorker()
{
    return new WaveLabelViewGuiWorker(this);
}

void WaveLabelView::StartGuiWorker()
{
    if (m_guiWorker != nullptr)
        return;
    m_guiWorker = CreateGuiWorker();
    // The connection type is settled at each emit: a signal from another thread is queued and runs
    // the slot on the GUI thread.
    m_guiWorker->moveToThread(QCoreApplication::instance()->thread());
    connect(this, &WaveLabelView::DefineHScrollbar, m_guiWorker, &WaveLabelViewGuiWorker::DefineHScrollbar);
}

int WaveLabelView::Lead(CfgObject *object)
{
    // At indent level 2 a one-bit wave has a lead of 40 + 10 = 50 and any other row 70. Negative
    // levels count as 0.
    const int indent = qMax(0, object->GetIndentLevel()) * 20;
    const auto *wave = qobject_cast<const WaveCfg *>(object);
    return indent + (wave != nullptr && wave->GetWidthInBits() == 1 ? 10 : 30);
}

void WaveLabelView::ComputeContentWidth()
{
    int widest = 0;
    if (m_cfg != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(m_cfg->ConfigurationMutex());
        // The text widths must be current before the loop reads them. It goes through all
        // displayed rows, not just the visible ones, so vertical scrolling does not change the
        // width.
        m_cfg->UpdateTextWidths();
        for (CfgObject *object : qAsConst(*m_cfg->GetDisplayedObjects())) {
            if (!LabelText(object).isEmpty())
                widest = qMax(widest, Lead(object) + LabelTextWidth(object));
        }
    }
    m_contentWidth.store(widest);
}

WaveLabel *WaveLabelView::CurrentLabel(int id) const
{
    // Takes no lock itself; the caller must hold the drawing mutex while it searches and uses the
    // label.
    for (WaveLabel *label : m_labels) {
        if (label->GetObjectId() == id)
            return label;
    }
    return nullptr;
}

void WaveLabelView::UpdateLabels(bool *remeasure, bool redrawAll)
{
    if (m_cfg == nullptr)
        return;
    if (remeasure != nullptr && *remeasure)
        ComputeContentWidth();
    const int columnWidth = width();
    const int content = m_contentWidth.load();
    // Labels are never narrower than the column: for a 200-pixel column, content of 350 gives 350
    // and content of 120 gives 200.
    const int labelWidth = columnWidth - 1 < content ? content : columnWidth;
    const bool widthChanged = m_labelWidth.exchange(labelWidth) != labelWidth;
    const int hoffset = m_hoffset.load();
    const bool shortNames = m_cfg->GetShortSignalNames();
    {
        DrawingMutexLocker lock;
        m_spare.append(m_labels);
        m_labels.clear();
    }
    const QVector<CfgObject *> rows = m_cfg->GetVisibleObjects();
    QHash<int, WaveLabel *> spare;
    for (WaveLabel *label : qAsConst(m_spare)) {
        // The first label with an id wins; a duplicate stays in the spare list and is deleted at
        // the end of the pass.
        if (label->GetCfgObject() != nullptr && !spare.contains(label->GetObjectId()))
            spare.insert(label->GetObjectId(), label);
    }
    for (CfgObject *row : rows) {
        WaveLabel *label = spare.take(row->GetObjectId());
        if (label != nullptr && label->GetCfgObject() != row)
            label = nullptr; // same id on another node: the old label goes
        bool render = widthChanged || label == nullptr;
        if (label == nullptr) {
            label = CreateLabel(row);
            // Nothing is appended for such a row, so the label list can be shorter than the list
            // of visible rows.
            if (label == nullptr)
                continue;
        } else {
            DrawingMutexLocker lock;
            m_spare.removeOne(label);
        }
        label->SetWidth(columnWidth);
        // The indentation may have changed since the label was made (a row moved into a group).
        if (Kind() == KindNameColumn && label->ApplyOffset(qMax(0, row->GetIndentLevel()) * 20))
            render = true;
        // A new label has no image yet and Redraw would return without drawing, so it must go
        // through Render, as must one whose row height changed.
        if (render || row->GetHeight() != label->ImageHeight())
            label->Render(hoffset, labelWidth, row->GetHeight(), shortNames);
        else
            label->Redraw(hoffset, shortNames);
        if (redrawAll)
            label->SetNeedsRepaint(true);
        DrawingMutexLocker lock;
        m_labels.append(label);
    }
    {
        DrawingMutexLocker lock;
        // Rows that left the vertical window; the drawing widget is given the new list first.
        m_drawingWidget->SetRows({m_labels.begin(), m_labels.end()}, -m_verticalOffset.load());
        // Safe to delete only now, because until SetRows the drawing widget still held the
        // previous list.
        qDeleteAll(m_spare);
        m_spare.clear();
    }
    // Called with the mutex released: ApplyHScrollbar takes it on the GUI thread while this thread
    // waits.
    if (widthChanged)
        RequestHScrollbar();
    PushLabels();
}

void WaveLabelView::PushLabels()
{
    DrawingMutexLocker lock;
    m_drawingWidget->SetRows({m_labels.begin(), m_labels.end()}, -m_verticalOffset.load());
}

void WaveLabelView::RequestHScrollbar()
{
    if (OnGuiThread() || m_guiWorker == nullptr) {
        // On the GUI thread the range is set directly, since waiting there for a queued call would
        // never end. On another thread without a worker the request is dropped.
        if (OnGuiThread())
            ApplyHScrollbar();
        return;
    }
    // Stored atomically: the flag crosses Qt's event queue, which the thread checker cannot see.
    std::atomic<bool> done;
    done.store(false);
    // The flag lives on this stack, so the function must not return before the worker has stored
    // into it.
    emit DefineHScrollbar(&done);
    WaitDone(done);
}

void WaveLabelView::ApplyHScrollbar()
{
    DrawingMutexLocker lock;
    const int v = width();
    // Labels of 350 in a 200-pixel view give a range of 0 to 150 and a page step of 160. If the
    // current value lies beyond the new maximum, Qt lowers it and HScrollBarChangedSlot runs.
    m_hscroll->setRange(0, qMax(0, m_labelWidth.load() - v));
    m_hscroll->setPageStep(static_cast<int>(v * 0.8));
}

void WaveLabelView::InvalidateLabels(bool invalidate)
{
    if (!invalidate)
        return;
    DrawingMutexLocker lock;
    for (WaveLabel *label : qAsConst(m_labels))
        label->SetNeedsRepaint(true);
}

void WaveLabelView::ClearLabels()
{
    DrawingMutexLocker lock;
    // With the content width at 0, the next pass has to be asked to remeasure, or long rows are
    // cut at the column's width.
    m_contentWidth.store(0);
    m_labelWidth.store(0);
    m_drawingWidget->SetRows({}, 0);
    qDeleteAll(m_labels);
    m_labels.clear();
    qDeleteAll(m_spare);
    m_spare.clear();
}

void WaveLabelView::SetVerticalOffset(int offset)
{
    m_verticalOffset.store(offset);
}

bool WaveLabelView::GetShortNames() const
{
    return m_cfg != nullptr && m_cfg->GetShortSignalNames();
}

void WaveLabelView::SetShortNames(bool shortNames)
{
    // Needs no cache clearing, as labels are cached by the text shown.
    if (m_cfg != nullptr && m_cfg->GetShortSignalNames() != shortNames)
        m_cfg->SetShortSignalNames(shortNames);
}

// The images stay owned by their labels, so the pointers hold only until a later pass replaces an
// image or deletes a label. Positions need not match the input: three rows, one without a label,
// give two entries.
QVector<const QImage *> WaveLabelView::LabelImages(const QVector<CfgObject *> &objects) const
{
    DrawingMutexLocker lock;
    QVector<const QImage *> images;
    for (CfgObject *object : objects) {
        const WaveLabel *found = nullptr;
        for (const QList<WaveLabel *> *list : {&m_labels, &m_spare}) {
            for (WaveLabel *label : *list) {
                if (label->GetCfgObject() == object) {
                    found = label;
                    break;
                }
            }
            if (found != nullptr)
                break;
        }
        if (found != nullptr)
            images.append(found->GetImage());
    }
    return images;
}

int WaveLabelView::DrawingTop() const
{
    return m_drawingWidget->geometry().top();
}

void WaveLabelView::HScrollBarChangedSlot(int value)
{
    // Stored before the report, so that whoever handles the action reads the new offset.
    m_hoffset.store(value);
    Report(&WaveLabelView::UserActionEvent,
           new UserAction(ActionSource(), UserActionType::ColumnScroll, UserActionThread::WorkerLong));
}
