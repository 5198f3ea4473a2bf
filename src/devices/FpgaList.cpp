/*
 * Holds parts in the order they were added and answers queries by scanning them from the front, so
 * among equal matches the earliest added part wins. The rules for comparing text differ between
 * the queries: some ignore letter case or accept a piece of the text, others want it exact. The
 * queries read only the identifying texts, so none of them causes a pin file to be loaded. Pin
 * requests that parts emit elsewhere are passed on through UsingPart.
 */
#include "devices/FpgaList.h"

#include "devices/Fpga.h"

#include <algorithm>

namespace {

constexpr uint LogInfo = 0;
constexpr uint LogError = 2;

QStringList SortedDistinct(QStringList values)
{
    // std::unique drops only neighbouring repeats, so the sort must come first: "b", "a", "b"
    // becomes "a", "b", "b" and then "a", "b".
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

FpgaList::FpgaList() = default;

FpgaList::~FpgaList()
{
    qDeleteAll(m_fpgas);
}

void FpgaList::AddFpga(Fpga *fpga)
{
    if (!fpga)
        return;
    // Passes the part's pin request up to the list's own listeners; a part without this link would
    // ask for its pins unheard.
    connect(fpga, &Fpga::UsingPart, this, &FpgaList::UsingPart);
    m_fpgas.append(fpga);
}

Fpga *FpgaList::FindPart(const QString &part, bool prefix) const
{
    const QString wanted = part.toLower();
    for (Fpga *fpga : m_fpgas) {
        // With prefix set, "XC7K" is compared with the first 4 characters of "xc7k325t" and
        // matches once both are lower case. A part name shorter than the text cannot match, and an
        // empty text matches the first part.
        const QString name = prefix ? fpga->Part().left(part.size()) : fpga->Part();
        if (name.toLower() == wanted)
            return fpga;
    }
    return nullptr;
}

QList<Fpga *> FpgaList::Filter(const QString &package, const QString &speedGrade) const
{
    QList<Fpga *> result;
    for (Fpga *fpga : m_fpgas) {
        if ((package.isEmpty() || fpga->Package() == package)
            && (speedGrade.isEmpty() || fpga->SpeedGrade() == speedGrade))
            result.append(fpga);
    }
    return result;
}

QStringList FpgaList::Packages() const
{
    QStringList packages;
    packages.reserve(m_fpgas.size());
    for (const Fpga *fpga : m_fpgas)
        packages.append(fpga->Package());
    return SortedDistinct(packages);
}

QStringList FpgaList::SpeedGrades(const QString &package) const
{
    QStringList grades;
    for (const Fpga *fpga : m_fpgas) {
        // An empty package is no wildcard here, unlike in Filter: it selects only parts whose
        // package is empty.
        if (fpga->Package() == package)
            grades.append(fpga->SpeedGrade());
    }
    return SortedDistinct(grades);
}

QStringList FpgaList::Parts(const QString &package, const QString &speedGrade) const
{
    QStringList parts;
    const QList<Fpga *> matches = Filter(package, speedGrade);
    for (const Fpga *fpga : matches)
        parts.append(fpga->Part());
    std::sort(parts.begin(), parts.end());
    return parts;
}

QString FpgaList::PartOf(const QString &device, const QString &package,
                         const QString &speedGrade) const
{
    for (const Fpga *fpga : m_fpgas) {
        if (fpga->Device() == device && fpga->Package() == package
            && fpga->SpeedGrade() == speedGrade)
            return fpga->Part();
    }
    return QString();
}

// Letter case counts, so a spelling that FindPart accepts can give an empty result from
// PackageOfPart and SpeedGradeOfPart.
const Fpga *FpgaList::FindExactPart(const QString &part) const
{
    for (const Fpga *fpga : m_fpgas) {
        if (fpga->Part() == part)
            return fpga;
    }
    return nullptr;
}

QString FpgaList::PackageOfPart(const QString &part) const
{
    const Fpga *fpga = FindExactPart(part);
    return fpga ? fpga->Package() : QString();
}

QString FpgaList::SpeedGradeOfPart(const QString &part) const
{
    const Fpga *fpga = FindExactPart(part);
    return fpga ? fpga->SpeedGrade() : QString();
}

QList<Fpga *> FpgaList::PartsOfDevice(const QString &device, const QString &package)
{
    QList<Fpga *> result;
    for (Fpga *fpga : qAsConst(m_fpgas)) {
        // The device has to match as a whole, while the package may be just a piece: "FFG" accepts
        // "ffg900".
        if (!device.isEmpty() && fpga->Device().compare(device, Qt::CaseInsensitive) != 0)
            continue;
        if (!package.isEmpty() && !fpga->Package().contains(package, Qt::CaseInsensitive))
            continue;
        result.append(fpga);
    }

    // One Log signal goes out per call, at error level when nothing matched; the caller then gets
    // an empty list.
    if (result.isEmpty()) {
        emit Log(QStringLiteral("No part found for device %1 with package %2").arg(device, package),
                 LogError);
    } else {
        QString text = QStringLiteral("Device %1 with package %2 has devices:\n").arg(device, package);
        for (const Fpga *fpga : qAsConst(result))
            text += QStringLiteral("%1\n").arg(fpga->Part());
        emit Log(text, LogInfo);
    }
    return result;
}
