/*
 * Holds a small value record of two flags and two integer bit masks, so copying, comparing and
 * resetting work on the whole record at once. The setters store what they are given without
 * checking it, and switching the enable flag leaves both masks as they were.
 */
#pragma once

class QDomDocument;
class QDomElement;

// The trigger outputs of other capture units that take part in an AND or OR part.
class CfgDBOtherCaptureUnits
{
public:
    void Reset() { *this = CfgDBOtherCaptureUnits(); }

    bool Enable() const { return m_enable; }
    void SetEnable(bool v) { m_enable = v; }
    bool ShowLongNames() const { return m_showLongNames; }
    void SetShowLongNames(bool v) { m_showLongNames = v; }
    // Bit i: the unit at position i.
    int CaptureUnitEnable() const { return m_captureUnitEnable; }
    // Replaces the whole mask, so a caller that changes one unit must pass the other bits along: 5
    // enables positions 0 and 2.
    void SetCaptureUnitEnable(int v) { m_captureUnitEnable = v; }
    int CaptureUnitInvert() const { return m_captureUnitInvert; }
    void SetCaptureUnitInvert(int v) { m_captureUnitInvert = v; }

    bool operator==(const CfgDBOtherCaptureUnits &o) const
    {
        return m_enable == o.m_enable && m_showLongNames == o.m_showLongNames
               && m_captureUnitEnable == o.m_captureUnitEnable && m_captureUnitInvert == o.m_captureUnitInvert;
    }
    bool operator!=(const CfgDBOtherCaptureUnits &o) const { return !(*this == o); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    void ReadXml(const QDomElement &element);

private:
    bool m_enable = false;
    bool m_showLongNames = true;
    int m_captureUnitEnable = 0;
    int m_captureUnitInvert = 0;
};
