/*
 * Holds one condition that compares a probe with one or two text values, and turns those texts
 * into bit patterns. The probe is kept as a copy, but Probe() prefers the dictionary's entry for
 * the same id, so a later change of name or width there shows up here. Comparison, bit conversion
 * and copying go through that lookup. Setting a probe overwrites both values and radices, so a
 * caller sets the probe first and the values after it, as ReadXml does.
 */
#include "project/CfgDBEquationSignal.h"

#include "foundation/text/RadixValue.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

// The position in this list is the saved Operation number, for example 6 for "[...]", so
// reordering it would change the meaning of existing files.
const QStringList &OperatorList()
{
    static const QStringList names{QStringLiteral("=="), QStringLiteral("!="), QStringLiteral(" >"),
                                   QStringLiteral(" <"), QStringLiteral(">="), QStringLiteral("<="),
                                   QStringLiteral("[...]"), QStringLiteral("![...]")};
    return names;
}

} // namespace

CfgDBEquationSignal::CfgDBEquationSignal()
{
    Reset();
}

CfgDBEquationSignal::CfgDBEquationSignal(const CfgDBEquationSignal &other)
{
    // The copy starts with no dictionary and mask 0, because the assignment takes neither from the
    // source.
    Reset();
    *this = other;
}

CfgDBEquationSignal &CfgDBEquationSignal::operator=(const CfgDBEquationSignal &other)
{
    if (this == &other)
        return *this;
    m_hasProbe = other.m_hasProbe;
    // Resolved through the source's dictionary, so the copy gets the name and width valid there
    // even if it has another dictionary or none.
    if (other.m_hasProbe)
        m_probe = *other.Probe();
    else
        m_probe = CfgDBProbe();
    m_enable = other.m_enable;
    m_operation = other.m_operation;
    m_value1 = other.m_value1;
    m_value1Radix = other.m_value1Radix;
    m_value2 = other.m_value2;
    m_value2Radix = other.m_value2Radix;
    return *this;
}

void CfgDBEquationSignal::Reset()
{
    OperatorList();
    m_hasProbe = false;
    m_probe = CfgDBProbe();
    m_enable = true;
    m_operationMask = 0;
    m_operation = 0;
    m_value1.clear();
    m_value2.clear();
    m_value1Radix = QStringLiteral("hex");
    m_value2Radix = QStringLiteral("hex");
}

void CfgDBEquationSignal::SetProbe(const CfgDBProbe *probe)
{
    m_hasProbe = probe != nullptr;
    m_probe = probe ? *probe : CfgDBProbe();
    const qint32 w = m_probe.Width();
    // One X per started group of four bits: width 8 gives 2, width 9 gives 3, width 1 gives 1.
    // Width 0 or a width above MaxValueWidth gives empty values, so a corrupt width cannot build a
    // huge text.
    const int digits = w > 0 && w <= MaxValueWidth ? (w + 3) / 4 : 0;
    m_value1 = QString(digits, QLatin1Char('X'));
    m_value2 = m_value1;
    const QString radix = w == 1 ? QStringLiteral("bin") : QStringLiteral("hex");
    m_value1Radix = radix;
    m_value2Radix = radix;
}

const CfgDBProbe *CfgDBEquationSignal::Probe() const
{
    if (!m_hasProbe)
        return nullptr;
    // The result points either into the dictionary or at this object's own copy, so it is valid no
    // longer than its holder.
    if (m_dictionary) {
        if (const CfgDBProbe *stored = m_dictionary->ProbeIfStored(m_probe.Id()))
            return stored;
    }
    return &m_probe;
}

QStringList CfgDBEquationSignal::OperatorNames()
{
    return OperatorList();
}

QString CfgDBEquationSignal::ToBinaryString(const QString &value, const QString &radix) const
{
    const CfgDBProbe *probe = Probe();
    const int width = probe ? probe->Width() : 0;
    if (width > MaxValueWidth)
        return QString();
    const bool known = radix == QLatin1String("bin") || radix == QLatin1String("dec")
                       || radix == QLatin1String("sdec") || radix == QLatin1String("hex");
    if (!known)
        return QString();
    // A binary text is taken as it stands (bit 0 last); so is any text of a 1-bit probe, whose
    // editor takes binary characters only, whatever its radix.
    if (radix == QLatin1String("bin") || width == 1)
        return value;
    // A number wider than the probe keeps its low bits: an empty pattern would leave every bit
    // free, a condition that holds on every sample.
    QString bits;
    // For example, hex "1F" on a 4-bit probe is too wide and gives "1111".
    const int rc = RadixValue::Bits(value, radix, width, bits);
    return rc == RadixValue::Valid || rc == RadixValue::TooWide ? bits : QString();
}

bool CfgDBEquationSignal::operator==(const CfgDBEquationSignal &o) const
{
    if (m_hasProbe != o.m_hasProbe || m_enable != o.m_enable || m_operation != o.m_operation
        || m_value1 != o.m_value1 || m_value1Radix != o.m_value1Radix || m_value2 != o.m_value2
        || m_value2Radix != o.m_value2Radix)
        return false;
    if (!m_hasProbe)
        return true;
    // Neither pointer is null, since both conditions have a probe here. Name and width come from
    // each side's own dictionary, the ids from the copies.
    const CfgDBProbe *a = Probe();
    const CfgDBProbe *b = o.Probe();
    return m_probe.Id() == o.m_probe.Id() && a->Name() == b->Name() && a->Width() == b->Width();
}

void CfgDBEquationSignal::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("Signal"));
    e.setAttribute(QStringLiteral("Enable"), CfgDBXml::FlagText(m_enable));
    e.setAttribute(QStringLiteral("ProbeId"), QString::number(m_probe.Id()));
    e.setAttribute(QStringLiteral("Operation"), QString::number(m_operation));
    e.setAttribute(QStringLiteral("Value1"), m_value1);
    e.setAttribute(QStringLiteral("Value1Radix"), m_value1Radix);
    e.setAttribute(QStringLiteral("Value2"), m_value2);
    e.setAttribute(QStringLiteral("Value2Radix"), m_value2Radix);
    parent.appendChild(e);
}

void CfgDBEquationSignal::ReadXml(const QDomElement &e, QStringList *warnings)
{
    m_enable = CfgDBXml::FlagAttr(e, QStringLiteral("Enable"));
    const qint32 id = CfgDBXml::IntAttr(e, QStringLiteral("ProbeId"));
    const CfgDBProbe *stored = m_dictionary ? m_dictionary->ProbeIfStored(id) : nullptr;
    if (stored) {
        CfgDBProbe probe = *stored;
        probe.SetId(id);
        SetProbe(&probe);
    } else {
        // An unknown id gets an empty name and width 0, so the condition still carries its id when
        // it is saved again.
        const CfgDBProbe unknown(QString(), id, 0);
        if (m_dictionary)
            m_dictionary->StoreProbe(unknown);
        SetProbe(&unknown);
        CfgDBXml::Warn(warnings, QStringLiteral("Equation condition: probe id %1 is not in the probes dictionary.").arg(id));
    }
    // Must follow SetProbe, which has just preset the values and radices that the file's texts now
    // replace.
    m_operation = CfgDBXml::IntAttr(e, QStringLiteral("Operation"));
    m_value1 = e.attribute(QStringLiteral("Value1"));
    m_value1Radix = e.attribute(QStringLiteral("Value1Radix"));
    m_value2 = e.attribute(QStringLiteral("Value2"));
    m_value2Radix = e.attribute(QStringLiteral("Value2Radix"));
    // A 1-bit probe takes radix "bin" whatever the file says, in line with SetProbe.
    if (Probe()->Width() == 1) {
        m_value1Radix = QStringLiteral("bin");
        m_value2Radix = QStringLiteral("bin");
    }
}
