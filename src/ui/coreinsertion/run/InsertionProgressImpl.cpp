/*
 * Lets the user choose whether and how the design is implemented, with the project's
 * implementation record as the place where the choices live. Setters write the record and then
 * call Refresh(), which redraws the widgets from it. Pressing the run selector asks Vivado for its
 * runs on a helper thread, and the reply replaces the list in both record and selector. Picking a
 * run writes its name back through the selector's text signal.
 */
#include "ui/coreinsertion/run/InsertionProgressImpl.h"

#include "foundation/messages/ReturnMessages.h"
#include "project/CfgDBImplementation.h"
#include "ui/coreinsertion/run/ComboBox.h"
#include "vendortool/link/VivadoIntf.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QEventLoop>
#include <QPointer>
#include <QSpacerItem>
#include <QThread>

#include <memory>

InsertionProgressImpl::InsertionProgressImpl(QWidget *parent)
    : InsertionProgressItem(parent),
      m_implCheckBox(new QCheckBox(this)),
      m_runSelector(new ComboBox(this)),
      m_bitGenCheckBox(new QCheckBox(tr("Generate bitstream"), this))
{
    m_runSelector->setMinimumContentsLength(20);
    MoveBaseItems(1, 4, 5);
    QGridLayout *grid = Grid();
    grid->addWidget(m_implCheckBox, 0, 0);
    grid->addWidget(m_runSelector, 0, 2);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    grid->addWidget(m_bitGenCheckBox, 1, 1);
    const int stretch[] = {0, 0, 0, 1, 0, 0};
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, stretch[c]);

    connect(m_implCheckBox, &QCheckBox::clicked, this, &InsertionProgressImpl::ImplCheckBoxClicked);
    connect(m_runSelector, &QComboBox::currentTextChanged, this, &InsertionProgressImpl::ImplComboBoxTextChanged);
    // Direct, so the fetch has finished when the emit returns; SelectImplementation() searches the
    // list right after it.
    connect(m_runSelector, &ComboBox::MousePress, this, &InsertionProgressImpl::ImplComboBoxMousePress,
            Qt::DirectConnection);
    connect(m_bitGenCheckBox, &QCheckBox::clicked, this, &InsertionProgressImpl::BitGenCheckBoxClicked);
}

void InsertionProgressImpl::Refresh()
{
    // Signals are blocked because clearing and refilling the selector changes its text, and
    // ImplComboBoxTextChanged() would pass those passing values to the record before Current() is
    // read below.
    QWidget *const guarded[] = {m_implCheckBox, m_runSelector, m_bitGenCheckBox};
    bool blocked[3];
    for (int i = 0; i < 3; ++i)
        blocked[i] = guarded[i]->blockSignals(true);

    const bool enable = m_implementation && m_implementation->Enable();
    m_implCheckBox->setChecked(enable);
    m_runSelector->clear();
    if (m_implementation) {
        const QStringList runs = m_implementation->All();
        m_runSelector->addItems(runs);
        // If the recorded run is not in the list, the selector keeps its default choice and the
        // record is left alone.
        const int at = runs.indexOf(m_implementation->Current());
        if (at >= 0)
            m_runSelector->setCurrentIndex(at);
    }
    m_bitGenCheckBox->setChecked(m_implementation && m_implementation->RunBitGen());

    TitleLabel()->setEnabled(enable);
    m_runSelector->setEnabled(enable);
    m_bitGenCheckBox->setEnabled(enable);
    StatusLabel()->setVisible(enable);
    ProgressBar()->setVisible(enable);

    for (int i = 0; i < 3; ++i)
        guarded[i]->blockSignals(blocked[i]);
}

bool InsertionProgressImpl::ImplementDesign() const
{
    return m_implCheckBox->isChecked();
}

void InsertionProgressImpl::SetImplementDesign(bool on)
{
    if (m_implementation)
        m_implementation->SetEnable(on);
    // The box is set from the record, so without a record it goes back to unticked.
    Refresh();
}

QString InsertionProgressImpl::ImplementationName() const
{
    return m_runSelector->currentText();
}

int InsertionProgressImpl::SelectImplementation(const QString &name)
{
    // Runs the same fetch as a real press. Its result is not looked at: after a failure the search
    // goes over the list as it stands.
    emit m_runSelector->MousePress();
    for (int i = 0; i < m_runSelector->count(); ++i) {
        if (m_runSelector->itemText(i) == name) {
            // A changed selection reaches the record through the text signal, so nothing is
            // written here.
            m_runSelector->setCurrentIndex(i);
            return 0;
        }
    }
    return -1;
}

bool InsertionProgressImpl::GenerateBitstream() const
{
    return m_bitGenCheckBox->isChecked();
}

void InsertionProgressImpl::SetGenerateBitstream(bool on)
{
    if (m_implementation)
        m_implementation->SetRunBitGen(on);
    Refresh();
}

qint32 InsertionProgressImpl::RetrieveImplementations()
{
    if (!m_vivado || !m_vivado->CheckLink(true))
        return 0;

    // The command runs on a helper thread while this one keeps its events flowing, so the busy
    // dialog stays drawn; the dialog is modal, so nothing else is clicked meanwhile. The result
    // is shared, so the helper never writes into a row that went away in the meantime.
    struct Result
    {
        QString reply;
        qint32 status = 0;
    };
    const auto result = std::make_shared<Result>();
    // The event loop below can run code that deletes this row, for example a rebuild of the list.
    // Both guards turn null then, the dialog's because it is a child of the row.
    QPointer<InsertionProgressImpl> self(this);
    QPointer<QProgressDialog> busy = new QProgressDialog(this);
    busy->setWindowTitle(QStringLiteral("VELDRIX Dashboard"));
    busy->setLabelText(tr("Retrieving implementations..."));
    busy->setRange(0, 0);
    busy->setCancelButton(nullptr);
    busy->setMinimumDuration(0);
    busy->setWindowModality(Qt::ApplicationModal);
    busy->show();

    VivadoIntf *vivado = m_vivado;
    QEventLoop loop;
    // Captures the interface pointer and the shared result but not the row. The interface itself
    // has to outlive the command.
    QThread *helper = QThread::create([vivado, result] {
        result->status = vivado->Execute(QLatin1String(RunsCommand), &result->reply, -1);
    });
    // The loop belongs to this thread, so quit arrives as a queued event. A helper that finishes
    // before exec() starts therefore still ends the loop.
    connect(helper, &QThread::finished, &loop, &QEventLoop::quit);
    helper->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The finished signal is emitted shortly before the thread really ends, and deleting a running
    // QThread is fatal.
    helper->wait();
    delete helper;
    delete busy; // null when it went with the row
    // Past this point members are used, so a deleted row has to leave with nothing but the shared
    // result.
    if (!self)
        return result->status;
    const qint32 status = result->status;
    const QString reply = result->reply;
    // On failure the old run list stays in both record and selector.
    if (status != 0) {
        emit Log(tr("Failed to retrieve implementation.\n\n") +
                     ReturnMessages::instance()->GetMessageWithId(quint32(status)),
                 2, true);
        return status;
    }
    SetImplementationList(reply);
    return status;
}

void InsertionProgressImpl::SetImplementationList(const QString &reply)
{
    const QStringList runs = reply.split(QLatin1Char(' '));
    if (m_implementation)
        m_implementation->SetAll(runs);
    // Read before clear() empties the selector. Signals are not blocked here, so the record
    // follows each change: with "impl_2" selected and the reply "impl_1 impl_2", the text goes
    // through empty and "impl_1" and ends at "impl_2". If the remembered run is gone, the first
    // one stays selected.
    const QString remembered = m_runSelector->currentText();
    m_runSelector->clear();
    m_runSelector->addItems(runs);
    const int at = runs.indexOf(remembered);
    if (at >= 0)
        m_runSelector->setCurrentIndex(at);
}

void InsertionProgressImpl::ImplCheckBoxClicked(bool checked)
{
    SetImplementDesign(checked);
}

// Also runs when code changes the selection, except while Refresh() blocks the signals.
void InsertionProgressImpl::ImplComboBoxTextChanged(const QString &text)
{
    if (m_implementation)
        m_implementation->SetCurrent(text);
}

void InsertionProgressImpl::ImplComboBoxMousePress()
{
    RetrieveImplementations();
}

void InsertionProgressImpl::BitGenCheckBoxClicked(bool checked)
{
    SetGenerateBitstream(checked);
}
