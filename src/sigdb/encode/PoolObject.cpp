/*
 * Defines the virtual destructor that lets derived objects be deleted through PoolObject pointers.
 */
#include "sigdb/encode/PoolObject.h"

PoolObject::~PoolObject() = default;
