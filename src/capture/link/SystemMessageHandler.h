#pragma once

#include "probe/packet/MessageDecoder.h"
#include "probe/packet/MessageType.h"
#include "probe/usb/ErrorInfo.h"

#include <QObject>
#include <QString>

class CfgDBConnector;
class IPGtxTxCtrl;
class MMRAccess;

// Turns the probe's MMR Error messages (error and warning flags of registers 240/241) into log text,
// runs the diagnostic reports the flags call for, reports link failures as an ErrorInfo of type 2
// and acknowledges the flags. A link that went down (error bit 10) is such a failure, with the code
// LinkLost: the recovery ends the captures that can no longer receive their data and brings the
// link up again. Runs on the GUI thread; keeps no state between messages.
class SystemMessageHandler : public QObject
{
    Q_OBJECT

public:
    // "Upstream link lost."
    static constexpr quint32 LinkLost = 0x80020607;

    SystemMessageHandler(const CfgDBConnector *connector, MMRAccess *access, IPGtxTxCtrl *txCtrl,
                         QObject *parent = nullptr);

signals:
    void Log(QString text, quint32 type, bool msgBox);
    void Error(ErrorInfo errorInfo);

public slots:
    void Message(MessageType msg);

private:
    void HandleErrors(quint16 errors);
    void HandleWarnings(quint16 warnings);
    void CheckSfpStatus();
    void ReportLinkStatus();
    void ReportUpstreamStatus();
    void ReportMemoryStatus();
    void ReportLinkCount();
    QString ConnectorName() const;
    void LogText(const QString &text, quint32 type) { emit Log(text, type, false); }

    const CfgDBConnector *m_connector;
    MessageDecoder m_decoder;
    MMRAccess *m_access;
};
