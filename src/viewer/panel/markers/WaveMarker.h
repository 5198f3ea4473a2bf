#pragma once

#include <QRect>
#include <QWidget>

class WaveMarkerLabel;
class WaveMarkerPointer;

// One marker: its sample, its lock, and its three rows (name and value columns, sample view).
// The rows belong to the marker even while the columns' layouts hold them.
class WaveMarker : public QWidget
{
    Q_OBJECT
public:
    explicit WaveMarker(QWidget *parent = nullptr);
    ~WaveMarker() override;

    quint64 Sample() const { return m_sample; }
    bool IsLocked() const { return m_locked; }
    void ToggleLock() { m_locked = !m_locked; }
    WaveMarkerLabel *NameLabel() const { return m_nameRow; }
    WaveMarkerLabel *ValueLabel() const { return m_valueRow; }
    WaveMarkerPointer *Pointer() const { return m_pointerRow; }
    void HidePointer();
    void SetPointerVisible(bool visible);
    void SetGeometry(const QRect &rect);
    void Reposition();
    // The pixel of a sample in the area; -1 outside the visible range.
    int SampleToX(quint64 sample) const;

public slots:
    void MarkerMovePos(int x);
    void MarkerMoveSample(qulonglong sample);
    void SetHeight(int height);
    void SetRange(qulonglong first, qulonglong last);
    void SetCurrent();
    void IsCurrent(bool &current);

signals:
    void ShowContextMenu();
    void RequestUpdate(int x);
    void SetCurrent(WaveMarker *marker);
    void IsCurrent(WaveMarker *marker, bool &current);

private:
    void RepaintPointer();

    WaveMarkerLabel *m_nameRow;
    WaveMarkerLabel *m_valueRow;
    WaveMarkerPointer *m_pointerRow;
    quint64 m_first = 0;
    quint64 m_last = 0;
    quint64 m_sample = 0;
    bool m_locked = false;
    QRect m_area{0, 0, -1, -1};
};
