// The monitor terminal's capture on the headless console, its bytes going to a
// recorder instead of a line: the dialog's answers, the blocks bracketed by
// XOFF and XON and on the disk as they fill, and names that cannot be written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include <string>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "targetlink/capture.h"
#include "targetlink/telmor_state.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_files.h"
#include "tests/telmor_files/byte_recorder.h"

namespace {

using recorder = test_support::byte_recorder;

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

// 1300 bytes: two full blocks written as they fill, the rest at the end; what
// was written is in the file while the capture runs.
TEST_F(capture, writes_blocks_under_xoff_as_they_fill) {
    dialog("LOG.TXT\r");
    ASSERT_TRUE(state.capture.active);
    std::string bytes;
    for (int i = 0; i < 1300; ++i) bytes += static_cast<char>(i % 251);  // NUL bytes among them
    feed(bytes);
    EXPECT_EQ(line.sent, "\x13\x11\x13\x11");
    EXPECT_EQ(dir.read("LOG.TXT"), bytes.substr(0, 2 * targetlink::capture_block_size));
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
        targetlink::capture_end(state.link, state.capture);
    }
    EXPECT_EQ(dir.read("old.log"), GetParam().after);
    EXPECT_EQ(console.keys_left(), 0u);
}

// A name of the field's full 39 characters, in Catalan, whose question is the
// longest: the question is whole and the answer typed shows on the row.
TEST_F(capture, the_question_for_a_long_name_fits_on_the_row) {
    state.ui.language = common::language::catalan;
    const std::string name(39, 'n');
    dir.write(name, "old\r\n");
    std::vector<std::string> rows;
    console.on_key_wait = [&](const platform::screen& s) { rows.push_back(platform::row_text(s, 25)); };
    dialog(name + "\rx\rc\r");
    EXPECT_FALSE(state.capture.active);
    ASSERT_GE(rows.size(), 2u);
    const std::string& answered = rows[rows.size() - 2];  // at the Enter after the x
    EXPECT_NE(answered.find("ja existeix. Reemplaçar, Afegir, Cancel.lar? x"), std::string::npos) << answered;
    EXPECT_EQ(answered.rfind("NNNN", 0), 0u) << answered;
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

// The disk fills during the capture (a file size limit plays the full disk):
// the blocks written before stay in the file, and row 25 says the capture is
// not whole instead of "End of capture".
TEST_F(capture, a_full_disk_keeps_what_was_written_and_says_so) {
    dialog("LOG.TXT\r");
    ASSERT_TRUE(state.capture.active);
    struct rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    small.rlim_cur = targetlink::capture_block_size + 100;
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string bytes(3 * targetlink::capture_block_size, 'x');
    feed(bytes);
    std::string told;
    console.on_key_wait = [&](const platform::screen& s) { told = platform::row_text(s, 25); };
    console.type_text(" ");
    targetlink::capture_end(state.link, state.capture);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(state.capture.active);
    EXPECT_NE(told.find("could not be written whole"), std::string::npos) << told;
    const std::string kept = dir.read("LOG.TXT");
    EXPECT_GE(kept.size(), targetlink::capture_block_size);
    EXPECT_EQ(kept, bytes.substr(0, kept.size()));
}

struct unusable_case {
    const char* what;
    void (*prepare)(const std::filesystem::path& where);
};

const unusable_case unusable_cases[] = {
    {"a folder", [](const std::filesystem::path& where) { std::filesystem::create_directory(where); }},
    {"a pipe", [](const std::filesystem::path& where) { ASSERT_EQ(::mkfifo(where.c_str(), 0600), 0); }},
};

class capture_into_unusable : public capture, public ::testing::WithParamInterface<unusable_case> {};

// Nothing is opened and nothing replaced: the folder or pipe stays as it was.
TEST_P(capture_into_unusable, is_told_and_left_alone) {
    const std::filesystem::path where = dir.path() / "THERE";
    GetParam().prepare(where);
    const auto type_before = std::filesystem::status(where).type();
    std::string told;
    console.on_key_wait = [&](const platform::screen& s) { told = platform::row_text(s, 25); };
    dialog("THERE\r ");
    EXPECT_FALSE(state.capture.active);
    EXPECT_NE(told.find("Error at file opening"), std::string::npos) << told;
    EXPECT_EQ(std::filesystem::status(where).type(), type_before);
    EXPECT_EQ(console.keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(capture, capture_into_unusable, ::testing::ValuesIn(unusable_cases),
                         test_support::name_from_what{});

}  // namespace
