/*
 * Translates a family code when the name is set, so Name() needs no lookup.
 */
#include "devices/FpgaFamily.h"

#include "devices/FpgaFamilyList.h"

FpgaFamily::FpgaFamily() = default;

void FpgaFamily::SetName(const QString &name)
{
    m_name = FpgaFamilyList::FamilyDisplayName(name);
}
