/*
 * Implements a row with no data of its own: copying, reading and dumping rely on the CfgObject
 * parts, and reading adds only the object type.
 */
#include "viewer/config/document/SeparatorCfg.h"

SeparatorCfg::SeparatorCfg(QObject *parent) : CfgObject(parent) {}

SeparatorCfg::SeparatorCfg(const SeparatorCfg &other) : CfgObject(other) {}

SeparatorCfg::~SeparatorCfg() = default;

CfgObject *SeparatorCfg::Clone() const
{
    return new SeparatorCfg(*this);
}

CfgObject *SeparatorCfg::CreateEmpty() const
{
    return new SeparatorCfg;
}

void SeparatorCfg::ReadAttributes(const CfgXmlNode &element)
{
    ReadCommonAttributes(element);
    // Sets the type itself rather than relying on the element's tag.
    SetObjectType(CfgObject::Separator);
}

void SeparatorCfg::Dump(int &depth) const
{
    DumpCommon(depth, QStringLiteral("* SeparatorCfg: (0x%1)"));
}
