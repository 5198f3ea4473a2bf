/*
 * Hands out one shared, read-only CfgObject, built on the first call.
 */
#include "viewer/config/DefaultCfgObject.h"

#include "viewer/config/CfgObject.h"

const CfgObject &DefaultCfgObject::Instance()
{
    static const CfgObject instance;
    return instance;
}
