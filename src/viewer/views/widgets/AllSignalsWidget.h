#pragma once

#include <QPoint>
#include <QRegExp>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CfgObject;
class KeyMapStore;
class QDrag;
class SdfIntf;
class ShortcutSet;
class UserAction;
class WaveName;
class WaveSelection;
class WavesCfg;

// The list inside the all-signals dialog: every top-level signal of the open database, filtered by
// a wildcard pattern on the shown name, selectable with the mouse and the shortcut keys, dragged
// as copies into the panel's name column. Keeps a configuration tree of its own whose ids come
// from the panel's counter. Labels are drawn only for the rows in view.
class AllSignalsWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 18;

    explicit AllSignalsWidget(QWidget *parent = nullptr);
    ~AllSignalsWidget() override;

    void SetSdfIntf(SdfIntf *sdf, int *idCounter);
    void Reload();
    void SetFilter(const QString &filter);
    void SetShortNames(bool shortNames);
    WavesCfg *GetWavesCfg() const { return m_cfg.get(); }
    WaveSelection *GetSelection() const { return m_selection.get(); }
    CfgObject *ObjectAt(const QPoint &point) const;
    // The rows that pass the filter, in order.
    QVector<CfgObject *> ShownRows() const;
    int ContentHeight() const { return m_contentHeight; }
    int ContentWidth() const { return m_contentWidth; }
    // Rows whose label has been drawn (only rows in view are).
    int RenderedLabels() const;
    // Runs a started drag; by default QDrag::exec with the copy action. Tests put their own in place.
    static void SetDragRunner(std::function<void(QDrag *)> runner);

public slots:
    void SetVOffset(int offset);
    void SetHOffset(int offset);

signals:
    void UserActionEvent(UserAction *action);
    void VScrollMax(uint maximum, uint pageStep);
    void HScrollMax(uint maximum);
    void Scroll(uint steps, bool down);
    void Scroll(bool top, bool bottom, bool pageUp, bool pageDown);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Row
    {
        CfgObject *object = nullptr;
        QString shown;
        bool passes = true;
        std::unique_ptr<WaveName> label; // drawn when first in view
    };

    void SelectShortcutSet();
    void BuildTree();
    void RebuildLabels();
    void ComputeContentSize();
    void UpdateScrollRanges();
    void SelectAll();
    void MoveUp();
    void MoveDown();
    void StartDrag();
    QImage BuildDragImage(const QVector<CfgObject *> &objects);
    WaveName *LabelOf(Row &row);
    int NameWidth(const QString &text) const;

    SdfIntf *m_sdf = nullptr;
    int *m_idCounter = nullptr;
    std::unique_ptr<WavesCfg> m_cfg;
    std::unique_ptr<WaveSelection> m_selection;
    int m_vOffset = 0;
    int m_hOffset = 0;
    int m_contentHeight = 0;
    int m_contentWidth = 0;
    QString m_filter;
    QRegExp m_regExp;
    bool m_shortNames = false;
    std::vector<Row> m_rows;
    QPoint m_pressPos;
    bool m_dragArmed = false;
    bool m_pressChanged = false;
    QVector<CfgObject *> m_dragged;
    std::unique_ptr<KeyMapStore> m_store;
    ShortcutSet *m_set = nullptr;
};
