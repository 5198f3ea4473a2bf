/*
 * Keeps one tab per capture unit in step with the project and relays between the tabs, the
 * multiple-capture panel and the capture engine. Requests leave as signals that carry unit
 * positions; replies come in as calls whose position picks the tab. Tabs, panel rows and
 * m_shownNumbers share one order, so whatever adds or removes a tab must change the number list
 * with it. SetConfiguration only empties the tabs; the Refresh after it builds them for the new
 * project.
 */
#include "ui/debugging/page/DesignDebugging.h"
#include "ui_DesignDebugging.h"

#include "foundation/widgets/StyleHelpers.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBSystem.h"
#include "project/CfgDBSystemDevice.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/capture/MultipleCaptureWidget.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/NumberChanges.h"
#include "ui/debugging/page/chDesignDebugging.h"

DesignDebugging::DesignDebugging(QWidget *parent) : QWidget(parent), ui(new Ui::DesignDebugging)
{
    ui->setupUi(this);
    SetSplitterHandleStyle(this);
    // The sizes act as weights when they do not add up to the splitter's width: at 1200 pixels the
    // list starts near 200 and the tabs near 1000, minimum widths permitting.
    ui->splitter->setSizes({100, 500});
    // Width the window gains or loses goes to the capture units' tabs: the list keeps its width.
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    MultipleCaptureWidget *multiple = ui->multipleCapture_widget;
    connect(multiple, &MultipleCaptureWidget::StartCapture, this, &DesignDebugging::MultiStartCapture);
    connect(multiple, &MultipleCaptureWidget::StopCapture, this, &DesignDebugging::MultiStopCapture);
    connect(multiple, &MultipleCaptureWidget::DownloadData, this, &DesignDebugging::MultiDownloadData);
    connect(multiple, qOverload<QString, quint32, bool>(&MultipleCaptureWidget::Log), this,
            qOverload<QString, quint32, bool>(&DesignDebugging::Log));
    connect(multiple, &MultipleCaptureWidget::WidthChanged, this, &DesignDebugging::MultiCaptureWidthChanged);
    // Captures start switched off. This reaches into the panel, so it has to follow setupUi.
    EnableDebugging(false);
    m_scriptHandler = new chDesignDebugging(this);
}

DesignDebugging::~DesignDebugging()
{
    // Removed tabs have no parent that would delete them, and their deferred delete may not have
    // run yet. The QPointer is null for those already gone, and deleting null does nothing.
    for (const QPointer<DesignDebuggingSingleCaptureUnit> &tab : qAsConst(m_removedTabs))
        delete tab.data();
    // The tabs go while the page is whole: a viewer that stops serves events meanwhile, and none
    // may reach a widget of the page half taken apart.
    while (TabCount() > 0)
        delete ui->tabWidget->widget(0);
    delete m_scriptHandler;
    delete ui;
}

MultipleCaptureWidget *DesignDebugging::MultipleCapture() const
{
    return ui->multipleCapture_widget;
}

int DesignDebugging::TabCount() const
{
    return ui->tabWidget->count();
}

// Null for a position outside the tabs, -1 included: QTabWidget::widget returns null there and the
// cast passes it on. The reply slots rely on this to ignore unknown positions.
DesignDebuggingSingleCaptureUnit *DesignDebugging::Tab(int position) const
{
    return qobject_cast<DesignDebuggingSingleCaptureUnit *>(ui->tabWidget->widget(position));
}

QString DesignDebugging::TabName(int position) const
{
    return ui->tabWidget->tabText(position);
}

// The shift turns MiB into bytes and the division drops the remainder: 4096 MiB for 3 units gives
// 4294967296 / 3 = 1431655765 bytes each. No units gives 0 instead of a division by zero.
quint64 DesignDebugging::MemoryShare(quint64 memorySizeMiB, int units)
{
    if (units <= 0)
        return 0;
    return (memorySizeMiB << 20) / quint64(units);
}

quint64 DesignDebugging::ShareOfUnits() const
{
    const int units = m_captureUnits ? m_captureUnits->NrOfCaptureUnits() : 0;
    return MemoryShare(m_project ? m_project->System()->Device()->MemorySize() : 0, units);
}

// A null project leaves the present one in place. The tabs are dropped because they are bound to
// the former project's units.
void DesignDebugging::SetConfiguration(CfgDB *project)
{
    if (project == nullptr)
        return;
    m_project = project;
    m_captureUnits = project->CoreInsertion()->CaptureUnits();
    ui->multipleCapture_widget->SetCaptureUnits(m_captureUnits);
    ClearCaptureUnitTabs();
}

void DesignDebugging::Refresh()
{
    // The tabs are settled before the rows, so that position i in the loop below names the same
    // unit in both.
    UpdateCaptureUnitTabs();
    ui->multipleCapture_widget->Refresh();
    // The rows are rebuilt idle; a unit that captures stays shown as capturing.
    for (int i = 0; i < TabCount(); ++i) {
        DesignDebuggingSingleCaptureUnit *tab = Tab(i);
        if (tab->IsRunning())
            ui->multipleCapture_widget->SetRunning(i, true);
        if (!tab->StateText().isEmpty())
            ui->multipleCapture_widget->SetState(i, tab->StateText());
    }
}

// Leaves m_shownNumbers alone: the caller has to take the number out, or the two lists no longer
// match. removeTab does not delete the page, so the rest of the method sees to that.
void DesignDebugging::DeleteTab(int position)
{
    DesignDebuggingSingleCaptureUnit *tab = Tab(position);
    ui->tabWidget->removeTab(position);
    if (tab == nullptr)
        return;
    // A tab may go while one of its own panels is still in the call that led here (a run check
    // restoring an archive refreshes the page): it is taken out at once and deleted afterwards.
    tab->Close(0);
    // A widget without a parent is a window of its own, so the tab is hidden before it is
    // detached.
    tab->hide();
    tab->setParent(nullptr);
    tab->blockSignals(true);
    disconnect(tab, nullptr, this, nullptr);
    // The map is keyed by address, which a later tab may get again. An entry left at run 1 would
    // then silence the failure of the new tab's own first run.
    m_runFailureTold.remove(tab);
    tab->Unbind();
    // Entries whose tabs have been deleted since are null by now; dropping them keeps the list
    // from growing. The new entry lets the destructor delete the tab if the event loop has not
    // done so.
    m_removedTabs.removeAll(nullptr);
    m_removedTabs.append(tab);
    tab->deleteLater();
}

void DesignDebugging::ClearCaptureUnitTabs()
{
    while (TabCount() > 0)
        DeleteTab(TabCount() - 1);
    m_shownNumbers.clear();
}

QList<int> DesignDebugging::CaptureUnitNumbers() const
{
    QList<int> numbers;
    const int count = m_captureUnits ? m_captureUnits->NrOfCaptureUnits() : 0;
    for (int i = 0; i < count; ++i)
        numbers.append(m_captureUnits->CaptureUnit(i)->Number());
    return numbers;
}

// The changes are worked out once, against the numbers shown before. Removal comes first, so that
// the new tabs are placed among the surviving ones, and the refresh comes last to take in the new
// tabs too.
void DesignDebugging::UpdateCaptureUnitTabs()
{
    const NumberChanges changes(m_shownNumbers, CaptureUnitNumbers());
    RemoveCaptureUnitTabs(changes.ToRemove());
    RenameCaptureUnitTabs();
    AddCaptureUnitTabs(changes.ToAdd());
    for (int i = 0; i < TabCount(); ++i)
        Tab(i)->Refresh();
}

void DesignDebugging::RemoveCaptureUnitTabs(const QList<int> &numbers)
{
    for (int i = numbers.size() - 1; i >= 0; --i) {
        const int position = m_shownNumbers.indexOf(numbers.at(i));
        if (position < 0)
            continue;
        m_shownNumbers.removeAt(position);
        DeleteTab(position);
    }
    // This part also runs with nothing to remove. The share counts the project's units, including
    // those whose tabs are still to be added: going from one unit to two on 4096 MiB cuts the
    // first tab's share from 4 GiB to 2 GiB here. The loop is bounded by both counts because they
    // can differ at this point.
    const int units = m_captureUnits ? m_captureUnits->NrOfCaptureUnits() : 0;
    const quint64 share = ShareOfUnits();
    for (int i = 0; i < units && i < TabCount(); ++i)
        Tab(i)->SetConfiguration(m_project, i, share);
}

// Units are found by number, so a tab follows its unit when the name changes. A number the project
// does not know keeps its old text.
void DesignDebugging::RenameCaptureUnitTabs()
{
    for (int i = 0; i < TabCount() && i < m_shownNumbers.size(); ++i)
        if (const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnitByNumber(m_shownNumbers.at(i)))
            ui->tabWidget->setTabText(i, unit->Name());
}

void DesignDebugging::AddCaptureUnitTabs(const QList<int> &numbers)
{
    if (numbers.isEmpty())
        return;
    const quint64 share = ShareOfUnits();
    int position = 0;
    for (int number : numbers) {
        // The search is handed the slot after the last insertion, and works on a list that already
        // holds the numbers added before.
        position = NumberChanges::InsertPosition(m_shownNumbers, position, number);
        CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnitByNumber(number);
        m_shownNumbers.insert(position, number);
        CfgDBDesignDebugging *debugging = m_project->DesignDebugging();
        // Settings are stored by position and may be missing or too short for the unit. With 1
        // data group setting and 3 data groups the loop below adds 2; surplus settings stay.
        CfgDBCaptureUnitSettings *settings = debugging->CaptureUnitSettings(position);
        if (settings == nullptr)
            settings = debugging->InsertCaptureUnitSettings(position);
        while (settings->DataGroups()->NrOfDataGroupSettings() < unit->NrOfDataGroups())
            settings->DataGroups()->AddDataGroupSettings();

        auto *tab = new DesignDebuggingSingleCaptureUnit;
        connect(tab, &DesignDebuggingSingleCaptureUnit::DeleteWaveFilesReq, this, &DesignDebugging::DeleteWaveFilesReq);
        tab->SetConfiguration(m_project, position, share);
        // The new tab is not in the tab widget yet, so this loop meets the other tabs alone and
        // does not connect the tab to itself. Each pair is connected both ways, so a change of the
        // defaults in one reaches the other.
        for (int i = 0; i < TabCount(); ++i) {
            DesignDebuggingSingleCaptureUnit *other = Tab(i);
            connect(tab, &DesignDebuggingSingleCaptureUnit::DefaultSettingsChanged, other,
                    &DesignDebuggingSingleCaptureUnit::RefreshDefaultSettingsChanged);
            connect(other, &DesignDebuggingSingleCaptureUnit::DefaultSettingsChanged, tab,
                    &DesignDebuggingSingleCaptureUnit::RefreshDefaultSettingsChanged);
        }
        ui->tabWidget->insertTab(position, tab, unit->Name());
        // These come after insertTab because the slots for start, stop, running, state and
        // download find the tab through its index; a signal sent before would yield -1 and be
        // dropped.
        connect(tab, &DesignDebuggingSingleCaptureUnit::UpdateCfgReq, this, &DesignDebugging::UpdateCfgReq);
        connect(tab, &DesignDebuggingSingleCaptureUnit::Start, this, qOverload<bool>(&DesignDebugging::StartCapture));
        connect(tab, &DesignDebuggingSingleCaptureUnit::Stop, this, qOverload<>(&DesignDebugging::StopCapture));
        connect(tab, &DesignDebuggingSingleCaptureUnit::Running, this, &DesignDebugging::Running);
        connect(tab, &DesignDebuggingSingleCaptureUnit::State, this, &DesignDebugging::State);
        connect(tab, &DesignDebuggingSingleCaptureUnit::DownloadData, this, qOverload<>(&DesignDebugging::DownloadData));
        connect(tab, qOverload<QString, quint32, bool>(&DesignDebuggingSingleCaptureUnit::Log), this,
                qOverload<QString, quint32, bool>(&DesignDebugging::Log));
        // A tab added later follows the engine's enable state like the others.
        tab->EnableCapture(m_captureEnabled, m_captureOffReason);
        ++position;
    }
}

// Meaningful only inside a slot that runs for a tab's signal, since it rests on sender(). Gives -1
// for another sender and for a tab already taken out.
int DesignDebugging::SenderPosition() const
{
    auto *tab = qobject_cast<DesignDebuggingSingleCaptureUnit *>(sender());
    return tab ? ui->tabWidget->indexOf(tab) : -1;
}

// Requests of one tab.

void DesignDebugging::StartCapture(bool immediate)
{
    // The tab does not know its position, so this slot adds it: a start from the third tab goes on
    // as the list {2}.
    const int position = SenderPosition();
    if (position >= 0)
        emit StartCapture(immediate, QList<quint32>{quint32(position)});
}

void DesignDebugging::StopCapture()
{
    const int position = SenderPosition();
    if (position >= 0)
        emit StopCapture(QList<quint32>{quint32(position)});
}

void DesignDebugging::DownloadData()
{
    const int position = SenderPosition();
    if (position >= 0)
        emit DownloadData(QList<quint32>{quint32(position)});
}

void DesignDebugging::Running(bool running)
{
    const int position = SenderPosition();
    if (position < 0)
        return;
    ui->multipleCapture_widget->SetRunning(position, running);
    // A run that failed says so as it ends, once, whoever watches.
    const DesignDebuggingSingleCaptureUnit *tab = Tab(position);
    const quint64 run = tab->CaptureSettings()->RunsStarted();
    // No failure is told for a tab that never ran, during a stop from the panel, or twice for one
    // run. If run 2 fails and reports its end twice, the second report finds 2 in the map and
    // returns; run 3 can be told again.
    if (running || m_stoppingTabs || run == 0 || m_runFailureTold.value(tab, 0) == run)
        return;
    const QString failure = RunFailure(TabName(position), *tab);
    if (failure.isEmpty())
        return;
    // Recorded before the signal, so a listener that causes another end report does not get the
    // same failure twice.
    m_runFailureTold.insert(tab, run);
    m_runFailures.append(failure);
    emit RunFailed(failure);
}

// An empty result means that the run ended well or was stopped as asked. Otherwise the status is
// quoted, followed by ": " and the reason, or by a full stop when there is none.
QString DesignDebugging::RunFailure(const QString &name, const DesignDebuggingSingleCaptureUnit &tab)
{
    const CaptureSettingsWidget *panel = tab.CaptureSettings();
    const QString status = panel->PlainStatusText();
    // A stop that was followed by a fault (the data could not be stored, the probe went) did
    // not end the run as asked: it says why.
    const bool stopped =
        panel->StopAsked() && status.startsWith(QLatin1String("Aborted")) && panel->FailureReason().isEmpty();
    if (status == QLatin1String("Done") || stopped)
        return QString();
    const QString failure = QStringLiteral("The capture of \"%1\" ended with the status \"%2\"").arg(name, status);
    const QString reason = panel->FailureReason();
    return reason.isEmpty() ? failure + QLatin1Char('.') : failure + QStringLiteral(": ") + reason;
}

void DesignDebugging::State(QString text)
{
    const int position = SenderPosition();
    if (position >= 0)
        ui->multipleCapture_widget->SetState(position, text);
}

// Requests of the multiple-capture panel.

void DesignDebugging::MultiStartCapture(bool immediate, QList<quint32> units)
{
    // The tabs are marked before the request goes out, so that a reply arriving while the signal
    // is served finds them running.
    for (quint32 unit : units)
        if (DesignDebuggingSingleCaptureUnit *tab = Tab(int(unit)))
            tab->SetRunning(true);
    emit StartCapture(immediate, units);
}

void DesignDebugging::MultiStopCapture(QList<quint32> units)
{
    // A unit whose capture has ended goes on to store its data: the stop leaves it as it is.
    QList<quint32> stopped;
    for (quint32 unit : units) {
        DesignDebuggingSingleCaptureUnit *tab = Tab(int(unit));
        if (tab != nullptr && tab->CaptureSettings()->CaptureEnded()) {
            const QString text = CaptureSettingsWidget::CaptureEndedText();
            emit Log(QStringLiteral("Capture unit %1: %2").arg(TabName(int(unit)), text), 0, false);
            continue;
        }
        if (tab != nullptr) {
            // SetRunning(false) can lead back into Running, which would judge the run while its
            // stop is still being carried out; the flag makes it skip that check.
            m_stoppingTabs = true;
            tab->SetRunning(false);
            m_stoppingTabs = false;
        }
        stopped.append(unit);
    }
    // With units 0, 1 and 2, of which 1 has ended, the request is {0, 2}. If all have ended, none
    // is sent.
    if (!stopped.isEmpty())
        emit StopCapture(stopped);
}

void DesignDebugging::MultiDownloadData(QList<quint32> units)
{
    for (quint32 unit : units) {
        // Each unit gets a request of its own, as from a single tab: {0, 2} goes out as {0} and
        // then {2}.
        emit DownloadData(QList<quint32>{unit});
        if (DesignDebuggingSingleCaptureUnit *tab = Tab(int(unit)))
            tab->DownloadStarted();
    }
}

void DesignDebugging::MultiCaptureWidthChanged()
{
    // The list gets the width it asks for and the tabs the rest: a hint of 320 on a page 1200 wide
    // gives 320 and 880.
    const int w = ui->multipleCapture_widget->sizeHint().width();
    ui->splitter->setSizes({w, width() - w});
}

// Replies of the capture engine. A position that names no tab is ignored; the close request's
// flag is set on every path, since the engine waits for it.

void DesignDebugging::SetCaptureOffReason(const QString &reason)
{
    // The panel shows the reason at once, but open tabs receive it through EnableDebugging. To
    // reach both, set the reason first and then call EnableDebugging(false).
    m_captureOffReason = reason;
    ShowCaptureOffReason();
}

void DesignDebugging::EnableDebugging(bool enable)
{
    m_captureEnabled = enable;
    // An old reason must not come back: a later switch-off without a new one shows the general
    // text.
    if (enable)
        m_captureOffReason.clear();
    ui->multipleCapture_widget->SetCaptureEnabled(enable);
    for (int i = 0; i < TabCount(); ++i)
        Tab(i)->EnableCapture(enable, m_captureOffReason);
    ShowCaptureOffReason();
}

QString DesignDebugging::CaptureOffText() const
{
    if (m_captureEnabled)
        return QString();
    if (!m_captureOffReason.isEmpty())
        return m_captureOffReason;
    return QStringLiteral("Captures are off until a %1 is connected and the %2 in the FPGA is identified as the one "
                          "of the open project.")
        .arg(QStringLiteral("VELDRIX Probe"), QStringLiteral("VELDRIX IP"));
}

void DesignDebugging::ShowCaptureOffReason()
{
    // Below the units of the multiple-capture panel, beside the run buttons it greys.
    ui->multipleCapture_widget->SetCaptureOffReason(CaptureOffText());
}

void DesignDebugging::Progress(int unit, CaptureProgress *progress)
{
    if (DesignDebuggingSingleCaptureUnit *tab = Tab(unit))
        tab->Progress(progress);
}

void DesignDebugging::CloseSdfDataBase(quint32 unit, bool *done)
{
    // The database is closed before the flag is set, so the engine does not go on while the tab
    // still holds it open.
    if (DesignDebuggingSingleCaptureUnit *tab = Tab(int(unit)))
        tab->CloseSdfDataBase();
    if (done != nullptr)
        *done = true;
}

// The flag is not looked at: the tab is told that the encoding is over either way.
void DesignDebugging::SdfEncodingDone(quint32 unit, bool)
{
    if (DesignDebuggingSingleCaptureUnit *tab = Tab(int(unit)))
        tab->SdfEncodingDone();
}

void DesignDebugging::AutoExportFailed(quint32 unit, QString reason)
{
    DesignDebuggingSingleCaptureUnit *tab = Tab(int(unit));
    // A failure is kept and told even when its tab is gone; it then goes by position, such as
    // "capture unit 2".
    const QString name = tab != nullptr ? TabName(int(unit)) : QStringLiteral("capture unit %1").arg(unit);
    if (tab != nullptr)
        tab->CaptureSettings()->SetAutoExportFailure(reason);
    const QString text = QStringLiteral("The automatic export of \"%1\" was not written: %2").arg(name, reason);
    m_exportFailures.append(text);
    emit AutoExportNotWritten(text);
}

void DesignDebugging::DeleteWaveFilesReq(int unit, int dataGroup, qint32 *result)
{
    DesignDebuggingSingleCaptureUnit *tab = Tab(unit);
    // The answer goes back through the pointer, so the sender needs it filled in before its signal
    // returns. An unknown unit answers 0.
    const qint32 value = tab ? tab->DeleteWaveFiles(dataGroup) : 0;
    if (result != nullptr)
        *result = value;
}

// Script operations.

void DesignDebugging::Select()
{
    emit RequestSelect();
}

// Returns 0 when found and -1 otherwise, leaving the current tab as it was. The name must match
// exactly; of two equal names the first wins.
int DesignDebugging::SelectCaptureUnit(const QString &name)
{
    for (int i = 0; i < TabCount(); ++i) {
        if (ui->tabWidget->tabText(i) == name) {
            ui->tabWidget->setCurrentIndex(i);
            return 0;
        }
    }
    return -1;
}

QString DesignDebugging::CurrentCaptureUnitName() const
{
    // The index is -1 while there are no tabs, which gives an empty name here and a null tab in
    // CurrentCaptureUnitTab.
    const int current = ui->tabWidget->currentIndex();
    return current >= 0 ? ui->tabWidget->tabText(current) : QString();
}

DesignDebuggingSingleCaptureUnit *DesignDebugging::CurrentCaptureUnitTab() const
{
    return Tab(ui->tabWidget->currentIndex());
}
