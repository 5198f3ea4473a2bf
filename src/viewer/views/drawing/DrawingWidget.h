#pragma once

#include <QList>
#include <QVector>
#include <QWidget>

#include <memory>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class UserAction;
class WaveObject;

// The drawing surface of a column or of the sample area: copies the rows' finished images onto its
// backing image when they are marked for repaint, and reports every input event as a user action.
class DrawingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DrawingWidget(QWidget *parent = nullptr);
    ~DrawingWidget() override;

    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    // Owners call it under the drawing mutex. The rows' places (vertical offset and height) are taken
    // now: painting never reads the configuration objects that a refresh pass is changing.
    void SetRows(const QList<WaveObject *> &rows, int shift);
    // The source code of the user actions of this kind of surface.
    int Source() const;
    // A copy of the backing image (under the drawing mutex).
    QImage BackingImage() const;

signals:
    void UserActionEvent(UserAction *action);
    void DragEnter(QDragEnterEvent *event);
    void DragMove(QDragMoveEvent *event);
    void DragDrop(QDropEvent *event);
    void SizeChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void UpdateBacking();

    int m_kind = 0;
    struct Place {
        int top;
        int height;
        bool operator==(const Place &other) const { return top == other.top && height == other.height; }
    };
    QList<WaveObject *> m_rows;
    QVector<Place> m_places;
    int m_shift = 0;
    std::unique_ptr<QImage> m_backing;
};
