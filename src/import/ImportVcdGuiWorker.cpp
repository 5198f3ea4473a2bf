#include "import/ImportVcdGuiWorker.h"

#include "foundation/messages/VelMsgBox.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

ImportVcdGuiWorker::OverwriteAnswer AskOverwrite(const QString& target)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Overwrite File"));
    box.setIcon(QMessageBox::Question);
    box.setText(QStringLiteral("Are you sure you want to overwrite file %1?").arg(target));
    QPushButton* saveAs = box.addButton(QStringLiteral("Save As"), QMessageBox::YesRole);
    box.addButton(QMessageBox::No);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    box.exec();
    if (box.clickedButton() == saveAs)
        return ImportVcdGuiWorker::OverwriteAnswer::SaveAs;
    if (box.clickedButton() == yes)
        return ImportVcdGuiWorker::OverwriteAnswer::Yes;
    return ImportVcdGuiWorker::OverwriteAnswer::No;
}

QString AskSaveAs()
{
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Select Signal Database File"),
                                        QString(),
                                        QStringLiteral("Signal Database File (*.sdf);;All files (*.*)"));
}

ImportVcdGuiWorker::OverwriteQuestion& Question()
{
    static ImportVcdGuiWorker::OverwriteQuestion question;
    return question;
}

ImportVcdGuiWorker::SaveAsDialog& Dialog()
{
    static ImportVcdGuiWorker::SaveAsDialog dialog;
    return dialog;
}

} // namespace

ImportVcdGuiWorker::ImportVcdGuiWorker(QObject* parent) : QObject(parent) {}

void ImportVcdGuiWorker::SetOverwriteQuestion(OverwriteQuestion question)
{
    Question() = std::move(question);
}

void ImportVcdGuiWorker::SetSaveAsDialog(SaveAsDialog dialog)
{
    Dialog() = std::move(dialog);
}

void ImportVcdGuiWorker::CheckSdfFile(QString* target, qint32* result, std::atomic<bool>* done)
{
    // Reading the flag first makes the caller's target and result visible here.
    done->load();
    *result = 0;
    if (QFile::exists(*target)) {
        const OverwriteAnswer answer = Question() ? Question()(*target) : AskOverwrite(*target);
        switch (answer) {
        case OverwriteAnswer::Yes:
            if (!QFile::remove(*target)) {
                VelMsgBox::critical(nullptr, QStringLiteral("Failed to Delete File"),
                                    QStringLiteral("File %1 could not be deleted.").arg(*target),
                                    QMessageBox::Ok);
                *result = -1;
            }
            break;
        case OverwriteAnswer::SaveAs: {
            const QString name = Dialog() ? Dialog()() : AskSaveAs();
            if (name.isEmpty())
                *result = -1;
            else
                *target = name;
            break;
        }
        case OverwriteAnswer::No:
            *result = -1;
            break;
        }
    }
    done->store(true);
    emit SdfFileChecked();
}
