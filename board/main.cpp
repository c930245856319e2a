// kv217: the virtual KV-217 board. Serves its monitor on a new pseudo-terminal
// (the default: the path to give telmor is printed) or on a serial device.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "board/monitor.h"
#include "common/version.h"
#include "platform/serial_line.h"

namespace {

constexpr std::string_view usage_text =
    "usage: kv217 [options] [DEVICE]\n"
    "  Without DEVICE the board opens a pseudo-terminal and prints the line to start telmor\n"
    "  with (TELMOR_COM1=/dev/pts/N telmor); it keeps serving when telmor ends, so telmor\n"
    "  can be started again. With DEVICE (a serial port) it serves that line.\n"
    "  -bRATE   110, 150, 300, 600, 1200, 2400, 4800, 9600 (default 9600)\n"
    "  -pX      parity N, O or E (default N)\n"
    "  -dN      data bits 5, 6, 7, 8 (default 8)\n"
    "  -sN      stop bits 1, 2 (default 2)\n"
    "  -l FILE  log both directions of the dialogue with timestamps\n"
    "  -h       this text;  --version  the version\n"
    "  SIGINT or SIGTERM ends the board.\n";

// The option values as telmor takes them, with the bits of the line parameters byte.
struct option_value {
    char option;
    std::string_view text;
    std::uint8_t bits;
};
constexpr std::array<option_value, 17> option_values{{
    {'B', "110", 0x00},  {'B', "150", 0x20},  {'B', "300", 0x40},  {'B', "600", 0x60},
    {'B', "1200", 0x80}, {'B', "2400", 0xA0}, {'B', "4800", 0xC0}, {'B', "9600", 0xE0},
    {'P', "N", 0x00},    {'P', "O", 0x08},    {'P', "E", 0x18},
    {'S', "1", 0x00},    {'S', "2", 0x04},
    {'D', "5", 0x00},    {'D', "6", 0x01},    {'D', "7", 0x02},    {'D', "8", 0x03},
}};

// The field masks of the parameters byte, per option letter.
constexpr std::uint8_t field_mask(char option) {
    return option == 'B' ? 0xE0 : option == 'P' ? 0x18 : option == 'S' ? 0x04 : 0x03;
}

struct options {
    std::uint8_t parameters = 0xE7;   // 9600 baud, no parity, two stop bits, eight data bits
    std::string device;
    std::string log_file;
    bool help = false;
};

bool parse_options(int argc, char** argv, options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            continue;
        }
        if (arg == "-l") {
            if (i + 1 >= argc) {
                error = "-l needs a file name";
                return false;
            }
            o.log_file = argv[++i];
            continue;
        }
        if (arg.size() >= 2 && arg[0] == '-') {
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
            std::string value(arg.substr(2));
            for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            bool found = false;
            for (const option_value& v : option_values) {
                if (v.option == letter && v.text == value) {
                    o.parameters = static_cast<std::uint8_t>((o.parameters & ~field_mask(letter)) | v.bits);
                    found = true;
                }
            }
            if (!found) {
                error = "bad option " + std::string(arg);
                return false;
            }
            continue;
        }
        if (!o.device.empty()) {
            error = "one device only";
            return false;
        }
        o.device = arg;
    }
    return true;
}

// A signal asks the loop to end: the flag, and a byte on the pipe that wakes poll().
volatile sig_atomic_t stop_requested = 0;
int wake_pipe[2] = {-1, -1};

void on_signal(int) {
    stop_requested = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
}

// The dialogue log: one line per burst, with the time and the direction.
class dialogue_log {
public:
    bool open(const std::string& name) {
        file_ = std::fopen(name.c_str(), "a");
        return file_ != nullptr;
    }
    ~dialogue_log() {
        if (file_ != nullptr) std::fclose(file_);
    }
    void write(std::string_view direction, std::string_view bytes) {
        if (file_ == nullptr || bytes.empty()) return;
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t seconds = system_clock::to_time_t(now);
        const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
        std::fprintf(file_, "%s.%03d %.*s ", stamp, static_cast<int>(ms), static_cast<int>(direction.size()),
                     direction.data());
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            switch (b) {
            case 0x02: std::fputs("<STX>", file_); break;
            case 0x03: std::fputs("<ETX>", file_); break;
            case 0x0A: std::fputs("<LF>", file_); break;
            case 0x0D: std::fputs("<CR>", file_); break;
            case 0x11: std::fputs("<XON>", file_); break;
            case 0x13: std::fputs("<XOFF>", file_); break;
            default:
                if (b < 0x20 || b >= 0x7F) std::fprintf(file_, "<%02X>", b);
                else std::fputc(c, file_);
            }
        }
        std::fputc('\n', file_);
        std::fflush(file_);
    }

private:
    std::FILE* file_ = nullptr;
};

// The program's state: the board, its monitor, the line and the log.
struct kv217_program {
    board::board_state board;
    board::monitor monitor{board};
    dialogue_log log;
    int line_fd = -1;                  // pty master: read and written
    int hold_fd = -1;                  // the pty's device side, kept open so telmor can come and go
    platform::serial_line serial;      // the device line
    int serial_pipe[2] = {-1, -1};     // the receiver thread's bytes, for poll()
    std::string pending;               // output not yet written
};

board::line_report report_of(std::uint8_t parameters) {
    const platform::line_settings s = platform::decode_line_parameters(parameters);
    board::line_report r;
    r.baud = s.baud;
    r.parity = s.check == platform::parity::even ? 'E' : s.check == platform::parity::odd ? 'O' : 'N';
    r.data_bits = s.data_bits;
    r.stop_bits = s.stop_bits;
    return r;
}

// Writes what the line takes of the pending output; false on a lasting error.
bool flush_output(kv217_program& p) {
    if (p.pending.empty()) return true;
    if (p.line_fd >= 0) {
        const ssize_t n = ::write(p.line_fd, p.pending.data(), std::min<std::size_t>(p.pending.size(), 4096));
        if (n > 0) {
            p.log.write("board>", std::string_view(p.pending).substr(0, static_cast<std::size_t>(n)));
            p.pending.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
            return false;
        }
        return true;
    }
    // The device line: a byte at a time, as the board's UART sends.
    std::size_t sent = 0;
    while (sent < p.pending.size() && sent < 256) {
        if (p.serial.send_byte(static_cast<std::uint8_t>(p.pending[sent])) != 0) break;
        ++sent;
    }
    p.log.write("board>", std::string_view(p.pending).substr(0, sent));
    p.pending.erase(0, sent);
    return true;
}

int serve(kv217_program& p) {
    const int input_fd = p.line_fd >= 0 ? p.line_fd : p.serial_pipe[0];
    char buffer[512];
    while (stop_requested == 0) {
        // The output waits in the monitor while the line is slow or held by XOFF, so that
        // a program that floods the line is paused there instead of filling memory here.
        if (p.pending.size() < board::monitor::output_high_water) p.pending += p.monitor.take_output();
        const bool can_write = !p.pending.empty() && !p.monitor.output_held();
        const bool may_run = p.monitor.running() && !p.monitor.output_full();
        pollfd fds[2] = {{input_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
        if (can_write && p.line_fd >= 0) fds[0].events |= POLLOUT;
        // A running program gets slices between polls; an idle board, or one whose
        // program waits for the line to take its output, sleeps in poll().
        const int timeout = may_run || (can_write && p.line_fd < 0) ? 0 : -1;
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) {
            std::perror("kv217: poll");
            return 1;
        }
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            const ssize_t n = ::read(input_fd, buffer, sizeof buffer);
            if (n > 0) {
                const std::string_view bytes(buffer, static_cast<std::size_t>(n));
                p.log.write("pc>   ", bytes);
                p.monitor.receive(bytes);
            }
        }
        if (can_write && !flush_output(p)) {
            std::perror("kv217: write");
            return 1;
        }
        if (may_run) p.monitor.work();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (common::asks_for_version(argc, argv)) return common::print_version("kv217");
    options o;
    std::string error;
    if (!parse_options(argc, argv, o, error)) {
        std::fprintf(stderr, "kv217: %s\n%.*s", error.c_str(), static_cast<int>(usage_text.size()), usage_text.data());
        return 2;
    }
    if (o.help) {
        std::fwrite(usage_text.data(), 1, usage_text.size(), stdout);
        return 0;
    }
    if (::pipe2(wake_pipe, O_CLOEXEC) != 0) {
        std::perror("kv217: pipe");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    auto program = std::make_unique<kv217_program>();
    kv217_program& p = *program;
    p.board.line = report_of(o.parameters);
    if (!o.log_file.empty() && !p.log.open(o.log_file)) {
        std::fprintf(stderr, "kv217: cannot open the log file %s: %s\n", o.log_file.c_str(), std::strerror(errno));
        return 1;
    }
    if (o.device.empty()) {
        const std::optional<platform::pseudo_terminal> pty = platform::open_pseudo_terminal();
        if (!pty) {
            std::fprintf(stderr, "kv217: no pseudo-terminal can be opened\n");
            return 1;
        }
        p.line_fd = pty->master;
        ::fcntl(p.line_fd, F_SETFL, ::fcntl(p.line_fd, F_GETFL) | O_NONBLOCK);
        // Holding the device side open ourselves keeps the line up between two telmors.
        // Without it the line would hang up whenever no telmor has it open.
        p.hold_fd = ::open(pty->device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (p.hold_fd < 0) {
            std::fprintf(stderr, "kv217: cannot open %s: %s\n", pty->device.c_str(), std::strerror(errno));
            return 1;
        }
        std::printf("TELMOR_COM1=%s telmor\n", pty->device.c_str());
        std::fflush(stdout);
    } else {
        if (!p.serial.open(o.device) || !p.serial.configure(o.parameters)) {
            std::fprintf(stderr, "kv217: cannot open the serial device %s\n", o.device.c_str());
            return 1;
        }
        if (::pipe2(p.serial_pipe, O_CLOEXEC) != 0) {
            std::perror("kv217: pipe");
            return 1;
        }
        const int to_loop = p.serial_pipe[1];
        p.serial.start_receiver([to_loop](std::uint8_t byte) {
            [[maybe_unused]] const ssize_t n = ::write(to_loop, &byte, 1);
        });
        std::printf("kv217 serving %s\n", o.device.c_str());
        std::fflush(stdout);
    }
    const int status = serve(p);
    p.serial.close();
    if (p.hold_fd >= 0) ::close(p.hold_fd);
    if (p.line_fd >= 0) ::close(p.line_fd);
    return status;
}
