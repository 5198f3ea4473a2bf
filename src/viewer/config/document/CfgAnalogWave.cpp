/*
 * Copies and compares the scaling settings of an analog curve field by field.
 */
#include "viewer/config/document/CfgAnalogWave.h"

#include <QString>
#include <QStringList>

CfgAnalogWave::CfgAnalogWave() = default;

CfgAnalogWave::~CfgAnalogWave() = default;

// Virtual, unlike the assignment operator it uses, so a derived class can take over its own fields
// too.
void CfgAnalogWave::Assign(const CfgAnalogWave &other)
{
    *this = other;
}

void CfgAnalogWave::Dump(int &depth) const
{
    // A debugging aid: the lines are built and dropped.
    const QString indent(depth, QLatin1Char(' '));
    QStringList lines{indent + QStringLiteral("* CfgAnalogWave:"),
                      indent + QStringLiteral("rangeAutomatic = %1").arg(m_rangeAutomatic),
                      indent + QStringLiteral("rangeMinimum = %1").arg(m_rangeMinimum),
                      indent + QStringLiteral("rangeMaximum = %1").arg(m_rangeMaximum),
                      indent + QStringLiteral("radix = %1").arg(m_radix)};
    Q_UNUSED(lines)
}

bool CfgAnalogWave::operator==(const CfgAnalogWave &other) const
{
    // The stored limits count even while the range is automatic: two automatic settings with
    // maxima 0 and 100 are unequal.
    return m_rangeAutomatic == other.m_rangeAutomatic && m_rangeMinimum == other.m_rangeMinimum
           && m_rangeMaximum == other.m_rangeMaximum && m_radix == other.m_radix;
}
