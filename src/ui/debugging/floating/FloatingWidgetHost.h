#pragma once

#include "ui/debugging/floating/FloatingWidget.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QDialog;
class QFrame;
class QMouseEvent;
class QPushButton;
class QVBoxLayout;

// The place in a page that holds one floating panel. Dragging the panel's title more than
// DragDistance pixels (or double-clicking it) moves the panel into a window of its own, and a
// framed Dock button takes its place; the button, closing the window, double-clicking the title
// again or Close puts the panel back. Every panel starts docked; nothing of this is saved.
class FloatingWidgetHost : public QWidget
{
    Q_OBJECT

public:
    // A drag starts when the pointer has moved more than this (horizontal plus vertical pixels).
    static constexpr int DragDistance = 10;
    // The mime type of the drag that precedes undocking; nothing accepts it.
    static constexpr const char *DragMimeType = "widget/floating";

    explicit FloatingWidgetHost(QWidget *parent = nullptr);
    // A panel that floats is docked first, so its window goes with the host.
    ~FloatingWidgetHost() override;

    void SetFloatingWidget(FloatingWidget *widget);
    // Takes the panel out of the layout and stops following its title; it keeps its parent.
    void DetachWidget();
    FloatingWidget *Widget() const { return m_widget; }
    void SetName(const QString &name) { m_name = name; }
    QString Name() const { return m_name; }

    // The window of the floating panel; null while it is docked.
    QDialog *FloatingWindow() const { return m_floatingWindow; }
    // The Dock button shown in the panel's place; null while it is docked.
    QPushButton *DockButton() const { return m_placeholderFrame ? m_dockButton : nullptr; }

    // Moves the panel into its own window, centred on the mouse cursor.
    void Undock(bool maximized);

public slots:
    void dragItemMousePressEvent(QMouseEvent *event);
    void dragItemMouseReleaseEvent(QMouseEvent *event);
    void dragItemMouseMoveEvent(QMouseEvent *event);
    void dragItemMouseDoubleClickEvent(QMouseEvent *event);
    // Docks the panel (the argument is not used); a docked panel stays where it is.
    void Close(int result);
    void Close();
    void DockButtonClicked(bool checked);

private:
    void StartDrag();
    void ShowDockPlaceholder();
    void RemoveDockPlaceholder();
    void Dock(bool deleteWindowNow);

    bool m_pressed = false;
    QPoint m_pressPosition;
    QVBoxLayout *m_mainLayout = nullptr;
    QDialog *m_floatingWindow = nullptr;
    QPointer<FloatingWidget> m_widget;
    QString m_name;
    QPushButton *m_dockButton = nullptr;
    QFrame *m_placeholderFrame = nullptr;
};
