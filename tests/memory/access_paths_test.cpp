// The processor's numeric accesses (read_word, write_long, ...) and the hex text
// accesses (read_memory, write_memory) must agree on everything: status, the
// caller's address, the access state, the store, the port calls. Two copies of
// one memory map take the same random accesses, one copy by each road, while
// the blocks change under them now and then.
#include "simulator/machine/memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace machine {
namespace {

namespace st = common::status;

// Types 3 and 0x83 set the ROM and RAM bits together, while 0 and the bare supervisor bit set
// neither, so both roads must also agree on types that have no proper name.
constexpr std::array<std::uint8_t, 8> block_types{
    block_rom, block_ram, block_supervisor | block_rom, block_supervisor | block_ram, 0, 3, block_supervisor, 0x83};

// A port table that answers from a fixed plan and logs every call.
class planned_ports : public port_hooks {
public:
    struct port {
        std::uint32_t address;
        char direction;  // 'I', 'O', 'A'
        bool supervisor;
    };
    std::vector<port> ports;
    // The log is not cleared by a new map; it grows through the whole run, so each comparison also
    // covers the earlier calls.
    std::vector<std::string> log;
    // Goes up with each successful read, so one read too many or too few on one side shifts the
    // later values and shows up in the comparison.
    std::uint8_t next_value = 0x40;

    // A result of -1 means that no port lives here. The call is logged before the checks, so
    // refused reads count too. Direction is tested before privilege: a user read of a supervisor
    // 'O' port gives 74, not 75.
    int port_read_hook(std::uint32_t address, bool supervisor, std::uint8_t& value) override {
        const port* p = find(address);
        if (p == nullptr) return -1;
        log.push_back("read " + std::to_string(address) + (supervisor ? " S" : " U"));
        if (p->direction == 'O') return 74;
        if (p->supervisor && !supervisor) return 75;
        value = next_value++;
        return 0;
    }
    // Monitor access passes both checks but is still logged, with an M. The value is kept only in
    // the log.
    int port_write_hook(std::uint32_t address, std::uint8_t value, bool supervisor, bool monitor) override {
        const port* p = find(address);
        if (p == nullptr) return -1;
        log.push_back("write " + std::to_string(address) + " " + std::to_string(value) + (monitor ? " M" : ""));
        if (!monitor && p->direction == 'I') return 77;
        if (!monitor && p->supervisor && !supervisor) return 75;
        return 0;
    }
    void port_written(std::uint32_t address) override { log.push_back("shown " + std::to_string(address)); }

private:
    // The first match wins. new_map draws port addresses at random, so two entries can share an
    // address, and the later one is then not reached.
    const port* find(std::uint32_t address) const {
        for (const port& p : ports)
            if (p.address == address) return &p;
        return nullptr;
    }
};

// One memory map and its port table.
struct copy {
    memory_map memory;
    planned_ports ports;
    explicit copy(const register_file& registers) : memory(registers) {}
};

// Drives the two copies from one random generator and one register file. Both must get the same
// map, block changes and access state before each access; otherwise a difference would say nothing
// about the two roads.
class access_paths {
public:
    explicit access_paths(std::uint32_t seed) : random_(seed), numeric_(registers_), text_(registers_) {}

    // Of 100 steps about 2 build a new map, 3 change the blocks and 95 are accesses. The map built
    // first guarantees that interesting_ is filled before anything picks from it.
    void run(int accesses) {
        new_map();
        for (int k = 0; k < accesses; ++k) {
            const unsigned what = pick(100);
            if (what < 2) new_map();
            else if (what < 5) change_blocks();
            else access(k);
            // An ASSERT inside access leaves only that function, so the loop has to look for the
            // failure itself; otherwise one mismatch would be followed by hundreds that stem from
            // it.
            if (::testing::Test::HasFailure()) return;
        }
    }

private:
    std::mt19937 random_;
    register_file registers_;
    copy numeric_;
    copy text_;
    std::vector<std::uint32_t> interesting_;  // block ends, ports, the top of the space

    // Gives 0 to n - 1; n must not be zero.
    unsigned pick(unsigned n) { return static_cast<unsigned>(random_() % n); }

    // Calls f twice, so random numbers must be drawn before the call. A pick inside f would give
    // each copy a different value and pull them apart.
    template <typename change>
    void both(change&& f) {
        f(numeric_);
        f(text_);
    }

    void new_map() {
        const unsigned blocks = 1 + pick(6);
        std::vector<std::uint32_t> firsts;
        // One map in four starts at 0xFFFF00, so that its blocks lie close to the top of the
        // address space.
        std::uint32_t at = pick(4) == 0 ? 0xFFFF00 : 0x1000 + pick(0x100);
        for (unsigned b = 0; b < blocks; ++b) {
            firsts.push_back(at);
            const std::uint32_t size = 1 + pick(40);
            const std::uint8_t type = block_types[pick(block_types.size())];
            const std::string name = "B" + std::to_string(b);
            both([&](copy& c) {
                // Only the first block clears the map. The type is set only after a successful
                // create, because a refused block has no record to find by name.
                if (b == 0) c.memory.clear();
                if (c.memory.create_block(name, at, size) == st::ok) c.memory.find_block_by_name(name)->type = type;
            });
            at += size + (pick(3) == 0 ? 0 : pick(8));  // often following on
            if (at > 0xFFFFF0) break;
        }
        // Fills the used part of the store with random bytes, each drawn once and given to both
        // copies. The numeric copy's next free index serves for both, as they were built by the
        // same steps.
        for (std::uint16_t i = 0; i < numeric_.memory.next_free_index(); ++i) {
            const auto byte = static_cast<std::uint8_t>(random_());
            both([&](copy& c) { c.memory.store()[i] = byte; });
        }
        // The last two addresses of the space and the first one beyond it.
        interesting_.assign({0xFFFFFF, 0xFFFFFE, 0x1000000});
        for (const memory_block& b : numeric_.memory.blocks()) {
            for (std::uint32_t a : {b.first_address, b.last_address}) {
                for (std::uint32_t d : {0u, 1u, 2u, 3u}) {
                    interesting_.push_back(a + d);
                    // No block starts below 0x1000, so subtracting up to 3 cannot wrap below zero.
                    interesting_.push_back(a - d);
                }
            }
        }
        std::vector<planned_ports::port> ports;
        // Half the maps skip ports outright, and the others draw 0 to 3 of them. With an empty
        // list no hooks are attached, so the road without a port table gets its share of accesses.
        if (pick(2) == 0) {
            for (unsigned p = pick(4); p > 0; --p)
                ports.push_back({interesting_[pick(static_cast<unsigned>(interesting_.size()))], "IOA"[pick(3)], pick(2) == 0});
        }
        both([&](copy& c) {
            c.ports.ports = ports;
            // Each copy is attached to its own table, which keeps the two logs and value counters
            // apart.
            c.memory.attach_ports(ports.empty() ? nullptr : &c.ports);
        });
    }

    // A change of blocks made to both copies, so that the caches must follow.
    void change_blocks() {
        const std::uint32_t address = interesting_[pick(static_cast<unsigned>(interesting_.size()))];
        const std::uint32_t n = 1 + pick(6);
        const unsigned what = pick(4);
        // Slot 0 takes the numeric copy's status and slot 1 the text copy's, in the order in which
        // both calls them.
        status_code results[2] = {};
        int k = 0;
        both([&](copy& c) {
            switch (what) {
                case 0: results[k++] = c.memory.fill_memory(address, n, 0xF0); break;
                case 1: results[k++] = c.memory.remove_bytes(address, n); break;
                case 2: results[k++] = c.memory.create_block("NEW", address, n); break;
                default: {
                    memory_block* b = c.memory.find_block(address);
                    results[k++] = b == nullptr ? 0 : c.memory.relocate_block(*b, address + 0x40);
                }
            }
        });
        EXPECT_EQ(results[0], results[1]);
    }

    // Makes one access by both roads from the same start, then compares everything the access
    // could have changed.
    void access(int k) {
        // Both copies were built on this one register file, so a single store switches the mode
        // for both.
        registers_.slot[reg_sr] = pick(2) == 0 ? sr_s : 0;
        const bool monitor = pick(5) == 0;
        both([&](copy& c) { c.memory.set_monitor_access(monitor); });
        std::uint32_t start = interesting_[pick(static_cast<unsigned>(interesting_.size()))];
        if (pick(3) == 0) start = 0xFFF000 + pick(0x1000);
        const unsigned size = std::array<unsigned, 3>{1, 2, 4}[pick(3)];
        const bool write = pick(2) == 0;
        // Cuts the value to the access size: for size 2 the mask is (1 << 16) - 1 = 0xFFFF. Size 4
        // is handled apart because shifting a 32-bit value by 32 is undefined.
        const std::uint32_t value = static_cast<std::uint32_t>(random_()) & (size == 4 ? 0xFFFFFFFF : (1u << (8 * size)) - 1);

        std::uint32_t numeric_at = start;
        std::uint32_t text_at = start;
        status_code numeric_status = 0;
        status_code text_status = 0;
        std::uint32_t numeric_value = 0;
        hex_text text;
        if (write) {
            switch (size) {
                case 1: numeric_status = numeric_.memory.write_byte(numeric_at, static_cast<std::uint8_t>(value)); break;
                case 2: numeric_status = numeric_.memory.write_word(numeric_at, static_cast<std::uint16_t>(value)); break;
                default: numeric_status = numeric_.memory.write_long(numeric_at, value);
            }
            text_status = text_.memory.write_memory(text_at, hex_of(value, size), static_cast<std::uint16_t>(size));
        } else {
            std::uint8_t b = 0;
            std::uint16_t w = 0;
            switch (size) {
                case 1: numeric_status = numeric_.memory.read_byte(numeric_at, b); numeric_value = b; break;
                case 2: numeric_status = numeric_.memory.read_word(numeric_at, w); numeric_value = w; break;
                default: numeric_status = numeric_.memory.read_long(numeric_at, numeric_value);
            }
            text_status = text_.memory.read_memory(text_at, text, static_cast<std::uint16_t>(size));
        }

        char what[96];
        std::snprintf(what, sizeof what, "access %d: %s of %u at %06X, S %d, monitor %d", k, write ? "write" : "read",
                      size, start, registers_.supervisor() ? 1 : 0, monitor ? 1 : 0);
        ASSERT_EQ(numeric_status, text_status) << what;
        ASSERT_EQ(numeric_at, text_at) << what;
        ASSERT_EQ(numeric_.memory.access().address, text_.memory.access().address) << what;
        ASSERT_EQ(numeric_.memory.access().direction, text_.memory.access().direction) << what;
        // Two digits for each byte really read, also when the read fails midway: a long that stops
        // after two bytes leaves four digits.
        ASSERT_EQ(text.length, write ? 0 : 2 * (text_at - start)) << what;
        if (!write && text_status == st::ok) {
            char expected[16];
            // Zero-padded to two digits per byte, so a word of 0xAB is expected as 00AB.
            std::snprintf(expected, sizeof expected, "%0*X", static_cast<int>(2 * size), numeric_value);
            ASSERT_EQ(text.view(), expected) << what;
        }
        // Compares the whole store, not just the bytes addressed, so a stray write elsewhere is
        // caught as well.
        ASSERT_TRUE(std::equal(numeric_.memory.store().begin(), numeric_.memory.store().end(),
                               text_.memory.store().begin()))
            << what;
        ASSERT_EQ(numeric_.ports.log, text_.ports.log) << what;
    }

    // The value as write_memory's callers write it: any case, sometimes without its leading zeros.
    std::string hex_of(std::uint32_t value, unsigned size) {
        char digits[16];
        const bool lower = pick(2) == 0;
        // Without padding a word of 0xAB is passed as AB instead of 00AB, and write_memory has to
        // supply the zeros.
        if (pick(3) == 0) std::snprintf(digits, sizeof digits, lower ? "%x" : "%X", value);
        else std::snprintf(digits, sizeof digits, lower ? "%0*x" : "%0*X", static_cast<int>(2 * size), value);
        return digits;
    }
};

TEST(AccessPaths, NumbersAndHexTextAgree) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        // Adds the seed to a failure message; with that seed alone the whole sequence can be
        // replayed.
        SCOPED_TRACE("seed " + std::to_string(seed));
        access_paths paths(seed);
        paths.run(400);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace machine
