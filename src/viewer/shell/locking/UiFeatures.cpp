/*
 * Ties the alias name to int, for queued connections to look up.
 */
#include "viewer/shell/locking/UiFeatures.h"

void UiFeature::RegisterMetaType()
{
    qRegisterMetaType<UiFeatures>("UiFeatures");
}
