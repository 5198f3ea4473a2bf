/*
 * Keeps the families in name order and passes their pin requests on: UsingPart travels from a part
 * to its family, then to this list, and on to whatever is connected to it. Names are compared in
 * display form, since both FpgaFamily::SetName and FindFamily translate through FamilyDisplayName.
 * Lookups scan the list from the front, so the sort order decides which family wins when several
 * match.
 */
#include "devices/FpgaFamilyList.h"

#include "devices/FpgaFamily.h"

#include <QHash>

#include <algorithm>

namespace {

// Family codes of the vendor tools and the names shown for them.
const QHash<QString, QString> &FamilyDisplayNames()
{
    // Built once, on the first call. Keys match with letter case: "virtexuplusHBM" is found,
    // "virtexuplushbm" is not. No display name is itself a key, so translating a name twice does
    // no harm: "kintex7" gives "Kintex-7", which then stays "Kintex-7".
    static const QHash<QString, QString> names = {
        {QStringLiteral("artix7"), QStringLiteral("Artix-7")},
        {QStringLiteral("artix7l"), QStringLiteral("Artix-7 - Low Voltage")},
        {QStringLiteral("aartix7"), QStringLiteral("Artix-7 - Automotive")},
        {QStringLiteral("qartix7"), QStringLiteral("Artix-7 - Defense-grade")},
        {QStringLiteral("artixuplus"), QStringLiteral("Artix UltraScale+")},
        {QStringLiteral("kintex7"), QStringLiteral("Kintex-7")},
        {QStringLiteral("kintex7l"), QStringLiteral("Kintex-7 - Low Voltage")},
        {QStringLiteral("qkintex7"), QStringLiteral("Kintex-7 - Defense-grade")},
        {QStringLiteral("qkintex7l"), QStringLiteral("Kintex-7 - Defense-grade Low Voltage")},
        {QStringLiteral("akintex7"), QStringLiteral("Kintex-7 - Automotive")},
        {QStringLiteral("kintexu"), QStringLiteral("Kintex UltraScale")},
        {QStringLiteral("kintexues2"), QStringLiteral("Kintex UltraScale ES2")},
        {QStringLiteral("qkintexu"), QStringLiteral("Kintex UltraScale - Defense-grade")},
        {QStringLiteral("qrkintexu"), QStringLiteral("Kintex UltraScale - Space-grade")},
        {QStringLiteral("kintexuplus"), QStringLiteral("Kintex UltraScale+")},
        {QStringLiteral("qkintexuplus"), QStringLiteral("Kintex UltraScale+ - Defense-grade")},
        {QStringLiteral("spartan7"), QStringLiteral("Spartan-7")},
        {QStringLiteral("aspartan7"), QStringLiteral("Spartan-7 - Automotive")},
        {QStringLiteral("virtex7"), QStringLiteral("Virtex-7")},
        {QStringLiteral("qvirtex7"), QStringLiteral("Virtex-7 - Defense-grade")},
        {QStringLiteral("virtexu"), QStringLiteral("Virtex UltraScale")},
        {QStringLiteral("virtexues1"), QStringLiteral("Virtex UltraScale ES1")},
        {QStringLiteral("virtexues2"), QStringLiteral("Virtex UltraScale ES2")},
        {QStringLiteral("virtexuplus"), QStringLiteral("Virtex UltraScale+")},
        {QStringLiteral("virtexupluses1"), QStringLiteral("Virtex UltraScale+ ES1")},
        {QStringLiteral("virtexupluses2"), QStringLiteral("Virtex UltraScale+ ES2")},
        {QStringLiteral("virtexuplusHBMes1"), QStringLiteral("Virtex UltraScale+ HBM ES1")},
        {QStringLiteral("virtexuplusHBM"), QStringLiteral("Virtex UltraScale+ HBM")},
        {QStringLiteral("virtexuplus58g"), QStringLiteral("Virtex UltraScale+ 58G")},
        {QStringLiteral("virtexuplus58ges1"), QStringLiteral("Virtex UltraScale+ 58G ES1")},
        {QStringLiteral("qvirtexuplus"), QStringLiteral("Virtex UltraScale+ - Defense-grade")},
        {QStringLiteral("qvirtexuplusHBM"), QStringLiteral("Virtex UltraScale+ HBM - Defense-grade")},
        {QStringLiteral("zynq"), QStringLiteral("Zynq-7000")},
        {QStringLiteral("azynq"), QStringLiteral("Zynq-7000 - Automotive")},
        {QStringLiteral("qzynq"), QStringLiteral("Zynq-7000 - Defense-grade")},
        {QStringLiteral("zynquplus"), QStringLiteral("Zynq UltraScale+")},
        {QStringLiteral("azynquplus"), QStringLiteral("Zynq UltraScale+ - Automotive")},
        {QStringLiteral("zynqupluses2"), QStringLiteral("Zynq UltraScale+ ES2")},
        {QStringLiteral("zynquplusRFSOC"), QStringLiteral("Zynq UltraScale+ RFSoC")},
        {QStringLiteral("zynquplusRFSOCes1"), QStringLiteral("Zynq UltraScale+ RFSoC ES1")},
        {QStringLiteral("qzynquplus"), QStringLiteral("Zynq UltraScale+ - Defense-grade")},
        {QStringLiteral("qzynquplusRFSOC"), QStringLiteral("Zynq UltraScale+ RFSoC - Defense-grade")},
    };
    return names;
}

} // namespace

FpgaFamilyList::FpgaFamilyList() = default;

FpgaFamilyList::~FpgaFamilyList()
{
    // Deleting a family deletes its parts too, through the FpgaList destructor, so pointers to
    // either end with this list.
    qDeleteAll(m_families);
}

void FpgaFamilyList::AddFamily(FpgaFamily *family)
{
    if (!family)
        return;
    // Signal to signal, so the request moves on without a slot of its own. Without this link the
    // database would not hear of a part in the family that needs its pins.
    connect(family, &FpgaList::UsingPart, this, &FpgaFamilyList::UsingPart);
    m_families.append(family);
    // The name has to be set before the family is added, since a later SetName does not sort
    // again. By code units "Kintex UltraScale" comes before "Kintex-7", because a space is less
    // than a hyphen. Positions can shift with each addition, and the order of families with equal
    // names is not fixed.
    std::sort(m_families.begin(), m_families.end(),
              [](const FpgaFamily *a, const FpgaFamily *b) { return a->Name() < b->Name(); });
}

QString FpgaFamilyList::FamilyDisplayName(const QString &text)
{
    // The text doubles as the default value, so one that is not a known code comes back unchanged.
    return FamilyDisplayNames().value(text, text);
}

FpgaFamily *FpgaFamilyList::FindFamily(const QString &name) const
{
    // Lets callers pass either form: "zynq" and "Zynq-7000" both look for "Zynq-7000".
    const QString displayName = FamilyDisplayName(name);
    for (FpgaFamily *family : m_families) {
        if (family->Name() == displayName)
            return family;
    }
    return nullptr;
}

FpgaFamily *FpgaFamilyList::FamilyOfPart(const QString &part) const
{
    for (FpgaFamily *family : m_families) {
        // A prefix shared by several families gives the one that sorts first. An empty text
        // matches any part, so it gives the first family that has parts at all.
        if (family->FindPart(part, true))
            return family;
    }
    return nullptr;
}
