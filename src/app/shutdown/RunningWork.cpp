/*
 * Reports and stops running work by asking the insertion page, the capture tabs and the engine
 * anew on each call; no result is kept. Any covers more than Describe, since it also counts a busy
 * download, so an empty description does not prove that nothing is left. StopAndWait sends the
 * stop requests and then relies on Any to see the end. The guarded pointers turn null when their
 * object is destroyed, which may happen while events are served.
 */
#include "app/shutdown/RunningWork.h"

#include "capture/control/SystemControl.h"
#include "capture/download/SystemGetData.h"
#include "foundation/app/ServeEventsUntil.h"
#include "ui/coreinsertion/run/RunInsertion.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"

RunningWork::RunningWork(RunInsertion *insertion, DesignDebugging *debugging, SystemControl *engine)
    : m_insertion(insertion), m_debugging(debugging), m_engine(engine)
{
}

QStringList RunningWork::Describe() const
{
    QStringList texts;
    if (m_insertion && m_insertion->IsRunning())
        texts.append(m_insertion->Flow() == 1 ? QStringLiteral("the VELDRIX IP generation")
                                              : QStringLiteral("the VELDRIX IP insertion"));
    // A null page ends the loop before its tab count is asked for.
    for (int i = 0; m_debugging && i < m_debugging->TabCount(); ++i) {
        const DesignDebuggingSingleCaptureUnit *tab = m_debugging->Tab(i);
        if (!tab || !tab->IsRunning())
            continue;
        QString text = QStringLiteral("the capture of \"%1\"").arg(m_debugging->TabName(i));
        // "-" until the engine has reported a state.
        const QString state = tab->CaptureSettings()->PlainStatusText();
        if (!state.isEmpty() && state != QLatin1String("-"))
            text += QStringLiteral(" (%1)").arg(state);
        texts.append(text);
    }
    return texts;
}

QString RunningWork::Listed(const QStringList &runs)
{
    // Each run brings its own leading line break, so the list can directly follow a colon: two
    // runs "a" and "b" give "\n- a\n- b", and no runs give an empty text.
    QString list;
    for (const QString &run : runs)
        list += QStringLiteral("\n- ") + run;
    return list;
}

bool RunningWork::Any() const
{
    if (m_insertion && m_insertion->IsRunning())
        return true;
    // A capture's tab stops running before its download has written the unit's database.
    if (m_engine && m_engine->GetSystemGetData()->IsBusy())
        return true;
    for (int i = 0; m_debugging && i < m_debugging->TabCount(); ++i) {
        const DesignDebuggingSingleCaptureUnit *tab = m_debugging->Tab(i);
        if (tab && tab->IsRunning())
            return true;
    }
    return false;
}

bool RunningWork::StopAndWait(int waitMs)
{
    if (m_insertion && m_insertion->IsRunning())
        m_insertion->Stop();
    // The engine is given unit indexes, not tab positions, and gets them in one call. A download
    // whose tab has already stopped running is not in this list; the wait below just lets it
    // finish.
    QList<quint32> units;
    for (int i = 0; m_debugging && i < m_debugging->TabCount(); ++i) {
        const DesignDebuggingSingleCaptureUnit *tab = m_debugging->Tab(i);
        if (tab && tab->IsRunning())
            units.append(quint32(tab->UnitIndex()));
    }
    if (m_engine && !units.isEmpty())
        m_engine->StopCapture(units, false);
    // Each run reports its end to this thread: the wait serves the events until none is left.
    return ServeEventsUntil([this] { return !Any(); }, waitMs);
}
