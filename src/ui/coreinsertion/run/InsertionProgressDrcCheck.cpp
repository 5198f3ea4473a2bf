/*
 * Puts a check box in front of a progress row and ties it to the run record. A click writes the
 * record and Refresh() reads it back, so title, status and bar follow the record, not the box.
 */
#include "ui/coreinsertion/run/InsertionProgressDrcCheck.h"

#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDBRunInsertion.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>

InsertionProgressDrcCheck::InsertionProgressDrcCheck(QWidget *parent)
    : InsertionProgressItem(parent), m_checkBox(new QCheckBox(this))
{
    // Leaves column 0 for the box and column 2 for the stretching spacer, which pushes status and
    // bar to the right.
    MoveBaseItems(1, 3, 4);
    QGridLayout *grid = Grid();
    grid->addWidget(m_checkBox, 0, 0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    const int stretch[] = {0, 0, 1, 0, 0};
    for (int c = 0; c < 5; ++c)
        grid->setColumnStretch(c, stretch[c]);
    connect(m_checkBox, &QCheckBox::clicked, this, &InsertionProgressDrcCheck::DrcCheckBoxClicked);
}

void InsertionProgressDrcCheck::Refresh()
{
    // Without a record the row shows as switched off, so a tick does not stay.
    const bool on = m_runInsertion && !m_runInsertion->BypassDrcCheck();
    const bool blocked = m_checkBox->blockSignals(true);
    m_checkBox->setChecked(on);
    TitleLabel()->setEnabled(on);
    StatusLabel()->setVisible(on);
    ProgressBar()->setVisible(on);
    m_checkBox->blockSignals(blocked);
}

void InsertionProgressDrcCheck::DrcCheckBoxClicked(bool checked)
{
    // The warning offers nothing but OK, so the bypass is recorded whatever the user thinks of it.
    if (!checked)
        VelMsgBox::warning(this, tr("Design Rules Check"),
                           tr("Disabling design rules check is not recommended.\n"
                              "Violated design rules will only be reported during the implementation process."),
                           QMessageBox::Ok);
    if (m_runInsertion)
        m_runInsertion->SetBypassDrcCheck(!checked);
    Refresh();
}
