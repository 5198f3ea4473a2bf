/*
 * Defines the virtual destructor, through which derived handles can be deleted by base pointer.
 */
#include "viewer/shell/export/reading/ExImData.h"

ExImData::~ExImData() = default;
