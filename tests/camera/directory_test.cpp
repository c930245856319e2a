// SYSTEM Directory on the headless console: the mask, window 12 and its pages
// of 18 names, the notes that wait between them, and the screen put back.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "simulator/ui/system_dialogs.h"
#include "tests/camera/camera_fixture.h"
#include "tests/support/scratch_files.h"

namespace main_screen_test {
namespace {

namespace fs = std::filesystem;
namespace key = platform::key;
using common::language;

// Screen positions of window 12 (columns 19 to 61, rows 4 to 10).
constexpr int window_left = 19;
constexpr int window_top = 4;
constexpr int note_row = 10;  // its last row

class directory_test : public camera_screen_test {
protected:
    void SetUp() override {
        camera_screen_test::SetUp();
    }
    void make_file(const std::string& name) {
        std::FILE* f = std::fopen((dir_ / name).c_str(), "w");
        ASSERT_NE(f, nullptr) << name;
        std::fclose(f);
    }
    // Files F01.TXT .. Fnn.TXT.
    void make_files(int n) {
        for (int i = 1; i <= n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "F%02d.TXT", i);
            make_file(name);
        }
    }
    std::string mask(const std::string& last) const { return (dir_ / last).string(); }
    // Runs the dialog with the mask typed and then the keys given to its notes.
    void list(const std::string& typed_mask, std::initializer_list<platform::key_code> note_keys) {
        waits.clear();
        con.type_text(typed_mask + "\r");
        con.push_keys(note_keys);
        EXPECT_EQ(ui::directory_dialog(state), common::status::ok);
        EXPECT_EQ(con.keys_left(), 0u);
    }
    // The screens of the waits at a note: "Press any key..." from column 5 of the window's last row.
    std::vector<platform::screen> notes(std::string_view press = "Press any key...") const {
        std::vector<platform::screen> out;
        for (const platform::screen& s : waits.screens())
            if (text_of(s, window_left + 4, note_row, static_cast<int>(press.size())) == press) out.push_back(s);
        return out;
    }
    // The 14 cells of the n-th name place (0-based, three a row) of window 12.
    static std::string place(const platform::screen& s, int n) {
        return text_of(s, window_left + 1 + (n % 3) * 14, window_top + n / 3, 14);
    }
    // The six name rows of window 12 are blank.
    static bool names_blank(const platform::screen& s) {
        for (int n = 0; n < ui::directory_page_names; ++n)
            if (place(s, n) != std::string(14, ' ')) return false;
        return true;
    }

    test_support::scratch_directory scratch_{"m68k_dir_"};
    const fs::path dir_ = scratch_.path();
};

// "F01.TXT" padded as the pattern "%-12s  " writes it.
std::string listed(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TXT", i);
    return name + std::string(14 - 7, ' ');
}

TEST_F(directory_test, pages_of_18_names_and_the_notes_between_them) {
    struct row {
        const char* what;
        int files;
        std::initializer_list<platform::key_code> keys;  // one a note
        int notes;                  // the notes that waited
        int last_note_first_name;   // what the last note's window shows at place 0 (0: blank)
    };
    const row rows[] = {
        {"nothing matches", 0, {key::space}, 1, 0},
        {"five names", 5, {key::space}, 1, 1},
        {"18: the full page, then the end", 18, {key::space, key::space}, 2, 0},
        {"18: ESC on the full page still shows the end", 18, {key::esc, key::space}, 2, 1},
        {"19: 18, then the 19th on a cleared window", 19, {key::enter, key::space}, 2, 19},
        {"19: ESC on the full page ends at once", 19, {key::esc}, 1, 1},
        {"37: two full pages and one name", 37, {k('x'), key::f1, key::space}, 3, 37},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        make_files(r.files);
        const platform::screen before = screen();
        list(mask("*.TXT"), r.keys);
        const std::vector<platform::screen> seen_notes = notes();
        ASSERT_EQ(static_cast<int>(seen_notes.size()), r.notes);
        // Every note waits in the frame titled DIRECTORY.
        for (const platform::screen& n : seen_notes)
            EXPECT_NE(platform::row_text(n, window_top - 1).find("─ DIRECTORY ─"), std::string::npos);
        // A full page: 18 names row by row, three columns of 14 from window column 2.
        if (r.files >= 18) {
            for (int i = 0; i < 18; ++i) ASSERT_EQ(place(seen_notes[0], i), listed(i + 1)) << i;
        }
        const platform::screen& last = seen_notes.back();
        if (r.last_note_first_name == 0) {
            EXPECT_TRUE(names_blank(last));
        } else {
            EXPECT_EQ(place(last, 0), listed(r.last_note_first_name));
            // A page that starts again holds only what is left.
            if (r.last_note_first_name > 18) {
                EXPECT_EQ(place(last, 1), std::string(14, ' '));
            }
        }
        // The screen under the window comes back; the dialog area is left blank.
        for (int y = 1; y <= 21; ++y) EXPECT_EQ(platform::row_text(screen(), y), platform::row_text(before, y)) << y;
        for (int y = 22; y <= 25; ++y) EXPECT_EQ(platform::row_text(screen(), y), std::string(80, ' ')) << y;
    }
}

TEST_F(directory_test, the_mask_picks_ordinary_files_ignoring_case) {
    for (const char* name : {"PROG.S28", "prog2.s28", "notes.txt", ".hidden.s28", "a_very_long_name.s28"}) make_file(name);
    fs::create_directory(dir_ / "SUB.S28");
    list(mask("*.S28"), {key::space});
    const std::vector<platform::screen> seen_notes = notes();
    ASSERT_EQ(seen_notes.size(), 1u);
    // Sorted ignoring case; a name longer than 12 cells keeps 11 and a '~'.
    EXPECT_EQ(place(seen_notes[0], 0), "a_very_long~  ");
    EXPECT_EQ(place(seen_notes[0], 1), "PROG.S28      ");
    EXPECT_EQ(place(seen_notes[0], 2), "prog2.s28     ");
    EXPECT_EQ(place(seen_notes[0], 3), std::string(14, ' '));
    // The window's right frame line is where it was: no name ran over it.
    EXPECT_EQ(text_of(seen_notes[0], 62, window_top, 1), "│");
}

TEST_F(directory_test, an_empty_mask_beeps_and_esc_leaves_without_the_window) {
    const platform::screen before = screen();
    con.push_keys({key::enter, key::enter, key::esc});
    EXPECT_EQ(ui::directory_dialog(state), common::status::ok);
    EXPECT_EQ(con.keys_left(), 0u);
    EXPECT_EQ(tones_of(toolkit::error_beep_hz), 2);
    EXPECT_TRUE(seen("    File name mask to search:"));
    EXPECT_TRUE(seen("- DISPLAY DIRECTORY -"));
    EXPECT_FALSE(seen(" DIRECTORY ─"));
    for (int y = 1; y <= 21; ++y) EXPECT_EQ(platform::row_text(screen(), y), platform::row_text(before, y)) << y;
    for (int y = 22; y <= 25; ++y) EXPECT_EQ(platform::row_text(screen(), y), std::string(80, ' ')) << y;
}

TEST_F(directory_test, the_listing_speaks_the_language) {
    restart(language::catalan);
    make_files(2);
    list(mask("f*"), {key::space});
    EXPECT_TRUE(seen("- MOSTRAR DIRECTORI -"));
    EXPECT_TRUE(seen("    Màscara dels fitxers: " + mask("f*")));
    const std::vector<platform::screen> seen_notes = notes("Premeu una tecla...");
    ASSERT_EQ(seen_notes.size(), 1u);
    EXPECT_NE(platform::row_text(seen_notes[0], window_top - 1).find("─ DIRECTORI ─"), std::string::npos);
    EXPECT_EQ(place(seen_notes[0], 1), listed(2));
}

}  // namespace
}  // namespace main_screen_test
