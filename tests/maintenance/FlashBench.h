/*
 * Builds a ready, opened link with the SPI objects on top and records what the flash reports.
 * Messages from the link's dispatcher reach the SPI master's worker, which serves the flash
 * object. Tests drive spiFlash and then read the collected statuses and logs.
 */
#pragma once

// A probe connection with the SPI master and SPI flash on a simulated probe whose flash and the
// flash worker share one virtual clock: erase times, busy polls and pauses pass at once.

#include "SimLink.h"

#include "maintenance/flash/FlashClock.h"
#include "maintenance/flash/SPIFlash.h"
#include "maintenance/flash/SPIMaster.h"
#include "maintenance/flash/SPIMasterWorker.h"
#include "sim/probe/SimSpiFlash.h"

#include "VirtualFlashClock.h"

class FlashBench
{
public:
    FlashBench()
    {
        flash = SimSpiFlash::Install(link.probe, [this] { return clock.NowMs(); });
        spi = std::make_unique<SPIMaster>(link.intf.get(), link.messages.get());
        // Connected before link.Open below, so messages that arrive on opening are not missed.
        QObject::connect(link.messages->Worker(), &MessageDispatcherWorker::Message, spi->GetWorker(),
                         &SPIMasterWorker::Message);
        spiFlash = std::make_unique<SPIFlash>(spi.get(), link.mmr.get());
        spiFlash->SetClock(&clock);
        QObject::connect(spiFlash.get(), &SPIFlash::Status,
                         [this](const QString &text, uint percent) { statuses.append({text, percent}); });
        QObject::connect(spiFlash.get(), qOverload<QString, uint>(&SPIFlash::Log),
                         [this](const QString &text, uint level) { logs.append({text, level}); });
        link.Open();
    }

    ~FlashBench()
    {
        // The flash object uses the SPI master, so it goes first; the master is released only
        // after the dispatcher and link have been told to stop.
        spiFlash.reset();
        link.dispatcher->RequestStop();
        link.intf->Stop();
        spi.reset();
    }

    QStringList StatusTexts() const
    {
        QStringList texts;
        // Drops only repeats in a row, such as percent updates: A, A, B, A gives A, B, A.
        for (const auto &s : statuses) {
            if (texts.isEmpty() || texts.last() != s.first)
                texts.append(s.first);
        }
        return texts;
    }

    QStringList LogTexts() const
    {
        QStringList texts;
        for (const auto &l : logs)
            texts.append(l.first);
        return texts;
    }

    SimLink link;
    VirtualFlashClock clock;
    std::shared_ptr<SimSpiFlash> flash;
    std::unique_ptr<SPIMaster> spi;
    std::unique_ptr<SPIFlash> spiFlash;
    QList<QPair<QString, uint>> statuses;
    QList<QPair<QString, uint>> logs;
};
