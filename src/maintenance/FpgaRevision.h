#pragma once

#include <QObject>

class MMRAccess;

// Logs the version of the image the probe's FPGA runs: "Revision : model.revision.build.id",
// with " (factory)" for the fallback image.
class FpgaRevision : public QObject
{
    Q_OBJECT
public:
    explicit FpgaRevision(MMRAccess *access, QObject *parent = nullptr);

    // Reads registers 255 and 251, logs the line and returns it.
    QString LogRevision();
    QString Text() { return LogRevision(); }

signals:
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

private:
    MMRAccess *m_access;
};
