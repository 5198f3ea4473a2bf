/*
 * Declares a row type without fields of its own, so it overrides just cloning, creation, reading
 * and dumping and inherits the rest.
 */
#pragma once

#include "viewer/config/document/CfgObject.h"

// A named empty row.
class SeparatorCfg : public CfgObject
{
    Q_OBJECT

public:
    explicit SeparatorCfg(QObject *parent = nullptr);
    SeparatorCfg(const SeparatorCfg &other);
    ~SeparatorCfg() override;

    CfgObject *Clone() const override;
    CfgObject *CreateEmpty() const override;
    void ReadAttributes(const CfgXmlNode &element) override;
    void Dump(int &depth) const override;
};
