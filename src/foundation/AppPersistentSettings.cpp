/*
 * Opens the user's native settings store under the ProductInfo names; with a null parent, its
 * creator controls its lifetime.
 */
#include "foundation/AppPersistentSettings.h"

#include "foundation/ProductInfo.h"

AppPersistentSettings::AppPersistentSettings()
    : QSettings(QSettings::NativeFormat, QSettings::UserScope,
                QString::fromLatin1(ProductInfo::Organization),
                QString::fromLatin1(ProductInfo::Application), nullptr)
{
}

AppPersistentSettings::~AppPersistentSettings() = default;
