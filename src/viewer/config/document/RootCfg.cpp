/*
 * Passes the parent on to CfgObject and adds no state.
 */
#include "viewer/config/document/RootCfg.h"

RootCfg::RootCfg(QObject *parent) : CfgObject(parent) {}

RootCfg::~RootCfg() = default;
