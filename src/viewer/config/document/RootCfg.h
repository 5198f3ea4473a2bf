#pragma once

#include "viewer/config/document/CfgObject.h"

// The root of a wave configuration tree (type 0, never displayed); reports the progress of long
// bus edits.
class RootCfg : public CfgObject
{
    Q_OBJECT

public:
    explicit RootCfg(QObject *parent = nullptr);
    ~RootCfg() override;

signals:
    void ShowProgressBusDialog(const QString &text, bool show);
};
