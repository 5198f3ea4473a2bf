#pragma once

// The cases of a cached core and a next run whose upstream lanes moved while as many: the
// configuration comparison finds them equal, yet the core receives on the downstream lane's place
// among the upstream lanes, which may change with them.

#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBUpstream.h"

#include <QList>
#include <QtTest>

namespace MovedUpstreamLanes {

// Columns: the stored core's upstream lanes, the next run's, the downstream link's lane (one of
// both), and whether the next run reuses the stored core.
inline void Rows()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QList<int>>("moved");
    QTest::addColumn<int>("receiveLane");
    QTest::addColumn<bool>("hit");
    QTest::newRow("the receive lane's place among them changes") << QList<int>{0, 1} << QList<int>{1, 2} << 1 << false;
    QTest::newRow("the receive lane stays the first") << QList<int>{0, 1} << QList<int>{0, 2} << 0 << true;
}

// A transceiver downstream link receiving on the lane, the upstream link on the lanes given.
inline void SetLanes(CfgDBLinkSettings *link, const QList<int> &upstream, int receiveLane)
{
    link->Downstream()->SetLinkType(1);
    for (int lane = 0; lane < CfgDBUpstream::NrOfLanes; ++lane) {
        link->Upstream()->SetEnableMGT(lane, upstream.contains(lane));
        link->Downstream()->SetEnableMGT(lane, lane == receiveLane);
    }
}

} // namespace MovedUpstreamLanes
