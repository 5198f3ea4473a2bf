#pragma once

#include <QListWidget>

class QKeyEvent;

// The list of the completion popup: sized to its entries (up to a maximum height, with room for
// the scroll bar when rows are left out); Escape closes, Tab and Return choose, navigation keys
// move, and every other key is handed back to the console.
class PopupListWidget : public QListWidget
{
    Q_OBJECT

public:
    // Lists no higher than this by default; rows beyond it scroll.
    static constexpr int DefaultHeightLimit = 200;

    explicit PopupListWidget(int heightLimit = DefaultHeightLimit, QWidget *parent = nullptr);

    QSize sizeHint() const override;

signals:
    void KeyPressed(QKeyEvent *event);
    void Close();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The size hint keeps to it whatever size the list is given.
    int m_heightLimit;
};
