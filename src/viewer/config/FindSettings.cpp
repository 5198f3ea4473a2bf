/*
 * Defines the defaulted constructor of FindSettings outside its header.
 */
#include "viewer/config/FindSettings.h"

FindSettings::FindSettings() = default;
