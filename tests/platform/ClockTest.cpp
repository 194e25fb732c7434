/*
 * Checks the clock in its manual and real modes and the override of the local date and time. The
 * tests switch shared clock state, so the manual ones use a scoped object and the real one selects
 * its mode first.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace qen {
namespace {

TEST(Clock, ManualClockSetsAdvancesAndWraps) {
    ScopedManualClock manual(1000);
    EXPECT_TRUE(Clock::IsManual());
    EXPECT_EQ(timeGetTime(), 1000u);
    Clock::Advance(234);
    EXPECT_EQ(Clock::Now(), 1234u);
    Clock::Set(0xFFFFFFF0u);
    Clock::Advance(0x20);
    EXPECT_EQ(Clock::Now(), 0x10u);  // wraps at 2^32 like timeGetTime
    // Differences taken in unsigned arithmetic stay right across the wrap.
    EXPECT_EQ(uint32_t(Clock::Now() - 0xFFFFFFF0u), 0x20u);
}

TEST(Clock, RealClockMovesForwardAndIgnoresManualSetters) {
    Clock::UseReal();
    EXPECT_FALSE(Clock::IsManual());
    const uint32_t a = Clock::Now();
    Clock::Set(5);  // no effect on the real clock
    const uint32_t b = Clock::Now();
    // Had Set(5) taken hold, b - a would normally wrap to a huge number and fail this limit.
    EXPECT_LT(uint32_t(b - a), 10000u);
}

TEST(Clock, LocalTimeOverride) {
    ScopedManualClock manual;
    LocalDateTime fixed;
    fixed.year = 2026; fixed.month = 12; fixed.day = 26;
    fixed.hour = 12; fixed.minute = 34; fixed.second = 56; fixed.milliseconds = 7; fixed.weekday = 6;
    Clock::OverrideLocalTime(fixed);
    EXPECT_EQ(Clock::LocalNow(), fixed);
    // Without the override a present-day date comes back even while the millisecond clock is
    // manual.
    Clock::OverrideLocalTime(std::nullopt);
    const LocalDateTime now = Clock::LocalNow();
    EXPECT_GE(now.year, 2020);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_LT(now.milliseconds, 1000);
    EXPECT_LT(now.weekday, 7);
}

}  // namespace
}  // namespace qen
