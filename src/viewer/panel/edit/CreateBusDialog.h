#pragma once

#include <QDialog>
#include <QVector>

class CfgObject;
class TolvexPersistentSettings;

namespace Ui {
class CreateBusDialog;
}

// Asks for the name and bit order of a bus made of selected bits. Reorders the caller's vector in
// place (the first entry becomes the most significant bit) and proposes a name.
class CreateBusDialog : public QDialog
{
    Q_OBJECT

public:
    CreateBusDialog(QVector<CfgObject *> *waves, QWidget *parent = nullptr);
    ~CreateBusDialog() override;

    // The whole request of the panel's GUI worker: builds the dialog on the vector, shows it when
    // the "show dialog" setting is on (otherwise accepts at once) and returns whether it was
    // accepted, with the name.
    static bool Ask(QVector<CfgObject *> *waves, QString *name);

    bool IsAccepted() const { return m_accepted; }
    QString GetBusName() const;

    // "base[index]": true with the base and the index (text after "]" ignored, no number reads 0).
    static bool ParseBitName(const CfgObject *object, QString *base, int *index);

private slots:
    void on_signalOrder_comboBox_currentIndexChanged(int index);
    void on_dontShowAgain_checkBox_stateChanged(int state);
    void on_cancel_pushButton_clicked();
    void on_apply_pushButton_clicked();

private:
    void Init();
    void ApplySignalOrder();
    void ReverseOrder();
    void DetectBus();
    void FillSignalList();
    void ReadListOrder();
    static QString ProposedName(const QString &base, int high, int low);

    Ui::CreateBusDialog *m_form;
    TolvexPersistentSettings *m_settings;
    QVector<CfgObject *> m_initialOrder;
    QVector<CfgObject *> *m_waves;
    bool m_accepted = false;
};
