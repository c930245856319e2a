// The screen images.
#include "targetlink/screen_images.h"

namespace targetlink {
namespace {

// The enumerator is the array index, so the order of screen_image fixes which slot is whose.
stored_screen& image_of(screen_images& images, screen_image image) {
    return images.images[static_cast<std::size_t>(image)];
}

void store(const platform::screen& s, stored_screen& out) {
    out.cells = s.cells;
    // The live cursor counts from the window's corner: column 5 in a window starting at column 2
    // is stored as 6.
    out.cursor_x = s.window.left + s.cursor_x - 1;
    out.cursor_y = s.window.top + s.cursor_y - 1;
}

}  // namespace

std::uint8_t image_attribute(screen_image image) {
    switch (image) {
        case screen_image::main: return 0x1F;
        case screen_image::monitor: return 0x02;
        case screen_image::aux: return 0x07;
    }
    return platform::default_attribute;
}

void store_initial_screen(const platform::screen& s, screen_images& images) {
    for (stored_screen& image : images.images) store(s, image);
}

void switch_screen(toolkit::console_context& ctx, screen_images& images, screen_image from, screen_image to) {
    platform::screen& s = ctx.screen();
    store(s, image_of(images, from));
    const stored_screen& shown = image_of(images, to);
    s.cells = shown.cells;
    // The cells are assigned directly, so the change count is raised by hand.
    ++s.changes;
    // The stored cursor is in screen coordinates, so the window must be the full screen before
    // go_to.
    platform::set_window(s, platform::full_screen());
    platform::go_to(s, shown.cursor_x, shown.cursor_y);
    platform::set_attribute(s, image_attribute(to));
}

}  // namespace targetlink
