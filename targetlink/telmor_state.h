// telmor's run state: one object that main creates and passes down.
//
//   telmor_state   options, the console context, the serial driver and the
//                  board link over them, the terminals' screen images and the
//                  flags of the board commands, the terminal capture and the
//                  calculator
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/screen.h"
#include "targetlink/board_protocol.h"
#include "targetlink/calculator.h"
#include "targetlink/capture.h"
#include "targetlink/command_line.h"
#include "targetlink/screen_images.h"
#include "targetlink/serial_driver.h"
#include "toolkit/toolkit.h"

namespace targetlink {

struct telmor_state {
    // A test may hand in a sender that takes the bytes instead of a line.
    explicit telmor_state(platform::console& console, byte_sender* test_sender = nullptr)
        : ui{console}, serial(test_sender), link{serial, ui} {}
    telmor_state(const telmor_state&) = delete;
    telmor_state& operator=(const telmor_state&) = delete;

    std::vector<std::string> arguments;  // the command line, read again after the shell
    telmor_options options;
    toolkit::console_context ui;
    serial_driver serial;
    board_link link;
    screen_images images;          // the main, monitor and aux screens, blank at start
    bool trace_pending = true;     // Processor/Trace ran and the trace was not fetched yet
    bool board_not_ready = false;  // the start-up handshake got no answer
    int aux_port_available = 1;    // 2: COM2 is free for the auxiliary terminal
    capture_state capture;         // the monitor terminal's Alt-C
    calculator_state calculator;   // its mode is kept between openings
};

}  // namespace targetlink
