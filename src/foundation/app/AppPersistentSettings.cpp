/*
 * Binds QSettings to the current user's native store; both names come from ProductInfo, so
 * changing either one opens a different store.
 */
#include "foundation/app/AppPersistentSettings.h"

#include "foundation/app/ProductInfo.h"

AppPersistentSettings::AppPersistentSettings()
    : QSettings(QSettings::NativeFormat, QSettings::UserScope,
                QString::fromLatin1(ProductInfo::Organization),
                QString::fromLatin1(ProductInfo::Application), nullptr)
{
}

AppPersistentSettings::~AppPersistentSettings() = default;
