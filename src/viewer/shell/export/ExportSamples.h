#pragma once

#include "viewer/shell/export/reading/ExImDataSignals.h"
#include "viewer/shell/export/Export.h"
#include "viewer/shell/export/reading/SampleBitField.h"

#include <QByteArray>
#include <QVector>

class CfgDBDataGroup;

// The capture-time export: each downloaded capture row becomes one sample of the data group's
// signals. Only values that differ from the previous sample are marked changed, so the
// transitions-only formats write changes only.
class ExportSamples : public Export
{
    Q_OBJECT

public:
    explicit ExportSamples(QObject *parent = nullptr);

    void Reset() override;
    void SetDataGroup(CfgDBDataGroup *group) { m_group = group; }
    // Makes the output folder when it is not there yet, then opens the file. The writer's open
    // status (0, 0x80000001 or 0x80000002); a failure is logged.
    quint32 Open();
    void WriteSamples(const uchar *row);
    // False when the file could not be written whole, or was never opened (logged; no file is
    // left).
    bool Close();
    // The rows written are only the first part of the capture: they are kept under names that
    // say so (ExImFileIntf::ClosePartial), an older file of the export's own name stays. The
    // data file's path, or an empty text when it was not written (logged, see ErrorText).
    QString KeepPartial();
    // Drops what was written: no file is left, an older one of that name stays.
    void Cancel();
    // ErrorText: why the file was not written, with a note on an older file of its name that
    // stays.

private:
    void BuildSignalList();
    // Keeps and logs why the file was not written.
    void Failed(const QString &reason);

    CfgDBDataGroup *m_group = nullptr;
    ExImDataSignals m_handle;
    QVector<SampleBitField> m_fields;
    QByteArray m_scratch;
    bool m_open = false;
    bool m_first = true;
};
