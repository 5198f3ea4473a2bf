#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class IpInsertionSummaryDialog;
}

// What an insertion run is about to do, and which implementation steps are left to the user.
// It only informs: the run starts however it is closed. Not shown when the user switched it off
// ("IpInsertion/ShowSummary"), message boxes are off or nobody sees it (its text is reported then).
class IpInsertionSummaryDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char *ShowSummaryKey = "IpInsertion/ShowSummary";

    explicit IpInsertionSummaryDialog(QWidget *parent = nullptr);
    ~IpInsertionSummaryDialog() override;

    void SetFlow(int flow) { m_flow = flow; }
    void SetImplementDesign(bool on) { m_implementDesign = on; }
    void SetGenerateBitstream(bool on) { m_generateBitstream = on; }

    // The summary for the inputs set.
    QString SummaryHtml() const;
    // 0 without showing anything when switched off, else the dialog's result.
    int exec() override;

private slots:
    void on_checkBox_clicked(bool checked);
    void on_ok_pushButton_clicked();

private:
    Ui::IpInsertionSummaryDialog *ui;
    int m_flow = 0;
    bool m_implementDesign = false;
    bool m_generateBitstream = false;
};
