#pragma once

#include <QPointer>
#include <QStringList>

class DesignDebugging;
class RunInsertion;
class SystemControl;

// What the program still runs and ending it would stop: the insertion run of the run-insertion page
// and the captures of the capture-unit tabs (a capture goes on through its download and export).
// None of the objects is owned; any may be null (nothing of its kind).
class RunningWork
{
public:
    RunningWork(RunInsertion *insertion, DesignDebugging *debugging, SystemControl *engine);

    // One text per run, for a sentence: "the VELDRIX IP generation" (or insertion, in the netlist
    // flow), "the capture of "main" (Waiting for trigger)". Empty when nothing runs.
    QStringList Describe() const;
    // The runs as the lines of a question or a refusal: "\n- <run>" each.
    static QString Listed(const QStringList &runs);
    // Also true while a download still writes a unit's database.
    bool Any() const;
    // Asks every run to stop (the insertion run is cancelled, the captures are stopped) and serves
    // the events until each has ended, for at most waitMs. True when nothing runs any more.
    bool StopAndWait(int waitMs);

private:
    QPointer<RunInsertion> m_insertion;
    QPointer<DesignDebugging> m_debugging;
    QPointer<SystemControl> m_engine;
};
