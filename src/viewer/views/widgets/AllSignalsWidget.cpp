/*
 * Builds a private configuration tree from the signal database and shows its top-level objects as
 * a filtered, scrollable list that can be dragged out. SetSdfIntf creates the tree and has to come
 * first; Reload then fills it and makes one row per object. RebuildLabels applies the filter,
 * measures the content and schedules a repaint, and most input handlers end in it after changing
 * the selection. Rows hold plain pointers into the tree, so they are cleared before the tree
 * changes. The owner does the scrolling: ranges and scroll requests go out as signals, and offsets
 * come back through SetVOffset and SetHOffset.
 */
#include "viewer/views/widgets/AllSignalsWidget.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/text/ShortSignalName.h"
#include "viewer/config/text/TextWidthCache.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserActionDragAndDrop.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/input/DragAndDrop.h"
#include "viewer/views/waves/WaveDragRegistry.h"
#include "viewer/views/waves/WaveSelection.h"
#include "viewer/views/labels/WaveName.h"

namespace {

constexpr quint32 KindSwappedCopy = 0x10;
// The alpha of 192 out of 255 lets about a quarter of what lies beneath show through.
const QColor SelectedTint(61, 96, 89, 192);

// The function-local static is created on first use and shared by all widgets of this class.
std::function<void(QDrag *)> &DragRunner()
{
    // QDrag::exec returns only when the drag has ended, which lets StartDrag clean up right after
    // the call.
    static std::function<void(QDrag *)> runner = [](QDrag *drag) { drag->exec(Qt::CopyAction); };
    return runner;
}

} // namespace

AllSignalsWidget::AllSignalsWidget(QWidget *parent)
    : QWidget(parent, Qt::WindowFlags()), m_selection(std::make_unique<WaveSelection>())
{
    // In this syntax a backslash escapes a wildcard character.
    m_regExp.setPatternSyntax(QRegExp::WildcardUnix);
    m_regExp.setCaseSensitivity(Qt::CaseSensitive);
    // Key presses arrive only with focus, so both Tab and a click must be able to give it.
    setFocusPolicy(Qt::StrongFocus);
    SelectShortcutSet();
}

AllSignalsWidget::~AllSignalsWidget()
{
    // The labels were built on objects of the tree, so they go before it.
    m_rows.clear();
}

// Replaces the runner for every widget. It must hold a callable, because StartDrag calls it
// without testing it.
void AllSignalsWidget::SetDragRunner(std::function<void(QDrag *)> runner)
{
    DragRunner() = std::move(runner);
}

void AllSignalsWidget::SelectShortcutSet()
{
    // m_set is a plain pointer obtained from this store, so the store is kept as a member beside
    // it.
    m_store = std::make_unique<KeyMapStore>();
    const QString name = TolvexPersistentSettings::Instance()->ShortcutSetName();
    // An empty name skips the lookup; an empty or unknown name ends at the set with index 0. If
    // that is null too, keyPressEvent ignores all keys.
    m_set = name.isEmpty() ? nullptr : m_store->SetByName(name);
    if (m_set == nullptr)
        m_set = m_store->SetByIndex(0);
}

// Replaces the whole tree and points the selection at the new one. The list then has no rows until
// Reload is called.
void AllSignalsWidget::SetSdfIntf(SdfIntf *sdf, int *idCounter)
{
    m_rows.clear();
    m_sdf = sdf;
    m_idCounter = idCounter;
    m_cfg = std::make_unique<WavesCfg>(sdf);
    m_cfg->SetIdCounter(idCounter);
    m_selection->SetWavesCfg(m_cfg.get());
}

void AllSignalsWidget::BuildTree()
{
    m_rows.clear();
    // The next id is read before ClearAll and written back afterwards, so the numbering carries on
    // whatever the clearing does to it.
    const int next = m_cfg->GetNextObjectId();
    m_cfg->ClearAll(true);
    m_cfg->SetNextObjectId(next);
    if (m_sdf == nullptr)
        return;
    // The database stays locked while its definitions are read. Nothing between here and Unlock
    // returns early, and an added return would have to release the lock first.
    m_sdf->Lock(false);
    m_cfg->SetNrOfSamples(m_sdf->GetNrOfSamples());
    m_cfg->SetNrOfCaptures(m_sdf->GetNrOfCaptures());
    m_cfg->SetSamplesPerCapture(m_sdf->GetSamplesPerCapture());
    m_cfg->SetTriggerPosition(m_sdf->GetTriggerPosition());
    auto newWave = [this](const SignalDefinition *d, int indent) {
        auto *wave = new WaveCfg;
        // The counter is set before an id is asked for, so that the id comes from the shared
        // numbering.
        wave->SetIdCounter(m_cfg->GetIdCounter());
        wave->SetObjectId(wave->GetNextObjectId());
        wave->SetObjectType(CfgObject::Wave);
        wave->SetSignalId(d->GetId());
        wave->SetWidth(int(d->GetWidthInBits()));
        wave->SetName(d->GetName());
        wave->SetSdfName(d->GetName());
        wave->SetIndentLevel(indent);
        return wave;
    };
    // A closed database gives an empty list, so the tree ends up without signals but still passes
    // through Unlock.
    const bool open = m_sdf->IsOpen();
    const QList<SignalDefinition *> definitions = open ? m_sdf->GetSignalDefinitions() : QList<SignalDefinition *>();
    for (const SignalDefinition *d : definitions) {
        // Bits taken from a bus and swapped copies are left out; a bus built from bits carries the
        // source id -1 of a derived signal but is listed (with its members).
        const bool busOfBits = SignalDefinition::IsBusOfBits(d->GetFlags());
        // For example, source id 5 without the bus-of-bits flag is skipped and -1 with it is
        // listed, while flag 0x10 skips an entry even when its source id is 0.
        if ((d->GetSourceId() != 0 && !busOfBits) || (d->GetFlags() & KindSwappedCopy) != 0)
            continue;
        WaveCfg *wave = newWave(d, 0);
        if (d->HasMembers()) {
            wave->SetSwappedBus(d->IsSwapped());
            wave->SetRadix(2);
            // Each member goes in front of the ones before it.
            for (quint32 id : d->GetMemberList()) {
                // The database's own definition of the member (the bus may hold only its id).
                const SignalDefinition *member = m_sdf->GetSignalDefinition(id);
                // Falls back to the definition held by the bus; a member that neither side knows
                // is left out.
                if (member == nullptr)
                    member = d->FindMember(id);
                if (member == nullptr)
                    continue;
                WaveCfg *bit = newWave(member, 1);
                bit->SetParentObject(wave);
                // Member ids 7, 8, 9 therefore end up as children 9, 8, 7.
                wave->GetChildren()->prepend(bit);
            }
        }
        wave->SetParentObject(m_cfg.get());
        m_cfg->GetChildren()->append(wave);
    }
    m_sdf->Unlock();
}

// Rebuilds tree and rows from the database. Object pointers handed out earlier by ObjectAt or
// ShownRows must not be used after this.
void AllSignalsWidget::Reload()
{
    if (!m_cfg)
        return;
    BuildTree();
    // The displayed objects are what SelectAll, MoveUp and MoveDown walk through, so they are
    // refreshed as soon as the tree is filled.
    m_cfg->UpdateDisplayedObjects();
    m_cfg->SetVisibleObjects(m_cfg->Children());
    m_selection->SetWavesCfg(m_cfg.get());
    m_rows.clear();
    for (CfgObject *object : m_cfg->Children()) {
        Row row;
        row.object = object;
        // A row owns its label through a unique_ptr and so can only be moved.
        m_rows.push_back(std::move(row));
    }
    RebuildLabels();
}

void AllSignalsWidget::SetFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    m_regExp.setPattern(filter);
    RebuildLabels();
}

void AllSignalsWidget::SetShortNames(bool shortNames)
{
    if (shortNames == m_shortNames)
        return;
    m_shortNames = shortNames;
    // RebuildLabels drops a label only when its text changes, but the short-name flag is also an
    // input to Render, so every label is dropped here.
    for (Row &row : m_rows)
        row.label.reset();
    RebuildLabels();
}

int AllSignalsWidget::NameWidth(const QString &text) const
{
    TextWidthCache cache;
    cache.SetFont(TolvexPersistentSettings::Instance()->Font());
    return cache.TextWidth(text);
}

void AllSignalsWidget::RebuildLabels()
{
    // Which rows pass the filter; their labels are drawn when they come into view.
    for (Row &row : m_rows) {
        const QString shown = ShortSignalName(row.object->GetName(), m_shortNames);
        // A label survives a filter change as long as its text stays the same, which saves drawing
        // it again.
        if (shown != row.shown)
            row.label.reset();
        row.shown = shown;
        // The pattern has to match the whole shown name: "clk" passes only clk, while "*clk*"
        // passes every name containing it. An empty filter passes everything.
        row.passes = m_filter.isEmpty() || m_regExp.exactMatch(shown);
    }
    ComputeContentSize();
    UpdateScrollRanges();
    update();
}

// Adds up the heights of the passing rows and takes the widest of them.
void AllSignalsWidget::ComputeContentSize()
{
    TextWidthCache cache;
    cache.SetFont(TolvexPersistentSettings::Instance()->Font());
    m_contentWidth = 0;
    m_contentHeight = 0;
    for (const Row &row : m_rows) {
        if (!row.passes)
            continue;
        const int w = cache.TextWidth(row.object->GetName());
        // Each indent level takes 20 pixels, plus 30 for a wave of more than one bit or 10 for
        // other rows. An 8-bit bus at level 0 with a name 100 pixels wide counts as 130.
        const int extra = row.object->GetIndentLevel() * 20 +
                          (qobject_cast<WaveCfg *>(row.object) != nullptr &&
                                   static_cast<WaveCfg *>(row.object)->GetWidthInBits() > 1
                               ? 30
                               : 10);
        m_contentWidth = qMax(m_contentWidth, extra + w);
        m_contentHeight += row.object->GetHeight();
    }
}

// The maximum offset is the content that does not fit, or 0 when all of it fits. Content 1000
// pixels high in a widget of 400 gives a maximum of 600 and a page step of 100.
void AllSignalsWidget::UpdateScrollRanges()
{
    const int h = height();
    const int v = width();
    emit VScrollMax(uint(qMax(0, m_contentHeight - h)), uint(h * 0.25));
    emit HScrollMax(uint(qMax(0, m_contentWidth - v)));
}

QVector<CfgObject *> AllSignalsWidget::ShownRows() const
{
    QVector<CfgObject *> rows;
    for (const Row &row : m_rows) {
        if (row.passes)
            rows.append(row.object);
    }
    return rows;
}

// Only the height matters, so a point to the right of the name still hits the row. With rows 18
// high and an offset of 20, y 0 becomes 20 and falls in the second row (18 to 35). Points outside
// the rows give null.
CfgObject *AllSignalsWidget::ObjectAt(const QPoint &point) const
{
    // 64 bits keep the sum of position and offset from overflowing.
    const qint64 y = qint64(point.y()) + m_vOffset;
    qint64 top = 0;
    for (const Row &row : m_rows) {
        if (!row.passes)
            continue;
        const qint64 h = row.object->GetHeight();
        if (y >= top && y < top + h)
            return row.object;
        top += h;
    }
    return nullptr;
}

int AllSignalsWidget::RenderedLabels() const
{
    int n = 0;
    for (const Row &row : m_rows)
        n += row.label != nullptr ? 1 : 0;
    return n;
}

// Draws the label on first request and keeps it until the row is rebuilt or its text or naming
// mode changes. The row owns the returned label.
WaveName *AllSignalsWidget::LabelOf(Row &row)
{
    if (!row.label) {
        row.label = std::make_unique<WaveName>(row.object);
        TextWidthCache cache;
        cache.SetFont(TolvexPersistentSettings::Instance()->Font());
        row.label->Render(0, row.object->GetIndentLevel() * 20 + 10 + cache.TextWidth(row.shown), RowHeight, m_shortNames);
    }
    return row.label.get();
}

// The offset is stored without clamping; the caller keeps it within the range sent by VScrollMax.
void AllSignalsWidget::SetVOffset(int offset)
{
    m_vOffset = offset;
    update();
}

void AllSignalsWidget::SetHOffset(int offset)
{
    m_hOffset = offset;
    update();
}

// A resize changes the scroll ranges but not the content size, so nothing is measured again.
void AllSignalsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateScrollRanges();
}

void AllSignalsWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor background = TolvexPersistentSettings::Instance()->BackgroundColor();
    painter.fillRect(rect(), background);
    int top = 0;
    for (Row &row : m_rows) {
        if (!row.passes)
            continue;
        const int y = top - m_vOffset;
        // Advanced before the visibility tests, so that rows scrolled off above still push the
        // later ones down.
        top += row.object->GetHeight();
        // Every later row lies lower still, so painting can stop.
        if (y >= height())
            break;
        if (y + row.object->GetHeight() <= 0)
            continue;
        // Reached only by rows in view, which is what keeps labels of other rows undrawn during
        // painting.
        const QImage *image = LabelOf(row)->GetImage();
        if (image == nullptr)
            continue;
        painter.drawImage(-m_hOffset, y, *image);
        // Covers the row from the right edge of the label: an image 120 wide at offset 30 leaves
        // the rest starting at x 90. The excess width is clipped by the widget.
        const QRect rest(image->width() - m_hOffset, y, width(), image->height());
        painter.fillRect(rest, background);
        if (row.object->IsSelected())
            painter.fillRect(rest, SelectedTint);
    }
}

void AllSignalsWidget::wheelEvent(QWheelEvent *event)
{
    // Qt reports the wheel in eighths of a degree, so a usual notch of 120 gives 120 / 8 / 15 = 1
    // step. A delta below 120 gives 0 steps and no signal.
    const int d = event->angleDelta().y();
    const uint steps = uint(qAbs(d / 8) / 15);
    if (steps != 0)
        emit Scroll(steps, d < 0);
}

void AllSignalsWidget::keyPressEvent(QKeyEvent *event)
{
    if (m_set == nullptr)
        return;
    const int key = event->key();
    const int modifiers = int(QGuiApplication::keyboardModifiers());
    // The first matching shortcut wins. The plain and the selecting variant of a move share one
    // method, because MoveUp and MoveDown hand the current modifiers to the selection.
    auto matches = [&](const char *id) { return m_set->Matches(QLatin1String(id), key, modifiers); };
    // Scrolling is only requested; exactly one of the four flags (top, bottom, page up, page down)
    // is set.
    if (matches("SC_MOVE_PAGE_UP"))
        emit Scroll(false, false, true, false);
    else if (matches("SC_MOVE_PAGE_DOWN"))
        emit Scroll(false, false, false, true);
    else if (matches("SC_MOVE_TOP"))
        emit Scroll(true, false, false, false);
    else if (matches("SC_MOVE_BOTTOM"))
        emit Scroll(false, true, false, false);
    else if (matches("SC_SELECT_ALL"))
        SelectAll();
    else if (matches("SC_MOVE_UP") || matches("SC_MOVE_UP_AND_SELECT"))
        MoveUp();
    else if (matches("SC_MOVE_DOWN") || matches("SC_MOVE_DOWN_AND_SELECT"))
        MoveDown();
}

void AllSignalsWidget::SelectAll()
{
    if (!m_cfg)
        return;
    for (CfgObject *object : *m_cfg->GetDisplayedObjects())
        m_selection->SelectSignal(object->GetObjectId());
    RebuildLabels();
}

// Starts from the first selected object. With nothing selected, or no object before it, the
// selection stays as it is.
void AllSignalsWidget::MoveUp()
{
    if (!m_cfg)
        return;
    const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
    if (selected.isEmpty())
        return;
    CfgObject *previous = m_cfg->PreviousDisplayedObject(selected.first());
    if (previous != nullptr)
        m_selection->Select(previous->GetObjectId(), int(QGuiApplication::keyboardModifiers()), true);
    RebuildLabels();
}

// Mirrors MoveUp, but starts from the last selected object.
void AllSignalsWidget::MoveDown()
{
    if (!m_cfg)
        return;
    const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
    if (selected.isEmpty())
        return;
    CfgObject *next = m_cfg->NextDisplayedObject(selected.last());
    if (next != nullptr)
        m_selection->Select(next->GetObjectId(), int(QGuiApplication::keyboardModifiers()), true);
    RebuildLabels();
}

void AllSignalsWidget::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    m_pressPos = event->pos();
    // Only a plain left press, with no other button or modifier, can turn into a drag.
    m_dragArmed = event->buttons() == Qt::LeftButton && QGuiApplication::keyboardModifiers() == Qt::NoModifier;
    CfgObject *object = ObjectAt(event->pos());
    if (object == nullptr)
        return;
    // The result is kept so that the release handler knows whether the press already took effect.
    if (event->button() == Qt::LeftButton)
        m_pressChanged = m_selection->Select(object->GetObjectId(), int(QGuiApplication::keyboardModifiers()), false);
    RebuildLabels();
}

void AllSignalsWidget::mouseReleaseEvent(QMouseEvent *event)
{
    CfgObject *object = ObjectAt(event->pos());
    if (object == nullptr)
        return;
    // Runs the selection a second time, now with true as its last argument, only if the press
    // reported no change.
    if (event->button() == Qt::LeftButton && !m_pressChanged)
        m_pressChanged = m_selection->Select(object->GetObjectId(), int(QGuiApplication::keyboardModifiers()), true);
    RebuildLabels();
}

void AllSignalsWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton || QGuiApplication::keyboardModifiers() != Qt::NoModifier)
        return;
    // Only vertical travel counts, so moving sideways never starts a drag.
    if (qAbs(event->pos().y() - m_pressPos.y()) >= QApplication::startDragDistance() && m_dragArmed) {
        // Disarmed before the drag runs, so one press starts at most one drag.
        m_dragArmed = false;
        StartDrag();
    }
}

// Stacks the labels of the given objects in order. Rows out of view get their label drawn here,
// and objects without a row of their own add nothing.
QImage AllSignalsWidget::BuildDragImage(const QVector<CfgObject *> &objects)
{
    QVector<const QImage *> images;
    int width = 0;
    int height = 0;
    for (CfgObject *object : objects) {
        for (Row &row : m_rows) {
            if (row.object != object)
                continue;
            const QImage *image = LabelOf(row)->GetImage();
            if (image != nullptr) {
                images.append(image);
                width = qMax(width, image->width());
                height += image->height();
            }
            break;
        }
    }
    // At least 1 by 1 pixel, since a painter cannot work on an empty image.
    QImage drag(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
    drag.fill(TolvexPersistentSettings::Instance()->BackgroundColor());
    QPainter painter(&drag);
    // The tint stays visible wherever a label is narrower than the widest one.
    painter.fillRect(drag.rect(), SelectedTint);
    int top = 0;
    for (const QImage *image : images) {
        painter.drawImage(0, top, *image);
        top += image->height();
    }
    return drag;
}

// Announces the start, runs the drag to its end, then announces the stop, so receivers see the two
// events as a pair around the drop.
void AllSignalsWidget::StartDrag()
{
    if (!m_cfg)
        return;
    auto *start = new UserActionDragAndDrop(UserActionSource::NameColumn, UserActionType::DragAndDrop, 2);
    start->SetExternalDragStart(true);
    emit UserActionEvent(start);
    m_dragged = m_cfg->GetSelectedObjectVector();
    {
        // The registry gets the address of m_dragged, so the inner block ends the registration
        // before the vector is cleared.
        WaveDragRegistry registered(&m_dragged);
        auto *mime = new QMimeData;
        mime->setData(QLatin1String(DragAndDrop::CopyFormat), registered.Content());
        auto *drag = new QDrag(this);
        // The drag takes ownership of the mime data, so deleting the drag frees both.
        drag->setMimeData(mime);
        drag->setPixmap(QPixmap::fromImage(BuildDragImage(m_dragged)));
        DragRunner()(drag);
        delete drag;
    }
    m_dragged.clear();
    auto *stop = new UserActionDragAndDrop(UserActionSource::NameColumn, UserActionType::DragAndDrop, 2);
    stop->SetExternalDragStop(true);
    emit UserActionEvent(stop);
}
