#pragma once

#include <QDockWidget>
#include <QWidget>

class ClickableLabel;
class QLabel;

// A dock widget with its own title bar (title, pin and close buttons). Unpinned, it collapses to
// its title bar (vertical in the left and right areas) and opens while the mouse is over it.
class PinDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit PinDockWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PinDockWidget() override;

    void SetTitle(const QString &title);
    bool IsPinned() const { return m_pinned; }
    ClickableLabel *PinLabel() const { return m_pinLabel; }
    ClickableLabel *CloseLabel() const { return m_closeLabel; }
    QLabel *TitleLabel() const { return m_titleLabel; }

public slots:
    void FloatSlot();
    void PinSlot();
    void topLevelChangedSlot(bool floating);
    void dockLocationChangedSlot(Qt::DockWidgetArea area);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void BuildHorizontalTitleBar();
    void BuildVerticalTitleBar();
    void Collapse();
    bool IsSideArea() const;

    QWidget m_titleBar;
    QString m_titleBarStyle;
    QLabel *m_titleLabel;
    ClickableLabel *m_pinLabel;
    ClickableLabel *m_closeLabel;
    int m_area = Qt::LeftDockWidgetArea;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    bool m_pinned = true;
    bool m_openedByHovering = false;
};
