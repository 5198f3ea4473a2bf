#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A rich-text label, optionally italic and centred.
class LabelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LabelWidget(QWidget *parent = nullptr);

    void SetText(const QString &text);
    // The stored text, without italic tags.
    QString Text() const { return m_text; }
    void SetIndent(int indent);
    void SetItalic(bool italic);
    void SetCentered(bool centered);
    QLabel *Label() const { return m_label; }

private:
    QLabel *m_label;
    QString m_text;
    bool m_italic = false;
    bool m_centered = false;
};
