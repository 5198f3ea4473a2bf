/*
 * Keeps one named list of conditions together with a set of other capture units, and moves both to
 * and from XML. The list owns its conditions, so the methods that drop one also delete it. The
 * probes dictionary is only borrowed; it is passed on to conditions when they are appended, copied
 * or read, and SetProbesDictionary rebinds those already held.
 */
#include "project/CfgDBAndOrEquation.h"

#include "project/CfgDBDataGroup.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBOwnedList.h"

#include <QDomDocument>
#include <QDomElement>

CfgDBAndOrEquation::CfgDBAndOrEquation(const QString &name) : m_name(name) {}

// The new object starts with a null dictionary and the assignment leaves that alone, so a copy has
// to be bound through SetProbesDictionary separately.
CfgDBAndOrEquation::CfgDBAndOrEquation(const CfgDBAndOrEquation &other) : m_name(other.m_name)
{
    *this = other;
}

CfgDBAndOrEquation &CfgDBAndOrEquation::operator=(const CfgDBAndOrEquation &other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    qDeleteAll(m_signals);
    m_signals.clear();
    for (const CfgDBEquationSignal *s : other.m_signals) {
        auto *copy = new CfgDBEquationSignal;
        // Bound before the assignment, so that the copy starts from this part's dictionary and not
        // from the source's.
        copy->SetProbesDictionary(m_dictionary);
        *copy = *s;
        m_signals.append(copy);
    }
    m_otherCaptureUnits = other.m_otherCaptureUnits;
    return *this;
}

CfgDBAndOrEquation::~CfgDBAndOrEquation()
{
    qDeleteAll(m_signals);
}

void CfgDBAndOrEquation::Reset()
{
    // Each pointer leaves the list before its object is deleted, so the list does not hold a
    // dangling entry meanwhile. Name and dictionary survive a reset.
    while (!m_signals.isEmpty())
        delete m_signals.takeFirst();
    m_otherCaptureUnits.Reset();
}

void CfgDBAndOrEquation::SetProbesDictionary(CfgDBProbesDictionary *dictionary)
{
    m_dictionary = dictionary;
    for (CfgDBEquationSignal *s : m_signals)
        s->SetProbesDictionary(dictionary);
}

void CfgDBAndOrEquation::AppendSignal(CfgDBEquationSignal *signal)
{
    if (!signal)
        return;
    // Without a dictionary here, the condition keeps the binding it came with.
    if (m_dictionary)
        signal->SetProbesDictionary(m_dictionary);
    m_signals.append(signal);
}

void CfgDBAndOrEquation::RemoveSignal(int index)
{
    if (index >= 0 && index < m_signals.size())
        delete m_signals.takeAt(index);
}

CfgDBEquationSignal *CfgDBAndOrEquation::SignalForProbe(const CfgDBProbe *probe) const
{
    if (!probe)
        return nullptr;
    for (CfgDBEquationSignal *s : m_signals) {
        const CfgDBProbe *p = s->Probe();
        // The id comes from the condition, not from the probe it refers to; name, id and width
        // must all agree, and the first match wins.
        if (p && p->Name() == probe->Name() && s->ProbeId() == probe->Id() && p->Width() == probe->Width())
            return s;
    }
    return nullptr;
}

bool CfgDBAndOrEquation::IsComparatorOperation(int operation)
{
    // True for 2 to 7. Smaller values wrap round to huge unsigned numbers: 7 gives 5 and passes, 8
    // gives 6 and fails, 1 gives 4294967295 and fails.
    return unsigned(operation) - 2u <= 5u;
}

bool CfgDBAndOrEquation::HasComparatorOperation() const
{
    // Disabled conditions count too.
    for (const CfgDBEquationSignal *s : m_signals)
        if (IsComparatorOperation(s->Operation()))
            return true;
    return false;
}

int CfgDBAndOrEquation::NrOfEnabledSignals() const
{
    int n = 0;
    for (const CfgDBEquationSignal *s : m_signals)
        if (s->Enable())
            ++n;
    return n;
}

void CfgDBAndOrEquation::RemoveSignalsNotInDataGroup(const CfgDBDataGroup *group)
{
    // The index moves on only when a condition is kept. After the one at 1 is removed, its
    // successor stands at 1 and is tested next.
    for (int i = 0; i < m_signals.size();) {
        const CfgDBEquationSignal *s = m_signals.at(i);
        CfgDBProbe probe;
        if (const CfgDBProbe *p = s->Probe())
            probe = CfgDBProbe(p->Name(), s->ProbeId(), p->Width());
        // A null group keeps nothing, so the list ends up empty.
        if (s->HasProbe() && group && group->ContainsProbe(&probe))
            ++i;
        else
            delete m_signals.takeAt(i);
    }
}

bool CfgDBAndOrEquation::operator==(const CfgDBAndOrEquation &o) const
{
    return m_otherCaptureUnits == o.m_otherCaptureUnits && CfgDBOwnedList::Equal(m_signals, o.m_signals);
}

void CfgDBAndOrEquation::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    // The part's name becomes the tag, so it must be a valid XML element name.
    QDomElement e = doc.createElement(m_name);
    QDomElement list = doc.createElement(QStringLiteral("Signals"));
    for (const CfgDBEquationSignal *s : m_signals)
        s->WriteXml(doc, list);
    e.appendChild(list);
    m_otherCaptureUnits.WriteXml(doc, e);
    parent.appendChild(e);
}

void CfgDBAndOrEquation::ReadXml(const QDomElement &element, QStringList *warnings)
{
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("Signals")) {
            for (QDomElement s = c.firstChildElement(QStringLiteral("Signal")); !s.isNull();
                 s = s.nextSiblingElement(QStringLiteral("Signal"))) {
                auto *signal = new CfgDBEquationSignal;
                signal->SetProbesDictionary(m_dictionary);
                signal->ReadXml(s, warnings);
                // Read conditions join those already in the list; call Reset first to replace
                // them.
                m_signals.append(signal);
            }
        } else if (c.tagName() == QLatin1String("OtherCaptureUnits")) {
            m_otherCaptureUnits.ReadXml(c);
        }
    }
}
