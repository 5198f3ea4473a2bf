#pragma once

#include <QLineEdit>

class QPushButton;

// A line edit with a filter button at its left end; the button's click is Clicked.
class FilterLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FilterLineEdit(QWidget *parent = nullptr);
    ~FilterLineEdit() override;

    QPushButton *FilterButton() const { return m_button; }

signals:
    void Clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_button;
    int m_marginLeft = 0;
    int m_marginTop = 0;
    int m_marginRight = 0;
    int m_marginBottom = 0;
    bool m_firstResize = true;
};
