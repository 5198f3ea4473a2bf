/*
 * Defines the destructor of PoolObject, which runs when ObjectPool deletes its objects.
 */
#include "sigdb/PoolObject.h"

PoolObject::~PoolObject() = default;
