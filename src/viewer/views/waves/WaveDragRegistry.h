#pragma once

#include <QByteArray>
#include <QVector>

class CfgObject;

// The lists of rows carried by the wave drags running in this program. A drag's MIME content is
// the decimal token of its list, never an address: the drop side finds the list only while the
// drag that registered it runs, so content from another program, another viewer or made-up
// digits names nothing.
class WaveDragRegistry
{
public:
    // Registers the list for the lifetime of this object (one drag).
    explicit WaveDragRegistry(const QVector<CfgObject *> *objects);
    ~WaveDragRegistry();
    WaveDragRegistry(const WaveDragRegistry &) = delete;
    WaveDragRegistry &operator=(const WaveDragRegistry &) = delete;

    quint64 Token() const { return m_token; }
    // Latin-1 decimal digits of the token.
    QByteArray Content() const;

    // The list a running drag registered under the content; null for anything else (not only
    // digits, more than 20 digits, a number past 64 bits, a token of no running drag).
    static const QVector<CfgObject *> *Lookup(const QByteArray &content);

private:
    quint64 m_token;
};
