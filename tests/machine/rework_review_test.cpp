// The fast paths of the machine against slow references: the page table and the
// code window against a byte-by-byte model of the access rules after every kind
// of change to the blocks, the ports and S; run_instructions against one
// run_instruction after another, on loops, self-modifying code and random words,
// in both processor modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "simulator/machine/step.h"
#include "tests/machine/machine_fixture.h"

namespace machine::testing {
namespace {

namespace st = common::status;

constexpr processor_mode both_modes[] = {processor_mode::system_rules, processor_mode::hardware_exact};

const char* mode_name(processor_mode mode) {
    return mode == processor_mode::hardware_exact ? "hardware-exact" : "system rules";
}

// ---------------------------------------------------------------- memory against a model

// Input ports: each answers its value; a write to one is refused.
class input_ports final : public port_hooks {
public:
    std::map<std::uint32_t, std::uint8_t> values;
    int port_read_hook(std::uint32_t address, bool, std::uint8_t& value) override {
        const auto it = values.find(address);
        if (it == values.end()) return -1;
        value = it->second;
        return 0;
    }
    int port_write_hook(std::uint32_t address, std::uint8_t, bool, bool monitor) override {
        return values.contains(address) && !monitor ? 77 : -1;
    }
    void port_written(std::uint32_t) override {}
};

// What an access must give, worked out byte by byte from the block list.
struct expected_access {
    status_code status = st::ok;
    std::uint32_t value = 0;
    std::uint32_t failed_at = 0;  // the access address of a refusal
};

class memory_model_test : public ::testing::Test {
public:
    register_file registers;
    std::unique_ptr<memory_map> map;
    input_ports ports;
    bool ports_attached = false;

    void make(processor_mode mode) {
        map = std::make_unique<memory_map>(registers, machine_settings{.mode = mode});
        ports_attached = false;
        registers.slot[reg_sr] = 0x0700;  // user mode
        add("ZERO", 0x000000, 0x100, block_ram);
        add("A", 0x001000, 0x800, block_ram);
        add("B", 0x001800, 0x100, block_supervisor | block_ram);  // follows on from A
        add("C", 0x002000, 0x200, block_rom);
        add("D", 0x002280, 0x100, block_ram);  // not page aligned
        add("TOP", 0xFFFF00, 0x100, block_ram);
        for (std::uint32_t i = 0; i < map->next_free_index(); ++i)
            map->store()[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    void add(const char* name, std::uint32_t first, std::uint32_t size, std::uint8_t type) {
        ASSERT_EQ(map->create_block(name, first, size), st::ok) << name;
        map->find_block(first)->type = type;
    }
    bool supervisor() const { return (registers.slot[reg_sr] & sr_s) != 0; }

    // The bus address of byte k of an access at address.
    std::uint32_t byte_address(std::uint32_t address, unsigned k) const {
        const std::uint32_t at = (address & map->address_mask()) + k;
        return map->hardware_exact() ? at & highest_address : at;
    }

    expected_access model_read(std::uint32_t address, unsigned size) const {
        expected_access e;
        const std::uint32_t at = address & map->address_mask();
        if (size > 1 && (at & 1) != 0) return {st::odd_address, 0, at};
        for (unsigned k = 0; k < size; ++k) {
            const std::uint32_t a = byte_address(address, k);
            const memory_block* block = a > highest_address ? nullptr : std::as_const(*map).find_block(a);
            if (block == nullptr) return {st::no_such_position, 0, a};
            if (block->supervisor_only() && !supervisor()) return {st::supervisor_memory, 0, a};
            std::uint8_t byte = std::as_const(*map).store()[block->index_of(a)];
            if (ports_attached && ports.values.contains(a)) byte = ports.values.at(a);
            e.value = e.value << 8 | byte;
        }
        e.failed_at = byte_address(address, size);
        return e;
    }

    // The store after a write of size bytes of value, and the write's result.
    expected_access model_write(std::uint32_t address, unsigned size, std::uint32_t value,
                                std::vector<std::uint8_t>& store) const {
        const std::uint32_t at = address & map->address_mask();
        if (at > highest_address || std::as_const(*map).find_block(at) == nullptr)
            return {st::no_such_position, 0, at};
        if (size > 1 && (at & 1) != 0) return {st::odd_address, 0, at};
        for (unsigned k = 0; k < size; ++k) {
            const std::uint32_t a = byte_address(address, k);
            const memory_block* block = a > highest_address ? nullptr : std::as_const(*map).find_block(a);
            if (block == nullptr) return {st::no_such_position, 0, a};
            if (block->read_only()) return {st::write_to_rom, 0, a};
            if (block->supervisor_only() && !supervisor()) return {st::supervisor_memory, 0, a};
            if (ports_attached && ports.values.contains(a)) return {st::write_input_port, 0, a};
            store[block->index_of(a)] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - k)));
        }
        return {st::ok, 0, byte_address(address, size)};
    }

    // Around every block edge and every page edge near a block, and a few
    // addresses with the upper byte set.
    std::vector<std::uint32_t> probes() const {
        std::vector<std::uint32_t> edges;
        for (const memory_block& b : std::as_const(*map).blocks()) {
            edges.push_back(b.first_address);
            edges.push_back(b.last_address + 1);
            for (std::uint32_t p = (b.first_address & ~0xFFU); p <= b.last_address + 0x100 && p <= 0x1000000; p += 0x100)
                edges.push_back(p);
        }
        std::vector<std::uint32_t> out;
        for (std::uint32_t e : edges)
            for (std::uint32_t d = 0; d < 12; ++d) out.push_back(e + d - 6);
        for (std::uint32_t a : {0x1000U, 0x1010U, 0x1FFEU, 0x2000U, 0xFFFFFCU, 0xFFFFFEU, 0xFFFFFFU})
            for (std::uint32_t upper : {0x01000000U, 0x80000000U, 0xFF000000U}) out.push_back(a | upper);
        return out;
    }

    // Every read of every probe, fast paths and full loop alike, against the model.
    void check_reads(const std::string& when) {
        SCOPED_TRACE(when);
        for (std::uint32_t a : probes()) {
            for (unsigned size : {1U, 2U, 4U}) {
                const expected_access want = model_read(a, size);
                struct reader {
                    const char* name;
                    std::function<status_code(std::uint32_t&, std::uint32_t&)> read;
                };
                std::vector<reader> readers;
                if (size == 1) {
                    readers.push_back({"read_byte", [&](std::uint32_t& at, std::uint32_t& v) {
                                           std::uint8_t b = 0;
                                           const status_code s = map->read_byte(at, b);
                                           v = b;
                                           return s;
                                       }});
                }
                if (size == 2) {
                    readers.push_back({"read_word", [&](std::uint32_t& at, std::uint32_t& v) {
                                           std::uint16_t w = 0;
                                           const status_code s = map->read_word(at, w);
                                           v = w;
                                           return s;
                                       }});
                    readers.push_back({"read_program_word", [&](std::uint32_t& at, std::uint32_t& v) {
                                           std::uint16_t w = 0;
                                           const status_code s = map->read_program_word(at, w);
                                           v = w;
                                           return s;
                                       }});
                }
                if (size == 4) {
                    readers.push_back({"read_long", [&](std::uint32_t& at, std::uint32_t& v) { return map->read_long(at, v); }});
                    readers.push_back({"read_program_long",
                                       [&](std::uint32_t& at, std::uint32_t& v) { return map->read_program_long(at, v); }});
                }
                readers.push_back({"read_bytes", [&](std::uint32_t& at, std::uint32_t& v) {
                                       std::uint8_t bytes[4] = {};
                                       const status_code s = map->read_bytes(at, bytes, static_cast<std::uint16_t>(size));
                                       v = 0;
                                       for (unsigned k = 0; k < size; ++k) v = v << 8 | bytes[k];
                                       return s;
                                   }});
                for (const reader& r : readers) {
                    std::uint32_t at = a;
                    std::uint32_t value = 0;
                    const status_code got = r.read(at, value);
                    EXPECT_EQ(got, want.status) << r.name << std::hex << " at " << a;
                    if (got == st::ok && want.status == st::ok) {
                        EXPECT_EQ(value, want.value) << r.name << std::hex << " at " << a;
                        EXPECT_EQ(at, a + size) << r.name << std::hex << " at " << a;
                    }
                    if (got == want.status && got != st::ok) {
                        EXPECT_EQ(map->access().address, want.failed_at) << r.name << std::hex << " at " << a;
                    }
                }
            }
        }
    }

    // A word and a long written at every probe (store put back after each) against the model.
    void check_writes(const std::string& when) {
        SCOPED_TRACE(when);
        const std::vector<std::uint8_t> saved(map->store().begin(), map->store().end());
        for (std::uint32_t a : probes()) {
            for (unsigned size : {1U, 2U, 4U}) {
                std::vector<std::uint8_t> want_store = saved;
                const std::uint32_t value = 0xA1B2C3D4U >> (8 * (4 - size));
                const expected_access want = model_write(a, size, value, want_store);
                std::uint32_t at = a;
                status_code got = st::ok;
                if (size == 1) got = map->write_byte(at, static_cast<std::uint8_t>(value));
                if (size == 2) got = map->write_word(at, static_cast<std::uint16_t>(value));
                if (size == 4) got = map->write_long(at, value);
                EXPECT_EQ(got, want.status) << "size " << size << std::hex << " at " << a;
                EXPECT_TRUE(std::equal(want_store.begin(), want_store.end(), map->store().begin()))
                    << "size " << size << std::hex << " at " << a;
                if (got == want.status && got != st::ok) {
                    EXPECT_EQ(map->access().address, want.failed_at) << std::hex << " at " << a;
                }
                std::copy(saved.begin(), saved.end(), map->store().begin());
            }
        }
    }

    // Builds the page table and opens code windows all over the map.
    void warm_up() {
        for (std::uint32_t a : probes()) {
            std::uint32_t at = a;
            std::uint16_t w = 0;
            (void)map->read_program_word(at, w);
            at = a;
            (void)map->read_word(at, w);
        }
        std::uint32_t at = 0x1004;  // ends with the window on A
        std::uint16_t w = 0;
        (void)map->read_program_word(at, w);
    }
};

struct map_change {
    const char* name;
    std::function<void(memory_model_test&)> change;
};

// After each change, with the table and the window built before it, every access
// gives what the rules give for the blocks as they now are.
TEST_F(memory_model_test, EveryChangeOfTheMapReachesTheFastPaths) {
    const std::vector<map_change> changes = {
        {"nothing", [](memory_model_test&) {}},
        {"S set", [](memory_model_test& t) { t.registers.slot[reg_sr] |= sr_s; }},
        {"SR replaced by 2000",
         [](memory_model_test& t) { t.registers.slot[reg_sr] = 0x2000; }},
        {"a block created in an empty page", [](memory_model_test& t) { t.add("NEW", 0x003000, 0x180, block_ram); }},
        {"a block created touching A's window page",
         [](memory_model_test& t) { t.add("LOW", 0x000F80, 0x80, block_ram); }},
        {"a refused create (overlap)",
         [](memory_model_test& t) { EXPECT_EQ(t.map->create_block("X", 0x1100, 0x10), st::block_overlaps); }},
        {"C unlinked", [](memory_model_test& t) { EXPECT_EQ(t.map->unlink_block("C"), st::ok); }},
        {"A loses its first page (store closes up)",
         [](memory_model_test& t) { EXPECT_EQ(t.map->remove_bytes(0x1000, 0x100), st::ok); }},
        {"A loses 3 bytes in its window page",
         [](memory_model_test& t) { EXPECT_EQ(t.map->remove_bytes(0x1002, 3), st::ok); }},
        {"ZERO removed whole (every later index shifts)",
         [](memory_model_test& t) { EXPECT_EQ(t.map->remove_bytes(0x0, 0x100), st::ok); }},
        {"A moved to 004000",
         [](memory_model_test& t) { EXPECT_EQ(t.map->relocate_block(*t.map->find_block(0x1000), 0x4000), st::ok); }},
        {"C moved to 001000's old place after A moved away",
         [](memory_model_test& t) {
             EXPECT_EQ(t.map->relocate_block(*t.map->find_block(0x1000), 0x5000), st::ok);
             EXPECT_EQ(t.map->relocate_block(*t.map->find_block(0x2000), 0x1000), st::ok);
         }},
        {"B grown upward by a fill", [](memory_model_test& t) { EXPECT_EQ(t.map->fill_memory(0x18F0, 0x80, 0xEE), st::ok); }},
        {"A grown downward by a fill", [](memory_model_test& t) { EXPECT_EQ(t.map->fill_memory(0x0F80, 0x100, 0x11), st::ok); }},
        {"a fill creating a block", [](memory_model_test& t) {
             EXPECT_EQ(t.map->fill_memory(0x6000, 0x300, 0x22), st::ok);
             t.map->find_block(0x6000)->type = block_ram;
         }},
        {"ZERO grown at its index by grow_block, then given its new end", [](memory_model_test& t) {
             EXPECT_EQ(t.map->grow_block(0x0080, 0x101), st::ok);
             t.map->find_block(0x0)->last_address += 0x100;
         }},
        {"A made S_RAM", [](memory_model_test& t) { t.map->find_block(0x1000)->type = block_supervisor | block_ram; }},
        {"A made ROM", [](memory_model_test& t) { t.map->find_block(0x1000)->type = block_rom; }},
        {"B made RAM", [](memory_model_test& t) { t.map->find_block_by_name("B")->type = block_ram; }},
        {"C made RAM through blocks()", [](memory_model_test& t) {
             for (memory_block& b : t.map->blocks())
                 if (b.name_view() == "C") b.type = block_ram;
         }},
        {"a port attached in A's window page", [](memory_model_test& t) {
             t.ports.values = {{0x1006, 0x5A}, {0x10FF, 0x6B}};
             const std::uint32_t at[] = {0x1006, 0x10FF};
             t.map->set_port_addresses(at);
             t.map->attach_ports(&t.ports);
             t.ports_attached = true;
         }},
        {"a port attached, every page a port page until told", [](memory_model_test& t) {
             t.ports.values = {{0x1006, 0x5A}};
             t.map->attach_ports(&t.ports);
             t.ports_attached = true;
         }},
        {"the clear and a new map on the old addresses", [](memory_model_test& t) {
             t.map->clear();
             t.add("A2", 0x001000, 0x400, block_ram);
             t.add("C2", 0x001400, 0x100, block_rom);
             for (std::uint32_t i = 0; i < t.map->next_free_index(); ++i)
                 t.map->store()[i] = static_cast<std::uint8_t>(0x55 ^ i);
         }},
        {"bytes stored straight into the window page", [](memory_model_test& t) {
             EXPECT_EQ(t.map->write_byte_direct(0x1004, 0x99), st::ok);
             EXPECT_EQ(t.map->write_byte_at_index(t.map->find_block(0x1000)->index_of(0x1007), 0x98), st::ok);
         }},
        {"S28-like store write and erase", [](memory_model_test& t) {
             t.map->store()[t.map->find_block(0x1000)->index_of(0x1008)] = 0x77;
             EXPECT_EQ(t.map->erase_memory(0x1000, 0x10), st::ok);
         }},
        {"a move inside A", [](memory_model_test& t) { EXPECT_EQ(t.map->move_memory(0x1000, 0x20, 0x1100), st::ok); }},
    };
    for (processor_mode mode : both_modes) {
        for (const map_change& c : changes) {
            for (bool s : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", " + mode_name(mode) + (s ? ", S set before" : ", user mode before"));
                make(mode);
                if (s) registers.slot[reg_sr] = 0x2700;
                warm_up();
                c.change(*this);
                check_reads("reads after the change");
                check_writes("writes after the change");
                // S toggled once more, with the table of the new map built.
                registers.slot[reg_sr] ^= sr_s;
                check_reads("reads after S toggled");
                if (HasFailure()) return;  // one change's failures are enough to read
            }
        }
    }
}

// A port detached, or its table told it moved: the pages go back to plain memory.
TEST_F(memory_model_test, PortsDetachedOrMovedLeaveNoStalePage) {
    for (processor_mode mode : both_modes) {
        SCOPED_TRACE(mode_name(mode));
        make(mode);
        ports.values = {{0x1006, 0x5A}};
        const std::uint32_t at[] = {0x1006};
        map->set_port_addresses(at);
        map->attach_ports(&ports);
        ports_attached = true;
        warm_up();
        check_reads("attached");
        map->attach_ports(nullptr);
        ports_attached = false;
        check_reads("detached");
        map->attach_ports(&ports);
        ports_attached = true;
        warm_up();
        ports.values = {{0x1106, 0x4C}};
        const std::uint32_t moved[] = {0x1106};
        map->set_port_addresses(moved);
        check_reads("moved");
    }
}

// ---------------------------------------------------------------- the machine: bursts against steps

// The machine of the instruction tests in either mode: vectors at a handler each
// (an RTE), code and data, stack, a supervisor block, a ROM block, a top block.
class differential_machine {
public:
    machine_state m;
    recording_host host;

    explicit differential_machine(processor_mode mode) : m(machine_settings{.mode = mode}) {
        add("VECT", 0x000000, 0x400, block_ram);
        add("PROG", code_address, 0x2000, block_ram);
        add("SUPER", 0x3000, 0x100, block_supervisor | block_ram);
        add("ROM", 0x3100, 0x100, block_rom);
        add("STACK", 0x7000, 0x1000, block_ram);
        add("TOP", 0xFFFF00, 0x100, block_ram);
        for (std::uint32_t v = 2; v < 64; ++v) {
            poke_long(4 * v, 0x1800 + 4 * v);
            poke_word(0x1800 + 4 * v, 0x4E73);  // RTE
            poke_word(0x1800 + 4 * v + 2, 0x4E71);
        }
        poke_long(0, 0x7F00);
        poke_long(4, code_address);
        m.flags.exception_processing = 1;
        m.registers.slot[reg_sr] = 0x2700;
        m.registers.slot[reg_ssp] = stack_top;
        m.registers.slot[reg_usp] = 0x7800;
        m.registers.working_pc = code_address;
        m.registers.slot[reg_pc] = code_address;
    }
    void add(const char* name, std::uint32_t first, std::uint32_t size, std::uint8_t type) {
        ASSERT_EQ(m.memory.create_block(name, first, size), st::ok);
        m.memory.find_block(first)->type = type;
    }
    void poke_word(std::uint32_t address, std::uint16_t w) {
        ASSERT_EQ(m.memory.write_byte_direct(address, static_cast<std::uint8_t>(w >> 8)), st::ok);
        ASSERT_EQ(m.memory.write_byte_direct(address + 1, static_cast<std::uint8_t>(w)), st::ok);
    }
    void poke_words(std::uint32_t address, const std::vector<std::uint16_t>& words) {
        for (std::uint16_t w : words) {
            poke_word(address, w);
            address += 2;
        }
    }
    void poke_long(std::uint32_t address, std::uint32_t v) {
        poke_word(address, static_cast<std::uint16_t>(v >> 16));
        poke_word(address + 2, static_cast<std::uint16_t>(v));
    }
};

// Everything the two runs must agree on.
void expect_same(const differential_machine& a, const differential_machine& b, const std::string& where) {
    SCOPED_TRACE(where);
    const register_file& ra = a.m.registers;
    const register_file& rb = b.m.registers;
    for (std::size_t s = 0; s < ra.slot.size(); ++s)
        EXPECT_EQ(rb.slot[s], ra.slot[s]) << "slot " << s << std::hex << " burst " << rb.slot[s] << " steps " << ra.slot[s];
    EXPECT_EQ(rb.working_pc, ra.working_pc);
    EXPECT_EQ(rb.instruction_register, ra.instruction_register);
    EXPECT_EQ(rb.function_code, ra.function_code);
    EXPECT_EQ(b.m.instruction_address, a.m.instruction_address);
    EXPECT_EQ(b.m.state, a.m.state);
    EXPECT_EQ(b.m.flags.pending_exceptions, a.m.flags.pending_exceptions);
    EXPECT_EQ(b.m.flags.subroutine_depth, a.m.flags.subroutine_depth);
    EXPECT_EQ(b.m.flags.processing_state, a.m.flags.processing_state);
    EXPECT_EQ(b.m.requests.size(), a.m.requests.size());
    EXPECT_EQ(b.m.memory.access().address, a.m.memory.access().address);
    EXPECT_EQ(b.m.memory.access().direction, a.m.memory.access().direction);
    EXPECT_EQ(b.host.statuses, a.host.statuses);
    EXPECT_EQ(b.host.texts, a.host.texts);
    const auto sa = a.m.memory.store();
    const auto sb = b.m.memory.store();
    if (std::equal(sa.begin(), sa.end(), sb.begin(), sb.end())) return;
    for (std::size_t i = 0; i < sa.size(); ++i)
        if (sa[i] != sb[i]) {
            ADD_FAILURE() << "store index " << i << std::hex << " burst " << int{sb[i]} << " steps " << int{sa[i]};
            break;
        }
}

struct request_at {
    std::uint64_t count;  // after this many instructions
    unsigned level;
};

// Runs the program on two machines: one run_instruction after another, and bursts
// of the given sizes (a step of its own when a burst runs none), checking the end
// address rule as it goes and comparing after every burst.
void compare_bursts(processor_mode mode, const std::function<void(differential_machine&)>& load, std::uint64_t total,
                    const std::vector<std::uint64_t>& sizes, const std::vector<request_at>& requests = {},
                    std::uint32_t end_address = 0xFFFFFF) {
    auto single = std::make_unique<differential_machine>(mode);
    auto burst = std::make_unique<differential_machine>(mode);
    load(*single);
    load(*burst);
    std::uint64_t done = 0;
    std::size_t next_size = 0;
    std::size_t next_request = 0;
    while (done < total) {
        while (next_request < requests.size() && requests[next_request].count == done) {
            single->m.requests.request_level(requests[next_request].level);
            burst->m.requests.request_level(requests[next_request].level);
            ++next_request;
        }
        std::uint64_t size = sizes[next_size++ % sizes.size()];
        if (next_request < requests.size()) size = std::min(size, requests[next_request].count - done);
        size = std::min(size, total - done);
        const std::uint32_t began = burst->m.registers.working_pc;
        const run_result r = run_instructions(burst->m, burst->host, {.steps = size, .end_address = end_address});
        std::uint64_t ran = r.steps;
        if (ran == 0) {
            (void)run_instruction(burst->m, burst->host);
            ran = 1;
        }
        ASSERT_LE(ran, size);
        for (std::uint64_t k = 0; k < ran; ++k) {
            const common::status_code outcome = step(single->m, single->host);
            const common::status_code result = complete_step(single->m, single->host, outcome);
            if (r.steps != 0 && k + 1 == ran) {
                EXPECT_EQ(r.outcome, outcome) << "burst from " << std::hex << began;
                EXPECT_EQ(r.result, result) << "burst from " << std::hex << began;
            }
            // A burst that went on must not have passed the end address.
            const bool past_end = outcome == st::ok && (single->m.registers.working_pc & highest_address) > end_address &&
                                  single->m.flags.subroutine_depth == 0 && single->m.flags.pending_exceptions == 0;
            if (r.steps != 0 && k + 1 < ran) {
                EXPECT_FALSE(past_end) << "burst ran past the end at step " << done + k;
            }
        }
        done += ran;
        // A burst that stopped early had a reason: an outcome, attention, or the end.
        if (r.steps != 0 && r.steps < size && r.outcome == st::ok) {
            const bool past_end = (burst->m.registers.working_pc & highest_address) > end_address &&
                                  burst->m.flags.subroutine_depth == 0 && burst->m.flags.pending_exceptions == 0;
            EXPECT_TRUE(past_end || burst->m.needs_attention() || burst->m.attention != 0)
                << "burst from " << std::hex << began << " stopped early without a cause";
        }
        expect_same(*single, *burst, "after " + std::to_string(done) + " instructions, " + mode_name(mode));
        if (::testing::Test::HasFailure()) return;
    }
}

const std::vector<std::uint64_t> burst_sizes = {1, 2, 7, 64, 1000, 3};

// Hand-assembled programs of the benchmark's kind: copy and sum loops, calls,
// MOVEM, a trap, T set by the program and STOP.
struct program_case {
    const char* name;
    std::vector<std::uint16_t> code;
    std::uint64_t steps;
};

const std::vector<program_case> programs = {
    {"copy loop and sum loop, subroutine with MOVEM, TRAP",
     {0x41F9, 0x0000, 0x2000,   // LEA $2000,A0
      0x43F9, 0x0000, 0x2400,   // LEA $2400,A1
      0x303C, 0x00FF,           // MOVE.W #255,D0
      0x22D8,                   // loop: MOVE.L (A0)+,(A1)+
      0x51C8, 0xFFFC,           // DBF D0,loop
      0x7200,                   // MOVEQ #0,D1
      0x41F9, 0x0000, 0x2400,   // LEA $2400,A0
      0x343C, 0x00FF,           // MOVE.W #255,D2
      0xD298,                   // l2: ADD.L (A0)+,D1
      0x51CA, 0xFFFC,           // DBF D2,l2
      0x6100, 0x000A,           // BSR sub (+10)
      0x4E4F,                   // TRAP #15
      0x5283,                   // ADDQ.L #1,D3
      0x6000, 0xFFD8,           // BRA to the start
      0x4E71,                   // NOP
      0x48E7, 0xFFFE,           // sub: MOVEM.L D0-D7/A0-A6,-(SP)
      0x4CDF, 0x7FFF,           // MOVEM.L (SP)+,D0-D7/A0-A6
      0x4E75},                  // RTS
     6000},
    {"byte and word moves through every mode, CMPM, ABCD, ADDX",
     {0x41F9, 0x0000, 0x2000,   // LEA $2000,A0
      0x43F9, 0x0000, 0x2100,   // LEA $2100,A1
      0x303C, 0x003F,           // MOVE.W #63,D0
      0x12D8,                   // l: MOVE.B (A0)+,(A1)+
      0x3320,                   // MOVE.W -(A0),-(A1)
      0xB308,                   // CMPM.B (A0)+,(A1)+
      0xC308,                   // ABCD -(A0),-(A1)
      0xD389,                   // ADDX.L -(A1),-(A1)
      0x3229, 0x0004,           // MOVE.W 4(A1),D1
      0x3341, 0x0006,           // MOVE.W D1,6(A1)
      0x1430, 0x1002,           // MOVE.B 2(A0,D1.W),D2
      0xE38A,                   // LSL.L #1,D2
      0x4442,                   // NEG.W D2
      0x51C8, 0xFFE4,           // DBF D0,l
      0x60D0},                  // BRA.S to the start
     5000},
    {"T set by the program, traced, then cleared by the handler's RTE",
     {0x7000,                   // MOVEQ #0,D0
      0x007C, 0x8000,           // ORI #$8000,SR
      0x5280,                   // ADDQ.L #1,D0
      0x5280,                   // ADDQ.L #1,D0
      0x46FC, 0x2700,           // MOVE #$2700,SR
      0x5281,                   // ADDQ.L #1,D1
      0x60F2},                  // BRA.S to the start
     600},
    {"STOP that waits and gives up, again and again",
     {0x5280,                   // ADDQ.L #1,D0
      0x4E72, 0x2000,           // STOP #$2000
      0x60FA},                  // BRA.S to the start
     200},
    {"user mode program faulting on supervisor and ROM blocks and odd addresses",
     {0x46FC, 0x0000,           // MOVE #0,SR (to user mode)
      0x2039, 0x0000, 0x3000,   // MOVE.L $3000,D0 (supervisor block: bus error)
      0x33C0, 0x0000, 0x3100,   // MOVE.W D0,$3100 (ROM: bus error)
      0x3039, 0x0000, 0x2001,   // MOVE.W $2001,D0 (odd: address error)
      0x4E40,                   // TRAP #0
      0x60E8},                  // BRA.S to the start
     400},
};

TEST(rework_review, BurstsEndWhereStepsEndOnLoopPrograms) {
    for (processor_mode mode : both_modes) {
        for (const program_case& p : programs) {
            SCOPED_TRACE(std::string(p.name) + ", " + mode_name(mode));
            const auto load = [&](differential_machine& d) { d.poke_words(code_address, p.code); };
            compare_bursts(mode, load, p.steps, burst_sizes);
            compare_bursts(mode, load, p.steps, burst_sizes, {{5, 3}, {40, 3}, {41, 6}, {300, 7}, {301, 10}});
            compare_bursts(mode, load, p.steps, burst_sizes, {}, code_address + 0x20);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A program that writes the instruction it runs next: the fetch sees the new word,
// in a burst and step by step, whether the write is a word or a long, in the code
// window's page or the page after.
TEST(rework_review, SelfModifyingCodeRunsTheNewWord) {
    struct smc_case {
        const char* name;
        std::vector<std::uint16_t> code;
        std::uint64_t steps;
        std::uint32_t d0, d1;
    };
    const std::vector<smc_case> cases = {
        // MOVE.W #$5281,$1008 ; NOP ; ADDQ.L #1,D0 (becomes ADDQ.L #1,D1)
        {"word into the next instruction", {0x33FC, 0x5281, 0x0000, 0x1008, 0x5280, 0x4E71}, 2, 0, 1},
        {"word into the instruction right after", {0x31FC, 0x5281, 0x1006, 0x5280, 0x4E71}, 2, 0, 1},
        // MOVE.L #$52815281,$1008.W ; NOP ; ADDQ.L #1,D0 ; ADDQ.L #1,D0
        {"long over two instructions", {0x21FC, 0x5281, 0x5281, 0x1008, 0x5280, 0x5280, 0x5280}, 3, 0, 2},
        // at 10FA: MOVE.W #$5281,$1100.W ; BRA.S +0 falls to 1100 in the next page
        {"word into the next page", {}, 3, 0, 1},
    };
    for (processor_mode mode : both_modes) {
        for (const smc_case& c : cases) {
            for (std::uint64_t size : {1ULL, 100ULL}) {
                SCOPED_TRACE(std::string(c.name) + ", " + mode_name(mode) + (size == 1 ? ", steps" : ", burst"));
                differential_machine d(mode);
                if (c.code.empty()) {
                    d.poke_words(0x10FA, {0x31FC, 0x5281, 0x1100});
                    d.poke_words(0x1100, {0x5280, 0x5280});
                    d.m.registers.working_pc = 0x10FA;
                    // Warm the window on the page after first.
                    std::uint32_t at = 0x1100;
                    std::uint16_t w = 0;
                    (void)d.m.memory.read_program_word(at, w);
                } else {
                    d.poke_words(code_address, c.code);
                }
                std::uint64_t left = c.code.empty() ? 2 : c.steps;
                while (left > 0 && size == 1) {
                    ASSERT_EQ(run_instruction(d.m, d.host), st::ok);
                    --left;
                }
                while (left > 0) {
                    const std::uint64_t n = std::min(size, left);
                    const run_result r = run_instructions(d.m, d.host, {.steps = n});
                    if (r.steps == 0) {
                        ASSERT_EQ(run_instruction(d.m, d.host), st::ok);
                        --left;
                    } else {
                        left -= r.steps;
                    }
                }
                EXPECT_EQ(d.m.registers.slot[0], c.d0);
                EXPECT_EQ(d.m.registers.slot[1], c.d1);
            }
        }
    }
}

// Random words over the program block, handlers included after the first
// faults, requests posted on the way: bursts and steps in lock step.
TEST(rework_review, BurstsEndWhereStepsEndOnRandomPrograms) {
    for (processor_mode mode : both_modes) {
        for (std::uint32_t seed = 1; seed <= 24; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + mode_name(mode));
            const auto load = [seed](differential_machine& d) {
                std::mt19937 random(seed);
                std::vector<std::uint16_t> words(0x400);
                for (std::uint16_t& w : words) {
                    w = static_cast<std::uint16_t>(random());
                    // Fewer words that only fault, more that run.
                    if ((w >> 12) == 0xA || (w >> 12) == 0xF) w = static_cast<std::uint16_t>((w & 0x0FFF) | 0x5000);
                }
                d.poke_words(code_address, words);
                if (seed % 3 == 0) d.m.registers.slot[reg_sr] = 0x0000;  // user mode
                if (seed % 4 == 0) d.m.registers.working_pc = d.m.registers.slot[reg_pc] = 0xFFFFF0;
                for (int k = 0; k < 8; ++k) d.m.registers.slot[static_cast<std::size_t>(k)] = random();
                for (int k = 8; k < 14; ++k) d.m.registers.slot[static_cast<std::size_t>(k)] = 0x2000 + 2 * (random() % 0x400);
            };
            compare_bursts(mode, load, 1500, burst_sizes, {{100, 2}, {101, 5}, {700, 7}, {1100, 10}});
            compare_bursts(mode, load, 800, {5, 300}, {}, code_address + 0x300);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// ---------------------------------------------------------------- fetches and stack at the edges

// An instruction with two extension words (MOVE.L #imm,D0) placed so that its words
// run from a readable page into an absent, supervisor or port page at every offset:
// the step and a burst refuse it, or run it, alike, naming the same byte.
TEST(rework_review, ExtensionWordsCrossingIntoUnreadablePages) {
    enum class next_page { absent, supervisor, port };
    for (processor_mode mode : both_modes) {
        for (next_page kind : {next_page::absent, next_page::supervisor, next_page::port}) {
            for (std::uint32_t back = 2; back <= 8; back += 2) {
                for (bool burst : {false, true}) {
                    SCOPED_TRACE(std::string(mode_name(mode)) + " kind " + std::to_string(static_cast<int>(kind)) +
                                 " back " + std::to_string(back) + (burst ? " burst" : " step"));
                    machine_state m(machine_settings{.mode = mode});
                    recording_host host;
                    input_ports ports;
                    ASSERT_EQ(m.memory.create_block("CODE", 0x4000, 0x100), st::ok);
                    m.memory.find_block(0x4000)->type = block_ram;
                    if (kind != next_page::absent) {
                        ASSERT_EQ(m.memory.create_block("NEXT", 0x4100, 0x100), st::ok);
                        m.memory.find_block(0x4100)->type =
                            kind == next_page::supervisor ? block_supervisor | block_ram : block_ram;
                    }
                    if (kind == next_page::port) {
                        for (std::uint32_t a = 0x4100; a < 0x4104; ++a) {
                            ports.values[a] = static_cast<std::uint8_t>(0xC0 + (a & 3));
                            ASSERT_EQ(m.memory.write_byte_direct(a, ports.values[a]), st::ok);
                        }
                        const std::uint32_t at[] = {0x4100};
                        m.memory.set_port_addresses(at);
                        m.memory.attach_ports(&ports);
                    }
                    const std::uint32_t pc = 0x4100 - back;
                    const std::uint8_t bytes[] = {0x20, 0x3C, 0x12, 0x34, 0x56, 0x78};
                    for (std::uint32_t k = 0; k < 6; ++k) {
                        if (pc + k < 0x4100) {
                            ASSERT_EQ(m.memory.write_byte_direct(pc + k, bytes[k]), st::ok);
                        }
                    }
                    m.registers.slot[reg_sr] = 0x0000;  // user mode
                    m.registers.working_pc = m.registers.slot[reg_pc] = pc;
                    // Warm the window on the code page.
                    std::uint32_t warm = 0x4000;
                    std::uint16_t w = 0;
                    (void)m.memory.read_program_word(warm, w);
                    common::status_code outcome = st::ok;
                    if (burst) {
                        outcome = run_instructions(m, host, {.steps = 1}).outcome;
                    } else {
                        outcome = step(m, host);
                        (void)complete_step(m, host, outcome);
                    }
                    const bool readable = kind == next_page::port || back == 6 || back == 8;
                    if (readable) {
                        EXPECT_EQ(outcome, st::ok);
                        std::uint32_t want = 0x12345678;
                        if (kind == next_page::port && back < 6) {
                            // the bytes from 4100 on are the ports' C0, C1, ...
                            std::uint8_t all[6];
                            for (std::uint32_t k = 0; k < 6; ++k) all[k] = pc + k < 0x4100 ? bytes[k] : ports.values[pc + k];
                            want = std::uint32_t{all[2]} << 24 | std::uint32_t{all[3]} << 16 | std::uint32_t{all[4]} << 8 | all[5];
                        }
                        EXPECT_EQ(m.registers.slot[0], want) << std::hex << m.registers.slot[0];
                        EXPECT_EQ(m.registers.working_pc, pc + 6);
                    } else {
                        EXPECT_NE(outcome, st::ok);
                        EXPECT_EQ(m.outcome_access.address, 0x4100U) << std::hex << m.outcome_access.address;
                        EXPECT_EQ(m.outcome_access.direction, 1);
                        EXPECT_EQ(m.instruction_address, pc);
                    }
                }
            }
        }
    }
}

// The extension words of an instruction at FFFFFC run over the top of the space:
// hardware-exact they come from 000000 on, and when 000000 is in no block the
// refusal names the bus address 000000, as the memory's own read of it does.
void run_wrapping_extension_words(bool block_at_zero) {
    for (bool burst : {false, true}) {
        SCOPED_TRACE(std::string(block_at_zero ? "block at 0" : "nothing at 0") + (burst ? ", burst" : ", step"));
        machine_state m(machine_settings{.mode = processor_mode::hardware_exact});
        recording_host host;
        ASSERT_EQ(m.memory.create_block("TOP", 0xFFFF00, 0x100), st::ok);
        m.memory.find_block(0xFFFF00)->type = block_ram;
        if (block_at_zero) {
            ASSERT_EQ(m.memory.create_block("ZERO", 0, 0x100), st::ok);
            m.memory.find_block(0)->type = block_ram;
            ASSERT_EQ(m.memory.write_byte_direct(0, 0x56), st::ok);
            ASSERT_EQ(m.memory.write_byte_direct(1, 0x78), st::ok);
        }
        const std::uint8_t bytes[] = {0x20, 0x3C, 0x12, 0x34};  // MOVE.L #$1234xxxx,D0
        for (std::uint32_t k = 0; k < 4; ++k) ASSERT_EQ(m.memory.write_byte_direct(0xFFFFFC + k, bytes[k]), st::ok);
        m.registers.slot[reg_sr] = 0x2700;
        m.registers.working_pc = m.registers.slot[reg_pc] = 0xFFFFFC;
        const common::status_code outcome = burst ? run_instructions(m, host, {.steps = 1}).outcome : step(m, host);
        if (block_at_zero) {
            EXPECT_EQ(outcome, st::ok);
            EXPECT_EQ(m.registers.slot[0], 0x12345678U) << std::hex << m.registers.slot[0];
            EXPECT_EQ(m.registers.working_pc & highest_address, 0x000002U);
        } else {
            EXPECT_NE(outcome, st::ok);
            // What read_long(FFFFFE) records for the same refusal.
            std::uint32_t at = 0xFFFFFE, value = 0;
            EXPECT_EQ(m.memory.read_long(at, value), st::no_such_position);
            EXPECT_EQ(m.memory.access().address, 0x000000U);
            EXPECT_EQ(m.outcome_access.address, 0x000000U) << std::hex << m.outcome_access.address;
        }
    }
}

TEST(rework_review, ExtensionWordsWrapOverTheTopHardwareExact) { run_wrapping_extension_words(true); }

TEST(rework_review, RefusedWrappedExtensionWordNamesTheBusAddress) {
    // Hardware-exact, MOVE.L #imm,D0 (203C 1234 ....) at FFFFFC with no block at
    // 000000: the refused extension byte is named by its bus address, 000000.
    run_wrapping_extension_words(false);
}

// Stack pushes, vector fetches and operands at the wrap and with the upper byte set:
// the outcome of the step and the result of complete_step in each mode.
struct edge_case {
    std::string name;
    std::vector<std::uint16_t> code;
    std::vector<reg_value> before;
    common::status_code system_outcome, system_result;
    std::vector<reg_value> system_after;
    common::status_code exact_outcome, exact_result;
    std::vector<reg_value> exact_after;
    std::vector<mem_value> exact_memory;  // hardware-exact memory after
};

TEST(rework_review, WrapAndUpperByteForOperandsPushesAndVectors) {
    constexpr common::status_code trap_1 = st::trap_0 + 1;
    const std::vector<edge_case> cases = {
        {"MOVE.L D0,(A0) with A0 = 00FFFFFE",
         {0x2080}, {{D0, 0x11223344}, {A0, 0x00FFFFFE}},
         st::no_such_position, st::ok, {}, st::ok, st::ok, {},
         {{0xFFFFFE, {0x11, 0x22}}, {0x000000, {0x33, 0x44}}}},
        {"MOVE.L (A0),D1 with A0 = 01002000",
         {0x2210}, {{A0, 0x01002000}},
         st::no_such_position, st::ok, {{D1, 0}}, st::ok, st::ok, {{D1, 0xA1A2A3A4}}, {}},
        {"MOVE.W D0,-(A0) with A0 = FF000000 (wraps to FFFFFE)",
         {0x3100}, {{D0, 0xBEEF}, {A0, 0xFF000000}},
         st::no_such_position, st::ok, {}, st::ok, st::ok, {{A0, 0xFEFFFFFE}}, {{0xFFFFFE, {0xBE, 0xEF}}}},
        {"PEA $1234.W with SSP = 01008000",
         {0x4878, 0x1234}, {{SSP, 0x01008000}},
         // under the system's rules the bus error frame cannot be pushed either: halted
         st::no_such_position, st::halted, {}, st::ok, st::ok, {{SSP, 0x01007FFC}},
         {{0x007FFC, {0x00, 0x00, 0x12, 0x34}}}},
        {"BSR with SSP = 00000002 (the push wraps to FFFFFE)",
         {0x6100, 0x0010}, {{SSP, 0x00000002}},
         st::stack_overflow, st::halted, {}, st::ok, st::ok, {{SSP, 0xFFFFFFFE}, {PC, code_address + 0x12}},
         {{0xFFFFFE, {0x00, 0x00}}, {0x000000, {0x10, 0x04}}}},
        {"TRAP #1 with SSP's upper byte set",
         {0x4E41}, {{SSP, 0x80008000}},
         trap_1, st::halted, {}, trap_1, st::ok, {{PC, 0x1800 + 4 * 33}, {SSP, 0x80007FFA}},
         {{0x007FFA, {0x27, 0x00, 0x00, 0x00, 0x10, 0x02}}}},
    };
    for (const edge_case& c : cases) {
        for (processor_mode mode : both_modes) {
            const bool exact = mode == processor_mode::hardware_exact;
            SCOPED_TRACE(c.name + ", " + mode_name(mode));
            auto d = std::make_unique<differential_machine>(mode);
            d->poke_words(code_address, c.code);
            d->poke_long(0x2000, 0xA1A2A3A4);
            for (const reg_value& r : c.before) d->m.registers.slot[static_cast<std::size_t>(r.slot)] = r.value;
            const common::status_code outcome = step(d->m, d->host);
            EXPECT_EQ(outcome, exact ? c.exact_outcome : c.system_outcome);
            EXPECT_EQ(complete_step(d->m, d->host, outcome), exact ? c.exact_result : c.system_result);
            for (const reg_value& r : exact ? c.exact_after : c.system_after)
                EXPECT_EQ(d->m.registers.slot[static_cast<std::size_t>(r.slot)], r.value)
                    << "slot " << r.slot << std::hex << " got " << d->m.registers.slot[static_cast<std::size_t>(r.slot)];
            if (exact)
                for (const mem_value& v : c.exact_memory)
                    for (std::size_t k = 0; k < v.bytes.size(); ++k) {
                        std::uint8_t b = 0;
                        std::uint32_t index = 0;
                        ASSERT_EQ(d->m.memory.read_byte_direct(v.address + static_cast<std::uint32_t>(k), b, index), st::ok);
                        EXPECT_EQ(b, v.bytes[k]) << std::hex << "at " << v.address + k;
                    }
        }
    }
}

// Two machines of different settings in one process, run interleaved: neither's
// tables, window or mode leaks into the other's.
TEST(rework_review, TwoMachinesOfDifferentSettingsInterleaved) {
    machine_state rules;
    machine_state exact(machine_settings{.store_size = 0x20000, .mode = processor_mode::hardware_exact});
    recording_host h1, h2;
    for (machine_state* m : {&rules, &exact}) {
        ASSERT_EQ(m->memory.create_block("PROG", 0x1000, 0x1000), st::ok);
        m->memory.find_block(0x1000)->type = block_ram;
        ASSERT_EQ(m->memory.create_block("TOP", 0xFFFF00, 0x100), st::ok);
        m->memory.find_block(0xFFFF00)->type = block_ram;
        // MOVE.L D0,(A0) ; ADDQ.L #4,A0 ; BRA.S -4
        const std::uint8_t code[] = {0x20, 0x80, 0x58, 0x88, 0x60, 0xFA};
        for (std::uint32_t k = 0; k < sizeof code; ++k) ASSERT_EQ(m->memory.write_byte_direct(0x1000 + k, code[k]), st::ok);
        m->registers.slot[reg_sr] = 0x2700;
        m->registers.slot[0] = 0xCAFEF00D;
        m->registers.slot[8] = 0x00FFFFF0;
        m->registers.working_pc = m->registers.slot[reg_pc] = 0x1000;
    }
    // Four stores of the loop reach FFFFFC; the fifth goes to 1000000.
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(run_instructions(rules, h1, {.steps = 3}).steps, 3U);
        EXPECT_EQ(run_instructions(exact, h2, {.steps = 3}).steps, 3U);
    }
    const run_result r1 = run_instructions(rules, h1, {.steps = 3});
    const run_result r2 = run_instructions(exact, h2, {.steps = 3});
    EXPECT_EQ(r1.outcome, st::no_such_position);
    EXPECT_EQ(r2.outcome, st::no_such_position);  // 000000 is in no block of either
    EXPECT_EQ(rules.memory.access().address, 0x01000000U);
    EXPECT_EQ(exact.memory.access().address, 0x000000U);
    EXPECT_EQ(rules.memory.store_size(), default_store_size);
    EXPECT_EQ(exact.memory.store_size(), 0x20000U);
}

}  // namespace
}  // namespace machine::testing
