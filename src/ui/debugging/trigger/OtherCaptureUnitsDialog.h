#pragma once

#include <QDialog>
#include <QString>

class CfgDBCaptureUnits;
class CfgDBOtherCaptureUnits;
class QCheckBox;
class QStandardItemModel;

namespace Ui {
class OtherCaptureUnitsDialog;
}

// Chooses which other capture units' triggers take part in one AND or OR equation, inverted or
// not, and which other units share the edited unit's clock. One row per other unit; the edited
// unit and the units left out get none. Nothing is written before Done.
class OtherCaptureUnitsDialog : public QDialog
{
    Q_OBJECT

public:
    // Columns of the table.
    enum Column { UnitColumn, NameColumn, EnableColumn, InvertColumn, CommonClockColumn };

    explicit OtherCaptureUnitsDialog(QWidget *parent = nullptr);
    ~OtherCaptureUnitsDialog() override;

    // leftOut: bit i set, the unit at position i gets no row.
    void SetEquation(int unitIndex, CfgDBCaptureUnits *captureUnits, CfgDBOtherCaptureUnits *otherUnits,
                     int leftOut);
    // The check box of a cell of the Enable, Invert or Common Clock column; null for none.
    QCheckBox *CellCheckBox(int row, int column) const;

signals:
    void GetOtherCaptureUnitsCommonClock(qint32 &mask);
    void SetOtherCaptureUnitsCommonClock(int mask);

public slots:
    void on_done_pushButton_clicked();
    void on_cancel_pushButton_clicked();

private:
    void FillTable();
    void AddRow(int unit, const QString &name, bool enable, bool invert, bool common);
    QWidget *MakeCheckCell(bool checked);
    void StoreChoices();
    // Every column title and cell whole (see the definition).
    void FitColumns();
    // Whether unit i has a row.
    bool HasRow(int unit) const;

    Ui::OtherCaptureUnitsDialog *ui;
    int m_unitIndex = 0;
    CfgDBCaptureUnits *m_captureUnits = nullptr; // not owned
    CfgDBOtherCaptureUnits *m_otherUnits = nullptr; // not owned
    int m_leftOut = 0;
    QStandardItemModel *m_model;
};
