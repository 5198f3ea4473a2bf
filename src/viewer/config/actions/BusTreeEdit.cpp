/*
 * Makes the row for one bit of a bus and works out the bit number it is named after. Only the
 * parent pointer is set here; the caller still has to insert the wave into the bus.
 */
#include "viewer/config/actions/BusTreeEdit.h"

#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

BusTreeEdit::BusTreeEdit(SdfIntf *sdfIntf, WavesCfg *cfg, ObjectReorder *reorder)
    : m_sdfIntf(sdfIntf), m_cfg(cfg), m_reorder(reorder)
{
}

WaveCfg *BusTreeEdit::NewBitWave(WaveCfg *bus, quint32 id, int x) const
{
    m_cfg->GetHiddenWaves()->RemoveBySignalId(int(id));
    auto *wave = new WaveCfg;
    wave->SetIdCounter(m_cfg->GetIdCounter());
    wave->SetParentObject(bus);
    wave->SetObjectType(CfgObject::Wave);
    // The id is drawn from the configuration's counter, so SetIdCounter has to come first.
    wave->SetObjectId(wave->GetNextObjectId());
    wave->SetSignalId(id);
    wave->SetIndentLevel(bus->GetIndentLevel() + 1);
    wave->SetWidth(1);
    wave->SetName(QStringLiteral("%1[%2]").arg(bus->GetName()).arg(x));
    wave->SetSdfName(wave->GetName());
    return wave;
}

// In a swapped bus of 4 bits, i = 0 gives bit 3 and i = 3 gives bit 0.
int BusTreeEdit::BitNumber(const WaveCfg *bus, int i, int n)
{
    return bus->IsSwappedBus() ? n - 1 - i : i;
}
