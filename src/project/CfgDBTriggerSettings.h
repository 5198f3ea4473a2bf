/*
 * Holds two equations by value as one unit, which equals another only when both equations match.
 * The accessors hand out pointers to the members, so an edit made through them changes this object
 * directly.
 */
#pragma once

#include "project/CfgDBEquation.h"

#include <QStringList>

class CfgDBDataGroup;
class CfgDBProbesDictionary;
class QDomDocument;
class QDomElement;

// The trigger and the qualification equation of one data group.
class CfgDBTriggerSettings
{
public:
    CfgDBTriggerSettings();

    // The settings object keeps ownership: the pointer is good only while that object lives and
    // must not be deleted.
    CfgDBEquation *TriggerEquation() { return &m_trigger; }
    const CfgDBEquation *TriggerEquation() const { return &m_trigger; }
    CfgDBEquation *QualificationEquation() { return &m_qualification; }
    const CfgDBEquation *QualificationEquation() const { return &m_qualification; }

    void Reset();
    void SetProbesDictionary(CfgDBProbesDictionary *dictionary);
    void RemoveSignalsNotInDataGroup(const CfgDBDataGroup *group);

    bool operator==(const CfgDBTriggerSettings &o) const
    {
        return m_trigger == o.m_trigger && m_qualification == o.m_qualification;
    }
    bool operator!=(const CfgDBTriggerSettings &o) const { return !(*this == o); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // Resets both equations, then reads the equation elements.
    void ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    CfgDBEquation m_trigger;
    CfgDBEquation m_qualification;
};
