#pragma once

// Bounds for waits on something that does happen (a window shown, a timer's tick, a worker's
// reply). They are only reached when it never does, so they are generous: a loaded machine (or a
// sanitizer build) can take seconds for what normally takes milliseconds.
namespace Waits {

constexpr int ReplyMs = 60000;

} // namespace Waits
