/*
 * Clone copies the file name into a new object the caller owns.
 */
#include "viewer/config/file/CfgFileLocal.h"

CfgFileLocal::CfgFileLocal() = default;

CfgFileLocal::~CfgFileLocal() = default;

CfgFile *CfgFileLocal::Clone() const
{
    return new CfgFileLocal(*this);
}
