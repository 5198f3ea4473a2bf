#pragma once

#include <QObject>

#include <atomic>

class WaveLabelView;

// A label column's companion on the GUI thread: sets the column's scroll bar for a new label width.
class WaveLabelViewGuiWorker : public QObject
{
    Q_OBJECT
public:
    explicit WaveLabelViewGuiWorker(WaveLabelView *view);

public slots:
    void DefineHScrollbar(std::atomic<bool> *done);

private:
    WaveLabelView *m_view;
};
