#pragma once

// The record pointers that the capture-configuration widgets keep in their rows' item data.

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"

#include <QMetaType>

Q_DECLARE_METATYPE(CfgDBDataGroup *)
Q_DECLARE_METATYPE(CfgDBCaptureUnitSignal *)
