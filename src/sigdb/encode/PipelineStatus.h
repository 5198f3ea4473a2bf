#pragma once

#include <atomic>

// The shared outcome of one encoder pipeline. The first failure (a block the file writer could not
// write) stops the stages from doing further work; Flush and Close report it.
class PipelineStatus
{
public:
    void Fail() { m_failed.store(true, std::memory_order_release); }
    bool Failed() const { return m_failed.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_failed{false};
};
