/*
 * Starts the find settings from the defaults in their struct definitions.
 */
#include "viewer/config/document/FindSettings.h"

FindSettings::FindSettings() = default;
