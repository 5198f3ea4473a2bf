/*
 * Describes how an output is formed from an AND part and an OR part, as seven independent flags.
 * The setters do not check the flags against each other, and no logic is evaluated here; the class
 * stores, compares and converts the flags. A new or reset record enables the AND input alone,
 * without any inversion.
 */
#pragma once

class QDomDocument;
class QDomElement;

// The output logic of an equation: which parts take part, inverted or not, and how they combine.
class CfgDBOutputEquation
{
public:
    // Assigning a fresh object takes the defaults from the member initialisers below, so a changed
    // default reaches Reset without further edits.
    void Reset() { *this = CfgDBOutputEquation(); }

    bool EnableAndInput() const { return m_enableAndInput; }
    void SetEnableAndInput(bool v) { m_enableAndInput = v; }
    bool InvertAndInput() const { return m_invertAndInput; }
    void SetInvertAndInput(bool v) { m_invertAndInput = v; }
    bool EnableOrInput() const { return m_enableOrInput; }
    void SetEnableOrInput(bool v) { m_enableOrInput = v; }
    bool InvertOrInput() const { return m_invertOrInput; }
    void SetInvertOrInput(bool v) { m_invertOrInput = v; }
    bool CombineWithAnd() const { return m_combineWithAnd; }
    void SetCombineWithAnd(bool v) { m_combineWithAnd = v; }
    bool InvertCombined() const { return m_invertCombined; }
    void SetInvertCombined(bool v) { m_invertCombined = v; }
    bool MaskWithQualification() const { return m_maskWithQualification; }
    void SetMaskWithQualification(bool v) { m_maskWithQualification = v; }

    bool operator==(const CfgDBOutputEquation &o) const;
    bool operator!=(const CfgDBOutputEquation &o) const { return !(*this == o); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // Every flag is read; a missing attribute reads as false.
    void ReadXml(const QDomElement &element);

private:
    bool m_enableAndInput = true;
    bool m_invertAndInput = false;
    bool m_enableOrInput = false;
    bool m_invertOrInput = false;
    bool m_combineWithAnd = true;
    bool m_invertCombined = false;
    bool m_maskWithQualification = false;
};
