#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class StatusLine;
}

// One advice line: a small icon of its kind, scaled to the text height, and the text.
class StatusLine : public QWidget
{
    Q_OBJECT

public:
    enum Type { Information = 0, Warning = 1, Error = 2, Hint = 3 };

    explicit StatusLine(QWidget *parent = nullptr);
    ~StatusLine() override;

    void SetText(const QString &text);
    QString Text() const;
    // The icon of the type; none for other values.
    void SetType(int type);
    int Type() const { return m_type; }
    void SetIconFile(const QString &path);
    static QString IconPath(int type);

private:
    Ui::StatusLine *ui;
    int m_type = -1;
};
