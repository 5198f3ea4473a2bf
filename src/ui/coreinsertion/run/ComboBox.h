#pragma once

#include <QComboBox>

// A combo box that reports a mouse press before its list opens, so that the owner can refill the
// list just before it drops down.
class ComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

signals:
    void MousePress();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
