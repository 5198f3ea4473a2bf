#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class ProgressLine;
}

// One data group's row of the capture-unit advice: its name, a bar of its data width against the
// unit's, and both widths as text.
class ProgressLine : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressLine(QWidget *parent = nullptr);
    ~ProgressLine() override;

    void SetLeftText(const QString &text);
    QString LeftText() const;
    void SetRightText(const QString &text);
    QString RightText() const;
    void SetLeftMinimumWidth(int width);
    // The width of the left text in the left label's font.
    int LeftTextWidth() const;
    // A maximum of 0 counts as 1.
    void SetRange(int min, int max);
    void SetValue(int value);
    int Value() const;
    int MaximumValue() const;

private:
    Ui::ProgressLine *ui;
};
