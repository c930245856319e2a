// The reference program: for case i, code that loads D0-D7/A0-A7 from its
// record, sets the CCR, runs the instruction at label t<i>, then stores SR and
// the registers into the record. A case with a target has a second copy of the
// storing code at label a<i> that also marks the record as taken. At the end
// one write call sends the data blocks and the records to standard output.
#include "tests/machine_qemu/qemu_reference.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace machine::qemu {
namespace {

// A record: registers in (64), registers out (64), SR, taken, t<i>, a<i>.
constexpr std::uint32_t record_size = 64 + 64 + 2 + 2 + 4 + 4;

// Runs argv with standard output sent to out_path (when not empty); true when
// it exits with 0. No shell: the paths are arguments.
bool run(const std::vector<std::string>& argv, const std::string& out_path, std::string& error) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        if (!out_path.empty()) {
            const int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0) _exit(126);
            dup2(fd, 1);
            close(fd);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = argv[0] + " failed";
        return false;
    }
    return true;
}

bool on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

void word(std::ostream& s, std::uint32_t w) { s << "\t.word 0x" << std::hex << (w & 0xFFFF) << std::dec << "\n"; }

// The code that stores SR and the registers of case i into its record.
void store_results(std::ostream& s, std::size_t i) {
    s << "\tmove.w %sr, o" << i << "+64\n";
    s << "\tmovem.l %d0-%d7/%a0-%a7, o" << i << "\n";
}

std::string program_text(const std::vector<reference_case>& cases) {
    std::ostringstream s;
    s << "\t.text\n\t.globl _start\n_start:\n";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const reference_case& c = cases[i];
        s << "\tmovem.l r" << i << ", %d0-%d7/%a0-%a7\n";
        s << "\tmove.w #" << unsigned{c.ccr} << ", %ccr\n";
        s << "t" << i << ":\n";
        switch (c.target) {
        case target_form::none: break;
        case target_form::disp8:
            s << "\t.byte 0x" << std::hex << (c.words[0] >> 8) << std::dec << ", a" << i << "-t" << i << "-2\n";
            break;
        case target_form::disp16:
        case target_form::abs32: word(s, c.words[0]); break;
        }
        if (c.target == target_form::disp16) s << "\t.word a" << i << "-t" << i << "-2\n";
        if (c.target == target_form::abs32) s << "\t.long a" << i << "\n";
        for (std::size_t k = c.target == target_form::none ? 0 : 1; k < c.words.size(); ++k) word(s, c.words[k]);
        store_results(s, i);
        if (c.target != target_form::none) {
            s << "\tbra.w n" << i << "\na" << i << ":\n";
            store_results(s, i);
            s << "\tmove.w #1, o" << i << "+66\nn" << i << ":\n";
        }
    }
    s << "\tmoveq #4, %d0\n\tmoveq #1, %d1\n\tmove.l #" << data_base << ", %d2\n";
    s << "\tmove.l #the_end-" << data_base << ", %d3\n\ttrap #0\n";
    s << "\tmoveq #1, %d0\n\tmoveq #0, %d1\n\ttrap #0\n";
    s << "\t.data\n";
    for (const reference_case& c : cases) {
        s << "\t.byte ";
        for (std::size_t k = 0; k < c.data.size(); ++k) s << (k ? "," : "") << unsigned{c.data[k]};
        s << "\n";
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        s << "r" << i << ":\t.long ";
        for (std::size_t k = 0; k < 16; ++k) s << (k ? "," : "") << cases[i].regs[k];
        s << "\no" << i << ":\t.fill 17,4,0\n\t.long t" << i << ", ";
        if (cases[i].target == target_form::none) s << "0\n";
        else s << "a" << i << "\n";
    }
    s << "the_end:\n";
    return s.str();
}

std::uint32_t big_endian(const std::vector<char>& bytes, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int k = 0; k < n; ++k) v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(k)]);
    return v;
}

}  // namespace

std::string reference_tools() {
    for (const char* tool : {"m68k-linux-gnu-as", "m68k-linux-gnu-ld", "qemu-m68k"})
        if (!on_path(tool)) return std::string(tool) + " is not installed";
    return {};
}

bool run_reference(const std::vector<reference_case>& cases, std::vector<reference_result>& results,
                   std::string& error) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "machine_qemu_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "no temporary directory";
        return false;
    }
    const fs::path dir = pattern;
    const std::string source = (dir / "cases.s").string(), object = (dir / "cases.o").string();
    const std::string program = (dir / "cases").string(), output = (dir / "cases.out").string();
    std::ofstream(source) << program_text(cases);
    const bool ran = run({"m68k-linux-gnu-as", "-m68000", "-o", object, source}, "", error) &&
                     run({"m68k-linux-gnu-ld", "-e", "_start", "-Ttext=0x10000", "-Tdata=0x200000", "-o", program, object},
                         "", error) &&
                     run({"qemu-m68k", "-cpu", "m68000", program}, output, error);
    std::ifstream in(output, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (!ran) return false;
    if (bytes.size() != cases.size() * (data_size + record_size)) {
        error = "the reference program wrote " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    results.assign(cases.size(), {});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        reference_result& r = results[i];
        for (std::size_t k = 0; k < data_size; ++k) r.data[k] = static_cast<std::uint8_t>(bytes[i * data_size + k]);
        const std::size_t at = cases.size() * data_size + i * record_size + 64;
        for (std::size_t k = 0; k < 16; ++k) r.regs[k] = big_endian(bytes, at + 4 * k, 4);
        r.sr = static_cast<std::uint16_t>(big_endian(bytes, at + 64, 2));
        r.taken = big_endian(bytes, at + 66, 2) != 0;
        r.address = big_endian(bytes, at + 68, 4);
        r.target = big_endian(bytes, at + 72, 4);
    }
    return true;
}

}  // namespace machine::qemu
