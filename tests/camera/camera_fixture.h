// What the camera, shell, directory and quit tests share: voskar's main screen
// on a headless console (tests/main_screen/main_screen_fixture.h), drawn again
// in another language, and the cells of a screen seen at a key wait.
//
//   camera_screen_test   main_screen_test with restart() and text_of()
#pragma once

#include <string>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "tests/main_screen/main_screen_fixture.h"

namespace main_screen_test {

class camera_screen_test : public main_screen_test {
protected:
    // The same simulator in another language, its main screen drawn again, no key waits noted.
    void restart(common::language lang) {
        state.context.language = lang;
        ui::draw_main_screen(state);
        con.clear_records();
        waits.clear();
    }
    // n cells of a screen from (x, y), as UTF-8.
    static std::string text_of(const platform::screen& s, int x, int y, int n) {
        std::string bytes;
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(platform::cell_at(s, x + i, y).character));
        return platform::cp437_to_utf8(bytes);
    }
};

}  // namespace main_screen_test
