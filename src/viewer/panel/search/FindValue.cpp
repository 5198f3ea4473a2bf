/*
 * Runs a value search on a worker thread and keeps the dialog usable meanwhile. Search copies what
 * the worker needs into a request and starts the thread and the progress timer. The normal end
 * comes back as a queued SearchFinished, the forced one through StopSearch, and both go through
 * FinishSearch, which restores the widgets. m_searchPending belongs to the GUI thread and lasts
 * until FinishSearch, whereas m_running only tells whether the worker is still busy.
 */
#include "viewer/panel/search/FindValue.h"

#include "ui_FindValue.h"

#include "viewer/config/document/FindSettings.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/shell/actions/UserActionGoToSample.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/views/drawing/GuiThreadMutexLocker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

FindValue::FindValue(WavesCfg *cfg, SdfIntf *sdf, MarkerSampleFn marker, QWidget *parent)
    : QDialog(parent), m_form(new Ui::FindValue), m_cfg(cfg), m_sdf(sdf), m_marker(std::move(marker))
{
    m_form->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_form->progress_groupBox->hide();
    // The bar counts in thousandths of the distance to search, the scale ShowProgress computes.
    m_form->progressBar->setRange(0, 1000);
    setFixedWidth(width());
    LoadSettings();
    connect(this, &FindValue::ShowMessage, this, &FindValue::ShowMessageSlot, Qt::QueuedConnection);
    m_progressTimer.setInterval(ProgressMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &FindValue::ShowProgress);
}

FindValue::~FindValue()
{
    // The worker writes into members of this object and FinishSearch touches the widgets, so the
    // search must end before m_form is deleted. Destroying a thread that is still joinable would
    // also terminate the program.
    StopSearch();
    SaveSettings();
    delete m_form;
}

void FindValue::LoadSettings()
{
    if (m_cfg == nullptr)
        return;
    const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
    if (!selected.isEmpty())
        m_form->selectedSignals_label->setText(selected.first()->GetName());
    const FindValueSettings settings = m_cfg->GetFindSettings()->GetValueSearch();
    m_form->value_lineEdit->setText(settings.value);
    m_form->matchWholeWord_checkBox->setChecked(settings.matchWholeWord);
}

void FindValue::SaveSettings()
{
    if (m_cfg == nullptr)
        return;
    FindValueSettings settings;
    settings.value = m_form->value_lineEdit->text();
    settings.matchWholeWord = m_form->matchWholeWord_checkBox->isChecked();
    m_cfg->GetFindSettings()->SetValueSearch(settings);
}

void FindValue::UpdateSignal()
{
    LoadSettings();
}

void FindValue::on_findNext_pushButton_clicked()
{
    m_forward = true;
    SaveSettings();
    Search();
}

void FindValue::on_findPrevious_pushButton_clicked()
{
    m_forward = false;
    SaveSettings();
    Search();
}

void FindValue::Search()
{
    // Refusing a second search also protects m_thread: assigning to a thread that is still
    // joinable terminates the program.
    if (IsSearching() || m_cfg == nullptr || m_sdf == nullptr)
        return;
    const qint64 marker = m_marker ? m_marker() : -1;
    if (marker < 0 || !m_sdf->IsOpen())
        return;
    ValueSearch::Request request;
    {
        GuiThreadMutexLocker lock(m_treeMutex);
        const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
        // Only a wave has values: a group or separator selected first searches nothing.
        auto *wave = selected.isEmpty() ? nullptr : qobject_cast<WaveCfg *>(selected.first());
        if (wave == nullptr)
            return;
        // Only the id and the radix are copied under the tree lock. The worker uses these copies
        // and not the wave, so the tree may change during the search.
        request.signalId = wave->GetSignalId();
        request.radix = wave->GetRadix();
    }
    m_currentSample = quint64(marker);
    const quint64 samples = m_sdf->GetNrOfSamples();
    // The end sample serves only the progress display. The test for zero samples keeps the
    // unsigned subtraction from wrapping round.
    m_endSample = m_forward ? (samples > 0 ? samples - 1 : 0) : 0;
    const FindValueSettings settings = m_cfg->GetFindSettings()->GetValueSearch();
    m_searchText = settings.value.toUpper();
    m_matchWholeWord = settings.matchWholeWord;
    m_radix = request.radix;
    request.sdf = m_sdf;
    request.start = m_currentSample;
    request.forward = m_forward;
    request.text = m_searchText;
    request.wholeWord = m_matchWholeWord;
    // Reset before the thread starts, or a cancel left over from the last search would end this
    // one at once.
    m_cancelRequested.store(false);
    m_position.store(m_currentSample);

    m_form->progressBar->setValue(0);
    m_form->progress_groupBox->show();
    m_form->findNext_pushButton->setEnabled(false);
    m_form->findPrevious_pushButton->setEnabled(false);
    m_progressTimer.start();
    m_searchPending = true;
    const int generation = ++m_generation;
    // Set before the thread exists: set afterwards, it could overwrite the false of a worker that
    // had already ended, and StopSearch would wait forever.
    m_running.store(true);
    // A thread of its own (joined before the results are read) rather than the pool with a future:
    // both hand-overs are then ones the thread sanitizer sees.
    m_thread = std::thread([this, request, generation] {
        m_outcome.store(int(ValueSearch::Run(request, m_cancelRequested, &m_hit, &m_position)));
        // The number is stored before the notice is posted, so SearchFinished can tell this
        // search's notice from an older one.
        m_finished.store(generation);
        m_running.store(false);
        QMetaObject::invokeMethod(this, "SearchFinished", Qt::QueuedConnection);
    });
}

// Shows the covered part of the way from start to end in either direction. Searching backwards
// from 1000 to 0 with the position at 750, 250 of 1000 samples are done and the bar shows 250. A
// position on the wrong side of the start counts as 0, and an empty span shows a full bar.
void FindValue::ShowProgress()
{
    const quint64 from = m_currentSample;
    const quint64 to = m_endSample;
    const quint64 span = from > to ? from - to : to - from;
    const quint64 at = m_position.load();
    const quint64 done = from > to ? (from > at ? from - at : 0) : (at > from ? at - from : 0);
    m_form->progressBar->setValue(span == 0 ? 1000 : int(qMin<quint64>(1000, quint64(double(done) / double(span) * 1000.0))));
}

void FindValue::SearchFinished()
{
    // A finished notice of an earlier search may still arrive after the next search began.
    if (m_finished.load() != m_generation)
        return;
    FinishSearch(true);
}

// Ends a search exactly once. When StopSearch has already finished it, a notice still in the event
// queue finds m_searchPending false and changes nothing.
void FindValue::FinishSearch(bool deliver)
{
    if (!m_searchPending)
        return;
    m_searchPending = false;
    // The thread has ended its search (it only posts its notice after that).
    if (m_thread.joinable())
        m_thread.join();
    m_progressTimer.stop();
    m_form->progress_groupBox->hide();
    m_form->findNext_pushButton->setEnabled(true);
    m_form->findPrevious_pushButton->setEnabled(true);
    // Without delivery even a hit is reported as cancelled, so the marker stays where it is.
    const int outcome = deliver ? m_outcome.load() : int(ValueSearch::Cancelled);
    if (outcome == ValueSearch::Found) {
        m_currentSample = m_hit;
        auto *action = new UserActionGoToSample(UserActionSource::WaveArea, 1);
        action->SetSample(m_hit);
        emit UserActionEvent(action);
    } else if (outcome == ValueSearch::NotFound) {
        emit ShowMessage(QStringLiteral("<font color='red'>Value not found.</font>"));
    }
    emit SearchEnded(outcome);
}

void FindValue::StopSearch()
{
    if (!m_searchPending)
        return;
    m_cancelRequested.store(true);
    // The search may wait for the database lock held by a thread that asks this (GUI) thread for
    // something: keep serving events meanwhile, user input excluded.
    while (m_running.load()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::usleep(100);
    }
    // The events served in the loop may already have run SearchFinished, which joins the thread
    // and completes the search. In that case there is nothing left to join and FinishSearch
    // returns at once.
    if (m_thread.joinable())
        m_thread.join();
    FinishSearch(false);
}

void FindValue::on_cancel_pushButton_clicked()
{
    // Only asks the worker to stop; the widgets are restored when its SearchFinished arrives. A
    // hit made before the worker sees the request is still delivered.
    m_cancelRequested.store(true);
}

// Accepting, rejecting and closing a visible dialog all end up here, so this one override stops
// the search for each of them.
void FindValue::done(int result)
{
    StopSearch();
    QDialog::done(result);
}

void FindValue::on_close_pushButton_clicked()
{
    close();
}

void FindValue::ShowMessageSlot(const QString &text)
{
    m_form->messasge_label->setText(text);
    QTimer::singleShot(MessageMs, this, &FindValue::EraseMessage);
}

void FindValue::EraseMessage()
{
    m_form->messasge_label->clear();
}
