#pragma once

#include "viewer/config/actions/BusTreeEdit.h"

// A new bus row collects the selected waves as its members, in the order of the selection.
class CreateBusTreeEdit : public BusTreeEdit
{
public:
    using BusTreeEdit::BusTreeEdit;

    void SetWaves(const QVector<CfgObject *> &waves) { m_waves = waves; }
    QVector<CfgObject *> GetWaves() const { return m_waves; }
    void SetNewSignalId(quint32 id) { m_newSignalId = id; }
    quint32 GetNewSignalId() const { return m_newSignalId; }
    void SetBusName(const QString &name) { m_busName = name; }
    // The name with "[width-1..0]" appended, unless it already ends in a range such as "[7..0]".
    static QString BusName(const QString &name, int width);
    QString GetBusName() const { return m_busName; }

    int Execute();

private:
    QVector<CfgObject *> m_waves;
    quint32 m_newSignalId = 0;
    QString m_busName;
};
