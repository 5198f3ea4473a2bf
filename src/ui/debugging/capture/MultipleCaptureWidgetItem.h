#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

class CircularProgressIndicator;
class QCheckBox;
class QLabel;

// One row of the multiple-capture panel: a check box named after the capture unit, its state
// text and a busy indicator that runs while the unit captures. The widgets have no parent until
// the panel places them; the row deletes them.
class MultipleCaptureWidgetItem : public QObject
{
    Q_OBJECT

public:
    MultipleCaptureWidgetItem();
    ~MultipleCaptureWidgetItem() override;

    QCheckBox *CheckBox() const { return m_checkBox; }
    QLabel *StateLabel() const { return m_stateLabel; }
    CircularProgressIndicator *Indicator() const { return m_indicator; }

    void SetChecked(bool checked);
    bool IsChecked() const;
    void SetText(const QString &text);
    void SetState(const QString &text);
    bool IsRunning() const;
    void SetConnection(const QMetaObject::Connection &connection) { m_connection = connection; }
    QMetaObject::Connection Connection() const { return m_connection; }

signals:
    void Enabled(bool checked);

private:
    QCheckBox *m_checkBox;
    QLabel *m_stateLabel;
    CircularProgressIndicator *m_indicator;
    QMetaObject::Connection m_connection;
};
