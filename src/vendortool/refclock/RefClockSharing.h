#pragma once

#include <QObject>
#include <QString>

class CfgDBLinkSettings;
class FpgaDb;
class VivadoIntf;

// Whether the user's design already uses the package pin that the debug core takes its
// transceiver reference clock from, asked of the linked Vivado, and the Tcl that finds the user's
// reference-clock buffer so that the core uses its outputs (O and ODIV2) instead of a buffer of its
// own. Callers build one for one question.
class RefClockSharing : public QObject
{
    Q_OBJECT

public:
    RefClockSharing(const CfgDBLinkSettings *linkSettings, FpgaDb *database, VivadoIntf *link,
                    QObject *parent = nullptr);

    // The package location of the selected reference-clock input (P pin); empty when the
    // device database does not have it.
    QString RefClockPin() const;
    // Asks Vivado which top-level ports sit on the pin: the port names, or "-" for none, go to
    // port. The code of the query.
    int RefClockPort(const QString &pin, QString *port);
    // True when the link is up, a synthesized design is open and a port sits on the pin. A
    // question that cannot be asked counts as not shared, with a warning.
    bool IsRefClockShared();
    // Appends the Tcl section that finds and connects the user's reference-clock buffer outputs;
    // it leaves refclk_shared, odiv2_used, odiv2_ratio, o_used, buf_net and odiv2_net set, and
    // ends the sourced script with a result beginning "ERROR:" when it cannot.
    void AppendSharedClockTcl(QString &script) const;

signals:
    void Log(const QString &text, quint32 level, bool msgBox = false);

private:
    const CfgDBLinkSettings *m_linkSettings;
    FpgaDb *m_database;
    VivadoIntf *m_link;
};
