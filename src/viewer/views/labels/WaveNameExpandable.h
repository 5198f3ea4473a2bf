#pragma once

#include "viewer/views/labels/WaveExpandableLabel.h"

// The name of a bus (a wave wider than one bit) in the name column, with its expander.
class WaveNameExpandable : public WaveExpandableLabel
{
public:
    explicit WaveNameExpandable(CfgObject *object);
    QColor Color() const override;
    QString Text() const override;
};
