// The monitor terminal's capture on the headless console, its bytes going to a
// recorder instead of a line: the dialog's answers, the blocks bracketed by
// XOFF and XON, and a file that is never left half-written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "targetlink/capture.h"
#include "targetlink/telmor_state.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_files.h"

namespace {

class recorder final : public targetlink::byte_sender {
public:
    int send(std::uint8_t byte) override {
        sent.push_back(static_cast<char>(byte));
        return 0;
    }
    std::string sent;
};

class capture : public ::testing::Test {
protected:
    capture() { state.ui.language = common::language::english; }
    // Starts a capture with the keys of the dialog.
    void dialog(const std::string& keys) {
        console.type_text(keys);
        targetlink::capture_dialog(state.link, state.capture);
    }
    void feed(const std::string& bytes) {
        for (char c : bytes) targetlink::capture_byte(state.link, state.capture, static_cast<std::uint8_t>(c));
    }
    std::string row25() const { return platform::row_text(console.display(), 25); }

    test_support::current_scratch_directory dir{"telmor-capture-"};
    platform::headless_console console;
    recorder line;
    targetlink::telmor_state state{console, &line};
    std::string last_row25;
};

// 1300 bytes: two full blocks written as they fill, the rest at the end; the
// file takes its name only then.
TEST_F(capture, writes_blocks_under_xoff_and_names_the_file_at_the_end) {
    dialog("LOG.TXT\r");
    ASSERT_TRUE(state.capture.active);
    std::string bytes;
    for (int i = 0; i < 1300; ++i) bytes += static_cast<char>(i % 251);  // NUL bytes among them
    feed(bytes);
    EXPECT_EQ(line.sent, "\x13\x11\x13\x11");
    EXPECT_FALSE(dir.exists("LOG.TXT"));
    console.on_key_wait = [this](const platform::screen& s) { last_row25 = platform::row_text(s, 25); };
    dialog(" ");  // Alt-C again: ends it; a key for the message
    EXPECT_FALSE(state.capture.active);
    EXPECT_NE(last_row25.find("End of capture. Touch any key ..."), std::string::npos) << last_row25;
    EXPECT_EQ(dir.read("LOG.TXT"), bytes);
    EXPECT_EQ(line.sent, "\x13\x11\x13\x11\x13\x11");
}

struct existing_case {
    const char* what;
    const char* answer;
    const char* after;  // the file's content after "new" was captured
    bool active;
};

constexpr existing_case existing_cases[] = {
    {"append keeps the old content first", "a\r", "old\r\nnew", true},
    {"replace starts afresh", "R\r", "new", true},
    {"cancel changes nothing", "c\r", "old\r\n", false},
    {"Esc changes nothing", "\x1b", "old\r\n", false},
    {"other letters are asked again", "x\rC\r", "old\r\n", false},
};

class capture_into_existing : public capture, public ::testing::WithParamInterface<existing_case> {};

TEST_P(capture_into_existing, asks_replace_append_or_cancel) {
    dir.write("old.log", "old\r\n");
    std::string question;
    console.on_key_wait = [&](const platform::screen& s) { question = platform::row_text(s, 25); };
    dialog(std::string("OLD.LOG\r") + GetParam().answer);
    EXPECT_NE(question.find("OLD.LOG already exist. Replace, Append, Cancel? "), std::string::npos) << question;
    EXPECT_EQ(state.capture.active, GetParam().active);
    if (state.capture.active) {
        feed("new");
        // While it runs the old file is still whole.
        EXPECT_EQ(dir.read("old.log"), "old\r\n");
        targetlink::capture_end(state.link, state.capture);
    }
    EXPECT_EQ(dir.read("old.log"), GetParam().after);
    EXPECT_EQ(console.keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(capture, capture_into_existing, ::testing::ValuesIn(existing_cases),
                         test_support::name_from_what{});

TEST_F(capture, an_unwritable_folder_is_told_and_nothing_starts) {
    std::string told;
    console.on_key_wait = [&](const platform::screen& s) { told = platform::row_text(s, 25); };
    dialog("NOWHERE/LOG.TXT\r ");
    EXPECT_FALSE(state.capture.active);
    EXPECT_NE(told.find("Error at file opening"), std::string::npos) << told;
    ASSERT_FALSE(console.tones().empty());  // the bell
}

TEST_F(capture, an_empty_name_changes_nothing_and_row_25_comes_back) {
    platform::put_text_at(console.display(), 3, 25, "path line");
    const std::string before = row25();
    dialog("\r");
    EXPECT_FALSE(state.capture.active);
    EXPECT_EQ(row25(), before);
    dialog("\x1b");
    EXPECT_FALSE(state.capture.active);
    EXPECT_EQ(row25(), before);
}

// A folder that goes while the capture runs: the last write cannot be
// committed, row 25 says the capture was not saved, no file is left.
TEST_F(capture, a_capture_that_cannot_be_saved_says_so) {
    const std::filesystem::path sub = dir.path() / "sub";
    std::filesystem::create_directory(sub);
    dialog("sub/LOG.TXT\r");
    ASSERT_TRUE(state.capture.active);
    feed("some bytes");
    std::filesystem::remove_all(sub);
    std::string told;
    console.on_key_wait = [&](const platform::screen& s) { told = platform::row_text(s, 25); };
    console.type_text(" ");
    targetlink::capture_end(state.link, state.capture);
    EXPECT_FALSE(state.capture.active);
    EXPECT_NE(told.find("could not be written"), std::string::npos) << told;
    EXPECT_FALSE(std::filesystem::exists(sub / "LOG.TXT"));
}

}  // namespace
