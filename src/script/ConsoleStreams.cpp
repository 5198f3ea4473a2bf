/*
 * WriteLine turns text into UTF-8 that ends its line and hands it to Write, which drops it while
 * the switch is off.
 */
#include "script/ConsoleStreams.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<bool> g_enabled{false};
std::mutex g_writing;

} // namespace

void ConsoleStreams::SetEnabled(bool on)
{
    g_enabled.store(on);
}

bool ConsoleStreams::Enabled()
{
    return g_enabled.load();
}

void ConsoleStreams::Write(Stream stream, const QByteArray &bytes)
{
    if (!Enabled() || bytes.isEmpty())
        return;
    // One lock serves both streams and is held through the flush, so writes from two threads
    // cannot interleave.
    const std::lock_guard<std::mutex> hold(g_writing);
    FILE *file = stream == Error ? stderr : stdout;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
    std::fflush(file);
}

void ConsoleStreams::WriteLine(Stream stream, const QString &text)
{
    if (text.isEmpty())
        return;
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    Write(stream, bytes);
}
