#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>

class ImportGuiWorker;
class ImportHdf;
class ImportVcd;

// Converts a VCD or legacy file into a signal database for the panel: picks the importer by
// suffix, shows the progress dialog on the GUI thread (the import runs on the user-action worker)
// and reports a failure that has an error text in a "Syntax Error" box.
class Import : public QObject
{
    Q_OBJECT

public:
    static constexpr int MinimumDurationMs = 100;

    explicit Import(QObject *parent = nullptr);
    ~Import() override;

    // 0 on success (also for an empty path or another suffix: nothing to do); *sdfPath receives
    // the database written.
    int ImportFile(const QString &path, QString *sdfPath);
    int ImportVcdFile(const QString &path, QString *sdfPath);
    int ImportHdfFile(const QString &path, QString *sdfPath);

    ImportGuiWorker *GuiWorker() const { return m_guiWorker; }

public slots:
    void ProgressValue(quint8 percent);
    void ImportCanceled();

signals:
    void RequestCreate(int minimumDurationMs, std::atomic<bool> *done);
    void RequestDestroy(std::atomic<bool> *done);
    void RequestValue(int percent);

private:
    template <class Importer> int Convert(Importer *importer, const QString &path, QString *sdfPath);
    void WaitFor(void (Import::*request)(std::atomic<bool> *));

    std::mutex m_mutex; // the importer pointers against a Cancel from the GUI thread
    ImportVcd *m_vcdImporter = nullptr;
    ImportHdf *m_hdfImporter = nullptr;
    ImportGuiWorker *m_guiWorker;
};
