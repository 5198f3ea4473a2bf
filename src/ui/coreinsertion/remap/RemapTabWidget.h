#pragma once

#include <QList>
#include <QString>
#include <QTabWidget>

class CfgDB;
class RemapCaptureUnit;

// The capture units of the probe remapping dialog, one tab each (tab i shows capture unit i).
class RemapTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    // No capture-unit tab is current.
    static constexpr int NoCaptureUnit = 0x80010701;

    explicit RemapTabWidget(QWidget *parent = nullptr);

    void SetConfiguration(CfgDB *project);
    int ValidActions() const;
    void DoAction(int code);
    void SetCurrentDataGroup(int index);
    int MakeBusAt(int offset, int width, const QString *name, QString *nameOut);
    int SplitBusAt(int offset, QString *nameOut);
    int RenameAt(int offset, const QString *newName);
    int RestoreAt(int offset, QString *nameOut);
    void ApplyRemapping();

    QList<RemapCaptureUnit *> Pages() const { return m_pages; }

signals:
    void ValidActionsChanged();
    void UserFeedback(const QString &text);
    void ProbesRemapped(int captureUnit, int dataGroup);

public slots:
    void GetCurrentCaptureUnitIndex(qint32 &index);
    void ProbesRemapped(int dataGroup);

private:
    RemapCaptureUnit *CurrentPage() const;

    QList<RemapCaptureUnit *> m_pages;
};
