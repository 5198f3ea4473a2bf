#pragma once

// The common base of the transfer endpoints (the rings and the USB driver), so that a transfer
// worker can be handed either; each worker knows the concrete type of its two endpoints.
class BufBase
{
};
