/*
 * Holds the state of one signal row and converts it to and from XML attributes. Writing leaves out
 * values equal to their defaults, and reading relies on a newly constructed wave already holding
 * them, so both sides must agree on each default. Copying, cloning and assigning share
 * CopyWaveFields for the wave's own fields, while CfgObject handles the common ones.
 */
#include "viewer/config/document/WaveCfg.h"

#include "viewer/config/file/CfgXml.h"
#include "viewer/config/file/CfgXmlNode.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include <QStringList>

namespace {
const QColor White(255, 255, 255, 255);
} // namespace

// The default wave color comes from the user's settings, so it can differ between two runs.
WaveCfg::WaveCfg(QObject *parent) : CfgObject(parent)
{
    m_valueColor = White;
    m_waveColor = TolvexPersistentSettings::Instance()->DefaultWaveColor();
}

WaveCfg::WaveCfg(const WaveCfg &other) : CfgObject(other)
{
    CopyWaveFields(other);
}

WaveCfg::~WaveCfg() = default;

// A new field has to be added here, or clones and moved rows lose it. The value record is not
// shared with the copy, which starts without one; the value text and its measured width are
// carried over.
void WaveCfg::CopyWaveFields(const WaveCfg &other)
{
    m_signalId = other.m_signalId;
    m_sdfName = other.m_sdfName;
    m_widthInBits = other.m_widthInBits;
    m_widthInBytes = other.m_widthInBytes;
    m_radix = other.m_radix;
    m_analog = other.m_analog;
    m_swappedBus = other.m_swappedBus;
    m_valueRecord = nullptr;
    m_valueCurrent = other.m_valueCurrent;
    m_valueColor = other.m_valueColor;
    m_valueCurrentStringWidth = other.m_valueCurrentStringWidth;
    m_waveColor = other.m_waveColor;
    m_analogCfg = other.m_analogCfg;
}

CfgObject *WaveCfg::Clone() const
{
    return new WaveCfg(*this);
}

CfgObject *WaveCfg::CreateEmpty() const
{
    return new WaveCfg;
}

void WaveCfg::Clear()
{
    CfgObject::Clear();
    m_signalId = 0;
    m_widthInBits = 0;
    m_widthInBytes = 0;
    m_radix = 2;
    m_analog = false;
    m_swappedBus = false;
    m_valueRecord = nullptr;
    m_valueCurrent.clear();
    m_valueColor = White;
    m_valueCurrentStringWidth = 0;
    m_waveColor = TolvexPersistentSettings::Instance()->DefaultWaveColor();
}

// Assign covers the common row data, CopyWaveFields the rest; both are needed for a full
// assignment.
void WaveCfg::AssignWave(const WaveCfg &other)
{
    Assign(other);
    CopyWaveFields(other);
}

void WaveCfg::SetWidth(const int &bits)
{
    m_widthInBits = bits;
    // Rounds up to whole bytes: 8 bits give 15 / 8 = 1, 9 bits give 16 / 8 = 2, and 0 bits give 0.
    m_widthInBytes = int((unsigned(bits) + 7u) / 8u);
}

void WaveCfg::SetValueCurrent(const QString &text)
{
    if (text == m_valueCurrent)
        return;
    m_valueCurrent = text;
    // 0 marks the width as not measured, so WavesCfg::UpdateTextWidths measures the new text. An
    // unchanged text returns above and keeps its width.
    m_valueCurrentStringWidth = 0;
}

// Looks at direct children only and skips those that are not waves.
QVector<quint32> WaveCfg::ChildSignalIds(const CfgObject *object)
{
    QVector<quint32> ids;
    for (const CfgObject *child : object->Children()) {
        if (const auto *wave = qobject_cast<const WaveCfg *>(child))
            ids.append(wave->m_signalId);
    }
    return ids;
}

void WaveCfg::WriteAttributes(CfgXmlNode &element) const
{
    CfgObject::WriteAttributes(element);
    element.SetAttribute(QStringLiteral("SignalId"), QString::number(m_signalId));
    // Written only when it differs from the row's name; ReadAttributes falls back to the name when
    // the attribute is absent.
    if (!m_sdfName.isEmpty() && m_sdfName != GetName())
        element.SetAttribute(QStringLiteral("SdfName"), m_sdfName);
    if (m_widthInBits > 1)
        element.SetAttribute(QStringLiteral("Width"), QString::number(quint32(m_widthInBits)));
    if (m_radix != kDefaultRadix)
        element.SetAttribute(QStringLiteral("Radix"), QString::number(quint32(m_radix)));
    if (m_analog)
        element.SetAttribute(QStringLiteral("Analog"), CfgXml::FlagText(true));
    if (m_swappedBus)
        element.SetAttribute(QStringLiteral("SwappedBus"), CfgXml::FlagText(true));
    if (m_valueColor != White)
        element.SetAttribute(QStringLiteral("ValueColor"), CfgXml::ColorText(m_valueColor));
    // A wave in the default color stores none, so after a change of the setting it is loaded in
    // the new default.
    if (m_waveColor != TolvexPersistentSettings::Instance()->DefaultWaveColor())
        element.SetAttribute(QStringLiteral("WaveColor"), CfgXml::ColorText(m_waveColor));
    // The settings go into a child element named "Analog", separate from the attribute of the same
    // name that holds the on/off flag. It is left out when all settings are at their defaults.
    if (m_analogCfg != CfgAnalogWave()) {
        CfgXmlNode &analog = element.AppendChild(QStringLiteral("Analog"));
        const CfgAnalogWave plain;
        if (m_analogCfg.GetRangeAutomatic() != plain.GetRangeAutomatic())
            analog.SetAttribute(QStringLiteral("RangeAutomatic"),
                                CfgXml::FlagText(m_analogCfg.GetRangeAutomatic()));
        if (m_analogCfg.GetRangeMinimumValue() != 0)
            analog.SetAttribute(QStringLiteral("RangeMinimum"),
                                QString::number(m_analogCfg.GetRangeMinimumValue()));
        if (m_analogCfg.GetRangeMaximumValue() != 0)
            analog.SetAttribute(QStringLiteral("RangeMaximum"),
                                QString::number(m_analogCfg.GetRangeMaximumValue()));
        if (m_analogCfg.GetRadix() != plain.GetRadix())
            analog.SetAttribute(QStringLiteral("Radix"), QString::number(quint32(m_analogCfg.GetRadix())));
    }
}

// Meant for a new wave: apart from the signal id, database name and width, an absent attribute
// leaves the field as it was.
void WaveCfg::ReadAttributes(const CfgXmlNode &element)
{
    ReadCommonAttributes(element);
    SetObjectType(CfgObject::Wave);
    m_signalId = quint32(CfgXml::ParseUnsigned(element.Attribute(QStringLiteral("SignalId"))));
    m_sdfName = element.HasAttribute(QStringLiteral("SdfName"))
                    ? element.Attribute(QStringLiteral("SdfName"))
                    : GetName();
    // An absent width means 1, matching the writer, which stores only widths above 1.
    quint64 width = 1;
    if (element.HasAttribute(QStringLiteral("Width")))
        width = CfgXml::ParseUnsigned(element.Attribute(QStringLiteral("Width")));
    // Checked as 64 bits before narrowing to int: 0 and 16777217 both become 1, while 16777216 is
    // kept.
    SetWidth(width == 0 || width > MaxStoredWidth ? 1 : int(width));
    if (element.HasAttribute(QStringLiteral("Radix")))
        m_radix = int(quint32(CfgXml::ParseUnsigned(element.Attribute(QStringLiteral("Radix")))));
    if (element.HasAttribute(QStringLiteral("Analog")))
        m_analog = CfgXml::ParseFlag(element.Attribute(QStringLiteral("Analog")));
    if (element.HasAttribute(QStringLiteral("SwappedBus")))
        m_swappedBus = CfgXml::ParseFlag(element.Attribute(QStringLiteral("SwappedBus")));
    if (element.HasAttribute(QStringLiteral("ValueColor")))
        m_valueColor = CfgXml::ParseColor(element.Attribute(QStringLiteral("ValueColor")), m_valueColor);
    if (element.HasAttribute(QStringLiteral("WaveColor")))
        m_waveColor = CfgXml::ParseColor(element.Attribute(QStringLiteral("WaveColor")), m_waveColor);
    // Other children are the bits or members of a bus; WavesCfg::ReadTreeElement turns those into
    // rows and skips "Analog" in turn.
    for (const CfgXmlNode &analog : element.Children()) {
        if (analog.Tag() != QLatin1String("Analog"))
            continue;
        if (analog.HasAttribute(QStringLiteral("RangeAutomatic")))
            m_analogCfg.SetRangeAutomatic(CfgXml::ParseFlag(analog.Attribute(QStringLiteral("RangeAutomatic"))));
        if (analog.HasAttribute(QStringLiteral("RangeMinimum")))
            m_analogCfg.SetRangeMinimum(CfgXml::ParseUnsigned(analog.Attribute(QStringLiteral("RangeMinimum"))));
        if (analog.HasAttribute(QStringLiteral("RangeMaximum")))
            m_analogCfg.SetRangeMaximum(CfgXml::ParseUnsigned(analog.Attribute(QStringLiteral("RangeMaximum"))));
        if (analog.HasAttribute(QStringLiteral("Radix")))
            m_analogCfg.SetRadix(int(quint32(CfgXml::ParseUnsigned(analog.Attribute(QStringLiteral("Radix"))))));
    }
}

void WaveCfg::Dump(int &depth) const
{
    DumpCommon(depth, QStringLiteral("* WaveCfg: (0x%1)"));
    m_analogCfg.Dump(depth);
}
