#pragma once

namespace novu::test
{
/** Hands the window events that the host's X connection has already read to the framework.

    Closing a hosted editor makes the framework's host window wait for the X server (XSync), which
    reads the server's pending events into Xlib's queue. The framework's event loop only looks at
    that queue when the connection's socket becomes readable again, so without further input the
    events stay queued, and the queue's memory grows with every editor opened and closed. A DAW's
    own event loop empties it at its next input; a test has no further input, so it asks. */
void readQueuedWindowEvents();
} // namespace novu::test
