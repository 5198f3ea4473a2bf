/*
 * Builds a configuration document in memory, row by row, and turns the resulting tree into one
 * string, so that a test can compare the whole structure at once. The rows go into the document
 * with their indent levels set by hand, and the displayed objects are refreshed after each
 * addition. The string then shows nesting, signal ids, swapped buses and hidden waves, and marks
 * rows whose stored level disagrees with their depth.
 */
#pragma once

// A wave configuration document with rows built by name, and a one-line text of its shape, for
// tests of the edits on the tree.

#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace {

// A document with rows for the tests, built by name.
struct CfgTree
{
    CfgTree()
    {
        cfg.SetIdCounter(&counter);
        cfg.ClearAll(true);
        cfg.SetObjectReorder(&reorder);
    }

    WaveCfg *Wave(CfgObject *parent, quint32 id, const QString &name)
    {
        auto *wave = new WaveCfg;
        wave->SetObjectType(CfgObject::Wave);
        wave->SetSignalId(id);
        wave->SetName(name);
        parent->AppendChildren({wave}, true);
        wave->SetIndentLevel(parent->GetIndentLevel() + 1);
        cfg.UpdateDisplayedObjects();
        return wave;
    }

    GroupCfg *Group(const QString &name)
    {
        auto *group = new GroupCfg;
        group->SetObjectType(CfgObject::Group);
        group->SetName(name);
        group->SetExpanded(true);
        cfg.AppendChildren({group}, true);
        group->SetIndentLevel(0);
        cfg.UpdateDisplayedObjects();
        return group;
    }

    // "name(signal)[children]" of every row, hidden waves after "|"; indent levels checked.
    QString Shape()
    {
        // A std::function rather than auto, because the lambda calls itself for the children.
        std::function<QString(const CfgObject *, int)> one = [&](const CfgObject *object, int level) {
            QString text = object->GetName();
            if (auto *wave = qobject_cast<const WaveCfg *>(object)) {
                text += QStringLiteral("(%1)").arg(wave->GetSignalId());
                if (wave->IsSwappedBus())
                    text += QLatin1Char('~');
            }
            // The level appears only when it is wrong: a wave inside a top-level group should have
            // 1, so one left at 0 reads "a(5)@0".
            if (object->GetIndentLevel() != level)
                text += QStringLiteral("@%1").arg(object->GetIndentLevel());
            QStringList parts;
            for (const CfgObject *child : object->Children())
                parts << one(child, level + 1);
            if (!parts.isEmpty())
                text += QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
            return text;
        };
        QStringList parts;
        for (const CfgObject *child : cfg.Children())
            parts << one(child, 0);
        QString text = parts.join(QLatin1Char(' '));
        if (cfg.GetHiddenWaves()->Count() > 0) {
            QStringList hidden;
            // Hidden waves are checked against level 0, so one that still holds level 1 shows
            // "@1".
            for (const WaveCfg *wave : cfg.GetHiddenWaves()->Waves())
                hidden << one(wave, 0);
            text += QStringLiteral(" | ") + hidden.join(QLatin1Char(' '));
        }
        return text;
    }

    int counter = 1;
    SdfIntf intf;
    // Declared after intf and before reorder, since each takes the address of the one before;
    // destruction runs in reverse.
    WavesCfg cfg{&intf};
    ObjectReorder reorder{&cfg};
};

} // namespace
