#pragma once

class QThread;

// The one way the probe link's owners end a worker thread: quit, wait, and only when the thread
// has not ended, terminate it and wait once more. Every termination is counted, so that tests can
// tell a clean teardown from a forced one.
class ThreadShutdown
{
public:
    // Wait for each of the two steps, in milliseconds.
    static constexpr int WaitMs = 1000;

    // Returns true when the thread ended without being terminated (or was not running). A wait
    // below 0 is the process-wide one (WaitMs unless a test changed it).
    static bool Stop(QThread &thread, int waitMs = -1);
    // Tests on a loaded machine: the wait of every later stop, so that a thread that is ending,
    // only slowly, is not terminated under their feet.
    static void SetWaitMs(int ms);
    static int CurrentWaitMs();
    // Threads terminated in this process so far.
    static int Terminations();
};
