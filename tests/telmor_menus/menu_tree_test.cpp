// The tables of telmor's menu tree: the labels of every language fit the bar
// and the path line, and every Esc goes where the tree says.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/catalog.h"
#include "platform/cp437.h"
#include "targetlink/menu_tree.h"

namespace targetlink {
namespace {

// Checks the menu tables as plain data, with no console or key input. The first three tests walk
// the rows and read each label through in_language, while the last compares the parent links with
// a tree written out by hand. A menu added or moved in the table therefore needs a matching change
// in that tree.
constexpr common::language all_languages[] = {common::language::catalan, common::language::spanish,
                                              common::language::english, common::language::french};

// The enum value is used directly as the index, so the texts of a row must stand in the order of
// the language enum.
std::string_view in_language(const common::catalog_row& row, common::language lang) {
    return row.text[static_cast<std::size_t>(lang)];
}

TEST(menu_tree, bar_labels_of_every_language_fit_row_24_without_overlapping) {
    for (int menu = 1; menu <= menu_count; ++menu) {
        const auto items = menu_items(menu);
        ASSERT_FALSE(items.empty()) << "menu " << menu;
        for (common::language lang : all_languages) {
            // Sorted pointers let the overlap check run from left to right even if the table lists
            // items in another order.
            std::vector<const menu_row*> by_column;
            for (const menu_row& row : items) by_column.push_back(&row);
            std::sort(by_column.begin(), by_column.end(),
                      [](const menu_row* a, const menu_row* b) { return a->column < b->column; });
            // First column still free, counting from 1. A label of width 11 at column 3 fills 3 to
            // 13, so the next may start at 14.
            int free_from = 1;
            for (const menu_row* row : by_column) {
                const std::string_view label = in_language(row->bar, lang);
                // Counts characters, not bytes: an accented letter takes two bytes in UTF-8 but
                // one cell on the bar.
                const int width = static_cast<int>(common::character_count(label));
                SCOPED_TRACE("menu " + std::to_string(menu) + " item " + std::to_string(row->item) + " \"" +
                             std::string(label) + "\"");
                EXPECT_GT(width, 0);
                EXPECT_GE(row->column, free_from);
                EXPECT_LE(row->column + width - 1, 80);
                free_from = row->column + width;
            }
        }
    }
}

TEST(menu_tree, path_labels_are_ten_characters_in_every_language) {
    for (const menu_row& row : menu_table()) {
        // Item 0 is the Esc row of a menu, not a choice on the bar.
        if (row.item == 0) continue;
        for (common::language lang : all_languages) {
            const std::string_view label = in_language(row.path, lang);
            EXPECT_EQ(common::character_count(label), 10u)
                << "menu " << row.menu << " item " << row.item << " \"" << label << "\"";
        }
    }
}

// A hot key is a screen character: a label that starts with a character the
// PC cannot show could never be chosen by its letter.
TEST(menu_tree, every_hot_key_is_a_character_of_the_pc) {
    for (const menu_row& row : menu_table()) {
        if (row.item == 0) continue;
        for (common::language lang : all_languages) {
            const std::string_view label = in_language(row.bar, lang);
            const std::size_t at = label.find_first_not_of(' ');
            // Stops here on a blank label, since substr would throw on npos.
            ASSERT_NE(at, std::string_view::npos) << "menu " << row.menu << " item " << row.item;
            std::size_t length = 0;
            const auto ch = platform::decode_utf8(label.substr(at), length);
            ASSERT_TRUE(ch.has_value());
            EXPECT_TRUE(platform::unicode_to_cp437(*ch).has_value()) << "\"" << label << "\"";
        }
    }
}

TEST(menu_tree, esc_goes_up_to_the_menu_that_opens_each_menu) {
    struct up { int menu; int parent; };
    constexpr up tree[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 9}};
    for (const up& u : tree) {
        EXPECT_EQ(parent_menu(u.menu), u.parent) << "menu " << u.menu;
        const menu_row* esc = menu_item(u.menu, 0);
        ASSERT_NE(esc, nullptr);
        // Only the top bar names itself as the target; other menus hold a marker, and parent_menu
        // supplies the real one, such as 9 for menu 10.
        EXPECT_EQ(esc->next, u.menu == top_bar ? top_bar : back_to_parent);
    }
}

}  // namespace
}  // namespace targetlink
