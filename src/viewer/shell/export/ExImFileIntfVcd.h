#pragma once

#include "viewer/shell/export/ExImFileIntf.h"

#include <QVector>

// Value Change Dump: a header with one variable per signal, the initial values, then a time line
// and the changed values at each written sample. Time is counted in samples.
class ExImFileIntfVcd : public ExImFileIntf
{
public:
    quint32 Open(bool write) override;
    bool Close(const quint64 &lastSample) override;
    QString FileName() const override;
    int WriteSample(const ExImData &data) override;

    // Signal index as base-26 letters: 0 a, 25 z, 26 ba, 676 baa.
    static QByteArray Identifier(int index);
    // The name with every white-space character replaced by "_" (a VCD name is one word).
    static QByteArray VariableName(const QString &name);

private:
    void PutValue(int index, const uchar *data, int width);

    QVector<QByteArray> m_ids;
    bool m_initialPending = true;
};
