#pragma once

#include "viewer/views/labels/WaveLabel.h"

// A row of the value column: a wave's value text at the current marker; other rows stay empty.
class WaveValue : public WaveLabel
{
public:
    explicit WaveValue(CfgObject *object);
    QColor Color() const override;
    QString Text() const override;
    // A value wider than the column is cut with an ellipsis where it leaves the column, so the
    // column never shows some of its digits as if they were the number.
    QString Shown(bool shortNames) const override;
};
