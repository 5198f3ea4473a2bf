#pragma once

#include "coregen/IPGenVhdl.h"

// The Quartus edition of the HDL-configuration step.
class IPGenVhdlAlt : public IPGenVhdl
{
    Q_OBJECT

public:
    using IPGenVhdl::IPGenVhdl;

    // The sub-folder of `folder` with the greatest version number not above the installed version
    // (exact match first, a newer Quartus takes the newest folder); empty when every folder is newer.
    // Sub-folders are taken in name order, so of two names with one number the later name wins.
    static QString ChooseVersionFolder(const QString &folder, const QString &version);
    // "a.b.c" as a * 65536 + b * 256 + c, "a.b" and "a" with the missing parts 0, any other form 0;
    // a part that is not a decimal number counts 0.
    static quint32 ParseVersionNumber(const QString &text);
};
