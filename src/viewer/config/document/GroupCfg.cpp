/*
 * Gives group rows their own copying, creation and reading on top of CfgObject.
 */
#include "viewer/config/document/GroupCfg.h"

GroupCfg::GroupCfg(QObject *parent) : CfgObject(parent) {}

GroupCfg::GroupCfg(const GroupCfg &other) : CfgObject(other) {}

GroupCfg::~GroupCfg() = default;

CfgObject *GroupCfg::Clone() const
{
    return new GroupCfg(*this);
}

CfgObject *GroupCfg::CreateEmpty() const
{
    return new GroupCfg;
}

void GroupCfg::ReadAttributes(const CfgXmlNode &element)
{
    ReadCommonAttributes(element);
    // The constructor leaves the type undefined, so a group not read from a file needs it set
    // separately.
    SetObjectType(CfgObject::Group);
}

void GroupCfg::Dump(int &depth) const
{
    DumpCommon(depth, QStringLiteral("* GroupCfg: (0x%1)"));
}
