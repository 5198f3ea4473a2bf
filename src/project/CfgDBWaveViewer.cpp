/*
 * Saves the path of the signal file as a project-relative attribute and turns it back into an
 * absolute path on loading.
 */
#include "project/CfgDBWaveViewer.h"

#include "project/CfgDBProjectFolder.h"

#include <QDomDocument>
#include <QDomElement>

void CfgDBWaveViewer::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("WaveViewer"));
    e.setAttribute(QStringLiteral("SdfFile"), MakeProjectRelativePath(m_sdfFile));
    parent.appendChild(e);
}

void CfgDBWaveViewer::ReadXml(const QDomElement &e)
{
    // Without the attribute the path already held stays.
    if (e.hasAttribute(QStringLiteral("SdfFile")))
        m_sdfFile = MakeProjectAbsolutePath(e.attribute(QStringLiteral("SdfFile")));
}
