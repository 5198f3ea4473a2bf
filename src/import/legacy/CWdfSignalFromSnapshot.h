#pragma once

#include "import/legacy/CWdfSignalList.h"
#include "import/legacy/WdfSignalTable.h"

#include <QMap>

// Cuts every definition of a data file out of a snapshot (the bits of the signal's value) and
// adds the values to the current list. Bin snapshots hold the bits as they are; Std snapshots
// four bits per value bit.
class CWdfSignalFromSnapshotBase
{
public:
    virtual ~CWdfSignalFromSnapshotBase() = default;

    void SetSignals(const QMap<qint64, const WdfSignal*>& codeMap);
    void SetList(CWdfSignalListBase* list) { m_list = list; }
    // Extracts every definition from a snapshot of `size` bytes; nothing is read past it.
    void ExtractAll(const quint8* snapshot, quint32 size);

protected:
    virtual CWdfSignalValDecBase* First() { return nullptr; }
    virtual CWdfSignalValDecBase* Next() { return nullptr; }
    virtual void Extract(CWdfSignalValDecBase* value) { (void)value; }
    // Cuts `bits` bits at the definition's bit offset into out[0 .. (bits + 7) / 8).
    void Cut(quint32 bits, quint8* out) const;
    CWdfSignalValDecBase* Take(int index, bool std);

    CWdfSignalListBase* m_list = nullptr;
    const quint8* m_snapshot = nullptr;
    quint32 m_snapshotSize = 0;
    const WdfSignal* m_current = nullptr;
    WdfSignalTable m_table;
    int m_position = 0;
};

class CWdfSignalFromSnapshotBin : public CWdfSignalFromSnapshotBase
{
protected:
    CWdfSignalValDecBase* First() override;
    CWdfSignalValDecBase* Next() override;
    // The definition's value bits as they stand in the snapshot.
    void CutValue(quint8* out) const;
};

class CWdfSignalFromSnapshotStd : public CWdfSignalFromSnapshotBase
{
protected:
    CWdfSignalValDecBase* First() override;
    CWdfSignalValDecBase* Next() override;
    // One value bit per nibble (its bit 0) and a summary bit above them.
    void CutValue(quint8* out) const;
};

class CWdfRawSignalFromSnapshotBin : public CWdfSignalFromSnapshotBin
{
protected:
    void Extract(CWdfSignalValDecBase* value) override;
};

class CWdfFoldedSignalFromSnapshotBin : public CWdfSignalFromSnapshotBin
{
protected:
    void Extract(CWdfSignalValDecBase* value) override;
};

class CWdfRawSignalFromSnapshotStd : public CWdfSignalFromSnapshotStd
{
protected:
    void Extract(CWdfSignalValDecBase* value) override;
};

class CWdfFoldedSignalFromSnapshotStd : public CWdfSignalFromSnapshotStd
{
protected:
    void Extract(CWdfSignalValDecBase* value) override;
};
