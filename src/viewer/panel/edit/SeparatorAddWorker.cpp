/*
 * Shows a dialog for a separator name and returns its text through the caller's pointers. The flag
 * is stored last because the waiting thread reads the name afterwards.
 */
#include "viewer/panel/edit/SeparatorAddWorker.h"

#include <QInputDialog>

void SeparatorAddWorker::RequestName(QString *name, std::atomic<bool> *done)
{
    auto *dialog = new QInputDialog(nullptr);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setLabelText(QStringLiteral("Please enter a separator name:"));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(QStringLiteral("Add Separator"));
    dialog->resize(500, 0);
    dialog->exec();
    *name = dialog->textValue();
    dialog->deleteLater();
    done->store(true);
}
