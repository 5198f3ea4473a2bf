#pragma once

#include <QByteArray>
#include <QString>

// One bit declaration of a bus regrouped from one-bit variables, with where it was declared.
struct VcdBitDecl
{
    QByteArray identifier;
    quint64 lineNr = 0;
    QString statement;
};
