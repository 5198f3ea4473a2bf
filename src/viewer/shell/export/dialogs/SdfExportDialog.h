#pragma once

#include <QDialog>
#include <QVector>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class SdfIntf;
class WavesCfg;
class SdfExportProgressDialog;
class chSdfExportDialog;

namespace Ui {
class SdfExportDialog;
}

// Where the user chooses the samples, signals, output file, format and radix of a wave export;
// remembers its choices in the viewer settings and is driven by scripts through its handler.
class SdfExportDialog : public QDialog
{
    Q_OBJECT

public:
    // Decimal numbers separated by a comma (white space around it allowed) or a hyphen.
    static const QString RangePattern;

    explicit SdfExportDialog(QWidget *parent = nullptr);
    ~SdfExportDialog() override;

    void SetSdfIntf(SdfIntf *sdf) { m_sdf = sdf; }
    // The wave configuration whose waves ("Visible signals") or selected waves are exported.
    void SetWavesCfg(WavesCfg *cfg) { m_wavesCfg = cfg; }
    void SetVisibleSamples(quint64 first, quint64 last);
    chSdfExportDialog *ScriptHandler() const { return m_scriptHandler.get(); }

    // RunExport's answer when the ranges were refused (their error box was shown): nothing ran.
    static constexpr int RangesRefused = 1;
    // The export as the Export button runs it: 0 on success, RangesRefused, or a failure (-1 or
    // the writer's open status; no database open included) after "Failed to export the
    // database." and the reason.
    int RunExport();
    // Why the last export failed or was refused (e.g. the file that cannot be created and why, or
    // the range beyond the last sample), with a note on an older file of the export's name that
    // is left there; empty after a success.
    QString FailureText() const { return m_failureText; }
    // What a script's export waits for before it reads the database: returns once the data may be
    // read, empty, or with the reason why it may not (the export is then refused). None is set at
    // first: nothing is waited for.
    using DataWait = std::function<QString()>;
    void SetDataWait(DataWait wait) { m_dataWait = std::move(wait); }
    QString WaitForData() { return m_dataWait ? m_dataWait() : QString(); }

    int RangeType() const;
    int FileFormat() const;
    int Radix() const;
    int SignalSelection() const;
    QString Range() const { return m_rangeText; }
    QString OutputFolder() const;
    QString FileName() const;
    bool SetRangeType(int index);
    bool SetFileFormat(int index);
    bool SetRadix(int index);
    bool SetRange(const QString &text);
    bool SetOutputFolder(const QString &folder);
    bool SetFileName(const QString &name);
    QLineEdit *RangeLineEdit() const { return m_rangeLineEdit; }

    void LoadSettings();
    void SaveSettings();

private slots:
    void on_range_comboBox_currentIndexChanged(int index);
    void on_outputFolderBrowse_pushButton_clicked();
    void on_fileFormat_comboBox_currentIndexChanged(int index);
    void on_cancel_pushButton_clicked();
    void on_export_pushButton_clicked();
    void RangeChanged(const QString &text);

private:
    std::unique_ptr<Ui::SdfExportDialog> m_ui;
    SdfExportProgressDialog *m_progressDialog = nullptr;
    QLabel *m_rangeLabel = nullptr;
    QLineEdit *m_rangeLineEdit = nullptr;
    QString m_rangeText;
    QString m_failureText;
    SdfIntf *m_sdf = nullptr;
    WavesCfg *m_wavesCfg = nullptr;
    quint64 m_firstVisibleSample = 0;
    quint64 m_lastVisibleSample = 0;
    std::unique_ptr<chSdfExportDialog> m_scriptHandler;
    DataWait m_dataWait;
};
