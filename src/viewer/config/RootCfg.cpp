/*
 * Builds a CfgObject with the given parent and adds no steps.
 */
#include "viewer/config/RootCfg.h"

RootCfg::RootCfg(QObject *parent) : CfgObject(parent) {}

RootCfg::~RootCfg() = default;
