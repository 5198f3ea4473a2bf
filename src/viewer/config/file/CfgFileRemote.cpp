/*
 * Clones share the service pointer, which the destructor does not delete.
 */
#include "viewer/config/file/CfgFileRemote.h"

CfgFileRemote::CfgFileRemote() = default;

CfgFileRemote::~CfgFileRemote() = default;

CfgFile *CfgFileRemote::Clone() const
{
    return new CfgFileRemote(*this);
}
