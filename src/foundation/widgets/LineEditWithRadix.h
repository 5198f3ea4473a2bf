#pragma once

#include <QLineEdit>
#include <QString>

// A borderless line edit that paints its radix tag ("bin", "hex", ...) small and grey inside its
// right end; the right text margin keeps typed text clear of the tag.
class LineEditWithRadix : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEditWithRadix(QWidget *parent = nullptr);

    // The stored tag; "bin" while none is stored.
    QString Radix() const;
    // Stores the tag and makes the right text margin its width plus 6.
    void UpdateRadixMargin(const QString &radix);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QFont TagFont();

    QString m_radix;
};
