#pragma once

// Under the thread sanitizer, the locks of Qt and QtTest (futex based) and the glib event loop are
// invisible, so the thread pool's queue and the event loop's wake-ups look like races inside Qt.
// Reports raised from inside those libraries are left out; the pipeline's own code is checked.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libQt5Test.so.5\n";
}
#endif
