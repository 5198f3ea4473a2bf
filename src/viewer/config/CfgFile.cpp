/*
 * Defines the defaulted constructor and destructor of CfgFile out of line.
 */
#include "viewer/config/CfgFile.h"

CfgFile::CfgFile() = default;

CfgFile::~CfgFile() = default;
