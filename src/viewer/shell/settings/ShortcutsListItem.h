#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QPaintEvent;

// The conflict marker of one row of the shortcut list: a reddish background and an error icon
// at the row's right end, whose tool tip and message list the actions sharing a key.
class ShortcutsListItem : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutsListItem(QWidget *parent = nullptr);

    void SetWarning(bool warning);
    void SetWarningText(const QString &text);
    bool Warning() const { return warning; }
    QString WarningText() const { return warningText; }
    QLabel *WarningLabel() const { return warningLabel; }

    void Rebuild();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QHBoxLayout *layout = nullptr;
    QLabel *warningLabel = nullptr;
    bool warning = false;
    QString warningText;
};
