#include "linker/driver.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "common/file_names.h"
#include "linker/map_file.h"
#include "linker/basten_messages.h"
#include "linker/module_list.h"
#include "linker/placement.h"
#include "linker/s28_writer.h"
#include "linker/symbols.h"
#include "platform/dos_files.h"

namespace linker {
namespace {

using platform::key_code;
namespace key = platform::key;

// Where the fields are: the file loop on row 7, the position on row 8, the
// output files below them; answers start at column 26.
constexpr int answer_column = 26;
constexpr int file_row = 7;
constexpr int position_row = 8;
constexpr int position_column = 12;
constexpr int destination_row = 10;
constexpr int map_row = 11;
constexpr int label_column = 2;

// Object files bigger than this are no object files of ours.
constexpr std::size_t object_file_limit = 64u << 20;

// The editing of every field: Enter ends, ESC abandons, Backspace removes the
// last character; a typed character that `accepts` takes (given the length so
// far) is stored upper-cased, any other key beeps, as extended keys do.
template <typename Accepts>
typed_text read_field(dialogue& ui, int column, int row, Accepts accepts) {
    typed_text typed;
    ui.field(column, row, typed.text);
    for (;;) {
        const key_code k = ui.read_key();
        if (k == key::enter) return typed;
        if (k == key::esc || k == end_of_input) {
            typed.end = k == key::esc ? entry_end::escape : entry_end::input_ended;
            return typed;
        }
        const std::uint8_t c = platform::key_character(k);
        if (k == key::backspace) {
            if (!typed.text.empty()) typed.text.pop_back();
        } else if (!platform::is_extended(k) && accepts(c, typed.text.size())) {
            typed.text += static_cast<char>(std::toupper(c));
        } else {
            ui.beep();
            continue;
        }
        ui.field(column, row, typed.text);
    }
}

// Shows each counted error reported since the last call, in red.
void show_reports(dialogue& ui, link_state& state) {
    for (const std::string& line : state.reports) ui.message(message_colour::red, line);
    state.reports.clear();
}

exit_code abandon(dialogue& ui, const link_state& state) {
    ui.beep();
    ui.farewell(state.language);
    return exit_code::abandoned;
}

// How asking for answers ended.
enum class asked { answered, abandoned, no_answer };

// A dialogue of fixed answers that has none left for a question: the run ends
// with errors, the texts shown so far saying why.
exit_code unanswered(dialogue& ui) {
    ui.error_beeps();
    return exit_code::errors;
}

exit_code fatal(dialogue& ui, const link_state& state, link_fault fault) {
    const common::language lang = state.language;
    switch (fault) {
        case link_fault::overlapping:
            ui.message(message_colour::red, text(lang, text_id::overlapping));
            break;
        case link_fault::bad_format:
            ui.message(message_colour::red, fill(lang, text_id::bad_format, state.fault_file));
            break;
        case link_fault::outside_memory:
            ui.message(message_colour::red, fill(lang, text_id::outside_memory, state.fault_file));
            break;
        case link_fault::none:
            break;
    }
    ui.error_beeps();
    return exit_code::errors;
}

// The message of an output file that cannot be opened or written.
std::string opening_error(common::language lang, std::string_view name) {
    return std::string(text(lang, text_id::error_opening)) + "  '" + std::string(name) + "' ";
}

// True when the existing file `path` (resolved) and the name `other` denote the same file.
bool same_file(const std::string& path, const std::string& other) {
    const auto po = platform::resolve_existing(other);
    if (!po) return false;
    std::error_code ec;
    return std::filesystem::equivalent(path, *po, ec);
}

// An output file asked for and created; nothing when the run is abandoned.
struct output_file {
    std::string name;
    platform::file_handle handle;
};

std::optional<output_file> ask_output(dialogue& ui, const link_state& state, question q, text_id prompt,
                                      int row, std::string_view extension, const std::string& taken, asked& how) {
    const common::language lang = state.language;
    how = asked::abandoned;
    for (;;) {
        if (!ui.ask(q, 1)) {
            how = asked::no_answer;
            return std::nullopt;
        }
        ui.label(label_column, row, std::string(text(lang, prompt)) + " : ");
        typed_text answer = read_name(ui, answer_column, row, max_file_name);
        if (answer.end == entry_end::escape) return std::nullopt;
        std::string name = std::move(answer.text);
        if (name.empty()) {
            name = common::replace_extension(state.files.front().name, extension);
        } else {
            common::add_default_extension(name, extension, max_file_name + 1);
        }
        ui.field_done(answer_column, row, name);

        // An output never replaces an object file of the link or the other output.
        // The output is resolved once: a name that finds no file clashes with none, and
        // resolving it again for every input read the directory once per input.
        bool clash = false;
        if (const auto existing = platform::resolve_existing(name)) {
            clash = same_file(*existing, taken);
            for (const object_file& f : state.files) clash = clash || same_file(*existing, f.name);
        }
        platform::file_handle handle;
        if (!clash) handle = platform::open_file(name, platform::file_mode::write);
        if (handle) {
            how = asked::answered;
            return output_file{std::move(name), std::move(handle)};
        }

        ui.message(message_colour::white, opening_error(lang, name));
        ui.beep();
        if (answer.end == entry_end::input_ended) return std::nullopt;
    }
}

bool write_file(output_file& out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out.handle.get()) == text.size() &&
           std::fflush(out.handle.get()) == 0;
}

// The file loop, up to the empty answer that ends the list. False when the run
// is abandoned or left without an answer (`how` says which) or a file is no
// object file (`fault` set).
bool enter_modules(dialogue& ui, link_state& state, asked& how) {
    const common::language lang = state.language;
    for (int number = 1;;) {
        char prompt[96];
        std::snprintf(prompt, sizeof prompt, "%s %2d : ", std::string(text(lang, text_id::file_name)).c_str(),
                      number);
        if (!ui.ask(question::module_name, number)) {
            how = asked::no_answer;
            return false;
        }
        ui.label(label_column, file_row, prompt);
        ui.field(answer_column, position_row, "");  // the last module's position goes
        typed_text answer = read_name(ui, answer_column, file_row, max_file_name);
        if (answer.end == entry_end::escape || (answer.text.empty() && state.files.empty())) {
            how = asked::abandoned;
            return false;
        }
        if (answer.text.empty()) {
            ui.field_done(answer_column, file_row, "");
            return true;
        }

        std::string name = std::move(answer.text);
        common::add_default_extension(name, ".OBJ", max_file_name + 1);
        ui.field_done(answer_column, file_row, name);
        std::optional<std::string> contents;
        if (is_repeated(state, name)) {
            ui.message(message_colour::white, fill(lang, text_id::repeated, name));
        } else if (!(contents = platform::read_whole_file(name, object_file_limit))) {
            ui.message(message_colour::white, fill(lang, text_id::missing, name));
        }
        if (!contents) {
            ui.error_beeps();
            continue;
        }

        objfile::object_header header;
        if (!read_module_header(*contents, header)) {
            stop_link(state, link_fault::bad_format, name);
            return false;
        }
        std::optional<std::int32_t> position;
        if (header.relocatable) {
            if (!ui.ask(question::load_position, number)) {
                how = asked::no_answer;
                return false;
            }
            ui.label(position_column, position_row, text(lang, text_id::position));
            typed_text typed = read_position(ui, answer_column, position_row);
            if (typed.end == entry_end::escape) {
                how = asked::abandoned;
                return false;
            }
            ui.field_done(answer_column, position_row, typed.text);
            if (!typed.text.empty())
                position = static_cast<std::int32_t>(std::stoul(typed.text, nullptr, 16));
        }
        add_module(state, object_file{.name = std::move(name), .text = std::move(*contents)}, header,
                   position);
        ++number;
    }
}

exit_code link(dialogue& ui, link_state& state) {
    asked how = asked::answered;
    if (!enter_modules(ui, state, how)) {
        if (state.fault != link_fault::none) return fatal(ui, state, state.fault);
        return how == asked::no_answer ? unanswered(ui) : abandon(ui, state);
    }

    auto destination =
        ask_output(ui, state, question::s28_name, text_id::destination_file, destination_row, ".S28", "", how);
    if (!destination) return how == asked::no_answer ? unanswered(ui) : abandon(ui, state);
    auto map = ask_output(ui, state, question::map_name, text_id::map_file, map_row, ".MAP", destination->name, how);
    if (!map) return how == asked::no_answer ? unanswered(ui) : abandon(ui, state);

    if (const link_fault f = place_segments(state); f != link_fault::none) return fatal(ui, state, f);
    if (const link_fault f = load_symbols(state); f != link_fault::none) {
        show_reports(ui, state);
        return fatal(ui, state, f);
    }
    resolve_externals(state);
    show_reports(ui, state);
    if (state.errors != 0) {
        ui.error_beeps();
        return exit_code::errors;
    }
    if (const link_fault f = read_code(state); f != link_fault::none) return fatal(ui, state, f);

    s28_output s28;
    write_code(state, s28);
    show_reports(ui, state);
    // A full disk is no success: the file that could not be written is named.
    const output_file* failed = !write_file(*destination, s28.text)  ? &*destination
                                : !write_file(*map, write_map(state)) ? &*map
                                                                      : nullptr;
    if (failed != nullptr) {
        ui.message(message_colour::red, opening_error(state.language, failed->name));
        ui.error_beeps();
        return exit_code::errors;
    }
    const std::string summary =
        std::string(text(state.language, text_id::number_of_errors)) + " = " + std::to_string(state.errors);
    ui.message(message_colour::white, summary);
    return state.errors == 0 ? exit_code::linked : exit_code::errors;
}

}  // namespace

typed_text read_name(dialogue& ui, int column, int row, std::size_t capacity) {
    return read_field(ui, column, row, [capacity](std::uint8_t c, std::size_t length) {
        return c >= 0x20 && c < 0x80 && length < capacity;
    });
}

typed_text read_position(dialogue& ui, int column, int row) {
    return read_field(ui, column, row,
                      [](std::uint8_t c, std::size_t length) { return std::isxdigit(c) != 0 && length < 8; });
}

exit_code run_basten(dialogue& ui, link_state& state) {
    ui.banner(state.language);
    try {
        return link(ui, state);
    } catch (const std::bad_alloc&) {
        ui.message(message_colour::white, text(state.language, text_id::out_of_memory));
        ui.error_beeps();
        return exit_code::errors;
    }
}

}  // namespace linker
