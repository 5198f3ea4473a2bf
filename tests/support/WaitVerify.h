#pragma once

// Waits in a test row that fail the row as soon as their bound is reached. (Qt's QTRY_ macros,
// when their condition does not come, wait twice their time-out again before they fail, to say
// how long would have done: with the generous bounds of Waits, one such row holds a suite for
// minutes.)

#include <QtTest>

// Serves the events until expr holds, for at most ms; the row fails when it does not hold then.
#define VEL_WAIT_VERIFY(expr, ms)                                                                  \
    do {                                                                                           \
        if (!QTest::qWaitFor([&]() -> bool { return bool(expr); }, ms))                            \
            QVERIFY2(expr, "not so after " #ms " ms");                                             \
    } while (false)

// The same with a message, as QVERIFY2 gives one.
#define VEL_WAIT_VERIFY2(expr, message, ms)                                                        \
    do {                                                                                           \
        if (!QTest::qWaitFor([&]() -> bool { return bool(expr); }, ms))                            \
            QVERIFY2(expr, message);                                                               \
    } while (false)

// Serves the events until actual equals expected, for at most ms; the row fails with the two
// values when they differ then.
#define VEL_WAIT_COMPARE(actual, expected, ms)                                                     \
    do {                                                                                           \
        static_cast<void>(QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, ms)); \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
