#pragma once

#include <QPoint>
#include <QWidget>

class QCheckBox;

// A check box centred in a table cell; a click reports the widget's own position in its parent,
// so the table can find the cell.
class CheckBoxWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CheckBoxWidget(QWidget *parent = nullptr);

    void SetChecked(bool checked);
    bool IsChecked() const;
    QCheckBox *CheckBox() const { return m_checkBox; }

signals:
    void Clicked(const QPoint &position);

public slots:
    void ClickedSlot();

private:
    QCheckBox *m_checkBox;
};
