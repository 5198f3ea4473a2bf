/*
 * Builds wave, separator and group rows in code and hangs them in a WavesCfg. The constructor
 * gives the document its id counter, empties it and copies the sample count from the signal
 * database. The public Add methods each fill in a row and pass it to the private Add, which
 * attaches it to the document or to a parent row. Call Update() after the last row and before
 * reading display lists or offsets.
 */
#pragma once
// A wave configuration document over an open test capture (ViewerTestDb): rows are added by
// hand, in display order, each with a fresh id from the document's counter.
#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/SeparatorCfg.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

#include <memory>

class ViewerTestCfg
{
public:
    // sdf is dereferenced here without a check, so it must not be null.
    explicit ViewerTestCfg(SdfIntf *sdf) : cfg(sdf)
    {
        cfg.SetIdCounter(&counter);
        cfg.ClearAll(false);
        cfg.SetNrOfSamples(sdf->GetNrOfSamples());
    }

    WaveCfg *AddWave(quint32 signal, int bits, const QString &name, int height = 30, int radix = 2,
                     bool analog = false, CfgObject *parent = nullptr)
    {
        auto *wave = new WaveCfg();
        wave->SetObjectType(CfgObject::Wave);
        wave->SetSignalId(signal);
        wave->SetWidth(bits);
        wave->SetRadix(radix);
        wave->SetAnalog(analog);
        wave->SetWaveColor(QColor(Qt::green));
        wave->SetNameColor(QColor(Qt::white));
        wave->SetValueColor(QColor(Qt::yellow));
        wave->SetName(name);
        wave->SetHeight(height);
        // 0 to 255 spans every value of an unsigned 8-bit signal.
        if (analog) {
            wave->GetAnalogCfg()->GetRangeMinimum() = 0;
            wave->GetAnalogCfg()->GetRangeMaximum() = 255;
        }
        return Add(wave, parent);
    }

    SeparatorCfg *AddSeparator(const QString &name, int height = 20, CfgObject *parent = nullptr)
    {
        auto *separator = new SeparatorCfg();
        separator->SetObjectType(CfgObject::Separator);
        separator->SetName(name);
        separator->SetHeight(height);
        separator->SetNameColor(QColor(Qt::white));
        return Add(separator, parent);
    }

    GroupCfg *AddGroup(const QString &name, bool expanded, int height = 20, CfgObject *parent = nullptr)
    {
        auto *group = new GroupCfg();
        group->SetObjectType(CfgObject::Group);
        group->SetName(name);
        group->SetHeight(height);
        group->SetExpanded(expanded);
        group->SetNameColor(QColor(Qt::white));
        return Add(group, parent);
    }

    // The display lists and offsets as a refresh pass leaves them.
    void Update()
    {
        cfg.UpdateDisplayedObjects();
        cfg.UpdateVerticalOffsets();
    }

    // Declared before cfg, which is given its address, so it is built first and destroyed last.
    int counter = 1;
    WavesCfg cfg;

private:
    template <class T>
    T *Add(T *object, CfgObject *parent)
    {
        CfgObject *owner = parent != nullptr ? parent : static_cast<CfgObject *>(&cfg);
        owner->AppendChildren({object}, true);
        // A row inside a group at level 0 gets level 1; the parent's level is read now, so add a
        // parent before its children.
        object->SetIndentLevel(parent != nullptr ? parent->GetIndentLevel() + 1 : 0);
        object->SetRedraw(true);
        return object;
    }
};
