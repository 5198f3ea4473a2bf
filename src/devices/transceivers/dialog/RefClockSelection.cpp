/*
 * Lets the user pick a line rate and then one of the reference clocks that can reach it. The
 * constructor fills the rates and then the clocks, and later changes of the rate refill the clocks
 * through the combo box's signals. Values travel through the boxes as exact decimal text and are
 * parsed back when read. Apply stores the chosen clock and closes the dialog; closing it in other
 * ways leaves the accepted flag untouched.
 */
#include "devices/transceivers/dialog/RefClockSelection.h"

#include "devices/FrequencyValues.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "ui_RefClockSelection.h"

#include <QKeyEvent>

RefClockSelection::RefClockSelection(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::RefClockSelection)
{
    m_ui->setupUi(this);
    // Closing without accepting, as Escape and the window's close button do.
    connect(m_ui->close_pushButton, &QPushButton::clicked, this, &QDialog::reject);

    static const char *const presets[] = {"12.5", "11.1", "10.3125", "10.0", "9.95", "9.6",
                                          "8.0",  "6.6",  "6.4",     "6.375", "6.25", "6.0",
                                          "5.4",  "5.0",  "4.976",   "4.0",  "3.125", "3.0",
                                          "2.7",  "1.62", "1.5",     "1.25"};
    // The presets must be parsed before FillLineRates, which reads this list.
    for (const char *preset : presets)
        m_lineRatePresets.append(ParseGigaValue(QLatin1String(preset)));

    FillLineRates();
    FillRefClocks();

    QPalette palette = m_ui->lineRateFeedback_label->palette();
    // Each colour group is set, so the text stays red in an inactive or disabled window too.
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        palette.setColor(QPalette::ColorGroup(group), QPalette::WindowText, Qt::red);
    m_ui->lineRateFeedback_label->setPalette(palette);

    // Grow beyond the form's size where this system's fonts need more room for the wrapped texts.
    m_ui->lineRateFeedback_label->setVisible(true);
    // A hidden label takes no room in the layout, so it is shown while measuring and gets its real
    // state back at the end.
    QSize size = this->size().expandedTo(sizeHint());
    if (layout()->hasHeightForWidth())
        size.setHeight(qMax(size.height(), layout()->totalHeightForWidth(size.width())));
    resize(size);
    m_ui->lineRateFeedback_label->setVisible(m_ui->matchingFrequencies_comboBox->count() == 0);
}

RefClockSelection::~RefClockSelection()
{
    delete m_ui;
}

void RefClockSelection::FillLineRates()
{
    // Without the blocker, filling the box would refill the clocks at each change of the current
    // rate. Callers therefore call FillRefClocks themselves.
    QSignalBlocker blocker(m_ui->lineRate_comboBox);
    m_ui->lineRate_comboBox->clear();
    LinkTransceivers &links = LinkTransceivers::Instance();
    QString last;
    for (quint64 rate : qAsConst(m_lineRatePresets)) {
        // A rate is offered only if both the IP and the probe support it.
        if (!links.Ip()->IsLineRateSupported(rate) || !links.Probe().IsLineRateSupported(rate))
            continue;
        const QString text = FormatGigaValue(rate);
        // Drops a repeat only when it directly follows its twin, which is enough for a sorted
        // list.
        if (text != last)
            m_ui->lineRate_comboBox->addItem(text);
        last = text;
    }
    // Rates added later by SetLineRate come below this line.
    m_ui->lineRate_comboBox->insertSeparator(m_ui->lineRate_comboBox->count());
}

// Rebuilds the clock list from the rate text, typed or chosen. Text that is no number parses to 0
// and empties the list, which shows the message and disables Apply.
void RefClockSelection::FillRefClocks()
{
    const quint64 rate = ParseGigaValue(m_ui->lineRate_comboBox->currentText());
    // A rate of 0 reaches nothing.
    const QList<quint64> clocks =
        rate ? LinkTransceivers::Instance().Ip()->RefClocksForLineRate(rate) : QList<quint64>();
    m_ui->matchingFrequencies_comboBox->clear();
    QString last;
    for (quint64 f : clocks) {
        const QString text = FormatMegaValue(f);
        if (text != last)
            m_ui->matchingFrequencies_comboBox->addItem(text);
        last = text;
    }
    const bool empty = m_ui->matchingFrequencies_comboBox->count() == 0;
    m_ui->lineRateFeedback_label->setVisible(empty);
    // Nothing to apply: a missing clock never reaches the project.
    m_ui->apply_pushButton->setEnabled(!empty);
}

// Rates are matched by their formatted text: 10000000000 is looked up as "10", the form in which
// the preset "10.0" is listed. A rate not found is appended, without a check for support.
void RefClockSelection::SetLineRate(quint64 rate)
{
    const QString text = FormatGigaValue(rate);
    int index = m_ui->lineRate_comboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        m_ui->lineRate_comboBox->addItem(text);
        index = m_ui->lineRate_comboBox->count() - 1;
    }
    // Setting the index it already has sends no signal, so the clocks are refilled directly.
    if (index == m_ui->lineRate_comboBox->currentIndex())
        FillRefClocks();
    else
        m_ui->lineRate_comboBox->setCurrentIndex(index);
}

// Call it after SetLineRate, since the list depends on the rate. A clock that is not listed leaves
// the first entry chosen.
void RefClockSelection::SetRefClock(quint64 refClk)
{
    FillRefClocks();
    const int index = m_ui->matchingFrequencies_comboBox->findText(
        FormatMegaValue(refClk), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_ui->matchingFrequencies_comboBox->setCurrentIndex(index);
}

quint64 RefClockSelection::LineRate() const
{
    return ParseGigaValue(m_ui->lineRate_comboBox->currentText());
}

// Gives 0 when no clock is listed, which the Apply handler tests for.
quint64 RefClockSelection::RefClock() const
{
    return ParseMegaValue(m_ui->matchingFrequencies_comboBox->currentText());
}

// Keys that reach the dialog are swallowed except Escape, so Enter does not press a default
// button.
void RefClockSelection::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        QDialog::keyPressEvent(event);
    else
        event->accept();
}

void RefClockSelection::on_lineRate_comboBox_currentIndexChanged(const QString &)
{
    FillRefClocks();
}

// Covers typed rates; a change that also moves the index just builds the same list again.
void RefClockSelection::on_lineRate_comboBox_editTextChanged(const QString &)
{
    FillRefClocks();
}

void RefClockSelection::on_apply_pushButton_clicked()
{
    const quint64 refClk = RefClock();
    if (refClk == 0)
        return; // nothing listed: there is no clock to hand over
    // Both members are set before accept, so they are ready when the dialog reports its end.
    m_accepted = true;
    m_selectedRefClk = refClk;
    accept();
}
