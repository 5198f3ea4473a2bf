#include "viewer/views/labels/WaveValue.h"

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
