/*
 * Holds the setup of one capture unit and owns its data groups, which it numbers, resizes,
 * compares and stores as XML. Groups can be reached by list index or by their own number, and the
 * two drift apart once groups are removed. In the XML, the group count in the Data element creates
 * the groups, and the DataGroups element then fills them by position, so Data has to come first.
 * Probe counts are not stored but worked out from the groups by UpdateNrOfProbes.
 */
#include "project/CfgDBCaptureUnit.h"

#include "project/CfgDBDataGroup.h"
#include "project/CfgDBOwnedList.h"
#include "project/CfgDBXml.h"

#include <QDomDocument>
#include <QDomElement>

#include <algorithm>

CfgDBCaptureUnit::CfgDBCaptureUnit()
{
    // Reset supplies the starting values, so a new field needs its default there.
    Reset();
}

CfgDBCaptureUnit::~CfgDBCaptureUnit()
{
    qDeleteAll(m_dataGroups);
}

// The dictionary stays, so groups added later are still bound to it.
void CfgDBCaptureUnit::Reset()
{
    m_number = -1;
    m_name.clear();
    m_nrOfTriggerUnits = 1;
    m_triggerUnitType = 0;
    m_sequencerDepth = 0;
    m_counterWidth = 0;
    m_storageQualification = false;
    m_nrOfPipes = 0;
    m_fifoDepth = 1024;
    // Means not yet worked out; UpdateNrOfProbes turns it into 0 or more.
    m_nrOfDataProbes = -1;
    m_dataOnlyProbesEnable = false;
    m_nrOfDataOnlyProbes = 0;
    m_samplingClock.clear();
    m_samplingFrequency = 0;
    RemoveAllDataGroups();
}

CfgDBCaptureUnit &CfgDBCaptureUnit::operator=(const CfgDBCaptureUnit &other)
{
    if (this == &other)
        return *this;
    m_number = other.m_number;
    m_name = other.m_name;
    m_nrOfTriggerUnits = other.m_nrOfTriggerUnits;
    m_triggerUnitType = other.m_triggerUnitType;
    m_sequencerDepth = other.m_sequencerDepth;
    m_counterWidth = other.m_counterWidth;
    m_storageQualification = other.m_storageQualification;
    m_nrOfPipes = other.m_nrOfPipes;
    m_fifoDepth = other.m_fifoDepth;
    m_nrOfDataProbes = other.m_nrOfDataProbes;
    m_dataOnlyProbesEnable = other.m_dataOnlyProbesEnable;
    m_nrOfDataOnlyProbes = other.m_nrOfDataOnlyProbes;
    m_samplingClock = other.m_samplingClock;
    m_samplingFrequency = other.m_samplingFrequency;
    // Copied so that numbering goes on as in the source: if its next number is 4, the first
    // unnumbered group added to the copy becomes 4.
    m_nextDataGroupNumber = other.m_nextDataGroupNumber;
    qDeleteAll(m_dataGroups);
    m_dataGroups.clear();
    for (const CfgDBDataGroup *g : other.m_dataGroups) {
        auto *copy = new CfgDBDataGroup;
        *copy = *g;
        m_dataGroups.append(copy);
    }
    return *this;
}

// An empty name falls back to one built from the number, so it follows later changes of the
// number: with number 2 it is "Capture Unit 2".
QString CfgDBCaptureUnit::Name() const
{
    if (m_name.isEmpty())
        return QStringLiteral("Capture Unit %1").arg(m_number);
    return m_name;
}

qint32 CfgDBCaptureUnit::Index()
{
    qint32 answer = 0;
    // The unit does not know its own index and asks through this signal. A receiver must answer
    // during the call, as the local variable is returned straight afterwards; with no receiver the
    // result is 0.
    emit CaptureUnitIndex(this, answer);
    return answer;
}

CfgDBDataGroup *CfgDBCaptureUnit::DataGroup(qint32 index) const
{
    if (index < 0 || index >= m_dataGroups.size())
        return nullptr;
    return m_dataGroups.at(index);
}

// Searches by the group's own number, not its place in the list. After the first of groups 1, 2
// and 3 is removed, number 2 is found at index 0.
CfgDBDataGroup *CfgDBCaptureUnit::DataGroupByNumber(qint32 number) const
{
    for (CfgDBDataGroup *g : m_dataGroups)
        if (g->Number() == number)
            return g;
    return nullptr;
}

void CfgDBCaptureUnit::AppendDataGroup(CfgDBDataGroup *group)
{
    if (!group)
        return;
    // -1 marks a group without a number. A group that brings its own keeps it and does not advance
    // the counter.
    if (group->Number() == -1)
        group->SetNumber(m_nextDataGroupNumber++);
    // From here on the unit owns the group. Its dictionary is not set here; AddDataGroup does that
    // beforehand.
    m_dataGroups.append(group);
}

void CfgDBCaptureUnit::AddDataGroup()
{
    auto *group = new CfgDBDataGroup;
    group->SetProbesDictionary(m_dictionary);
    AppendDataGroup(group);
}

void CfgDBCaptureUnit::RemoveDataGroup(CfgDBDataGroup *group)
{
    // A pointer that is not in the list is ignored and its object is not deleted.
    const int index = m_dataGroups.indexOf(group);
    if (index < 0)
        return;
    delete m_dataGroups.takeAt(index);
    // Numbers restart only when the list becomes empty. After 2 is removed from groups 1, 2 and 3,
    // the next one is 4.
    if (m_dataGroups.isEmpty())
        m_nextDataGroupNumber = 1;
}

void CfgDBCaptureUnit::RemoveLastDataGroup()
{
    if (!m_dataGroups.isEmpty())
        RemoveDataGroup(m_dataGroups.last());
}

void CfgDBCaptureUnit::RemoveAllDataGroups()
{
    while (!m_dataGroups.isEmpty())
        RemoveLastDataGroup();
    // Needed for a list that was empty from the start, where the loop does not run and so cannot
    // restart the numbering.
    m_nextDataGroupNumber = 1;
}

void CfgDBCaptureUnit::SetNrOfDataGroups(qint32 n)
{
    // A negative count is taken as 0. Groups are added and removed at the end, so the front ones
    // keep their contents: going from 3 to 2 loses the third, and going back to 3 adds a blank
    // one.
    n = std::max(n, 0);
    while (m_dataGroups.size() < n)
        AddDataGroup();
    while (m_dataGroups.size() > n)
        RemoveLastDataGroup();
}

void CfgDBCaptureUnit::SetProbesDictionary(CfgDBProbesDictionary *dictionary)
{
    m_dictionary = dictionary;
    for (CfgDBDataGroup *g : m_dataGroups)
        g->SetProbesDictionary(dictionary);
}

qint32 CfgDBCaptureUnit::MaxDataWidth() const
{
    qint32 w = 0;
    for (const CfgDBDataGroup *g : m_dataGroups)
        w = std::max(w, g->DataWidth());
    return w;
}

qint32 CfgDBCaptureUnit::MaxTriggerWidth() const
{
    qint32 w = 0;
    for (const CfgDBDataGroup *g : m_dataGroups)
        w = std::max(w, g->TriggerWidth());
    return w;
}

qint32 CfgDBCaptureUnit::UpdateNrOfProbes()
{
    m_nrOfDataProbes = MaxDataWidth();
    // The two maxima may come from different groups. With data and trigger widths of 32 and 8 in
    // one group and 16 and 16 in another, the result is 32 - 16 = 16. It turns negative when the
    // widest trigger exceeds the widest data.
    m_nrOfDataOnlyProbes = qint32(qint64(m_nrOfDataProbes) - qint64(MaxTriggerWidth()));
    return m_nrOfDataOnlyProbes;
}

void CfgDBCaptureUnit::CollectProbeIds(QList<int> *ids) const
{
    for (const CfgDBDataGroup *g : m_dataGroups)
        g->CollectProbeIds(ids);
}

bool CfgDBCaptureUnit::SettingsEqual(const CfgDBCaptureUnit &o) const
{
    // Compares Name() and not the stored text, so an unnamed unit with number 2 matches one named
    // "Capture Unit 2". The sampling frequency is left out here and added by operator== alone.
    return m_number == o.m_number && Name() == o.Name() && m_nrOfTriggerUnits == o.m_nrOfTriggerUnits
           && m_triggerUnitType == o.m_triggerUnitType && m_sequencerDepth == o.m_sequencerDepth
           && m_counterWidth == o.m_counterWidth && m_storageQualification == o.m_storageQualification
           && m_nrOfPipes == o.m_nrOfPipes && m_fifoDepth == o.m_fifoDepth
           && m_nrOfDataProbes == o.m_nrOfDataProbes && m_dataOnlyProbesEnable == o.m_dataOnlyProbesEnable
           && m_nrOfDataOnlyProbes == o.m_nrOfDataOnlyProbes && m_samplingClock == o.m_samplingClock
           && m_dataGroups.size() == o.m_dataGroups.size();
}

bool CfgDBCaptureUnit::operator==(const CfgDBCaptureUnit &other) const
{
    return SettingsEqual(other) && m_samplingFrequency == other.m_samplingFrequency
           && CfgDBOwnedList::Equal(m_dataGroups, other.m_dataGroups);
}

bool CfgDBCaptureUnit::IsIpEquivalent(const CfgDBCaptureUnit &other) const
{
    // Differs from operator== in two ways: the sampling frequency is ignored, and the groups are
    // compared by their own IsIpEquivalent.
    return SettingsEqual(other)
           && CfgDBOwnedList::Pairwise(m_dataGroups, other.m_dataGroups,
                                       [](const CfgDBDataGroup &a, const CfgDBDataGroup &b) { return a.IsIpEquivalent(b); });
}

void CfgDBCaptureUnit::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("CaptureUnit"));
    // Writes the name as shown, so a built name becomes a fixed one after reading. The number
    // itself is not written.
    e.setAttribute(QStringLiteral("Name"), Name());

    QDomElement t = doc.createElement(QStringLiteral("Triggering"));
    t.setAttribute(QStringLiteral("NrOfTriggerUnits"), QString::number(m_nrOfTriggerUnits));
    t.setAttribute(QStringLiteral("TriggerUnitType"), QString::number(m_triggerUnitType));
    t.setAttribute(QStringLiteral("CounterWidth"), QString::number(m_counterWidth));
    t.setAttribute(QStringLiteral("SequencerDepth"), QString::number(m_sequencerDepth));
    t.setAttribute(QStringLiteral("StorageQualification"), CfgDBXml::FlagText(m_storageQualification));
    t.setAttribute(QStringLiteral("NrOfPipes"), QString::number(m_nrOfPipes));
    e.appendChild(t);

    QDomElement d = doc.createElement(QStringLiteral("Data"));
    d.setAttribute(QStringLiteral("FifoDepth"), QString::number(m_fifoDepth));
    // The reader creates its groups from this count, so this element must stay ahead of
    // DataGroups.
    d.setAttribute(QStringLiteral("NrOfDataGroups"), QString::number(m_dataGroups.size()));
    if (m_dataOnlyProbesEnable)
        d.setAttribute(QStringLiteral("DataOnlyProbesEnable"), QStringLiteral("1"));
    e.appendChild(d);

    QDomElement s = doc.createElement(QStringLiteral("Sampling"));
    s.setAttribute(QStringLiteral("SamplingClock"), m_samplingClock);
    // 0 is left out, and the reader then keeps the frequency it already has.
    if (m_samplingFrequency != 0)
        s.setAttribute(QStringLiteral("SamplingFrequency"), QString::number(m_samplingFrequency));
    e.appendChild(s);

    QDomElement groups = doc.createElement(QStringLiteral("DataGroups"));
    for (const CfgDBDataGroup *g : m_dataGroups)
        g->WriteXml(doc, groups);
    e.appendChild(groups);

    parent.appendChild(e);
}

bool CfgDBCaptureUnit::IsFifoDepthSupported(qint32 depth)
{
    return depth == 1024 || depth == 2048 || depth == 4096 || depth == 8192;
}

void CfgDBCaptureUnit::ReadXml(const QDomElement &element, QStringList *warnings)
{
    m_name = element.attribute(QStringLiteral("Name"));
    for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("Triggering")) {
            m_nrOfTriggerUnits = CfgDBXml::IntAttr(c, QStringLiteral("NrOfTriggerUnits"));
            // Only the low byte is kept: 257 becomes 1.
            m_triggerUnitType = quint8(CfgDBXml::IntAttr(c, QStringLiteral("TriggerUnitType")) & 0xFF);
            m_counterWidth = CfgDBXml::IntAttr(c, QStringLiteral("CounterWidth"));
            m_sequencerDepth = CfgDBXml::IntAttr(c, QStringLiteral("SequencerDepth"));
            m_storageQualification = CfgDBXml::FlagAttr(c, QStringLiteral("StorageQualification"));
            m_nrOfPipes = CfgDBXml::IntAttr(c, QStringLiteral("NrOfPipes"));
        } else if (tag == QLatin1String("Data")) {
            m_fifoDepth = CfgDBXml::IntAttr(c, QStringLiteral("FifoDepth"));
            // The value is kept despite the warning, so 3000 stays in the unit until another depth
            // is chosen.
            if (!IsFifoDepthSupported(m_fifoDepth))
                CfgDBXml::Warn(warnings, QStringLiteral("Capture unit \"%1\": FIFO depth %2 is not supported (1024, 2048, "
                                                        "4096 or 8192); please choose one on the capture unit page.")
                                             .arg(m_name)
                                             .arg(m_fifoDepth));
            qint32 n = CfgDBXml::IntAttr(c, QStringLiteral("NrOfDataGroups"));
            // Bounds the count before any group is created, so a huge number in the document
            // cannot cause as many allocations. A count of -3 becomes 0.
            if (n < 0 || n > MaxDataGroups) {
                const qint32 bounded = n < 0 ? 0 : MaxDataGroups;
                CfgDBXml::Warn(warnings, QStringLiteral("Capture unit \"%1\": %2 data groups read as %3.")
                                             .arg(m_name)
                                             .arg(n)
                                             .arg(bounded));
                n = bounded;
            }
            // Groups that already exist are reused, and their contents stay until the DataGroups
            // element is read.
            SetNrOfDataGroups(n);
            if (c.hasAttribute(QStringLiteral("DataOnlyProbesEnable")))
                m_dataOnlyProbesEnable = CfgDBXml::FlagAttr(c, QStringLiteral("DataOnlyProbesEnable"));
        } else if (tag == QLatin1String("Sampling")) {
            m_samplingClock = c.attribute(QStringLiteral("SamplingClock"));
            if (c.hasAttribute(QStringLiteral("SamplingFrequency")))
                m_samplingFrequency = CfgDBXml::UInt64Attr(c, QStringLiteral("SamplingFrequency"));
        } else if (tag == QLatin1String("DataGroups")) {
            // Groups are matched by the position of the node among all child nodes.
            const QDomNodeList nodes = c.childNodes();
            // Nodes that are skipped still use up a position. With two groups and a comment node
            // in front, the first DataGroup element goes to index 1, and the second, at position
            // 2, has no place and is reported.
            for (int k = 0; k < nodes.count(); ++k) {
                const QDomElement g = nodes.at(k).toElement();
                if (g.isNull() || g.tagName() != QLatin1String("DataGroup"))
                    continue;
                CfgDBDataGroup *group = DataGroup(k);
                if (!group) {
                    CfgDBXml::Warn(warnings,
                                   QStringLiteral("Capture unit \"%1\": data group \"%2\" has no place and is not read.")
                                       .arg(m_name, g.attribute(QStringLiteral("Name"))));
                    continue;
                }
                group->ReadXml(g, warnings);
            }
        }
    }
    // Runs last because it needs the widths of the groups as read.
    UpdateNrOfProbes();
}
