#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class ImportVcdGuiWorker;
class QEventLoop;
class QThread;

// What the import front-ends share: the progress signals, the GUI companion that asks about an
// existing target on the GUI thread, and the checks of source and target before a conversion.
class ImportFrontEnd : public QObject
{
    Q_OBJECT

public:
    ~ImportFrontEnd() override;

signals:
    void CheckSdfFile(QString* target, qint32* result, std::atomic<bool>* done);
    void ProgressValue(quint8 percent);
    void ProgressText(const QString& text);
    void ProgressBusy(bool busy);

protected:
    // Takes the GUI thread and moves the companion (created without parent) there.
    ImportFrontEnd(QObject* parent, ImportVcdGuiWorker* companion);

    // The source must exist ("File Error" / "File %1 not found."), the user confirms or redirects
    // the overwriting of an existing *target (waiting with user input excluded), and the target
    // may not be the source itself. 0 to go on, else the result to return.
    qint32 CheckFiles(const QString& source, QString* target);

private:
    static bool IsSourceItself(const QString& source, const QString& target);

    QThread* m_guiThread = nullptr;
    ImportVcdGuiWorker* m_guiWorker = nullptr;
    QEventLoop* m_checkLoop = nullptr; // the loop waiting for the companion
};

Q_DECLARE_METATYPE(QString*)
Q_DECLARE_METATYPE(qint32*)
Q_DECLARE_METATYPE(std::atomic<bool>*)
