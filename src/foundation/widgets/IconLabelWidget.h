#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A text with a bus-tree picture in front of it (collapsed, expanded, item, last item).
class IconLabelWidget : public QWidget
{
    Q_OBJECT

public:
    enum IconKind { NoIcon = 0, BusCollapsed = 1, BusExpanded = 2, BusItem = 3, BusItemLast = 4 };

    explicit IconLabelWidget(QWidget *parent = nullptr);

    void SetText(const QString &text);
    QString Text() const { return m_text; }
    void SetIndent(int indent);
    void SetItalic(bool italic);
    // Shows the picture of the kind (1 to 4); any other kind shows none.
    void SetIcon(int kind);
    int IconKind() const { return m_iconKind; }
    QLabel *PictureLabel() const { return m_picture; }

private:
    void ShowText();

    QLabel *m_picture;
    QLabel *m_label;
    QString m_text;
    bool m_italic = false;
    int m_iconKind = NoIcon;
};
