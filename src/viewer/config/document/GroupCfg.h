#pragma once

#include "viewer/config/document/CfgObject.h"

// A named row whose children (waves, separators, groups) can be folded away.
class GroupCfg : public CfgObject
{
    Q_OBJECT

public:
    explicit GroupCfg(QObject *parent = nullptr);
    GroupCfg(const GroupCfg &other);
    ~GroupCfg() override;

    CfgObject *Clone() const override;
    CfgObject *CreateEmpty() const override;
    void ReadAttributes(const CfgXmlNode &element) override;
    void Dump(int &depth) const override;
};
