#include "probe/connection/chProbe.h"

#include "probe/connection/ConnectProbeDialog.h"
#include "script/ScriptCmd.h"

namespace {
// A probe's serial number as the dialog's table shows it.
constexpr int SerialLength = 16;
} // namespace

void chProbe::Execute(ScriptCmd &cmd, ScriptCmdReply &reply)
{
    if (cmd.CurrentContext() != QLatin1String("probe"))
        return;
    // A bare "probe" names nothing here; the level stays where it was found.
    if (cmd.NextLevel(1) != 0)
        return;
    const QString action = cmd.Action();
    const QString name = cmd.CurrentContext();
    QString result;
    if (action == QLatin1String("get_property") && name == QLatin1String("is_connected")) {
        result = m_dialog->IsConnected() ? QStringLiteral("true") : QStringLiteral("false");
    } else if (action == QLatin1String("execute") && name == QLatin1String("connect")) {
        result = Connect(cmd.Arguments());
    } else if (action == QLatin1String("execute") && name == QLatin1String("disconnect")) {
        result = Disconnect();
    } else {
        cmd.PreviousLevel(1);
        return;
    }
    Answer(cmd, reply, result);
}

QString chProbe::Connect(const QString &serial)
{
    if (m_dialog->IsConnected())
        return QStringLiteral("Probe is already connected!");
    if (!serial.isEmpty() && serial.size() != SerialLength)
        return QStringLiteral("Serial number \"%1\" is not valid.").arg(serial);
    m_dialog->ScanUsb();
    const QStringList serials = m_dialog->DeviceSerials();
    if (serials.size() >= 2 && serial.isEmpty()) {
        QString text = QStringLiteral("Following devices are detected : ");
        for (const QString &s : serials)
            text += s + QLatin1Char(' ');
        return text + QStringLiteral("\nPlease select the %1 by specifying its serial number.")
                          .arg(QLatin1String(ConnectProbeDialog::ProbeName));
    }
    // A failure is said in words also while dialogs are off: the box that would have told it is
    // not shown then.
    return m_dialog->ConnectToSerial(serial) ? QStringLiteral("Connected.") : QStringLiteral("Failed to connect!");
}

QString chProbe::Disconnect()
{
    if (!m_dialog->IsConnected())
        return QStringLiteral("Probe is already disconnected!");
    return m_dialog->Disconnect() ? QStringLiteral("Disconnected.") : QStringLiteral("Failed to disconnect!");
}
