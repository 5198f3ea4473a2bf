/*
 * Orders the entries of a future bus and proposes its name, working directly on the caller's
 * vector. The constructor already applies the order held in the settings, so a result exists
 * before the dialog is shown. Choosing another order stores it, starts again from the saved
 * initial order and refills the list. Apply finally rebuilds the vector from the list rows, and
 * the accepted flag tells Ask how the dialog ended.
 */
#include "viewer/panel/edit/CreateBusDialog.h"

#include "ui_CreateBusDialog.h"

#include "viewer/config/document/CfgObject.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include <QSignalBlocker>

#include <algorithm>

// The initial order is copied before Init rearranges the vector. The vector itself is kept by
// pointer and has to outlive the dialog.
CreateBusDialog::CreateBusDialog(QVector<CfgObject *> *waves, QWidget *parent)
    : QDialog(parent), m_form(new Ui::CreateBusDialog), m_settings(TolvexPersistentSettings::Instance()),
      m_initialOrder(*waves), m_waves(waves)
{
    m_form->setupUi(this);
    Init();
}

CreateBusDialog::~CreateBusDialog()
{
    delete m_form;
}

bool CreateBusDialog::Ask(QVector<CfgObject *> *waves, QString *name)
{
    CreateBusDialog dialog(waves, nullptr);
    bool accepted = true;
    // With the dialog turned off, the order and name set up by the constructor are the answer.
    if (TolvexPersistentSettings::Instance()->BusSignalOrderShowDialog()) {
        dialog.exec();
        accepted = dialog.IsAccepted();
    }
    *name = dialog.GetBusName();
    return accepted;
}

QString CreateBusDialog::GetBusName() const
{
    return m_form->busName_lineEdit->text();
}

QString CreateBusDialog::ProposedName(const QString &base, int high, int low)
{
    return QStringLiteral("%1[%2..%3]").arg(base).arg(high).arg(low);
}

bool CreateBusDialog::ParseBitName(const CfgObject *object, QString *base, int *index)
{
    const QString name = object->GetName();
    // The last brackets count: "a[1][2]" gives the base "a[1]" and the index 2.
    const int r = name.lastIndexOf(QLatin1Char(']'));
    const int l = name.lastIndexOf(QLatin1Char('['));
    if (r < 0 || l < 0 || l >= r)
        return false;
    *base = name.left(l);
    *index = name.mid(l + 1, r - l - 1).toInt();
    return true;
}

void CreateBusDialog::Init()
{
    {
        // Unblocked, a changed index would run the slot and be written back, so a setting outside
        // 0 to 2 could be replaced by -1.
        const QSignalBlocker block(m_form->signalOrder_comboBox);
        const int order = m_settings->BusSignalOrder();
        m_form->signalOrder_comboBox->setCurrentIndex(order >= 0 && order <= 2 ? order : -1);
    }
    ApplySignalOrder();
    FillSignalList();
}

void CreateBusDialog::ApplySignalOrder()
{
    if (m_waves->isEmpty()) {
        m_form->busName_lineEdit->clear();
        return;
    }
    // The default name counts entries: four of them, the first named "d", give "d[3..0]".
    m_form->busName_lineEdit->setText(ProposedName(m_waves->first()->GetName(), m_waves->size() - 1, 0));
    switch (m_settings->BusSignalOrder()) {
    case 1:
        ReverseOrder();
        break;
    case 2:
        DetectBus();
        break;
    default:
        break;
    }
}

void CreateBusDialog::ReverseOrder()
{
    if (m_waves->size() < 2)
        return;
    std::reverse(m_waves->begin(), m_waves->end());
    m_form->busName_lineEdit->setText(ProposedName(m_waves->first()->GetName(), m_waves->size() - 1, 0));
}

void CreateBusDialog::DetectBus()
{
    if (m_waves->size() < 2)
        return;
    QString commonBase;
    int largest = 0;
    int smallest = INT_MAX;
    QVector<QPair<int, CfgObject *>> indexed;
    for (CfgObject *object : qAsConst(*m_waves)) {
        QString base;
        int index = 0;
        // The vector is still untouched at this point, so giving up keeps the incoming order and
        // the default name.
        if (!ParseBitName(object, &base, &index))
            return;
        if (commonBase.isEmpty())
            commonBase = base;
        // An entry with an empty base, such as "[3]", fits in with the others.
        if (!base.isEmpty() && base != commonBase)
            return;
        largest = qMax(largest, index);
        smallest = qMin(smallest, index);
        indexed.append({index, object});
    }
    // Puts the highest index first: d[0], d[2], d[1] become d[2], d[1], d[0], named "d[2..0]".
    // Being stable, the sort keeps entries with equal indexes in their incoming order.
    std::stable_sort(indexed.begin(), indexed.end(),
                     [](const QPair<int, CfgObject *> &a, const QPair<int, CfgObject *> &b) { return a.first > b.first; });
    for (int i = 0; i < indexed.size(); ++i)
        (*m_waves)[i] = indexed[i].second;
    m_form->busName_lineEdit->setText(ProposedName(commonBase, largest, smallest));
}

void CreateBusDialog::FillSignalList()
{
    const QSignalBlocker block(m_form->signals_listWidget);
    m_form->signals_listWidget->clear();
    for (CfgObject *object : qAsConst(*m_waves)) {
        if (qobject_cast<WaveCfg *>(object) != nullptr)
            m_form->signals_listWidget->addItem(object->GetName());
    }
}

// Rows carry only text, so waves are matched by name. Taking each match out of the remaining ones
// lets two waves of the same name fill two rows. Entries that are not waves have no row and drop
// out of the vector.
void CreateBusDialog::ReadListOrder()
{
    QVector<CfgObject *> remaining = *m_waves;
    m_waves->clear();
    for (int row = 0; row < m_form->signals_listWidget->count(); ++row) {
        const QString text = m_form->signals_listWidget->item(row)->text();
        for (int i = 0; i < remaining.size(); ++i) {
            if (qobject_cast<WaveCfg *>(remaining[i]) != nullptr && remaining[i]->GetName() == text) {
                m_waves->append(remaining.takeAt(i));
                break;
            }
        }
    }
}

void CreateBusDialog::on_signalOrder_comboBox_currentIndexChanged(int index)
{
    // Stored first because ApplySignalOrder reads the setting. Restoring the initial order next
    // keeps a reversal from acting on an already rearranged vector. A typed name is replaced.
    m_settings->SetBusSignalOrder(index);
    *m_waves = m_initialOrder;
    ApplySignalOrder();
    FillSignalList();
}

void CreateBusDialog::on_dontShowAgain_checkBox_stateChanged(int state)
{
    m_settings->SetBusSignalOrderShowDialog(state == Qt::Unchecked);
}

void CreateBusDialog::on_cancel_pushButton_clicked()
{
    close();
}

void CreateBusDialog::on_apply_pushButton_clicked()
{
    ReadListOrder();
    // Ask goes by this flag, not by the result of exec(); closing in another way leaves it false.
    m_accepted = true;
    close();
}
