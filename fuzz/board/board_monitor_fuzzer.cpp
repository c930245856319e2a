// Arbitrary bytes from the line into the board's monitor: every byte sequence must
// be answered without a crash, and a running program stays bounded by its slices.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    board::board_state state([] { return std::uint64_t{0}; });
    board::monitor monitor(state);
    for (std::size_t k = 0; k < size; ++k) {
        monitor.receive(data[k]);
        for (int slice = 0; slice < 4 && monitor.work(64); ++slice) {
        }
        if (monitor.output().size() > 65536) monitor.take_output();
    }
    monitor.take_output();
    return 0;
}
