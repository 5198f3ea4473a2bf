#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QString>
#include <QStringList>

#include <functional>

class VivadoIntf;

// The "Design rules check" row of a Vivado insertion: runs Vivado's design rules check on the
// user's design with a rule deck of its own (the default deck without PLDS-1 and REQP-198), writes
// the report to <work folder>/log/drp_check_<n>.log (the first free n) and, when the report holds
// errors, has the user interface show it (DisplayDrcReport) and waits for the user's answer
// (DrcReportClosed: true goes on despite the errors).
//
// A report_drc that fails on every attempt, or a report that cannot be read, fails the row: a check
// that never ran or was never read is not a clean design.
class IPDrcCheck : public IpInsertBase
{
    Q_OBJECT

public:
    static constexpr quint32 ReportDrcFailed = 0x80030517;
    static constexpr quint32 ReportUnreadable = 0x80030518;
    static constexpr quint32 ErrorsFound = 0x80030519;
    // report_drc attempts, and the wait before the second (each further wait five times longer).
    static constexpr int ReportAttempts = 4;
    static constexpr int FirstRetryWaitMs = 1000;
    // How often the wait for the user's answer looks at it.
    static constexpr int AnswerPollMs = 100;

    IPDrcCheck();

    // The link to the user's Vivado (borrowed); its log lines reach this step's log.
    void SetVivadoIntf(VivadoIntf *vivado);
    // The reports go to <folder>/log.
    void SetWorkFolder(const QString &folder);
    void ClearIgnoredChecks() { m_ignored.clear(); }

    // The row; 0 when the design passed or the user went on despite its errors.
    quint32 Run();
    // Runs the check and reads the report; errors tells whether it holds error lines.
    quint32 RunDrc(bool *errors);
    // 0 with errors set when the current report holds an error line; ReportUnreadable when it
    // cannot be read.
    quint32 ParseReport(bool *errors) const;
    // A line with "#" before the first "Error" that names none of the ignored checks.
    bool IsErrorLine(const QString &line) const;
    bool IsIgnored(const QString &line) const;
    // Shows the report and waits for the answer; ReportUnreadable when it cannot be read.
    quint32 ShowReport();

    QString ReportPath() const { return m_reportPath; }
    bool Answer() const { return m_answer; }

    // Tests replace the wait between report attempts (default: the thread's events are processed
    // for that long).
    void SetRetryWait(std::function<void(int ms)> wait) { m_retryWait = std::move(wait); }

signals:
    void DisplayDrcReport(const QString &report);

public slots:
    void DrcReportClosed(bool answer);

private:
    static void ProcessEventsFor(int ms);

    VivadoIntf *m_vivado = nullptr;
    QString m_reportPath;
    bool m_answer = false;
    QStringList m_ignored;
    bool m_reportClosed = false;
    std::function<void(int ms)> m_retryWait;
};
