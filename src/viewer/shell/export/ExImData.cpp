/*
 * Gives the ExImData destructor its single definition, outside the header.
 */
#include "viewer/shell/export/ExImData.h"

ExImData::~ExImData() = default;
