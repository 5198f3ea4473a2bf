/*
 * A function-local static delays construction until the first call, when CfgObject's constructor
 * reads the persistent settings.
 */
#include "viewer/config/document/DefaultCfgObject.h"

#include "viewer/config/document/CfgObject.h"

const CfgObject &DefaultCfgObject::Instance()
{
    static const CfgObject instance;
    return instance;
}
