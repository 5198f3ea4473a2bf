#pragma once

#include <QObject>

class QWidget;

// The mouse wheel changes a drop-down, spin box or slider only while that input has the keyboard
// focus (the user clicked or tabbed into it). Over any other such input the wheel goes on to what
// holds it: the page or list the input sits in scrolls, and the value stays as the user left it.
// Such inputs take the focus by a click or the tab key, never by the wheel. A scroll bar is no
// input of this kind: the wheel over one scrolls. One guard for the whole application, installed
// before its windows are shown.
class InputWheelGuard : public QObject
{
    Q_OBJECT

public:
    // Installs the guard on the application once; later calls do nothing.
    static void Install();
    // Whether the wheel over the widget is kept from it: a drop-down, spin box or slider (no
    // scroll bar) that does not have the keyboard focus.
    static bool KeepsWheelFrom(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit InputWheelGuard(QObject *parent);
};
