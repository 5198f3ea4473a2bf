#pragma once

#include "insertion/memories/IPGenMemories.h"

// The Quartus memories: nothing is taken from the IP cache one by one (the whole core is), and the
// receive-message RAM comes ready with the templates unless the edition says otherwise.
class IPGenMemoriesAlt : public IPGenMemories
{
    Q_OBJECT

public:
    IPGenMemoriesAlt() = default;

    bool ReuseCaptureMemory(int, QList<int> *) override { return true; }
    bool ReusePointerFifo(int, QList<int> *) override { return true; }
    bool ReuseRxMsgRam() override { return true; }
    quint32 GenerateRxMsgRam() override { return 0; }

    QString TemplateFolder() const { return m_templateFolder; }

protected:
    QString m_templateFolder;
};
