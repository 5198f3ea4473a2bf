#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

class ClickableLabel;
class QLabel;

// The widget of one row of the capture-unit tree: the row's name, a grey hover highlight and a
// close icon that removes the row. A hint row (the trailing "Double click to add" row of a level)
// is drawn orange-red and never shows the close icon. The tree answers the two questions the row
// asks (whether it is selected, whether it may be removed) through their reference arguments.
class IPTreeItem : public QWidget
{
    Q_OBJECT

public:
    explicit IPTreeItem(QWidget *parent = nullptr);

    void SetKind(const QString &kind);
    QString Kind() const { return m_kind; }
    void SetText(const QString &text);
    QString Text() const;
    void SetHint(bool hint);
    bool IsHint() const { return m_hint; }
    // Kind, text and hint flag of the other row.
    void CopyFrom(const IPTreeItem *other);

    QLabel *Label() const { return m_label; }
    ClickableLabel *RemoveLabel() const { return m_removeLabel; }

signals:
    void Remove();
    void IsSelected(bool &selected);
    void CanRemove(IPTreeItem *item, bool &canRemove);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void RefreshToolTips();
    void EndHighlight();

    QLabel *m_label = nullptr;
    ClickableLabel *m_removeLabel = nullptr;
    QString m_kind;
    bool m_hint = false;
    QPalette m_savedPalette;
};
