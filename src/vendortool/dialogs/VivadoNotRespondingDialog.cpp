/*
 * Runs the choice between aborting a stalled link and waiting for it to resume. The wait is a
 * nested modal dialog, so VivadoConnected can arrive while it runs and must then end both dialogs.
 */
#include "vendortool/dialogs/VivadoNotRespondingDialog.h"

#include "ui_VivadoNotRespondingDialog.h"

#include "foundation/app/ImageResources.h"
#include "vendortool/dialogs/VivadoResumingLinkDialog.h"

#include <QKeyEvent>

VivadoNotRespondingDialog::VivadoNotRespondingDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::VivadoNotRespondingDialog)
{
    ImageResources::Load();
    ui->setupUi(this);
    // The wrapped information text decides the height: the whole of it shows at the form's width.
    if (layout()->hasHeightForWidth())
        resize(width(), qMax(height(), layout()->totalHeightForWidth(width())));
    setWindowIcon(QIcon(QStringLiteral(":/images/VeldrixIcon-I.png")));
    setWindowFlags(LinkDialogFlags);
}

VivadoNotRespondingDialog::~VivadoNotRespondingDialog()
{
    delete ui;
}

void VivadoNotRespondingDialog::VivadoConnected(bool connected)
{
    if (!connected)
        return;
    // The inner dialog is closed too, since its exec would otherwise keep the resume slot from
    // returning.
    if (m_resuming)
        m_resuming->close();
    close();
}

void VivadoNotRespondingDialog::on_linkAborted_pushButton_clicked()
{
    m_linkAborted = true;
    close();
}

void VivadoNotRespondingDialog::on_tryToResume_pushButton_clicked()
{
    VivadoResumingLinkDialog resuming(nullptr);
    m_resuming = &resuming;
    resuming.exec();
    m_linkAborted = resuming.IsAborted();
    // The wait lives on this stack frame, so the pointer is cleared before the frame ends.
    m_resuming = nullptr;
    if (m_linkAborted)
        close();
}

void VivadoNotRespondingDialog::keyPressEvent(QKeyEvent *event)
{
    // Not calling QDialog's handler keeps Escape from rejecting the dialog and Enter from pressing
    // a button.
    event->ignore();
}
