/*
 * Keeps a strip free at the right end of a line edit for the radix tag, which paintEvent draws
 * after the base class has painted, in the same font UpdateRadixMargin measured it with.
 */
#include "foundation/widgets/LineEditWithRadix.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

LineEditWithRadix::LineEditWithRadix(QWidget *parent) : QLineEdit(parent)
{
    setTextMargins(3, 0, 0, 0);
    setStyleSheet(QStringLiteral("QLineEdit { border : 0px;}"));
}

QString LineEditWithRadix::Radix() const
{
    return m_radix.isEmpty() ? QStringLiteral("bin") : m_radix;
}

QFont LineEditWithRadix::TagFont()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

void LineEditWithRadix::UpdateRadixMargin(const QString &radix)
{
    m_radix = radix;
    const int tagWidth = QFontMetrics(TagFont()).boundingRect(radix).width();
    const QMargins margins = textMargins();
    // The 6 covers the 5 pixels paintEvent leaves right of the tag plus one before it: a tag 18
    // wide takes 24.
    setTextMargins(margins.left(), margins.top(), tagWidth + 6, margins.bottom());
}

void LineEditWithRadix::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // Radix answers "bin" in this state, but no tag is drawn until one is stored.
    if (m_radix.isEmpty())
        return;
    QPainter painter(this);
    const QFont font = TagFont();
    painter.setFont(font);
    painter.setPen(Qt::gray);
    const int tagWidth = QFontMetrics(font).boundingRect(m_radix).width();
    painter.drawText(width() - tagWidth - 5, height() - 1, m_radix);
}
