#pragma once

#include <QObject>
#include <QString>

class CfgDB;
class IPIdRom;

// Decides whether captures are allowed: when the link to the debug core comes up (and again when a
// project is opened, an archive restored or the design-debugging page shown while it is up) it
// reads the core's identification ROM and compares it with the project. A mismatch is explained to
// the user, or, when archived configurations of the project match the core, the user may restore
// one of them.
class SystemConfiguration : public QObject
{
    Q_OBJECT

public:
    enum Event {
        ProjectOpened = 0,
        ProjectClosed = 1,
        PageShown = 2,
        ProbeStarted = 3,
        ProbeStopped = 4,
        LinkUp = 5,
        LinkDown = 6,
        // An archive was restored outside the check's own offer (the archive manager).
        ArchiveRestored = 7,
    };

    SystemConfiguration(CfgDB *project, IPIdRom *rom, QObject *parent = nullptr);
    // Reads the engineering switches from another file (tests, tools).
    SystemConfiguration(CfgDB *project, IPIdRom *rom, const QString &iniPath, QObject *parent = nullptr);

    void HandleEvent(int event);
    bool ProbeInitialised() const { return m_probeInitialised; }
    bool LinkIsUp() const { return m_linkUp; }

signals:
    // Why captures are off, before SetCaptureEnable(false) (empty: no reason beyond the check's
    // own message, and before SetCaptureEnable(true)).
    void CaptureOffReason(const QString &reason);
    void SetCaptureEnable(bool enable);
    void UpdateCfg();
    void InitProbe();
    void ReconfigProbe();
    void HdmiOutputPower(qint32 *res, bool enable);
    void Log(QString text, quint32 type, bool msgBox);
    void Log(QString text, quint32 type);

public slots:
    void IpLinkStateChange(bool up);

private:
    struct Result
    {
        bool ok = false;
        bool reconfigure = false;
    };

    void ReadDebugSwitches(const QString &iniPath);
    Result Check();
    Result OfferArchives();
    void SetResult(bool ok, bool reconfigure = false);
    void EmitOutputPower();
    QString VersionLines() const;

    CfgDB *m_project;
    IPIdRom *m_rom;
    bool m_probeInitialised = false;
    bool m_linkUp = false;
    // Why the last check left captures off, when it knows more than its message said.
    QString m_offReason;
    // The archive offer said where nobody sees it, once for each time the link is up.
    QString m_unseenOffer;
};
