#pragma once

class CfgObject;

// The process-wide default row, made once on first use: the reference against which written
// attributes are left out when they hold the default.
namespace DefaultCfgObject {
const CfgObject &Instance();
} // namespace DefaultCfgObject
