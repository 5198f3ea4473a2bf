#pragma once

class QThread;

// Stopping the thread of a pipeline stage: quit its event loop, wait, and only when it does not
// stop, terminate it and wait again, writing the outcome on the debug stream.
class StageThread
{
public:
    // Default wait of each of the two steps, in milliseconds.
    static constexpr int kStopWaitMs = 1000;

    static void Stop(QThread* thread);
    // Wait used by Stop; tests shorten it.
    static int StopWaitMs();
    static void SetStopWaitMs(int milliseconds);
};
