/*
 * Prompts for a group name and writes the answer through the caller's pointers, storing the flag
 * last so the name is complete.
 */
#include "viewer/panel/edit/GroupMakeGuiWorker.h"

#include <QInputDialog>

void GroupMakeGuiWorker::RequestName(QString *name, std::atomic<bool> *done)
{
    *name = QInputDialog::getText(nullptr, QStringLiteral("Make Group"),
                                  QStringLiteral("Please enter a group name:"), QLineEdit::Normal,
                                  QString());
    done->store(true);
}
