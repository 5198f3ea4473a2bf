#pragma once

class QSharedMemory;

// How many processes are attached to the System V segment behind segment's key (this one
// included when it is attached), or -1 when no such segment can be looked at. A segment outlives
// processes that were killed; one that only this process holds was left by instances that have
// all ended.
int SharedMemoryUsers(const QSharedMemory &segment);
