#include "assembler/command_line.h"

#include <vector>

#include "assembler/ordila_messages.h"
#include "common/file_names.h"

namespace assembler {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string with_extension(std::string_view name, std::string_view extension) {
    // Names are kept whole: cutting a long path would name another file.
    std::string out(name);
    if (!common::has_extension(out)) out += extension;
    return out;
}

// A typed name, or the source's name with the extension when the answer was empty. The
// source's stem always gets it: a stem of "lab1.part2.asm" still holds a ".", and would
// otherwise name the object and the listing "lab1.part2", one and the same file.
std::string name_or_stem(std::string_view typed, std::string_view source, std::string_view extension) {
    if (typed.empty()) return name_stem(source) + std::string(extension);
    return with_extension(typed, extension);
}

std::vector<std::string_view> split_fields(std::string_view arg) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = arg.find(',', start);
        fields.push_back(arg.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                          : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

}  // namespace

run_options parse_options(std::string_view letters, common::language lang) {
    std::string_view mine = option_letters(lang);
    run_options o;
    for (char c : letters) {
        char u = upper(c);
        if (u == mine[static_cast<int>(option::screen)]) o.screen = true;
        if (u == mine[static_cast<int>(option::disk)]) o.disk = true;
        if (u == mine[static_cast<int>(option::printer)]) o.printer = true;
        if (u == mine[static_cast<int>(option::errors_only)]) o.errors_only = true;
    }
    return o;
}

run_request parse_arguments(std::span<const std::string_view> args, common::language lang) {
    // "--diagnostics" stands before the system's forms, which stay as they are after it.
    if (!args.empty() && args[0] == diagnostics_option) {
        run_request r = parse_arguments(args.subspan(1), lang);
        r.diagnostics = true;
        return r;
    }
    run_request r;
    if (args.empty()) return r;
    if (args.size() > 1) {
        r.form = run_form::refused;
        return r;
    }
    std::string_view arg = args[0];
    if (arg == "-H" || arg == "-h") {
        r.form = run_form::help;
        return r;
    }
    std::vector<std::string_view> fields = split_fields(arg);
    if (fields.size() > 4) {
        r.form = run_form::refused;
        return r;
    }
    fields.resize(4);
    r.form = run_form::batch;
    r.source = with_extension(fields[0], ".ASM");
    r.object = name_or_stem(fields[1], r.source, ".OBJ");
    r.options = parse_options(fields[2], lang);
    if (!fields[3].empty()) r.options.disk = true;
    r.listing = name_or_stem(fields[3], r.source, ".LST");
    return r;
}

std::string name_stem(std::string_view name) {
    return common::replace_extension(name, "");
}

std::string prompted_source(std::string_view answer) { return with_extension(answer, ".asm"); }

std::string prompted_object(std::string_view answer, std::string_view source) {
    return name_or_stem(answer, source, ".obj");
}

std::string prompted_listing(std::string_view answer, std::string_view source, run_options options) {
    return name_or_stem(answer, source, options.disk ? ".LST" : ".TMP");
}

}  // namespace assembler
