#pragma once

#include "devices/transceivers/link/Mgt.h"

class PllAttributes;
class PllXil;
struct PllSettings;

// A Xilinx end of the link. Its PLL kind (0 channel PLL, 1 quad PLL) lives in the link settings'
// upstream record, and the queries change it: they rebuild the PLL model for one kind, then the
// other, and say below which kind they leave behind.
class MgtXil : public Mgt
{
public:
    // Channel and quad PLL rates merged; the kind is restored.
    QList<quint64> LineRates() override;
    // The channel PLL, else the quad PLL; the kind is restored.
    bool IsLineRateSupported(quint64 rate) override;
    // Channel and quad PLL clocks merged; the kind is left at the quad PLL.
    QList<quint64> RefClocksForLineRate(quint64 rate) override;
    void RefClockRange(quint64 *min, quint64 *max) override;

    // The attribute object of the pair, or null when no divider set is found; owned by the PLL
    // model and valid until the model is rebuilt for another class.
    virtual PllAttributes *PllAttributesFor(quint64 refClk, quint64 rate) = 0;
    // Appends the PLL's DRP words for the attribute object (nothing for null).
    virtual void DrpWrites(const PllAttributes *attrs, QList<quint64> *out);
    virtual void SetPllKind(int kind) = 0;
    virtual int PllKind() const = 0;
    // 0 for the channel PLL, else the selected quad PLL's number - 1.
    virtual int QpllIndex() const;
    // The current model's own quad PLL index (0 for a channel PLL or no model).
    virtual int PllQpllIndex() const;
    // Describes the device and builds the PLL model; always 0.
    virtual int CreatePll() = 0;

    // Solves the dividers of the pair into out and stores the end's kind in it; -1 without a
    // model or solution.
    int PllSettings(quint64 refClk, quint64 rate, struct PllSettings *out);

protected:
    int FactoryQpllIndex() const override { return QpllIndex(); }
    PllXil *XilPll() const;
    // The list of the given kind (after rebuilding for it); empty without a model.
    QList<quint64> LineRatesOfKind(int kind);
    QList<quint64> RefClocksOfKind(int kind, quint64 rate);
    // The kind's PLL asked for the rate; false without a model.
    bool SupportedByKind(int kind, quint64 rate);
    // The kind's attribute object for the pair, or null.
    PllAttributes *AttributesOfKind(int kind, quint64 refClk, quint64 rate, bool dfe);
    static void MergeInto(QList<quint64> *list, const QList<quint64> &more);
};
