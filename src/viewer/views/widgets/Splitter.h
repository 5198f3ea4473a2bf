#pragma once

#include <QList>
#include <QSplitter>

class SplitterHandle;
class UserAction;

// The horizontal splitter of the panel's three columns (names, values, samples). A press on a handle
// decides whether the value column keeps its width during the drag; every move becomes a user action.
class Splitter : public QSplitter
{
    Q_OBJECT
public:
    Splitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Handles in creation order: 0 before the first column, 1 names/values, 2 values/samples.
    const QList<SplitterHandle *> &Handles() const { return m_handles; }
    bool ShiftAtPress() const { return m_shiftAtPress; }

signals:
    void UserActionEvent(UserAction *action);

public slots:
    void HandlePressed(SplitterHandle *handle, bool shift);
    void Moved(SplitterHandle *handle);

protected:
    QSplitterHandle *createHandle() override;

private:
    QList<SplitterHandle *> m_handles;
    bool m_shiftAtPress = false;
};
