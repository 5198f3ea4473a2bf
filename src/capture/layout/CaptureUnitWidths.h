#pragma once

#include <QList>
#include <QUuid>
#include <QtGlobal>

class CfgDBSystem;
class CfgDBCoreInsertion;
class CfgDBCaptureUnit;

// Widths shared by the core generator, memory generation and the capture engine, so that the core
// is built with the same field widths the capture engine writes into it.

// The unit's data-only bits: how far its widest data group is wider than its widest trigger group,
// never below 0. The core's data ports, the package that sizes them and the port lists the user
// instantiates all take it from here rather than from a stored count that may be stale.
int DataOnlyBits(const CfgDBCaptureUnit *unit);

// 1 for 0 and 1, otherwise floor(log2 v) + 1.
int NrOfBits(quint32 v);

// Width of the block counter of one unit's share of the probe memory. 0 when the unit has no width:
// a project without capture units, a zero link width, a FIFO shallower than 4 samples or a unit without
// data would otherwise divide by zero.
int CaptureUnitDepthBits(const CfgDBSystem *system, const CfgDBCoreInsertion *core, const CfgDBCaptureUnit *unit);
// The sample address width; 0 when the unit has no width.
int CaptureUnitAddressBits(const CfgDBSystem *system, const CfgDBCoreInsertion *core, const CfgDBCaptureUnit *unit);
// The captures-per-run counter width; 0 when the unit has no width.
int CaptureUnitWordBits(const CfgDBSystem *system, const CfgDBCoreInsertion *core, const CfgDBCaptureUnit *unit);

// The 16 UUID bytes, last byte first (the identification ROM's order).
QList<quint8> UuidToBytes(const QUuid &uuid);
