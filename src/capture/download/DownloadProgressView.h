#pragma once

#include <QtGlobal>

#include <functional>

class SystemGetData;

// What the download shows of itself while it runs. The program installs a maker of these (its
// download progress dialog); without one, downloads run unseen. The view calls
// SystemGetData::AbortDownload when the user aborts.
class DownloadProgressView
{
public:
    enum Status { Running = 0, Complete = 1, Aborted = 2 };

    virtual ~DownloadProgressView() = default;

    // GUI thread.
    virtual void SetCaptureUnit(quint32 unitFromOne) = 0;
    virtual void SetTotal(quint64 samples) = 0;
    // Download worker thread: the view hands these over to its own thread.
    virtual void SetDone(quint64 samples) = 0;
    virtual void SetStatus(int status) = 0;
};

using DownloadProgressViewMaker = std::function<DownloadProgressView *(SystemGetData *download)>;
