/*
 * Registers UiFeatures with Qt's meta-type system, so queued signals can carry it.
 */
#include "viewer/shell/UiFeatures.h"

void UiFeature::RegisterMetaType()
{
    qRegisterMetaType<UiFeatures>("UiFeatures");
}
