#include "assembler/program.h"

#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "assembler/command_line.h"
#include "assembler/diagnostics.h"
#include "assembler/listing.h"
#include "assembler/ordila_messages.h"
#include "assembler/passes.h"
#include "common/catalog.h"
#include "common/version.h"
#include "objfile/object_writer.h"
#include "platform/dos_files.h"
#include "platform/output_file.h"
#include "platform/process.h"

namespace assembler {
namespace {

constexpr int help_page_lines = 24;
// A source larger than this is not read (a teaching source is a few hundred kilobytes).
constexpr std::size_t max_source_bytes = std::size_t{256} << 20;

std::string upper_case(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

void show_banner(common::language lang, screen_report& screen) {
    screen.clear();
    screen.banner(say(text::name_line, lang), say(text::title, lang), say(text::author, lang),
                  say(text::rights, lang));
}

// Reads one answer line; an end of input is an empty answer.
std::string ask(std::string_view prompt, ordila_io& io) {
    std::string question(prompt);
    question += " ? ";
    io.screen.write(question, ink::text);
    io.screen.flush();
    std::string answer;
    int c = 0;
    while ((c = std::fgetc(io.input)) != EOF && c != '\n') answer += static_cast<char>(c);
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    // A terminal has echoed the answer and its line end already.
    if (io.echo_answers) {
        io.screen.write(answer, ink::text);
        io.screen.write("\n", ink::text);
    }
    return answer;
}

// The same file on disk (the object must never replace the source).
bool same_file(std::string_view a, std::string_view b) {
    std::optional<std::string> ra = platform::resolve_existing(a);
    std::optional<std::string> rb = platform::resolve_existing(b);
    if (!ra || !rb) return false;
    std::error_code ec;
    return std::filesystem::equivalent(*ra, *rb, ec);
}

// "The source file %s does not exist", and what is there instead when something of that
// name is (a directory, a file that cannot be read or is too large).
std::string source_missing_text(std::string_view name, common::language lang) {
    std::string message = common::fill_in(say(text::source_missing, lang), upper_case(name));
    std::optional<text> cause;
    switch (platform::why_unreadable(name, max_source_bytes)) {
        case platform::read_problem::missing: break;
        case platform::read_problem::directory: cause = text::source_is_directory; break;
        case platform::read_problem::not_regular: cause = text::source_not_regular; break;
        case platform::read_problem::no_permission: cause = text::source_not_permitted; break;
        case platform::read_problem::too_large: cause = text::source_too_large; break;
        case platform::read_problem::read_error: cause = text::source_unreadable; break;
    }
    if (cause) {
        message += ' ';
        message += common::fill_in(say(*cause, lang), std::to_string(max_source_bytes >> 20));
    }
    return message;
}

// A message the run ends with, in red between blank lines, and the three beeps.
void refuse(std::string_view message, ordila_io& io) {
    io.screen.write("\n", ink::failure);
    io.screen.write(message, ink::failure);
    io.screen.write("\n\n", ink::failure);
    io.screen.failure_beeps();
}

void name_on_screen(std::string_view what, std::string_view name, screen_report& screen) {
    std::string line = "        ";
    line += what;
    if (what.size() < 18) line.append(18 - what.size(), ' ');
    line += ": ";
    line += upper_case(name);
    line += '\n';
    screen.write(line, ink::text);
}

int assemble_files(const run_request& request, common::language lang, ordila_io& io) {
    screen_report& screen = io.screen;
    const run_options& o = request.options;
    bool listing_file = o.disk || o.printer;

    std::optional<std::string> source = platform::read_whole_file(request.source, max_source_bytes);
    if (!source) {
        refuse(source_missing_text(request.source, lang), io);
        return 1;
    }
    if (same_file(request.object, request.source)) {
        refuse(common::fill_in(say(text::object_not_created, lang), upper_case(request.object)), io);
        return 1;
    }
    // Both files are written under temporary names beside their own and take them only
    // when complete: a run that is killed, or cannot finish, leaves the old files as
    // they were, and never half a file.
    platform::staged_file object_stage;
    std::FILE* object_stream = object_stage.create(request.object);
    if (object_stream == nullptr) {
        refuse(common::fill_in(say(text::object_not_created, lang), upper_case(request.object)), io);
        return 1;
    }
    platform::staged_file listing_stage;
    std::FILE* listing_stream = nullptr;
    if (listing_file) {
        bool clash = same_file(request.listing, request.source) || same_file(request.listing, request.object);
        if (!clash) listing_stream = listing_stage.create(request.listing);
        if (listing_stream == nullptr) {
            std::fclose(object_stream);
            refuse(common::fill_in(say(text::listing_not_created, lang), upper_case(request.listing)), io);
            return 1;
        }
    }

    screen.title_box(say(text::title, lang));
    name_on_screen(say(text::source_file, lang), request.source, screen);
    name_on_screen(say(text::object_file, lang), request.object, screen);
    if (o.disk) name_on_screen(say(text::listing_file, lang), request.listing, screen);

    listing list({.file = listing_file, .screen = o.screen, .errors_only = o.errors_only}, lang, &screen);
    if (listing_file) {
        list.open(listing_stream);
        list.name_line(say(text::source_file, lang), upper_case(request.source));
        list.name_line(say(text::object_file, lang), upper_case(request.object));
        if (o.disk) list.name_line(say(text::listing_file, lang), upper_case(request.listing));
    }
    objfile::object_writer object;
    object.open(object_stream);

    assembly run(lang);
    pass_outputs out{.list = list, .object = object, .screen = &screen, .progress_in_pass_2 = !o.screen};
    std::uint32_t errors = 0;
    bool out_of_memory = false;
    // Memory can run out anywhere in a huge source, not only for a label: the object
    // file must not stay behind then either.
    try {
        std::vector<std::string_view> lines = source_lines(*source);
        std::optional<diagnostics> error_lines;
        if (request.diagnostics) {
            // The name of the file that was read, so that an editor opens it.
            error_lines.emplace(io.diagnostics, platform::resolve_existing(request.source).value_or(request.source),
                                *source, lines, lang);
            out.errors_out = &*error_lines;
        }
        errors = run.run(lines, out);
        out_of_memory = run.ran_out_of_memory();
    } catch (const std::bad_alloc&) {
        out_of_memory = true;
    }
    out.errors_out = nullptr;
    if (out_of_memory) {
        list.close();
        object.close();
        refuse(say(text::out_of_memory, lang), io);
        return 1;
    }
    // A full disk must not pass for success, nor leave half an object file behind.
    const std::uint32_t source_errors = errors;
    bool listing_written = list.close();
    bool object_written = object.close();
    if (listing_file && listing_written) listing_written = listing_stage.commit();
    if (object_written && errors == 0 && listing_written) object_written = object_stage.commit();
    if (!object_written) {
        refuse(common::fill_in(say(text::object_not_created, lang), upper_case(request.object)), io);
        ++errors;
    }
    if (listing_file && !listing_written) {
        refuse(common::fill_in(say(text::listing_not_created, lang), upper_case(request.listing)), io);
        ++errors;
    }

    if (o.printer && listing_written) {
        screen.flush();
        int status = platform::print_file(request.listing);
        // The listing stays when it could not be printed, so that nothing is lost; the
        // object file is good all the same.
        if (status != 0) {
            screen.write("\n", ink::failure);
            screen.write(common::fill_in(say(text::listing_not_printed, lang), upper_case(request.listing)),
                         ink::failure);
            screen.write("\n\n", ink::failure);
        } else if (!o.disk) {
            platform::remove_file(request.listing);
        }
    }
    if (errors > 0) {
        // A source with errors leaves no object file, not even an older one, which would
        // pass for its code; a run that could not write its files leaves the old ones.
        object_stage.discard();
        if (source_errors > 0) platform::remove_file(request.object);
        screen.failure_beeps();
        return 1;
    }
    screen.end_signal();
    screen.pause(300);
    screen.end_signal();
    return 0;
}

// HELP.HLP of the current directory, else the one of the installed data folder.
std::optional<std::string> read_help_file() {
    constexpr std::size_t limit = std::size_t{1} << 20;
    if (std::optional<std::string> here = platform::read_whole_file("HELP.HLP", limit)) return here;
    if (std::optional<std::string> installed = common::installed_data_file("HELP.HLP"))
        return platform::read_whole_file(*installed, limit);
    return std::nullopt;
}

}  // namespace

int show_help(common::language lang, ordila_io& io) {
    screen_report& screen = io.screen;
    screen.clear();
    std::optional<std::string> help = read_help_file();
    if (!help) {
        screen.write(say(text::help_missing, lang), ink::failure);
        screen.write("\n", ink::failure);
        screen.failure_beeps();
        return 1;
    }
    std::vector<std::string_view> lines = source_lines(*help);
    std::size_t first = static_cast<std::size_t>(help_page_lines) * static_cast<std::size_t>(lang);
    for (std::size_t i = first; i < first + help_page_lines && i < lines.size(); ++i) {
        screen.write(lines[i], ink::text);
        screen.write("\n", ink::text);
    }
    screen.wait_key();
    screen.end_signal();
    return 0;
}

int run_ordila(std::span<const std::string_view> args, common::language lang, ordila_io& io) {
    run_request request = parse_arguments(args, lang);
    if (request.form == run_form::help) return show_help(lang, io);
    show_banner(lang, io.screen);
    if (request.form == run_form::refused) {
        io.screen.write(say(text::incorrect_parameters, lang), ink::failure);
        io.screen.write("\n", ink::failure);
        io.screen.failure_beeps();
        return 1;
    }
    if (request.form == run_form::prompts) {
        std::string source = ask(say(text::source_file, lang), io);
        if (source.empty()) {
            io.screen.short_beep();
            show_banner(lang, io.screen);
            return 1;
        }
        request.source = prompted_source(source);
        request.object = prompted_object(ask(say(text::object_file, lang), io), request.source);
        request.options = parse_options(ask(say(text::options_prompt, lang), io), lang);
        std::string listing_answer;
        if (request.options.disk) listing_answer = ask(say(text::listing_file, lang), io);
        request.listing = prompted_listing(listing_answer, request.source, request.options);
    }
    return assemble_files(request, lang, io);
}

}  // namespace assembler
