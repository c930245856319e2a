// The test console: scripts in, records out, never a hang.
#include "platform/headless_console.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The script holds four keys: F1 from the constructor, then o, k and a line feed that reads as
// Enter. Once it has run out, poll_key reports no key, while get_key gives Esc and counts one read
// past the end.
TEST(headless_console, script_then_esc_when_it_runs_out) {
    headless_console con{key::f1};
    con.type_text("ok\n");
    EXPECT_EQ(con.keys_left(), 4u);
    EXPECT_EQ(con.get_key(), key::f1);
    EXPECT_EQ(con.poll_key(), key_for_character('o'));
    EXPECT_EQ(con.get_key(), key_for_character('k'));
    EXPECT_EQ(con.get_key(), key::enter);
    EXPECT_EQ(con.poll_key(), std::nullopt);
    EXPECT_EQ(con.get_key(), key::esc);
    EXPECT_EQ(con.reads_past_end(), 1);
}

TEST(headless_console, tones_and_delays_are_recorded_and_time_follows_delays) {
    headless_console con;
    con.tone(523, 300);
    con.delay(5);
    con.delay(1000);
    EXPECT_EQ(con.tones(), (std::vector<tone_record>{{523, 300}}));
    EXPECT_EQ(con.delays(), (std::vector<int>{5, 1000}));
    // Only the delays move the clock: 5 + 1000 = 1005, without the tone's 300. Clearing the
    // records does not set it back.
    EXPECT_EQ(con.clock_ms(), 1005u);
    con.clear_records();
    EXPECT_TRUE(con.tones().empty());
    EXPECT_EQ(con.clock_ms(), 1005u);
}

TEST(headless_console_death, a_program_that_never_stops_asking_is_stopped) {
    // The threadsafe style starts the test program anew for the dying child instead of only
    // forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            headless_console con;
            for (;;) con.get_key();
        },
        "key script ended");
}

}  // namespace
}  // namespace platform
