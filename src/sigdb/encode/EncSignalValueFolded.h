#pragma once

#include "sigdb/encode/EncSignalValueBase.h"

// View of a folded entry, the summary of several inputs: plane 0 holds the first value, plane 1
// the last; the subclasses add the change flag (bits) or the minimum and maximum (buses).
class EncSignalValueFolded : public EncSignalValueBase
{
public:
    static constexpr int kFirst = 0;
    static constexpr int kLast = 1;

    using EncSignalValueBase::EncSignalValueBase;

    void AssignFrom(const EncSignalValueBase &other) override;
    // Copies the first and last planes of a folded view.
    void CopyValueFrom(const EncSignalValueBase &other) override;
    bool Equals(const EncSignalValueBase &other) const override;

    virtual bool HasChange() const = 0;
    // Copies the time word and the first and last planes.
    virtual void AssignFirstLastFrom(const EncSignalValueFolded &other);
    // Copies the time word; first = last = the raw value.
    virtual void InitFromRaw(const EncSignalValueBase &raw);
    virtual void SetLastFrom(const EncSignalValueFolded &other);
    // Folds one raw input in.
    virtual void AccumulateRaw(const EncSignalValueBase &raw);
    virtual bool EqualsFirstLast(const EncSignalValueFolded &other) const;
    // True when both the first and the last plane hold the raw value.
    virtual bool EqualsRaw(const EncSignalValueBase &raw) const;
    virtual void InitFromFolded(const EncSignalValueFolded &other) = 0;
    // Folds one folded input in.
    virtual void AccumulateFolded(const EncSignalValueFolded &other) = 0;
    virtual bool EqualsFolded(const EncSignalValueFolded &other) const = 0;

protected:
    // Copies the first `count` planes of another entry.
    void CopyPlanes(const EncSignalValueBase &other, int count);
    bool PlanesEqualUpTo(const EncSignalValueFolded &other, int count) const;
    // Equality as the folded subclasses define it: EqualsRaw for a raw view, EqualsFolded for a
    // folded one, false for any other view.
    bool EqualsRawOrFolded(const EncSignalValueBase &other) const;
};
