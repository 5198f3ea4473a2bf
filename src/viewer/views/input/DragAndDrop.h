#pragma once

#include <QImage>
#include <QPoint>
#include <QVector>
#include <QWidget>

#include <functional>
#include <mutex>

class CfgObject;
class ObjectReorder;
class QDrag;
class QDragMoveEvent;
class QDropEvent;
class UserAction;
class WavesCfg;

// Transparent overlay on the name column: moves or copies the selected rows by dragging, and
// takes rows dragged in from the all-signals list. The drag's content names the dragged list
// through WaveDragRegistry, so only drags of this program that are still running are accepted.
class DragAndDrop : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *MoveFormat = "Tolvex_v2/Waves/Move";
    static constexpr const char *CopyFormat = "Tolvex_v2/Waves/Copy";

    DragAndDrop(WavesCfg *cfg, QWidget *nameColumn, ObjectReorder *reorder);
    ~DragAndDrop() override;

    // What the overlay needs of the name column: the top of its drawing and the label images of
    // rows (in the order given).
    using DrawingTopFn = std::function<int()>;
    using LabelImagesFn = std::function<QVector<QImage>(const QVector<CfgObject *> &)>;
    void SetNameColumn(DrawingTopFn drawingTop, LabelImagesFn labelImages);
    // The mutex a refresh pass holds while it reads the tree (the panel's refresh mutex).
    void SetTreeMutex(std::recursive_mutex *mutex) { m_treeMutex = mutex; }

    void SetVerticalOffset(int offset) { m_verticalOffset = offset; }
    // Finds the row under the pointer (global cursor position); returns the insertion line.
    QPoint FindDropTarget();
    // The same for a position in the overlay's coordinates.
    QPoint FindDropTarget(const QPoint &pointer);
    CfgObject *DropTarget() const { return m_dropTarget; }
    bool InsertBefore() const { return m_insertBefore; }
    bool DragInProgress() const { return m_dragInProgress; }

public slots:
    void StartDrag(bool move, bool copy);
    void StartExternalDrag();
    void StopExternalDrag();
    void DropMoveWave(QVector<CfgObject *> &objects);
    void DropCopyWave(QVector<CfgObject *> &objects);
    void DragMove(QDragMoveEvent *event);
    void DragDrop(QDropEvent *event);
    bool DropOverlap(QVector<CfgObject *> objects);

signals:
    void UserActionEvent(UserAction *action);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Keeps the overlay as large as the name column.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int DrawingTop() const;
    void BuildDragImage();
    void ConfigChanged();

    WavesCfg *m_cfg;
    QWidget *m_nameColumn;
    ObjectReorder *m_reorder;
    QImage *m_dragImage = nullptr;
    bool m_dragInProgress = false;
    int m_verticalOffset = 0;
    CfgObject *m_dropTarget = nullptr;
    bool m_insertBefore = false;
    QDrag *m_drag = nullptr;
    QVector<CfgObject *> m_draggedObjects;
    QPoint m_line;
    DrawingTopFn m_drawingTop;
    LabelImagesFn m_labelImages;
    std::recursive_mutex *m_treeMutex = nullptr;
};
