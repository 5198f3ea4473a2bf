#pragma once

#include <QLineEdit>

// A line edit that reports when it gains the focus.
class RemapSamplingClockLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void HasFocus();

protected:
    void focusInEvent(QFocusEvent *event) override;
};
