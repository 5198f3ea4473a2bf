#pragma once

#include <QImage>
#include <QList>
#include <QVector>

#include <atomic>

#include "viewer/views/drawing/WaveViewBase.h"

class CfgObject;
class QGridLayout;
class QLayout;
class QScrollBar;
class UserAction;
class WaveLabel;
class WaveLabelViewGuiWorker;

// A label column left of the sample area (names or values): one label per row of the vertical
// window, each drawn into an image of its own and reused across refresh passes by the id of its
// row; the column measures its widest row and scrolls the rows horizontally.
//
// Threads: UpdateLabels, InvalidateLabels and ClearLabels run on the panel's refresh thread (which
// must not hold the drawing mutex when it calls UpdateLabels: the scroll-bar update waits for the
// GUI thread); the drawing widget copies the images on the GUI thread under the drawing mutex.
class WaveLabelView : public WaveViewBase
{
    Q_OBJECT
public:
    static constexpr int ScrollBarHeight = 18;

    WaveLabelView(QWidget *panel, WavesCfg *cfg, QWidget *timeScaleWidget, QLayout *markersLayout,
                  QWidget *capturesWidget, int drawingKind);
    ~WaveLabelView() override;

    // The label of a row (none: the row is skipped).
    virtual WaveLabel *CreateLabel(CfgObject *object);
    virtual QString LabelText(CfgObject *object) const;
    virtual int LabelTextWidth(CfgObject *object) const;
    // The source of the column's scroll action.
    virtual int ActionSource() const = 0;

    void StartGuiWorker();
    // One pass: remeasures the rows when asked, builds or reuses the labels of the vertical window,
    // draws them and gives them to the drawing widget.
    void UpdateLabels(bool *remeasure, bool redrawAll);
    void InvalidateLabels(bool invalidate);
    void ClearLabels();
    void SetVerticalOffset(int offset);
    bool GetShortNames() const;
    void SetShortNames(bool shortNames);
    // The image of each given row's label (null while it has none); rows without a label add nothing.
    QVector<const QImage *> LabelImages(const QVector<CfgObject *> &objects) const;
    int DrawingTop() const;

    int ContentWidth() const { return m_contentWidth.load(); }
    int LabelWidth() const { return m_labelWidth.load(); }
    int HorizontalOffset() const { return m_hoffset.load(); }
    QScrollBar *HorizontalScrollBar() const { return m_hscroll; }
    // The labels of the vertical window in display order (read under the drawing mutex).
    QList<WaveLabel *> Labels() const { return m_labels; }

signals:
    void UserActionEvent(UserAction *action);
    void DefineHScrollbar(std::atomic<bool> *done);

public slots:
    virtual void HScrollBarChangedSlot(int value);

protected:
    virtual WaveLabelViewGuiWorker *CreateGuiWorker();
    void ComputeContentWidth();
    // The text lead of a row: indentation plus the room of its expander or bit mark.
    static int Lead(CfgObject *object);
    WaveLabel *CurrentLabel(int id) const;

private:
    friend class WaveLabelViewGuiWorker;
    void RequestHScrollbar();
    void PushLabels();
    // GUI thread.
    void ApplyHScrollbar();

    QScrollBar *m_hscroll;
    QGridLayout *m_grid;
    QList<WaveLabel *> m_labels;
    QList<WaveLabel *> m_spare;
    std::atomic<int> m_contentWidth{0};
    std::atomic<int> m_labelWidth{0};
    std::atomic<int> m_hoffset{0};
    WaveLabelViewGuiWorker *m_guiWorker = nullptr;
};
