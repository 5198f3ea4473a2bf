/*
 * Shows an animation while the link is retried, and records whether the user gave up. Closing it
 * from outside leaves IsAborted false, which tells the caller that the wait did not end by Abort.
 */
#include "vendortool/dialogs/VivadoResumingLinkDialog.h"

#include "ui_VivadoResumingLinkDialog.h"

#include "foundation/app/ImageResources.h"
#include "vendortool/dialogs/VivadoNotRespondingDialog.h"

#include <QKeyEvent>
#include <QMovie>

VivadoResumingLinkDialog::VivadoResumingLinkDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::VivadoResumingLinkDialog)
{
    ImageResources::Load();
    ui->setupUi(this);
    m_movie = new QMovie(QStringLiteral("://images/Animated Gifs/loader_transparent.gif"), QByteArray(), this);
    ui->movie_label->setMovie(m_movie);
    m_movie->start();
    setWindowIcon(QIcon(QStringLiteral(":/images/VeldrixIcon-I.png")));
    setWindowFlags(VivadoNotRespondingDialog::LinkDialogFlags);
}

VivadoResumingLinkDialog::~VivadoResumingLinkDialog()
{
    delete ui;
}

void VivadoResumingLinkDialog::on_abort_pushButton_clicked()
{
    // Set before close, because the caller reads it as soon as exec returns.
    m_aborted = true;
    close();
}

void VivadoResumingLinkDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape would otherwise reject the dialog and end the wait without an abort.
    event->ignore();
}
