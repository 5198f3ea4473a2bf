/*
 * Owns the waves that are kept but not displayed, looked up by signal id or name. Add keeps the
 * list apart from the shown waves and holds one entry per signal by replacing an older one. Taking
 * a wave hands it to the caller, while removing deletes it.
 */
#include "viewer/config/document/HiddenWaves.h"

#include "viewer/config/file/CfgXmlNode.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"


HiddenWaves::HiddenWaves(WavesCfg *owner, SdfIntf *sdfIntf) : m_owner(owner), m_sdfIntf(sdfIntf) {}

HiddenWaves::~HiddenWaves()
{
    Clear();
}

WaveCfg *HiddenWaves::FindBySignalId(const int &id) const
{
    for (WaveCfg *wave : m_waves) {
        if (wave->GetSignalId() == quint32(id))
            return wave;
    }
    return nullptr;
}

QList<WaveCfg *> HiddenWaves::FindByName(const QString &name) const
{
    QList<WaveCfg *> found;
    for (WaveCfg *wave : m_waves) {
        if (wave->GetName() == name)
            found.append(wave);
    }
    return found;
}

// Takes ownership and may delete the wave at once, when its signal is already shown; callers must
// not use the pointer afterwards.
void HiddenWaves::Add(WaveCfg *wave)
{
    if (wave == nullptr)
        return;
    if (m_owner->FindShownWaveBySignalId(int(wave->GetSignalId())) != nullptr) {
        delete wave;
        return;
    }
    wave->SetParentObject(nullptr);
    wave->SetIndentLevel(0);
    // Deletes an older entry for the same signal, so the wave passed in must not already be in
    // this list.
    RemoveBySignalId(int(wave->GetSignalId()));
    m_waves.append(wave);
}

WaveCfg *HiddenWaves::TakeBySignalId(const int &id)
{
    for (int i = 0; i < m_waves.size(); ++i) {
        if (m_waves[i]->GetSignalId() == quint32(id))
            return m_waves.takeAt(i);
    }
    return nullptr;
}

void HiddenWaves::RemoveBySignalId(const int &id)
{
    // Deleting null does nothing, so an unknown id is harmless.
    delete TakeBySignalId(id);
}

void HiddenWaves::RemoveMissing(bool *changed)
{
    *changed = false;
    // Runs backwards so that taking an entry out does not shift those still to be checked.
    for (int i = m_waves.size() - 1; i >= 0; --i) {
        if (m_sdfIntf->GetSignalDefinition(m_waves[i]->GetSignalId()) == nullptr) {
            delete m_waves.takeAt(i);
            *changed = true;
        }
    }
}

void HiddenWaves::Clear()
{
    qDeleteAll(m_waves);
    m_waves.clear();
}

void HiddenWaves::WriteXml(CfgXmlNode &parent) const
{
    CfgXmlNode &list = parent.AppendChild(QStringLiteral("HiddenWaves"));
    for (const WaveCfg *wave : m_waves)
        wave->WriteAttributes(list.AppendChild(QStringLiteral("Wave")));
}

void HiddenWaves::ReadXml(int *readCounter, const CfgXmlNode &element)
{
    Clear();
    int *idCounter = m_owner->GetIdCounter();
    for (const CfgXmlNode &child : element.Children()) {
        if (child.Tag() != QLatin1String("Wave"))
            continue;
        auto *wave = new WaveCfg;
        // The counter has to be set before the id: only then does SetObjectId push the shared
        // counter past it, for example to at least 13 after id 12.
        wave->SetIdCounter(idCounter);
        wave->SetObjectId((*readCounter)++);
        wave->ReadAttributes(child);
        wave->SetParentObject(nullptr);
        wave->SetIndentLevel(0);
        m_waves.append(wave);
    }
}
