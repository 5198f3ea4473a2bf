/*
 * Defaulted out of line; the virtual destructor allows deletion through a CfgFile pointer.
 */
#include "viewer/config/file/CfgFile.h"

CfgFile::CfgFile() = default;

CfgFile::~CfgFile() = default;
