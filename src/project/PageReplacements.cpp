/*
 * Compares a project's XML as it was read with its present XML and returns an English sentence for
 * each value that changed and each element that was dropped. Compare walks the read tree
 * recursively and pairs each child with its counterpart, while a Place carries the page and the
 * enclosing entries down for the wording. Values left open and values that follow from others are
 * passed over, and anything found only in the present tree goes unmentioned. The tables are
 * searched by keys that the functions below build, so a new entry must be spelled in the same
 * form.
 */
#include "project/PageReplacements.h"

#include <QDomNamedNodeMap>
#include <QHash>
#include <QSet>

namespace {

// Values where 0 means none: the pages choose one.
const QSet<QString> &ZeroIsNone()
{
    // Keys are element and attribute names joined by '@', as Compare builds them. A burst sample
    // count read as "0" and now "1024" is passed over; one read as "512" is reported.
    static const QSet<QString> keys = {
        QStringLiteral("RefClock@LineRate"),
        QStringLiteral("RefClock@Frequency"),
        QStringLiteral("CaptureUnit@NumberOfSegments"),
        QStringLiteral("CaptureUnit@SamplesPerSegmentBurst"),
        QStringLiteral("CaptureUnit@SamplesPerSegmentStream"),
    };
    return keys;
}

// Values that follow from others (the downstream division from the line rate and the preferred
// division) or from what a page shows (the data group a unit's page is on): the others are the
// settings, and the page's choice is no change of the project.
const QSet<QString> &Followers()
{
    // A change to one of these is skipped whatever its old value was, unlike the keys of
    // ZeroIsNone, where a value other than 0 is still compared.
    static const QSet<QString> keys = {QStringLiteral("TransceiverLink@LinkRateDivision"),
                                       QStringLiteral("CaptureUnitSettings@DataGroup")};
    return keys;
}

// The values in the words of the pages that show them.
const QHash<QString, QString> &ValueNames()
{
    // A value without an entry here is still reported, under the raw attribute and element names
    // that ValueName falls back to.
    static const QHash<QString, QString> names = {
        {QStringLiteral("Fpga@Family"), QStringLiteral("family")},
        {QStringLiteral("Fpga@Part"), QStringLiteral("part")},
        {QStringLiteral("Upstream@Bank"), QStringLiteral("upstream transceiver bank")},
        {QStringLiteral("Upstream@MGTType"), QStringLiteral("MGT type")},
        {QStringLiteral("Downstream@LinkType"), QStringLiteral("downstream link")},
        {QStringLiteral("TransceiverLink@Bank"), QStringLiteral("downstream transceiver bank")},
        {QStringLiteral("TransceiverLink@PreferredLinkRateDivision"), QStringLiteral("line rate division")},
        {QStringLiteral("I2CLink@SclPin"), QStringLiteral("SCL package pin")},
        {QStringLiteral("I2CLink@SdaPin"), QStringLiteral("SDA package pin")},
        {QStringLiteral("I2CLink@SclType"), QStringLiteral("SCL I/O standard")},
        {QStringLiteral("I2CLink@SdaType"), QStringLiteral("SDA I/O standard")},
        {QStringLiteral("RefClock@Bank"), QStringLiteral("reference clock transceiver bank")},
        {QStringLiteral("RefClock@RefClock"), QStringLiteral("reference clock input")},
        {QStringLiteral("RefClock@Frequency"), QStringLiteral("reference clock frequency")},
        {QStringLiteral("RefClock@LineRate"), QStringLiteral("line rate")},
        {QStringLiteral("RefClock@VccGxb"), QStringLiteral("transceiver supply (mV)")},
        {QStringLiteral("RefClock@AltPllType"), QStringLiteral("PLL type")},
        {QStringLiteral("Connector@Type"), QStringLiteral("connector type")},
        {QStringLiteral("CaptureUnit@NumberOfSegments"), QStringLiteral("number of captures")},
        {QStringLiteral("CaptureUnit@SamplesPerSegmentBurst"), QStringLiteral("samples per capture")},
        {QStringLiteral("CaptureUnit@SamplesPerSegmentStream"), QStringLiteral("samples per capture in stream mode")},
        {QStringLiteral("CaptureUnit@TriggerPosition"), QStringLiteral("trigger position")},
        {QStringLiteral("CaptureUnit@TransferMode"), QStringLiteral("transfer mode")},
        {QStringLiteral("CaptureUnit@TriggerCounterEnable"), QStringLiteral("trigger counter")},
        {QStringLiteral("CaptureUnit@TriggerCounterValue"), QStringLiteral("trigger counter value")},
        {QStringLiteral("CaptureUnit@QualificationCounterEnable"), QStringLiteral("qualification counter")},
        {QStringLiteral("CaptureUnit@QualificationCounterValue"), QStringLiteral("qualification counter value")},
    };
    return names;
}

// The entries a value sits in, named as the pages name them; %1 is the entry's place among those
// of its name (from 1).
const QHash<QString, QString> &EntryNames()
{
    // A key with a parent, such as "CaptureUnits/CaptureUnit", is tried before the bare tag. A
    // CaptureUnit below another parent therefore gets no entry name, since the bare tag is not
    // listed.
    static const QHash<QString, QString> names = {
        {QStringLiteral("CaptureUnitSettings"), QStringLiteral("capture unit %1")},
        {QStringLiteral("CaptureUnits/CaptureUnit"), QStringLiteral("capture unit %1")},
        {QStringLiteral("DataGroup"), QStringLiteral("data group %1")},
        {QStringLiteral("Probe"), QStringLiteral("probe %1")},
        {QStringLiteral("Signal"), QStringLiteral("condition %1")},
        {QStringLiteral("TriggerEquation"), QStringLiteral("the trigger equation")},
        {QStringLiteral("QualificationEquation"), QStringLiteral("the qualification equation")},
        {QStringLiteral("Archive"), QStringLiteral("archive %1")},
    };
    return names;
}

// The page that shows a part of the project, by the part's element.
const QHash<QString, QString> &PageNames()
{
    // An element not listed here belongs to the page of the nearest listed element around it.
    static const QHash<QString, QString> names = {
        {QStringLiteral("LinkSettings"), QStringLiteral("link configuration page")},
        {QStringLiteral("CaptureUnits"), QStringLiteral("capture configuration page")},
        {QStringLiteral("RunInsertion"), QStringLiteral("run insertion page")},
        {QStringLiteral("DesignDebugging"), QStringLiteral("Design Debugging page")},
    };
    return names;
}

// Where the comparison stands: the page and the entries around the element, innermost first.
struct Place
{
    QString page = QStringLiteral("program");
    QStringList entries;

    // The leading " of " lets the result follow a value name directly: entries "condition 2", "the
    // trigger equation" and "data group 1" give " of condition 2 of the trigger equation of data
    // group 1".
    QString Of() const { return entries.isEmpty() ? QString() : QStringLiteral(" of ") + entries.join(QStringLiteral(" of ")); }
};

// The name of the element as an entry (empty when it is none), and the place inside it.
Place Inside(const Place &outer, const QDomElement &element, int index, QString *entry)
{
    Place inner = outer;
    const QString tag = element.tagName();
    const auto page = PageNames().constFind(tag);
    if (page != PageNames().constEnd())
        inner.page = page.value();
    const QString parent = element.parentNode().toElement().tagName();
    auto name = EntryNames().constFind(parent + QLatin1Char('/') + tag);
    if (name == EntryNames().constEnd())
        name = EntryNames().constFind(tag);
    *entry = name == EntryNames().constEnd()                 ? QString()
             : name.value().contains(QLatin1String("%1")) ? name.value().arg(index + 1)
                                                          : name.value();
    // Prepending keeps the innermost entry first, the order in which Of() joins them.
    if (!entry->isEmpty())
        inner.entries.prepend(*entry);
    return inner;
}

QString ValueName(const QString &tag, const QString &attribute)
{
    const QString key = tag + QLatin1Char('@') + attribute;
    const auto name = ValueNames().constFind(key);
    if (name != ValueNames().constEnd())
        return name.value();
    const QString lane = QStringLiteral("EnableMGT");
    // "EnableMGT3" of Upstream becomes "upstream lane 3": the lane keeps the number from its
    // attribute, counted from 0, unlike the entries, which count from 1.
    if (attribute.startsWith(lane) && (tag == QLatin1String("Upstream") || tag == QLatin1String("TransceiverLink")))
        return QStringLiteral("%1 lane %2")
            .arg(tag == QLatin1String("Upstream") ? QStringLiteral("upstream") : QStringLiteral("downstream"),
                 attribute.mid(lane.size()));
    return QStringLiteral("value %1 of <%2>").arg(attribute, tag);
}

bool LeftOpen(const QString &key, const QString &value)
{
    // Empty means left open for any key; "0" does so only for the keys in ZeroIsNone, so a trigger
    // position that was 0 and changes is reported.
    return value.isEmpty() || (value == QLatin1String("0") && ZeroIsNone().contains(key));
}

void Compare(const QDomElement &asRead, const QDomElement &now, const Place &place, QStringList *said)
{
    const QString tag = asRead.tagName();
    // In the order the file writes them.
    const QDomNamedNodeMap attributes = asRead.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    names.sort();
    for (const QString &name : qAsConst(names)) {
        const QString before = asRead.attribute(name);
        // An attribute the present element lacks reads as empty here, so losing a value counts as
        // a change.
        const QString after = now.attribute(name);
        const QString key = tag + QLatin1Char('@') + name;
        if (before == after || LeftOpen(key, before) || Followers().contains(key))
            continue;
        // One arg call fills all places at once, so a value from the project that contains "%1" is
        // shown as it is.
        said->append(QStringLiteral("The %1 \"%2\"%3 of the project is not one the %4 offers; it is now \"%5\", a "
                                    "change not saved yet.")
                         .arg(ValueName(tag, name), before, place.Of(), place.page, after));
    }

    // The n-th child of a name stands for the n-th of that name; children the pages added fill
    // what the file lacks.
    QHash<QString, int> seen;
    QHash<QString, QDomElement> counterparts;
    for (QDomElement child = asRead.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // operator[] starts a new tag at 0, so the children of each tag are counted separately,
        // even when tags are mixed.
        const int index = seen[child.tagName()]++;
        QDomElement &counterpart = counterparts[child.tagName()];
        // The hash holds the last counterpart for the tag, and each further child moves it on by
        // one. Once it runs out it stays null: with three probes read and two present, the third
        // is reported as dropped.
        counterpart = index == 0 ? now.firstChildElement(child.tagName())
                                 : counterpart.nextSiblingElement(child.tagName());
        QString entry;
        const Place inner = Inside(place, child, index, &entry);
        if (!counterpart.isNull()) {
            Compare(child, counterpart, inner, said);
            continue;
        }
        const QString what = entry.isEmpty() ? QStringLiteral("<%1> %2").arg(child.tagName()).arg(index + 1) : entry;
        // The outer place is used, as the inner one already starts with this entry and would give
        // "probe 3 of probe 3". The children are not visited, so a dropped element yields one
        // sentence.
        said->append(QStringLiteral("The %1%2 of the project is not one the %3 keeps; it is dropped, a change not "
                                    "saved yet.")
                         .arg(what, place.Of(), inner.page));
    }
}

} // namespace

QStringList PageReplacements::Between(const QDomElement &asRead, const QDomElement &now)
{
    // The walk begins with the page "program" and no entries. The two root elements are taken to
    // correspond: their tags are not compared, and the root's tag is not looked up in PageNames.
    QStringList said;
    Compare(asRead, now, Place(), &said);
    return said;
}
