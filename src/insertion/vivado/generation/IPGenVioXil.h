#pragma once

#include "insertion/generation/IPGenVio.h"

class ShellIntf;

// The VIO error generator vio_err_gen in the private Vivado's project: six outputs, read back.
class IPGenVioXil : public IPGenVio
{
    Q_OBJECT

public:
    static constexpr quint32 VioFailed = 0x80030473;

    explicit IPGenVioXil(ShellIntf *shell) : m_shell(shell) {}

    // 0, VioFailed (a reply without vio_err_gen.xci, or a read-back other than 6) or the shell's
    // code. Logs nothing and shows no row.
    quint32 Generate() override;

private:
    ShellIntf *m_shell = nullptr;
};
