/*
 * Drives the link from parsed arguments instead of a keyboard. run_with_arguments parses, stops on
 * help or a fault, and otherwise passes an argument_dialogue to run_basten. For each question,
 * ask() puts the answer in answers_, the stream from which lines_ reads its keys. The last_ and
 * _asked_ members remember what was already asked, so a repeated question gets false.
 */
#include "linker/argument_dialogue.h"

#include <ostream>

#include "linker/driver.h"

namespace linker {

void argument_dialogue::banner(common::language lang) {
    language_ = lang;
    lines_.banner(lang);
}

void argument_dialogue::give(const std::string& answer) {
    // Clears the end-of-file state left by reading the previous answer; new text alone would not
    // make the stream readable again.
    answers_.clear();
    answers_.str(answer + "\n");
}

bool argument_dialogue::position_taken(int n) {
    // Module 0 passes, so the question for module 1 has nothing before it to check.
    if (n < 1 || n > static_cast<int>(args_.modules.size())) return true;
    const module_argument& m = args_.modules[static_cast<std::size_t>(n - 1)];
    if (m.position.empty() || last_position_ == n) return true;
    err_ << absolute_message(language_, object_name(m.name)) << '\n';
    err_.flush();
    return false;
}

bool argument_dialogue::ask(question q, int number) {
    const int count = static_cast<int>(args_.modules.size());
    switch (q) {
        case question::module_name:
            if (number == last_module_ || !position_taken(number - 1)) return false;
            last_module_ = number;
            // Past the last module the answer is an empty line: with two modules, question 3 gets
            // "".
            give(number <= count ? args_.modules[static_cast<std::size_t>(number - 1)].name : "");
            return true;
        case question::load_position:
            if (number == last_position_ || number > count) return false;
            last_position_ = number;
            give(args_.modules[static_cast<std::size_t>(number - 1)].position);
            return true;
        case question::s28_name:
            if (s28_asked_ || !position_taken(count)) return false;
            s28_asked_ = true;
            give(args_.s28);
            return true;
        case question::map_name:
            if (map_asked_) return false;
            map_asked_ = true;
            give(args_.map);
            return true;
    }
    return false;
}

int run_with_arguments(std::span<const std::string_view> args, link_state& state, std::ostream& out,
                       std::ostream& err) {
    link_arguments parsed;
    const argument_error error = parse_arguments(args, parsed);
    // Set before the fault is looked at, so a refusal also speaks the language of an -i read
    // before it.
    if (parsed.language) state.language = *parsed.language;
    if (error.fault != argument_fault::none) {
        const std::string usage = usage_text(state.language);
        err << argument_message(state.language, error) << '\n' << usage.substr(0, usage.find('\n') + 1);
        err.flush();
        return static_cast<int>(exit_code::errors);
    }
    if (parsed.help) {
        out << usage_text(state.language);
        out.flush();
        return 0;
    }
    argument_dialogue ui(parsed, out, err);
    return static_cast<int>(run_basten(ui, state));
}

}  // namespace linker
