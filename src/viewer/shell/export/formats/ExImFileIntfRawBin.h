#pragma once

#include "viewer/shell/export/formats/ExImFileIntf.h"

// Raw binary: every sample's value bytes back to back in "<name>.raw", the layout in "<name>.hdr".
// Both files are committed together by Close.
class ExImFileIntfRawBin : public ExImFileIntf
{
public:
    ~ExImFileIntfRawBin() override;
    bool CanCreateFile() override;
    quint32 Open(bool write) override;
    bool Close(const quint64 &lastSample) override;
    QString FileName() const override;
    QString HeaderFileName() const;
    QStringList OutputFiles() const override { return {FileName(), HeaderFileName()}; }
    int WriteSample(const ExImData &data) override;
    void Cancel() override;

private:
    WholeFile m_header;
};
