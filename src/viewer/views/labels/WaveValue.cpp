/*
 * Reads one row's value text and colour from its WaveCfg; any other kind of row gives an invalid
 * colour and a null string.
 */
#include "viewer/views/labels/WaveValue.h"

#include <QFontMetrics>

#include "viewer/config/document/WaveCfg.h"

WaveValue::WaveValue(CfgObject *object) : WaveLabel(object)
{
}

QColor WaveValue::Color() const
{
    const auto *wave = qobject_cast<const WaveCfg *>(m_object);
    return wave != nullptr ? wave->GetValueColor() : QColor();
}

QString WaveValue::Text() const
{
    const auto *wave = qobject_cast<const WaveCfg *>(m_object);
    return wave != nullptr ? wave->GetValueCurrent() : QString();
}

QString WaveValue::Shown(bool) const
{
    const QString text = Text();
    const QFontMetrics metrics = m_image ? QFontMetrics(m_font, m_image.get()) : QFontMetrics(m_font);
    // With m_width 80 and m_textLeft 10 the text gets 70 pixels; a negative rest counts as 0.
    return metrics.elidedText(text, Qt::ElideRight, qMax(0, m_width - m_textLeft));
}
