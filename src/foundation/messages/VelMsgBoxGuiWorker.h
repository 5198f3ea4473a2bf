#pragma once

#include <QMessageBox>
#include <QObject>

#include "foundation/messages/VelMsgBoxHandOver.h"

// The GUI-thread companion of VelMsgBox: shows a box that a worker thread asked for, writes the
// pressed button through the answer pointer and then releases the waiting worker.
class VelMsgBoxGuiWorker : public QObject
{
    Q_OBJECT

public:
    explicit VelMsgBoxGuiWorker(QObject *parent = nullptr);

public slots:
    void information(QWidget *parent, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons,
                     QMessageBox::StandardButton defaultButton,
                     QMessageBox::StandardButton *answer, VelMsgBoxHandOver *done);
    void question(QWidget *parent, const QString &title, const QString &text,
                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                  QMessageBox::StandardButton *answer, VelMsgBoxHandOver *done);
    void warning(QWidget *parent, const QString &title, const QString &text,
                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                 QMessageBox::StandardButton *answer, VelMsgBoxHandOver *done);
    void critical(QWidget *parent, const QString &title, const QString &text,
                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                  QMessageBox::StandardButton *answer, VelMsgBoxHandOver *done);
};
