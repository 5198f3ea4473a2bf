/*
 * Runs Vivado's design rule check into a numbered report file, scans that file for error lines
 * and, if it finds one, asks the user whether to go on. Run calls RunDrc, which writes and parses
 * the report, and then ShowReport, which waits for DrcReportClosed to deliver the answer.
 * SetWorkFolder and SetVivadoIntf must be called first; without a connection the check ends as
 * disconnected. The waits serve events, so the program stays responsive meanwhile.
 */
#include "insertion/vivado/insert/IPDrcCheck.h"

#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/InsertionStepIds.h"
#include "vendortool/link/TclConsole.h"
#include "vendortool/link/VivadoIntf.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

const QString RuleDeck = QStringLiteral("veldrix_ruledeck");
// The longest piece of a report line read at once.
constexpr qint64 MaxLineBytes = 16383;

} // namespace

IPDrcCheck::IPDrcCheck()
    : m_retryWait(&IPDrcCheck::ProcessEventsFor)
{
}

void IPDrcCheck::SetVivadoIntf(VivadoIntf *vivado)
{
    // The previous connection is cut first, so an interface no longer in use does not keep writing
    // to this step's log.
    if (m_vivado)
        disconnect(m_vivado, &VivadoIntf::Log, this, &IpInsertBase::Log);
    m_vivado = vivado;
    if (m_vivado)
        connect(m_vivado, &VivadoIntf::Log, this, &IpInsertBase::Log);
}

void IPDrcCheck::SetWorkFolder(const QString &folder)
{
    SetFolder(folder + QStringLiteral("/log"));
}

void IPDrcCheck::DrcReportClosed(bool answer)
{
    m_answer = answer;
    m_reportClosed = true;
}

void IPDrcCheck::ProcessEventsFor(int ms)
{
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(10);
    }
}

quint32 IPDrcCheck::Run()
{
    const uint id = uint(DrcCheckStepId.load());
    StartStep(id);
    EmitLog(QStringLiteral("Running design rules check..."), 0);
    emit ProgressUpdate(id, ProgressBusy);

    bool errors = false;
    quint32 rc = RunDrc(&errors);
    if (rc == 0 && errors) {
        rc = ShowReport();
        // Errors do not fail the step by themselves: if the user answers true, rc stays 0 and the
        // step ends as done.
        if (rc == 0 && !m_answer)
            rc = ErrorsFound;
    }
    if (rc == 0) {
        emit ProgressUpdate(id, ProgressDone);
        EndStep(EndDone);
        return 0;
    }
    emit ProgressUpdate(id, ProgressStopped);
    EmitLog(ReturnMessages::instance()->GetMessageWithId(rc), 2, true);
    EndStep(EndError);
    return rc;
}

quint32 IPDrcCheck::RunDrc(bool *errors)
{
    *errors = false;
    if (!m_vivado)
        return quint32(TclConsole::Disconnected);
    const QDir folder(Folder());
    // mkdir creates just the last folder of the path, so the work folder itself must already
    // exist.
    if (!folder.exists())
        QDir().mkdir(Folder());
    // Takes the first free number, so earlier reports are kept: with drp_check_1.log and
    // drp_check_2.log present, the new one is drp_check_3.log.
    for (int n = 1;; ++n) {
        m_reportPath = QStringLiteral("%1/drp_check_%2.log").arg(Folder()).arg(n);
        if (!QFileInfo::exists(m_reportPath))
            break;
    }

    QString reply;
    const bool deckMade = m_vivado->Execute(QStringLiteral("create_drc_ruledeck %1").arg(RuleDeck), &reply, 0) == 0;
    // The private deck is filled with the checks of Vivado's default deck, then PLDS-1 and
    // REQP-198 are taken out. Each command is sent only if the one before it succeeded, and a
    // failure here does not stop the check.
    if (deckMade
        && m_vivado->Execute(
               QStringLiteral("add_drc_checks -ruledeck %1 [get_drc_checks -of_objects [get_drc_ruledecks default]]")
                   .arg(RuleDeck),
               &reply, 0)
               == 0
        && m_vivado->Execute(QStringLiteral("remove_drc_checks -ruledeck %1 [get_drc_checks PLDS-1]").arg(RuleDeck),
                             &reply, 0)
               == 0)
        m_vivado->Execute(QStringLiteral("remove_drc_checks -ruledeck %1 [get_drc_checks REQP-198]").arg(RuleDeck),
                          &reply, 0);

    // Without a deck of its own the check runs Vivado's default one.
    const QString report = deckMade ? QStringLiteral("report_drc -name drc_veldrix -ruledecks {%1} -file %2")
                                          .arg(RuleDeck, TclQuote(m_reportPath))
                                    : QStringLiteral("report_drc -name drc_veldrix -file %1").arg(TclQuote(m_reportPath));
    bool reported = false;
    int waitMs = FirstRetryWaitMs;
    // The first attempt runs at once. Before each further one the wait grows fivefold:
    // FirstRetryWaitMs, then 5 times that, then 25 times, as far as ReportAttempts allows.
    for (int attempt = 0; attempt < ReportAttempts && !reported; ++attempt) {
        if (attempt > 0) {
            m_retryWait(waitMs);
            waitMs *= 5;
        }
        reported = m_vivado->Execute(report, &reply, 0) == 0;
    }

    // The deck is deleted even when the report failed, because its name is fixed and the next run
    // creates it again. A failed deletion is returned only if the report was made; otherwise
    // ReportDrcFailed takes precedence.
    if (deckMade) {
        const qint32 rc = m_vivado->Execute(QStringLiteral("delete_drc_ruledeck %1").arg(RuleDeck), &reply, 0);
        if (rc != 0 && reported)
            return quint32(rc);
    }
    if (!reported)
        return ReportDrcFailed;
    return ParseReport(errors);
}

bool IPDrcCheck::IsIgnored(const QString &line) const
{
    for (const QString &check : m_ignored) {
        if (line.contains(check))
            return true;
    }
    return false;
}

bool IPDrcCheck::IsErrorLine(const QString &line) const
{
    const int hash = line.indexOf(QLatin1Char('#'));
    const int error = line.indexOf(QLatin1String("Error"));
    // "Error" must stand after the first "#": "NSTD-1#1 Error" counts, while "Error #1" does not.
    // Lines naming an ignored check never count.
    return hash >= 0 && error >= 0 && hash < error && !IsIgnored(line);
}

quint32 IPDrcCheck::ParseReport(bool *errors) const
{
    *errors = false;
    QFile file(m_reportPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return ReportUnreadable;
    while (!file.atEnd()) {
        const QByteArray piece = file.readLine(MaxLineBytes + 1);
        // An empty piece is a failure only when the file reports an error. Lines longer than the
        // limit arrive in pieces, and each is judged alone.
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            return ReportUnreadable;
        if (IsErrorLine(QString::fromUtf8(piece))) {
            *errors = true;
            // One error line settles the answer, so the rest of the report is not read.
            break;
        }
    }
    return 0;
}

quint32 IPDrcCheck::ShowReport()
{
    {
        // Opened only to prove that the report is readable before the user is shown it; the inner
        // scope closes it again before the signal goes out.
        QFile file(m_reportPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return ReportUnreadable;
    }
    // Must be cleared before the signal: a directly connected receiver may call DrcReportClosed
    // inside the emit, and clearing afterwards would lose that answer and leave the loop waiting.
    m_reportClosed = false;
    emit DisplayDrcReport(m_reportPath);
    // There is no time limit; the loop ends only when DrcReportClosed is called.
    while (!m_reportClosed) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!m_reportClosed)
            QThread::msleep(AnswerPollMs);
    }
    return 0;
}
