/*
 * Encodes the trigger and qualification equations of one capture unit as a packed bit stream and
 * shifts it into that unit's register. SetCaptureUnit comes first, since it looks up the unit and
 * settings that BuildStream reads. Write then hands the bytes from BuildStream to WriteStream,
 * which cuts them into frames in the inherited write image and sends them through IPAccess::Write.
 * The stream carries no tags, so field order and widths are its whole format: one bit too many or
 * too few shifts all that follows.
 */
#include "capture/IPCaptureCtrl.h"

#include "capture/IPStatus.h"
#include "capture/layout/CaptureConfigLayout.h"
#include "capture/layout/CaptureUnitWidths.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBEquation.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBOtherCaptureUnits.h"
#include "project/CfgDBOutputEquation.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBTriggerSettings.h"

// Core and debugging are kept as plain pointers, so both must outlive the use of this object.
IPCaptureCtrl::IPCaptureCtrl(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *debugging, QObject *parent)
    : IPAccess(parent), m_core(core), m_debugging(debugging)
{
}

// Without a core or debugging object the matching pointer becomes null, which BuildStream answers
// with an empty stream and Write with an error.
void IPCaptureCtrl::SetCaptureUnit(int unit)
{
    m_unit = unit;
    m_captureUnit = m_core != nullptr ? m_core->CaptureUnits()->CaptureUnit(unit) : nullptr;
    m_settings = m_debugging != nullptr ? m_debugging->CaptureUnitSettings(unit) : nullptr;
}

const CfgDBEquationSignal *IPCaptureCtrl::FindCondition(const CfgDBEquation *equation, const CfgDBProbe *probe)
{
    if (equation == nullptr || probe == nullptr)
        return nullptr;
    const CfgDBEquationSignal *c = equation->AndEquation()->SignalForProbe(probe);
    if (c != nullptr && c->Enable())
        return c;
    // A disabled condition in the AND half does not end the search; the OR half may still hold an
    // enabled one.
    c = equation->OrEquation()->SignalForProbe(probe);
    if (c != nullptr && c->Enable())
        return c;
    return nullptr;
}

namespace {

bool InOrPart(const CfgDBEquation *eq, const CfgDBProbe *probe)
{
    const CfgDBEquationSignal *c = eq != nullptr ? eq->OrEquation()->SignalForProbe(probe) : nullptr;
    return c != nullptr && c->Enable();
}

// Operations 2 to 7 share operator code 2 and the two-value pattern encoding; the others are
// encoded character by character.
bool IsComparison(int op)
{
    return op >= 2 && op <= 7;
}

// Character of a value string for probe bit `bit` (bit 0 is the last character).
QChar CharAt(const QString &value, int bit)
{
    // For "1010", bit 1 gives index 2 and so '1'; bit 4 gives index -1 and reads as 'X', as does
    // any bit of an empty string.
    const int index = value.size() - 1 - bit;
    return index >= 0 && index < value.size() ? value.at(index) : QChar('X');
}

// Returns the 3-bit pattern code of one probe bit; 7 stands for no condition.
quint64 PatternSymbol(const CfgDBEquationSignal *c, const QString &v1, const QString &v2, int bit)
{
    if (c == nullptr)
        return 7;
    const int op = c->Operation();
    const QChar ch = CharAt(v1, bit);
    if (IsComparison(op)) {
        // Comparisons carry two operands: value 1 in bit 1 and, for operations 6 and 7 only, value
        // 2 in bit 2. With '1' in both values, operation 6 gives 6 and operation 3 gives 2.
        quint64 s = ch == QLatin1Char('1') ? 2 : 0;
        if ((op == 6 || op == 7) && CharAt(v2, bit) == QLatin1Char('1'))
            s |= 4;
        return s;
    }
    switch (ch.unicode()) {
    case '0': return 0;
    case '1': return 1;
    case 'R': return 2;
    case 'F': return 3;
    case 'B': return 4;
    case 'N': return 5;
    default: return 7;
    }
}

// A half with no enabled signal still counts as used when its other-units choice is switched on.
bool PartUsed(const CfgDBAndOrEquation *part)
{
    return part->NrOfEnabledSignals() > 0 || part->OtherCaptureUnits()->Enable();
}

} // namespace

QByteArray IPCaptureCtrl::BuildStream() const
{
    if (m_captureUnit == nullptr || m_settings == nullptr)
        return QByteArray();
    const CfgDBCaptureUnit *cu = m_captureUnit;
    const int t = cu->NrOfTriggerUnits();
    const int w = cu->MaxTriggerWidth();
    const int k = cu->CounterWidth();
    const int groupCount = cu->NrOfDataGroups();
    // m_captureUnit is only ever set from a non-null m_core, so the check above covers m_core too.
    const int units = m_core->CaptureUnits()->NrOfCaptureUnits();
    const bool q = cu->StorageQualification();
    const bool type1 = cu->TriggerUnitType() == 1;
    const int g = m_settings->DataGroup();
    const CfgDBDataGroup *group = cu->DataGroup(g);
    const QList<CfgDBCaptureUnitSignal *> signalList = group != nullptr ? group->TriggerSignals()
                                                                         : QList<CfgDBCaptureUnitSignal *>();
    const CfgDBDataGroupSettings *gs = m_settings->DataGroups()->DataGroupSettingsAt(g);
    const CfgDBCaptureSettings *cs = m_settings->CaptureSettings();

    // Index 0 is the trigger and 1 the qualification equation. Higher trigger units, or a data
    // group without settings, get null, and each section below must turn that into its neutral
    // code.
    auto equation = [&](int i) -> const CfgDBEquation * {
        if (gs == nullptr)
            return nullptr;
        if (i == 0)
            return gs->TriggerSettings()->TriggerEquation();
        if (i == 1)
            return gs->TriggerSettings()->QualificationEquation();
        return nullptr;
    };

    RegisterImage img;
    // A unit with a single data group has no group field; its stream starts with the patterns.
    if (groupCount > 1)
        img.Append(quint64(g), NrOfBits(quint32(groupCount - 1)));

    // Pattern
    for (int i = 0; i < t; ++i) {
        // Without storage qualification only trigger unit 0 has a pattern section, while the
        // sections after it still cover all t trigger units.
        if (i > 0 && !q)
            continue;
        const CfgDBEquation *eq = equation(i);
        int written = 0;
        for (const CfgDBCaptureUnitSignal *s : signalList) {
            const CfgDBEquationSignal *c = FindCondition(eq, s->Probe());
            const QString v1 = c != nullptr ? c->Value1Binary() : QString();
            const QString v2 = c != nullptr ? c->Value2Binary() : QString();
            for (int b = 0; b < s->ProbeWidth(); ++b, ++written)
                img.Append(PatternSymbol(c, v1, v2, b), 3);
        }
        // Unused trigger inputs are filled up to the full width, or the next section would start
        // too early. With w = 8 and signals 3 and 2 bits wide, three codes of 7 follow.
        for (; written < w; ++written)
            img.Append(7, 3);
    }
    // LogicMode
    for (int i = 0; i < t; ++i) {
        // One bit per trigger input: 1 where the probe has an enabled condition in the OR half.
        const CfgDBEquation *eq = equation(i);
        int written = 0;
        for (const CfgDBCaptureUnitSignal *s : signalList) {
            const bool inOr = InOrPart(eq, s->Probe());
            for (int b = 0; b < s->ProbeWidth(); ++b, ++written)
                img.Append(inOr ? 1 : 0, 1);
        }
        for (; written < w; ++written)
            img.Append(0, 1);
    }
    // LogicOperator
    for (int i = 0; i < t; ++i) {
        const CfgDBEquation *eq = equation(i);
        int written = 0;
        for (const CfgDBCaptureUnitSignal *s : signalList) {
            const CfgDBEquationSignal *c = FindCondition(eq, s->Probe());
            const QString v1 = c != nullptr ? c->Value1Binary() : QString();
            for (int b = 0; b < s->ProbeWidth(); ++b, ++written) {
                quint64 code = 0;
                const QChar ch = CharAt(v1, b);
                // A don't-care bit keeps code 0 even when the probe's operation is a comparison.
                if (c != nullptr && ch != QLatin1Char('X') && ch != QLatin1Char('x')) {
                    const int op = c->Operation();
                    code = op == 0 ? 0 : op == 1 ? 1 : IsComparison(op) ? 2 : 0;
                }
                img.Append(code, 2);
            }
        }
        for (; written < w; ++written)
            img.Append(0, 2);
    }
    // LogicPolarity
    for (int i = 0; i < t; ++i) {
        const CfgDBEquation *eq = equation(i);
        const bool orInv = eq != nullptr && eq->OutputEquation()->InvertOrInput();
        const bool andInv = eq != nullptr && eq->OutputEquation()->InvertAndInput();
        // Bit 0 inverts the OR input and bit 1 the AND input, so inverting only the AND input
        // gives 2.
        img.Append(quint64((orInv ? 1 : 0) | (andInv ? 2 : 0)), 2);
    }
    if (type1) {
        for (int i = 0; i < t; ++i) {
            const CfgDBEquation *eq = equation(i);
            // The flag is 1 when the AND half has no comparator operation; a missing equation
            // gives 0.
            img.Append(eq != nullptr && !eq->AndEquation()->HasComparatorOperation() ? 1 : 0, 1);
        }
        for (int i = 0; i < t; ++i) {
            const CfgDBEquation *eq = equation(i);
            // There is one operation field per trigger unit, so the first signal with a comparison
            // decides. Operations 0, 5, 3 in signal order give 5; with no comparison the field is
            // 0.
            quint64 op = 0;
            for (const CfgDBCaptureUnitSignal *s : signalList) {
                const CfgDBEquationSignal *c = FindCondition(eq, s->Probe());
                if (c != nullptr && IsComparison(c->Operation())) {
                    op = quint64(c->Operation());
                    break;
                }
            }
            img.Append(op, 3);
        }
    }
    if (k != 0) {
        for (int i = 0; i < t; ++i) {
            // Counters are stored as the count minus one: 16 is written as 15. A disabled counter
            // and the trigger units above 1 get 0.
            quint64 v = 0;
            if (i == 0 && cs->TriggerCounterEnable())
                v = quint64(qint64(cs->TriggerCounterValue()) - 1);
            else if (i == 1 && cs->QualificationCounterEnable())
                v = quint64(qint64(cs->QualificationCounterValue()) - 1);
            img.Append(v, k);
        }
        for (int i = 0; i < t; ++i)
            img.Append(0, 1);
    }
    if (units > 1) {
        // A half whose other-units choice is switched off adds no unit and no inversion; a unit
        // chosen in both halves (which the editors no longer offer) joins the OR part.
        auto chosen = [](const CfgDBOtherCaptureUnits *o) { return o->Enable() ? o->CaptureUnitEnable() : 0; };
        auto inverted = [](const CfgDBOtherCaptureUnits *o) { return o->Enable() ? o->CaptureUnitInvert() : 0; };
        for (int i = 0; i < t; ++i) {
            const CfgDBEquation *eq = equation(i);
            quint64 v = 0;
            // This mask names the units taking part in either half, and the next section repeats
            // those of the OR half. With mask 2 in the AND half and 4 in the OR half, the fields
            // are 6 and 4.
            if (eq != nullptr)
                v = quint64(quint32(chosen(eq->AndEquation()->OtherCaptureUnits())
                                    | chosen(eq->OrEquation()->OtherCaptureUnits())));
            img.Append(v, units);
        }
        for (int i = 0; i < t; ++i) {
            const CfgDBEquation *eq = equation(i);
            quint64 v = 0;
            if (eq != nullptr && eq->OrEquation()->OtherCaptureUnits()->Enable())
                v = quint64(quint32(eq->OrEquation()->OtherCaptureUnits()->CaptureUnitEnable()));
            img.Append(v, units);
        }
        for (int i = 0; i < t; ++i) {
            const CfgDBEquation *eq = equation(i);
            quint64 v = 0;
            if (eq != nullptr)
                v = quint64(quint32(inverted(eq->AndEquation()->OtherCaptureUnits())
                                    | inverted(eq->OrEquation()->OtherCaptureUnits())));
            img.Append(v, units);
        }
        img.Append(quint64(quint32(cs->OtherCaptureUnitsCommonClock())), units);
    }
    for (int i = 0; i < t; ++i) {
        const CfgDBEquation *eq = equation(i);
        // Bit 0 is 0 for combining with AND and 1 otherwise. The user's choice counts only when
        // both halves are used: the OR half alone forces 0, while the AND half alone or an empty
        // equation keeps 1. Bit 1 inverts the result, so an inverted OR half alone gives 2.
        quint64 v = 1;
        if (eq != nullptr) {
            const bool andUsed = PartUsed(eq->AndEquation());
            const bool orUsed = PartUsed(eq->OrEquation());
            if (andUsed && orUsed)
                v = eq->OutputEquation()->CombineWithAnd() ? 0 : 1;
            else if (!andUsed && orUsed)
                v = 0;
            if (eq->OutputEquation()->InvertCombined())
                v |= 2;
        }
        img.Append(v, 2);
    }
    // The mask bit exists only in units with storage qualification and comes from the trigger
    // equation.
    if (q) {
        const CfgDBEquation *eq = equation(0);
        img.Append(eq != nullptr && eq->OutputEquation()->MaskWithQualification() ? 1 : 0, 1);
    }
    img.Flush();
    return img.Bytes();
}

quint32 IPCaptureCtrl::WriteStream(const QByteArray &stream)
{
    const quint64 reg = quint64(0x10 + m_unit);
    // Each burst is a frame of its own with register byte, length byte and data. The length is a
    // placeholder until send knows how much data was added.
    auto restart = [&]() {
        m_writeImage.Clear();
        m_writeImage.Append(reg, 8);
        m_writeImage.Append(0, 8);
    };
    auto send = [&]() {
        // The length byte is the data count minus one, and two of the bytes counted are header:
        // 254 bytes in the image give 251.
        m_writeImage.SetByte(1, quint8(m_writeImage.ByteCount() - 3));
        // The qualified call is needed because Write of this class would build and send the stream
        // again.
        return IPAccess::Write();
    };
    restart();
    for (char byte : stream) {
        // The cast to quint8 stops a byte of 0x80 or more from being sign-extended where char is
        // signed.
        m_writeImage.Append(quint8(byte), 8);
        // A 300-byte stream goes out as 252 and 48 data bytes. The first failed burst ends the
        // transfer, with the earlier ones already sent.
        if (m_writeImage.ByteCount() == MaxChunkBytes + 2) {
            if (send() != 0)
                return IPStatus::CaptureCtrl;
            restart();
        }
    }
    // After an exact multiple of 252 bytes, or for an empty stream, only the two header bytes
    // remain and nothing is sent.
    if (m_writeImage.ByteCount() >= 3 && send() != 0)
        return IPStatus::CaptureCtrl;
    return 0;
}

quint32 IPCaptureCtrl::Write()
{
    // This check has to come before WriteStream, which would report success for the empty stream
    // of an unset unit.
    if (m_captureUnit == nullptr || m_settings == nullptr)
        return IPStatus::CaptureCtrl;
    return WriteStream(BuildStream());
}
