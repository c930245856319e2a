// The three full-screen images of telmor: the main screen and the screens
// of the monitor and auxiliary terminals, each with its cursor, so that a
// terminal opens again showing what it showed when it was left.
//
//   screen_image              main, monitor, aux
//   image_attribute           the text attribute of each image
//   stored_screen             one image: 80 x 25 cells and a cursor
//   screen_images             the three images, blank at start
//   store_initial_screen      the start-up screen as the content of all three
//   switch_screen             keep one image, show another
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"
#include "toolkit/toolkit.h"

namespace targetlink {

enum class screen_image { main, monitor, aux };

// The text attribute set when an image is shown: main 1Fh (white on blue),
// monitor 02h (green on black), aux 07h (grey on black).
std::uint8_t image_attribute(screen_image image);

// One full-screen image and its cursor, in screen coordinates.
struct stored_screen {
    std::array<platform::cell, platform::screen_cells> cells{};  // blank, attribute 07h
    int cursor_x = 1;
    int cursor_y = 1;
};

// The three images, in the order of screen_image.
struct screen_images {
    std::array<stored_screen, 3> images{};
};

// Takes the screen as it stands (the cleared screen at start-up) as the
// content of all three images, cursor included.
void store_initial_screen(const platform::screen& s, screen_images& images);

// Saves the whole screen and the cursor into `from`, shows `to` with its
// cursor, makes the whole screen the window and sets the attribute of `to`.
void switch_screen(toolkit::console_context& ctx, screen_images& images, screen_image from, screen_image to);

}  // namespace targetlink
