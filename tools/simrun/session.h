// simrun's run: the simulator's machine without a screen. Builds the memory
// map as voskar does (a map file, or the default map), loads S28 files and a
// state file, runs from a start address and reports the final state.
//
//   scheduled_request     an interrupt or reset request at an instruction count
//   reset_answer          how simrun answers the reset questions
//   run_options           the command line
//   parse_arguments()     the command line into run_options (false + message when bad)
//   usage_text            the usage screen
//   end_reason            why the run ended
//   exit_status           the exit status of each way a run ends
//   run_report            what the run did
//   simrun_host           the host: messages, trace file, ports with value queues
//   prepare_machine()     map, blocks, S28 files, bytes, registers, ports
//   run_machine()         the run loop
//   print_report()        the stable, documented output
//   simrun_main()         the whole program: options, run, report, exit status
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"
#include "platform/dos_files.h"
#include "simulator/machine/host.h"
#include "simulator/machine/machine_state.h"
#include "simulator/machine/memory.h"
#include "tools/simrun/state_file.h"

namespace tools {

// A request toggled once `at` instructions have run: a level 1..7 or 10 (reset).
struct scheduled_request {
    std::uint64_t at = 0;
    unsigned level = 0;
};

// The answers to "End execution (Y/N)? " and "Must execute exception routine (Y/N)?".
enum class reset_answer : std::uint8_t {
    end,   // yes, end the run (status 79)
    skip,  // no, then no: the run goes on unchanged
    run    // no, then yes: the reset routine runs
};

// The command line.
struct run_options {
    std::vector<std::string> s28_files;
    std::string map_file;                           // -m
    std::string state_file;                         // -s
    std::string trace_file;                         // -t (write) or -T (append)
    bool trace_append = false;
    std::uint64_t max_instructions = 100'000'000;   // -n
    std::optional<std::uint32_t> start;             // -p
    std::uint32_t end = 0xFFFFFF;                   // -e
    bool exception_processing = false;              // -x
    machine::processor_mode mode = machine::processor_mode::system_rules;  // -H, --hardware-exact
    std::vector<scheduled_request> requests;        // -i COUNT:LEVEL, -r COUNT
    std::vector<port_declaration> ports;            // -q ADDRESS:VALUES, -o ADDRESS
    std::vector<std::pair<std::uint32_t, std::uint32_t>> dumps;  // -d FIRST:LAST
    reset_answer on_reset = reset_answer::run;      // -a end|skip|run
    bool help = false;                              // -h
};

// The usage screen.
extern const std::string_view usage_text;

// Reads the arguments after the program name; false and error when one is bad.
bool parse_arguments(std::span<const char* const> args, run_options& options, std::string& error);

// Why a run ended.
enum class end_reason : std::uint8_t {
    limit,        // the most instructions ran
    end_address,  // the PC passed the end address (outside subroutines and exception routines)
    stopped,      // STOP waits and no request can come
    halted,       // double fault or unreadable reset vector (status 73)
    ended,        // the run was ended at a reset request (status 79)
    stuck         // exception processing off and the instruction at the PC cannot even be fetched
};

// The text of an end reason in the report.
std::string_view end_reason_text(end_reason reason);

// simrun's exit statuses: how the run ended, for a grader's script.
namespace exit_status {
constexpr int ended = 0;        // as a program ends: STOP with nothing left to come, the end address,
                                // a reset request the user ended (-a end); also -h
constexpr int not_written = 1;  // the results (standard output) or the trace file could not be written
constexpr int bad_input = 2;    // a bad option, or a file that cannot be read or used
constexpr int limit = 3;        // the instruction limit (-n) came first
constexpr int halted = 4;       // the processor halted (double fault, unreadable reset vector)
constexpr int stuck = 5;        // exception processing off and the PC cannot even be fetched
}  // namespace exit_status

// The exit status of a run that ended so (its report written).
int exit_status_of(end_reason reason);

// What a run did.
struct run_report {
    std::uint64_t instructions = 0;       // steps taken
    common::status_code status = 0;       // the last result of exception processing
    end_reason reason = end_reason::limit;
};

// One port of simrun's port table.
struct simrun_port {
    std::uint32_t address = 0;
    port_direction direction = port_direction::in;
    bool supervisor = false;              // the port lies in a supervisor block
    std::vector<std::uint8_t> values;     // an input port's queue
    std::size_t next = 0;                 // the next value of the queue
    std::uint8_t value = 0;               // the last value read or written
};

// simrun's host: it prints messages and port writes as they happen, writes the
// trace file and answers the questions from the options. Its STOP wait gives up
// at once: the run loop posts the next scheduled request while the processor is
// stopped, and the step that resumes the wait takes it (a step of its own).
class simrun_host final : public machine::host, public machine::port_hooks {
public:
    simrun_host(std::FILE* out, machine::machine_state& machine) : out_(out), machine_(machine) {}

    std::vector<simrun_port> ports;            // sorted by address
    std::vector<scheduled_request> schedule;   // sorted by count
    std::size_t next_request = 0;              // the first request not yet made
    reset_answer on_reset = reset_answer::run;
    platform::file_handle trace_file;          // open while the run lasts
    std::string trace_name;                    // its name, for the message of a failed write
    int trace_error = 0;                       // errno of the first failed write of the trace, 0 none

    // Makes the requests whose count has come.
    void make_due_requests(std::uint64_t count) {
        while (next_request < schedule.size() && schedule[next_request].at <= count)
            post(schedule[next_request++].level);
    }

    // Posts a request. The list toggles a level, as the keys do; a scheduled
    // request of a level still pending must not take that one away again.
    void post(unsigned level) {
        if (!machine_.requests.contains(level)) machine_.requests.request_level(level);
    }

    // A line "message TEXT" of simrun's own (the reset vectors' notes).
    void note(std::string_view text);
    // Closes the trace file; false (trace_error set) when a write or the close failed.
    bool close_trace();

    void show_status(common::status_code s) override;
    void show_text(machine::machine_text text, unsigned level) override;
    machine::answer ask_reset(machine::reset_question q) override;
    machine::stop_wait wait_for_request(machine::machine_state& m) override;
    bool tracing() const override { return trace_file != nullptr; }
    void trace(std::string_view text) override;

    int port_read_hook(std::uint32_t address, bool supervisor, std::uint8_t& value) override;
    int port_write_hook(std::uint32_t address, std::uint8_t value, bool supervisor, bool monitor) override;
    void port_written(std::uint32_t) override {}

private:
    simrun_port* find_port(std::uint32_t address);
    std::FILE* out_;
    machine::machine_state& machine_;
};

// Builds the machine: the memory map (the -m file, else the state file's blocks
// alone, else the default map), the S28 files, the state file's bytes, the reset
// vectors (SSP from 000000, PC from 000004), SR 2700 as after a reset, the state
// file's registers, the start address, the ports, the trace file. False and error when
// something cannot be done.
bool prepare_machine(const run_options& options, machine::machine_state& machine, simrun_host& host,
                     std::string& error);

// Runs from the start address until the limit, the end address, the stopped
// state with no request left to come, a halt, the end asked at a reset, or a
// PC that cannot be fetched (stuck).
run_report run_machine(const run_options& options, machine::machine_state& machine, simrun_host& host);

// The final registers, flags, count, end reason, status and memory ranges.
void print_report(std::FILE* out, const run_options& options, machine::machine_state& machine,
                  const run_report& report);

// simrun with the arguments after the program name: the report on out, problems
// on err; returns the exit status (see exit_status).
int simrun_main(std::span<const char* const> args, std::FILE* out, std::FILE* err);

}  // namespace tools
