// The reference program: for case i, code that loads D0-D7/A0-A7 from its
// record, sets the CCR, runs the instruction at label t<i>, then stores SR and
// the registers into the record. A case with a target has a second copy of the
// storing code at label a<i> that also marks the record as taken. At the end
// one write call sends the data blocks and the records to standard output.
//
// An instruction that takes an exception arrives as a signal: the handler
// (on a stack of its own, so that the case's data stays untouched) copies the
// registers, SR and PC from the signal context into the case's record and
// makes the return from the signal resume after the case.
#include "tests/machine_qemu/qemu_reference.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "tests/support/scratch_files.h"

namespace machine::qemu {
namespace {

// A record: registers in (64), registers out (64), SR, taken, trap PC, signal, t<i>, a<i>.
constexpr std::uint32_t record_size = 64 + 64 + 2 + 2 + 4 + 4 + 4 + 4;

// Installs the handler for SIGILL and SIGFPE (old sigaction, SA_ONSTACK) on an
// alternate stack; the handler fills the record at `record` from the signal
// context (d0, d1, a0, a1, usp, sr and pc live there; the other registers are
// as the exception left them) and sets the context's PC to `resume`.
constexpr const char* signal_setup = R"(	move.l #186, %d0
	move.l #altstack, %d1
	moveq #0, %d2
	trap #0
	move.l #67, %d0
	moveq #4, %d1
	move.l #action, %d2
	moveq #0, %d3
	trap #0
	move.l #67, %d0
	moveq #8, %d1
	move.l #action, %d2
	moveq #0, %d3
	trap #0
)";
constexpr const char* signal_handler = R"(handler:
	movem.l %d0-%d7/%a0-%a6, trapregs
	move.l 12(%sp), %a0
	move.l 8(%a0), trapregs
	move.l 12(%a0), trapregs+4
	move.l 16(%a0), trapregs+32
	move.l 20(%a0), trapregs+36
	move.l 4(%a0), trapregs+60
	move.w 24(%a0), trapregs+64
	clr.w trapregs+66
	move.l 26(%a0), trapregs+68
	move.l 4(%sp), trapregs+72
	move.l resume, 26(%a0)
	move.l record, %a1
	lea trapregs, %a2
	moveq #18, %d0
1:	move.l (%a2)+, (%a1)+
	dbf %d0, 1b
	rts
)";
constexpr const char* signal_data = R"(	.bss
trapregs:	.space 76
record:	.space 4
resume:	.space 4
sigstack:	.space 8192
	.section .rodata
altstack:	.long sigstack, 0, 8192
action:	.long handler, 0, 0x08000000, 0
	.data
)";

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
    s << "\t.text\n\t.globl _start\n_start:\n" << signal_setup;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const reference_case& c = cases[i];
        if (c.target == target_form::on_stack) s << "\tmove.l #a" << i << ", " << case_data_address(i) + static_cast<std::uint32_t>(c.return_address_at) << "\n";
        if (c.traps) s << "\tmove.l #o" << i << ", record\n\tmove.l #n" << i << ", resume\n";
        s << "\tmovem.l r" << i << ", %d0-%d7/%a0-%a7\n";
        s << "\tmove.w #" << unsigned{c.ccr} << ", %ccr\n";
        s << "t" << i << ":\n";
        switch (c.target) {
        case target_form::none:
        case target_form::on_stack: break;
        case target_form::disp8:
            s << "\t.byte 0x" << std::hex << (c.words[0] >> 8) << std::dec << ", a" << i << "-t" << i << "-2\n";
            break;
        case target_form::disp16:
        case target_form::abs32: word(s, c.words[0]); break;
        }
        if (c.target == target_form::disp16) s << "\t.word a" << i << "-t" << i << "-2\n";
        if (c.target == target_form::abs32) s << "\t.long a" << i << "\n";
        const bool words_name_target = c.target != target_form::none && c.target != target_form::on_stack;
        for (std::size_t k = words_name_target ? 1 : 0; k < c.words.size(); ++k) word(s, c.words[k]);
        store_results(s, i);
        if (c.target != target_form::none) {
            s << "\tbra.w n" << i << "\na" << i << ":\n";
            store_results(s, i);
            s << "\tmove.w #1, o" << i << "+66\n";
        }
        if (c.target != target_form::none || c.traps) s << "n" << i << ":\n";
    }
    s << "\tmoveq #4, %d0\n\tmoveq #1, %d1\n\tmove.l #" << data_base << ", %d2\n";
    s << "\tmove.l #the_end-" << data_base << ", %d3\n\ttrap #0\n";
    s << "\tmoveq #1, %d0\n\tmoveq #0, %d1\n\ttrap #0\n" << signal_handler << signal_data;
    for (const reference_case& c : cases) {
        s << "\t.byte ";
        for (std::size_t k = 0; k < c.data.size(); ++k) s << (k ? "," : "") << unsigned{c.data[k]};
        s << "\n";
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        s << "r" << i << ":\t.long ";
        for (std::size_t k = 0; k < 16; ++k) s << (k ? "," : "") << cases[i].regs[k];
        s << "\no" << i << ":\t.fill 19,4,0\n\t.long t" << i << ", ";
        if (cases[i].target == target_form::none) s << "0\n";
        else s << "a" << i << "\n";
    }
    s << "the_end:\n";
    return s.str();
}

// ld reads the addresses of -Ttext and -Tdata as hexadecimal.
std::string hex_address(std::uint32_t a) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(a));
    return text;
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
    if (cases.size() > max_cases) {
        error = "more than " + std::to_string(max_cases) + " cases do not fit the program's layout";
        return false;
    }
    std::optional<test_support::scratch_directory> scratch;
    try {
        scratch.emplace("machine_qemu_");
    } catch (const std::runtime_error&) {
        error = "no temporary directory";
        return false;
    }
    const fs::path dir = scratch->path();
    const std::string source = (dir / "cases.s").string(), object = (dir / "cases.o").string();
    const std::string program = (dir / "cases").string(), output = (dir / "cases.out").string();
    std::ofstream(source) << program_text(cases);
    const bool ran = run({"m68k-linux-gnu-as", "-m68000", "-o", object, source}, "", error) &&
                     run({"m68k-linux-gnu-ld", "-e", "_start", "-Ttext=" + hex_address(text_base),
                          "-Tdata=" + hex_address(data_base), "-o", program, object},
                         "", error) &&
                     run({"qemu-m68k", "-cpu", "m68000", program}, output, error);
    const std::string written = test_support::read_file(output);
    const std::vector<char> bytes(written.begin(), written.end());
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
        r.trap_pc = big_endian(bytes, at + 68, 4);
        r.signal = big_endian(bytes, at + 72, 4);
        r.address = big_endian(bytes, at + 76, 4);
        r.target = big_endian(bytes, at + 80, 4);
    }
    return true;
}

}  // namespace machine::qemu
