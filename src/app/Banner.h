#pragma once

#include <QWidget>

class ClickableLabel;

// The strip across the top of the welcome page: the product picture at the left and the maker's
// at the right, on two layers over each other; a click on either opens the maker's web site.
class Banner : public QWidget
{
    Q_OBJECT

public:
    explicit Banner(QWidget *parent = nullptr);

    ClickableLabel *LeftPicture() const { return m_left; }
    ClickableLabel *RightPicture() const { return m_right; }

public slots:
    void OpenWebSite();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClickableLabel *m_left = nullptr;
    ClickableLabel *m_right = nullptr;
};
