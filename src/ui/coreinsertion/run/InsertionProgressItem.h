#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QProgressBar;
namespace Ui {
class InsertionProgressItem;
}

// One row of the insertion progress list: the step's title, its status text and a progress bar.
class InsertionProgressItem : public QWidget
{
    Q_OBJECT

public:
    // The kinds of a progress report (the insertion steps' progress modes).
    enum ProgressKind {
        KindRange = 0, // range value..maximum when both are given, else 0..100
        KindBusy = 1,  // an indeterminate bar
        KindValue = 2, // the value (0 when not given)
        KindHalf = 3,  // half the maximum: the step failed or was cancelled
        KindFull = 4,  // the bar full
    };
    // A report value that is not given.
    static constexpr qint64 NoValue = -1;

    explicit InsertionProgressItem(QWidget *parent = nullptr);
    ~InsertionProgressItem() override;

    void Reset();
    void SetTitle(const QString &title);
    QString Title() const;
    // The title in red: the step failed.
    void SetErrorTitle(const QString &text);
    void RestoreMaximum();
    void SetProgressHalf();
    void SetProgressFull();
    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    void SetBusy();
    void ShowProgressBar();

    QLabel *TitleLabel() const;
    QLabel *StatusLabel() const;
    QProgressBar *ProgressBar() const;

public slots:
    // Values travel by copy; NoValue stands for a value that is not given.
    void ProgressUpdate(int kind, qint64 value = NoValue, qint64 maximum = NoValue);
    void StatusUpdate(const QString &text);

protected:
    QGridLayout *Grid() const;
    // Takes the title, status and progress bar out of the grid and puts them back in row 0 at the
    // given columns (subclasses add their own controls around them).
    void MoveBaseItems(int titleColumn, int statusColumn, int barColumn);

private:
    Ui::InsertionProgressItem *ui;
    int m_maximum = 100;
};
