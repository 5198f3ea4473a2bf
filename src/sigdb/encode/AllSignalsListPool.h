#pragma once

#include "sigdb/encode/ObjectPool.h"

class EncSignalDefinitionList;

// The ring of split results between the split stage and the dispatch stage:
// 2 x EncoderThreadCount lists built for the definitions.
class AllSignalsListPool : public ObjectPool
{
    Q_OBJECT
public:
    AllSignalsListPool(const EncSignalDefinitionList* definitions, int mode,
                       QObject* parent = nullptr);

    int ReaderCount() const override { return 2; }
    QString PoolName() const override { return QStringLiteral("AllSignalsListPool"); }
};
