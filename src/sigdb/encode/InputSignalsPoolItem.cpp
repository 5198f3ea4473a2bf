/*
 * Joins the pool's item base with a batch list made for one signal.
 */
#include "sigdb/encode/InputSignalsPoolItem.h"

InputSignalsPoolItem::InputSignalsPoolItem(const EncSignalDefinition* definition)
    : InputSignalList(definition)
{
    setObjectName(QStringLiteral("InputSignalsPoolItem"));
}

InputSignalsPoolItem::~InputSignalsPoolItem() = default;
