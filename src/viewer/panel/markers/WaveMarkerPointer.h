#pragma once

#include <QFont>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <mutex>

#include "viewer/config/text/TextWidthCache.h"
#include "viewer/panel/markers/MarkerInfo.h"

class QPainter;

// A marker's row under the sample view: its sample number in a box at its position, the lines
// of the markers whose rows lie below, and the distances to the nearest of them on each side.
class WaveMarkerPointer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 20;

    explicit WaveMarkerPointer(QWidget *parent = nullptr);

    void SetRange(quint64 first, quint64 last);
    void SetGeometry(const QRect &rect);
    void SetSamplePointer(const quint64 *sample) { m_sample = sample; }
    void SetLockedPointer(const bool *locked) { m_locked = locked; }
    // The lock under which the refresh thread moves the marker (its sample, position, range and
    // area); the painting holds it too.
    void SetStateMutex(std::recursive_mutex *mutex) { m_stateMutex = mutex; }
    void HideContent() { m_hidden = true; }
    void ShowContent(bool visible) { m_hidden = !visible; }
    bool ContentHidden() const { return m_hidden; }
    void SetLaterMarkers(const QVector<MarkerInfo> &markers) { m_later = markers; }
    int PointerX() const { return m_pointerX; }
    int SampleX() const { return m_sampleX; }
    void SetX(int x);
    int SampleToX(quint64 sample) const;
    QRect LabelBox() const { return m_labelBox; }
    // The marker colours: current or not, locked or not.
    static QColor MarkerColor(bool current, bool locked);

signals:
    void MarkerMovePos(int x);
    void ShowContextMenu();
    void SetCurrent();
    void IsCurrent(bool &current);
    void RequestUpdate(int x);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int AreaWidth() const { return m_area.width(); }
    void DrawDistances(QPainter &painter, int lw);
    void DrawDistanceBox(QPainter &painter, const QRect &box, quint64 distance);
    void DrawArrows(QPainter &painter, const QRect &box);
    void DrawDistanceText(QPainter &painter, const QRect &box, quint64 distance);

    QFont m_font;
    int m_pointerX = -1;
    int m_sampleX = -1;
    quint64 m_first = 0;
    quint64 m_last = 0;
    const quint64 *m_sample = nullptr;
    const bool *m_locked = nullptr;
    std::recursive_mutex *m_stateMutex = nullptr;
    QRect m_labelBox;
    bool m_hidden = true;
    QRect m_area{0, 0, -1, -1};
    QVector<MarkerInfo> m_later;
    TextWidthCache m_widths;
};
