// A line that only records what telmor sends on it, for tests that put the
// board's bytes straight into the receive ring.
#pragma once

#include <cstdint>
#include <string>

#include "targetlink/serial_driver.h"

namespace test_support {

class byte_recorder final : public targetlink::byte_sender {
public:
    int send(std::uint8_t byte) override {
        sent.push_back(static_cast<char>(byte));
        return 0;
    }
    std::string sent;
};

}  // namespace test_support
