/*
 * Turns a copy of the first selected wave into the row of a new bus, gives it copies of the
 * selected waves as members and pastes it at the first wave. The originals are looked up before
 * the bus joins the tree, and the replaced ones are deleted after the paste.
 */
#include "viewer/config/actions/CreateBusTreeEdit.h"

#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

#include <QRegularExpression>

QString CreateBusTreeEdit::BusName(const QString &name, int width)
{
    static const QRegularExpression range(QStringLiteral("\\[\\d+\\.\\.\\d+\\]$"));
    // "data" with width 8 becomes "data[7..0]"; "data[3]" ends in an index, not a range, and
    // becomes "data[3][7..0]".
    if (range.match(name).hasMatch())
        return name;
    return QStringLiteral("%1[%2..0]").arg(name).arg(width - 1);
}

int CreateBusTreeEdit::Execute()
{
    auto *first = m_waves.isEmpty() ? nullptr : qobject_cast<WaveCfg *>(m_waves.first());
    // An empty selection, or a first object that is no wave, changes nothing and still returns 0.
    if (first == nullptr)
        return 0;
    WavesCfg *cfg = GetWavesCfg();
    cfg->GetHiddenWaves()->RemoveBySignalId(int(m_newSignalId));
    // A copy of the first wave, rows of its own included: the members follow them.
    auto *bus = new WaveCfg(*first);
    bus->SetParentObject(nullptr);
    bus->SetObjectType(CfgObject::Wave);
    bus->SetSignalId(m_newSignalId);
    bus->SetIndentLevel(0);
    const int n = m_waves.size();
    bus->SetWidth(n);
    bus->SetName(BusName(m_busName, n));
    bus->SetSdfName(bus->GetName());
    QVector<CfgObject *> toRemove;
    for (CfgObject *object : qAsConst(m_waves)) {
        auto *shown = qobject_cast<WaveCfg *>(cfg->FindObjectById(object->GetObjectId()));
        // An object no longer in the configuration gets no member row, yet the bus keeps the width
        // of the whole selection.
        if (shown == nullptr)
            continue;
        auto *member = new WaveCfg(*shown);
        member->SetParentObject(bus);
        bus->AppendChild(member);
        // A bit of another bus stays where it is; a row of its own becomes the member.
        if (qobject_cast<WaveCfg *>(shown->GetParentObject()) == nullptr)
            toRemove.append(shown);
    }
    cfg->AppendChild(bus);
    GetObjectReorder()->SetObjects({bus}, true);
    GetObjectReorder()->PasteAt(first, true);
    // The first wave can be among these rows, so they must live until PasteAt has used it as the
    // anchor.
    GetObjectReorder()->DeleteObjects(toRemove, false, false);
    cfg->UpdateDisplayedObjects();
    cfg->UpdateTextWidths();
    return 0;
}
