#pragma once

#include "viewer/config/file/CfgFile.h"

// A wave configuration file on the local file system.
class CfgFileLocal : public CfgFile
{
public:
    CfgFileLocal();
    ~CfgFileLocal() override;
    CfgFile *Clone() const override;
};
