/*
 * Hands the addresses of two locals to a request and returns only once the flag is set, so both
 * outlive the answer.
 */
#include "viewer/panel/edit/NameRequest.h"

#include <QMetaType>
#include <QThread>

namespace NameRequest {

QString Wait(const Ask &ask)
{
    QString name;
    std::atomic<bool> done{false};
    ask(&name, &done);
    while (!done.load())
        QThread::usleep(1);
    return name;
}

void RegisterTypes()
{
    qRegisterMetaType<QString *>("QString*");
    qRegisterMetaType<std::atomic<bool> *>("std::atomic<bool>*");
}

} // namespace NameRequest
