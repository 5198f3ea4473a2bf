#pragma once

#include <QDialog>

class SdfIntf;
class UserAction;
class AllSignalsWidget;

namespace Ui {
class AllSignalsDialog;
}

// The modeless list of every signal of the open database, from which signals are dragged into
// the panel; a name filter, short names and its own scroll bars.
class AllSignalsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AllSignalsDialog(QWidget *parent = nullptr);
    ~AllSignalsDialog() override;

    // The panel's database and its object-id counter; the filter "*" and short names on.
    void Init(SdfIntf *sdf, int *idCounter);
    AllSignalsWidget *Widget() const;

signals:
    void UserActionEvent(UserAction *action);
    void Hidden();

public slots:
    void VScrollMax(uint maximum, uint pageStep);
    void HScrollMax(uint maximum);
    void Scroll(uint steps, bool down);
    void Scroll(bool top, bool bottom, bool pageUp, bool pageDown);
    void on_filter_lineEdit_textChanged(const QString &text);
    void on_shortNames_checkBox_stateChanged(int state);
    void on_pushButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Ui::AllSignalsDialog *m_form;
};
