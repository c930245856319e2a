// The simulated memory: named blocks in a 24-bit address space whose bytes
// all live in one store of 32,500 bytes, and the access rules of the
// simulated processor (ROM, supervisor blocks, odd addresses, I/O ports).
// Under the system's rules an address above FFFFFF is refused; a hardware-exact
// map ignores the upper byte of every address, as the MC68000's 24-bit bus does.
//
//   add_within_space()     address + n, refused with 22 past FFFFFF
//   subtract_floor_zero()  address - n, never below 0
//   distance()             a - b as a 16-bit count, -1 when it does not fit
//   block_type_name()      "ROM", "RAM", "S_ROM", "S_RAM" or ""
//   hex_text               fixed buffer of two hex digits per byte
//   port_hooks             what the I/O port table offers the accesses
//   memory_map             the store, the blocks in address order, the access state
//     access(), set_monitor_access(), attach_ports(), store(), blocks()
//                             access state, monitor flag, port table, raw store, block list
//     mode(), hardware_exact()  the processor mode the map was made with
//     address_mask()          FFFFFFFF under the system's rules, 00FFFFFF hardware-exact
//     set_port_addresses()    where ports lie: only those pages reach the hooks
//     create_block()          a new block (20, 21, 22, 26)
//     find_block()            the block holding an address
//     find_neighbours()       the blocks around an unmapped address (28 when mapped)
//     find_block_by_name()    exact, case-sensitive name lookup
//     unlink_block()          drop a block record, keeping its store bytes (24)
//     find_block_by_index()   the block holding a store index
//     address_of_index()      the address of a store index (35)
//     block_follows_on()      next block starts right after this one
//     range_is_mapped()       0 when first..end lies in contiguous blocks, else -1
//     relocate_block()        give a block new addresses, keep its bytes
//     clear()                 empty store, no blocks, next free index 0
//     read_memory()           the processor's read, as hex text (43, 48, 74, 75, 26)
//     write_memory()          the processor's write, from hex text (43, 48, 19, 18, 75, 77, 26)
//     read_bytes() ...        the same rules with numbers: bytes, byte, word, long
//     read_program_word/long()  read_word/read_long for the processor's fetches at the PC
//     program_words_readable()  true when n words from an address can all be fetched
//     write_bytes() ...       the same rules with numbers: bytes, byte, word, long
//     read_byte_direct()      one stored byte, no rule (43)
//     write_byte_direct()     store one byte at an address, no rule (43)
//     write_byte_at_index()   store one byte at a store index, no rule (43)
//     fill_memory()           fill a range, making it exist ("__" block)
//     copy_memory()           copy within one block at each end (22, 44, 45, 46, 89)
//     copy_across()           copy across blocks that follow on (22, 45, 89)
//     move_memory()           move bytes, erasing the source
//     erase_memory()          close up a range inside its block, zeros at the end
//     grow_block()            insert store bytes into a block (30, 31)
//     remove_bytes()          take bytes out of a block, dropping it when empty (31, 32)
//     search_memory()         text or hex pattern search over the store (35)
//   monitor_access_guard   sets the monitor access flag for a scope
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "common/status.h"
#include "simulator/machine/machine_settings.h"
#include "simulator/machine/registers.h"

namespace machine {

using common::status_code;

inline constexpr std::uint32_t highest_address = 0xFFFFFF;
inline constexpr std::size_t block_name_size = 11;        // 10 characters and a NUL

// The type byte of a block: bit 7 supervisor-only, bits 0-6 1 = ROM, 2 = RAM.
inline constexpr std::uint8_t block_rom = 1;
inline constexpr std::uint8_t block_ram = 2;
inline constexpr std::uint8_t block_supervisor = 0x80;

// Adds n to address; 22 and the address unchanged when the sum passes FFFFFF.
status_code add_within_space(std::uint32_t& address, std::uint16_t n);
// Subtracts n from address; a negative result becomes 0.
void subtract_floor_zero(std::uint32_t& address, std::uint32_t n);
// a - b when it lies in 0..FFFF, else -1 (also when b is above a).
std::int32_t distance(std::uint32_t a, std::uint32_t b);
// "ROM", "RAM", "S_ROM", "S_RAM" for the four types, "" for any other value.
std::string_view block_type_name(std::uint8_t type);

// One block of the memory map.
struct memory_block {
    std::uint32_t first_address = 0;  // 24-bit
    std::uint32_t last_address = 0;   // inclusive
    std::uint32_t first_index = 0;    // store index of first_address
    std::uint32_t last_index = 0;     // store index of last_address
    std::array<char, block_name_size> name{};  // NUL-terminated
    std::uint8_t type = 0;            // set by the caller after create_block

    // The name as a view (up to the NUL, never past the field).
    std::string_view name_view() const {
        const std::string_view field(name.data(), name.size());
        return field.substr(0, field.find('\0'));
    }
    // Sets the name, cut to 10 characters.
    void set_name(std::string_view text) {
        name.fill('\0');
        text.substr(0, name.size() - 1).copy(name.data(), name.size() - 1);
    }
    // True when the address lies in the block.
    bool contains(std::uint32_t address) const { return address >= first_address && address <= last_address; }
    // True when the store index belongs to the block.
    bool holds_index(std::uint32_t i) const { return i >= first_index && i <= last_index; }
    // ROM or S_ROM: the processor may not write it.
    bool read_only() const { return (type & block_rom) != 0; }
    // S_ROM or S_RAM: the processor may reach it only with S set.
    bool supervisor_only() const { return (type & block_supervisor) != 0; }
    // The number of bytes.
    std::uint32_t size() const { return last_address - first_address + 1; }
    // The store index of an address inside the block.
    std::uint32_t index_of(std::uint32_t address) const { return first_index + (address - first_address); }
};

// Hex text of a memory access: two upper-case digits per byte, no heap.
struct hex_text {
    static constexpr std::size_t max_bytes = 128;      // the longest access (19 beyond)
    std::array<char, 2 * max_bytes + 1> chars{};      // NUL-terminated
    std::size_t length = 0;                           // characters in use

    // The digits as a view.
    std::string_view view() const { return {chars.data(), length}; }
    // Empties the text.
    void clear() { length = 0; chars[0] = '\0'; }
    // Appends one byte as "%02X" (ignored when full).
    void append_byte(std::uint8_t byte);
};

// The I/O port table as the accesses see it; the ports module implements it
// and attaches it with memory_map::attach_ports. With none attached nothing is a port.
// A table that tells the memory where its ports lie (set_port_addresses) keeps
// every access to the other pages on the processor's fast path.
class port_hooks {
public:
    // 0 with the port's value; -1 no port at the address (plain memory);
    // 74 output port, 75 supervisor port while S is clear.
    virtual int port_read_hook(std::uint32_t address, bool supervisor, std::uint8_t& value) = 0;
    // 0 when the port took the value; -1 no port; 77 input port, 75 supervisor port
    // while S is clear (both checks skipped under monitor access).
    virtual int port_write_hook(std::uint32_t address, std::uint8_t value, bool supervisor, bool monitor) = 0;
    // A port write by the program (monitor access off) succeeded: redraw the
    // ports window when the port is shown there.
    virtual void port_written(std::uint32_t address) = 0;

protected:
    ~port_hooks() = default;
};

// What the last access did, read by exception processing for bus and address error frames.
struct access_state {
    std::uint32_t address = 0;    // the byte the access was about to touch
    std::uint8_t direction = 0;   // non-zero read, 0 write
    std::uint8_t monitor = 0;     // non-zero: access for the user interface, rules skipped
};

// Search modes of search_memory.
inline constexpr int search_text = 1;  // letters a-z compared without case
inline constexpr int search_hex = 2;   // pairs of hex digits compared exactly

// The memory map: store, blocks in address order, access state. One per machine;
// it reads the S bit from the register file it was made with.
class memory_map {
public:
    // A memory map without blocks whose accesses take S from registers, with a store
    // of settings.store_size bytes (cut to 1..largest_store_size).
    explicit memory_map(const register_file& registers, const machine_settings& settings = {});
    memory_map(const memory_map&) = delete;
    memory_map& operator=(const memory_map&) = delete;

    // ---- state ----
    // The access state (address, direction, monitor flag).
    access_state& access() { return access_; }
    const access_state& access() const { return access_; }
    // Sets or clears the monitor access flag.
    void set_monitor_access(bool on) { access_.monitor = on ? 1 : 0; }
    // True while the monitor access flag is set.
    bool monitor_access() const { return access_.monitor != 0; }
    // Attaches the port table (nullptr: no ports).
    void attach_ports(port_hooks* ports) {
        ports_ = ports;
        forget_pages();
    }
    // Where the port table's ports lie: from now on the hooks see only the bytes of
    // the 256-byte pages that hold one of these addresses (the table must answer -1 for
    // every other address, as it would anyway). Until the first call every address
    // may be a port. The blocks and the attached table do not change it.
    void set_port_addresses(std::span<const std::uint32_t> addresses);
    // The bytes of the store in use are 0 .. next_free_index() - 1.
    std::uint32_t next_free_index() const { return next_free_; }
    // The size of the store, fixed when the map was made.
    std::uint32_t store_size() const { return static_cast<std::uint32_t>(store_.size()); }
    // The processor mode, fixed when the map was made.
    processor_mode mode() const { return mode_; }
    bool hardware_exact() const { return mode_ == processor_mode::hardware_exact; }
    // What the processor's accesses keep of an address: all of it under the system's
    // rules (so that an address above FFFFFF is refused), the low 24 bits hardware-exact.
    std::uint32_t address_mask() const { return address_mask_; }
    // The whole store (the S28 loader writes straight into block storage).
    std::span<std::uint8_t> store() { return store_; }
    std::span<const std::uint8_t> store() const { return store_; }
    // The blocks in address order; pointers into it last until the next change of blocks
    // (any create_block counts, a refused one too). A block reached through any of the
    // calls that hand out a changeable block (this one, find_block, find_block_by_name,
    // find_neighbours, find_block_by_index) may be changed until the next access.
    std::span<memory_block> blocks() {
        forget_pages();
        return blocks_;
    }
    std::span<const memory_block> blocks() const { return blocks_; }
    // True when the map has at least one block (the list and its head exist).
    bool has_blocks() const { return !blocks_.empty(); }
    // Empties the store to zeros, drops every block, next free index 0.
    void clear();

    // True when every byte of first..first+count-1 (count 1..256) lies in a page the
    // table opens to reads in the current mode, ports aside: a quick yes, and false
    // says nothing.
    bool surely_readable(std::uint32_t first, std::uint32_t count) const {
        first &= address_mask_;
        const std::uint32_t last = first + count - 1;
        if ((first | last) > highest_address) return false;
        const std::uint32_t closed = page_slow | ((~*sr_ & sr_s) << 17);
        return ((pages_[first >> page_shift] | pages_[last >> page_shift]) & closed) == 0;
    }

    // ---- blocks ----
    // Creates a block of size bytes at first: 22 past FFFFFF (or size 0), 26 store full,
    // 20 overlap (the store bytes stay reserved), 21 no memory for the record.
    status_code create_block(std::string_view name, std::uint32_t first, std::uint32_t size);
    // The block holding the address, or nullptr (hardware-exact: the address's low 24 bits).
    memory_block* find_block(std::uint32_t address) {
        forget_pages();
        return const_cast<memory_block*>(std::as_const(*this).find_block(address));
    }
    const memory_block* find_block(std::uint32_t address) const;
    // For an address in no block: the last block below and the first above (nullptr
    // when none); 28 when the address lies in a block.
    status_code find_neighbours(std::uint32_t address, memory_block*& before, memory_block*& after);
    // The block with exactly this name, or nullptr.
    memory_block* find_block_by_name(std::string_view name);
    // Drops the named block's record, keeping its store bytes; 24 when no block has the name.
    status_code unlink_block(std::string_view name);
    // The block whose store indexes contain i, or nullptr.
    memory_block* find_block_by_index(std::uint32_t i);
    const memory_block* find_block_by_index(std::uint32_t i) const;
    // The address of store index i; 35 when no block holds it.
    status_code address_of_index(std::uint32_t i, std::uint32_t& address) const;
    // True when the next block starts at this block's last address + 1.
    bool block_follows_on(const memory_block& block) const;
    // 0 when every address of first..end lies in blocks that follow on, else -1.
    int range_is_mapped(std::uint32_t first, std::uint32_t end) const;
    // Gives the block the addresses from new_first on, keeping its bytes, and puts it
    // at its place in address order: 22 past FFFFFF, 20 when it would overlap another.
    status_code relocate_block(memory_block& block, std::uint32_t new_first);

    // ---- accesses of the processor and the front end ----
    // Each takes the address through address_mask(): hardware-exact, FFFFFF wraps to 0
    // and the upper byte is ignored; the caller's address still advances by the count.
    // Reads count bytes (at most hex_text::max_bytes, else 19) at address as hex text;
    // the address advances over the bytes read.
    status_code read_memory(std::uint32_t& address, hex_text& text, std::uint16_t count);
    // Writes count bytes of hex text (padded on the left, any case; a character that is
    // not a hex digit counts as 0); the address advances.
    status_code write_memory(std::uint32_t& address, std::string_view text, std::uint16_t count);
    // read_memory with bytes instead of text: same rules, statuses and side effects.
    status_code read_bytes(std::uint32_t& address, std::uint8_t* out, std::uint16_t count);
    // write_memory with bytes instead of text: same rules, statuses and side effects.
    status_code write_bytes(std::uint32_t& address, const std::uint8_t* in, std::uint16_t count);
    // One byte, most significant first for word and long.
    status_code read_byte(std::uint32_t& address, std::uint8_t& value);
    status_code read_word(std::uint32_t& address, std::uint16_t& value);
    status_code read_long(std::uint32_t& address, std::uint32_t& value);
    status_code write_byte(std::uint32_t& address, std::uint8_t value);
    status_code write_word(std::uint32_t& address, std::uint16_t value);
    status_code write_long(std::uint32_t& address, std::uint32_t value);
    // The same for the processor's operands, whose address does not advance: the
    // caller's address stays in a register on the fast path.
    status_code read_byte_at(std::uint32_t address, std::uint8_t& value);
    status_code read_word_at(std::uint32_t address, std::uint16_t& value);
    status_code read_long_at(std::uint32_t address, std::uint32_t& value);
    status_code write_byte_at(std::uint32_t address, std::uint8_t value);
    status_code write_word_at(std::uint32_t address, std::uint16_t value);
    status_code write_long_at(std::uint32_t address, std::uint32_t value);
    // read_word and read_long for the processor's own fetches at the working PC: the
    // same values, statuses and access record, through the code window when it holds them.
    status_code read_program_word(std::uint32_t& address, std::uint16_t& value);
    status_code read_program_long(std::uint32_t& address, std::uint32_t& value);
    // The longest run of extension words an operation word may have.
    static constexpr std::uint32_t longest_extension = 4;
    // read_program_word of an operation word that lies in the code window with room for
    // longest_extension words after it, so that its extension words need no check: true
    // with the word, the address and the access record as read_program_word leaves them;
    // false, changing nothing, anywhere else.
    bool read_operation_word(std::uint32_t& address, std::uint16_t& value) {
        const std::uint32_t word = window_word(address);
        if (word >= code_operation_words_) return false;
        take_window_word(address, value);
        return true;
    }
    // read_program_word of one of the longest_extension words after an operation word
    // that read_operation_word gave: the window holds it, so nothing is checked.
    void read_window_word(std::uint32_t& address, std::uint16_t& value) {
        take_window_word(address, value);
    }
    // True when the n words (n < 256) from first can be fetched (ports aside): a quick
    // yes, and false says nothing.
    bool program_words_readable(std::uint32_t first, std::uint32_t n) const {
        const std::uint32_t word = code_word(first);
        return (word < code_words_ && n <= code_words_ - word) || surely_readable(first, 2 * n);
    }

    // The stored byte at address and its index, no rule applied; 43 when unmapped.
    status_code read_byte_direct(std::uint32_t address, std::uint8_t& byte, std::uint32_t& index) const;
    // The same with the index cut to 16 bits, which holds every index of the default store.
    status_code read_byte_direct(std::uint32_t address, std::uint8_t& byte, std::uint16_t& index) const;
    // Stores a byte at a mapped address, no rule applied; 43 when unmapped.
    status_code write_byte_direct(std::uint32_t address, std::uint8_t byte);
    // Stores a byte at a used store index, no rule applied; 43 when no block holds it.
    status_code write_byte_at_index(std::uint32_t index, std::uint8_t byte);

    // ---- memory tools (no ROM, supervisor or port rule) ----
    // Sets count bytes from address to byte, growing or creating blocks ("__") as needed;
    // 22 past FFFFFF, 25 a block cannot grow, 26 (or 20, 21) the new block cannot be made.
    status_code fill_memory(std::uint32_t address, std::uint32_t count, std::uint8_t byte);
    // Copies count bytes inside the source and destination blocks; 89 when cut short.
    status_code copy_memory(std::uint32_t source, std::uint32_t count, std::uint32_t destination);
    // Copies count bytes across blocks that follow on; 89 when the destination runs out.
    status_code copy_across(std::uint32_t source, std::uint32_t count, std::uint32_t destination);
    // Moves count bytes: a rotation inside one block (32 when either range leaves it),
    // else copy_across and erase; a copy that fails leaves the source as it was.
    status_code move_memory(std::uint32_t source, std::uint32_t count, std::uint32_t destination);
    // Removes count bytes inside their block, the rest moving down, zeros at the end.
    status_code erase_memory(std::uint32_t address, std::uint32_t count);
    // The block at address gains n - 1 store bytes at that address's index; the caller
    // sets the new first or last address. 31 unmapped, 30 store full.
    status_code grow_block(std::uint32_t address, std::uint32_t n);
    // The block at address loses n bytes from there (dropped when empty); 31, 32.
    status_code remove_bytes(std::uint32_t address, std::uint32_t n);
    // First match of pattern from store index start: found is its index, or
    // next free index + 1 when there is none. 35 for a mode other than 1 or 2.
    status_code search_memory(std::string_view pattern, int mode, std::uint32_t start, std::uint32_t& found) const;

private:
    // The page table: one entry per 256-byte page of the space. An entry is the store
    // index of the page's first byte and the page's rights, or page_slow when the
    // page is not wholly inside one block, reaches past the used store, or holds a
    // port the hooks must see: such pages, and every access that leaves its page,
    // take the full loop of read_bytes/write_bytes.
    static constexpr unsigned page_shift = 8;
    static constexpr std::uint32_t page_count = (highest_address >> page_shift) + 1;
    static constexpr std::uint32_t page_slow = 1U << 31;
    static constexpr std::uint32_t page_supervisor = 1U << 30;  // S_ROM, S_RAM
    static constexpr std::uint32_t page_read_only = 1U << 29;   // ROM, S_ROM
    static constexpr std::uint32_t page_index = page_read_only - 1;
    static_assert(largest_store_size <= page_index + 1);
    static_assert(sr_s << 17 == page_supervisor);

    const std::uint32_t* sr_;  // the SR slot of the register file the map was made with
    processor_mode mode_;
    std::uint32_t address_mask_;  // chosen with the mode (the slow paths mask; the fast ones refuse past FFFFFF)
    bool top_page_open_;          // whether the page table may open page FFFF00-FFFFFF (not hardware-exact)
    std::vector<std::uint8_t> store_;
    std::uint32_t next_free_ = 0;
    std::vector<memory_block> blocks_;       // address order; empty means no list and no head
    access_state access_;
    port_hooks* ports_ = nullptr;
    const memory_block* read_cache_ = nullptr;   // block of the previous read
    const memory_block* write_cache_ = nullptr;  // block of the previous write
    // The block last found in each 4 KB page of the space: a hint checked before
    // use, so that code, data and stack in different blocks each stay one look away.
    static constexpr unsigned hint_shift = 12;
    std::array<const memory_block*, (highest_address >> hint_shift) + 1> block_hints_{};
    // Non-zero for each 256-byte page that holds a port. All pages until told otherwise.
    std::vector<std::uint8_t> port_pages_;
    // The page table in use: page_table_ once built, else a table of slow pages, so
    // that a change of the blocks costs the fast path nothing and the first slow access
    // builds the table again.
    const std::uint32_t* pages_;
    std::vector<std::uint32_t> page_table_;
    // The page ranges the built table opened, closed again before the next build.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> open_pages_;
    // The code window: a run of open pages, contiguous in the store, that every mode
    // may read (no supervisor page, no port page, all below the next free index), so
    // that a fetch there needs neither the page table nor SR. Opened by the first
    // fetch that misses it, emptied with the page table.
    std::uint32_t code_first_ = 0;             // bus address of its first byte (even)
    std::uint32_t code_words_ = 0;             // its size in words, 0 when empty
    std::uint32_t code_operation_words_ = 0;   // code_words_ less longest_extension (not below 0)
    // The store byte of bus address a of the window is at code_base_ + a: one add from
    // the PC to its byte, with no index of its own.
    std::uintptr_t code_base_ = 0;

    // The word of the code window that holds the bus address of the address: an odd
    // offset rotates its low bit to the top, so that one compare refuses it too.
    std::uint32_t code_word(std::uint32_t address) const { return window_word(address & address_mask_); }
    // The same for an address the caller has not masked: past FFFFFF it is never in the
    // window (the window lies below), so the fast paths skip the mask and the slow path,
    // which masks, finds the word.
    std::uint32_t window_word(std::uint32_t address) const { return std::rotr(address - code_first_, 1); }
    // The store byte of an address of the window.
    const std::uint8_t* window_byte(std::uint32_t address) const {
        return reinterpret_cast<const std::uint8_t*>(code_base_ + address);
    }
    // The fetch of the word of the window at the address (a bus address).
    void take_window_word(std::uint32_t& address, std::uint16_t& value) {
        value = word_at(window_byte(address));
        access_.direction = 1;
        access_.address = address + 2;
        address += 2;
    }
    // Opens the window on the page of the address when that page may be in one.
    void open_code_window(std::uint32_t address);
    status_code read_program_word_slow(std::uint32_t& address, std::uint16_t& value);
    status_code read_program_long_slow(std::uint32_t& address, std::uint32_t& value);

    // True when an access of one byte at address must reach the hooks.
    bool port_page(std::uint32_t address) const {
        return ports_ != nullptr && port_pages_[(address >> page_shift) & (page_count - 1)] != 0;
    }

    void forget_cached_blocks();
    void forget_pages();
    void build_pages();
    void build_pages_if_forgotten() {
        if (pages_ != page_table_.data()) build_pages();
    }
    const memory_block* lookup(std::uint32_t address);
    status_code begin_write(std::uint32_t address, std::uint16_t count);
    template <typename byte_source>
    status_code write_loop(std::uint32_t& address, byte_source next_byte, std::uint16_t count);
    template <unsigned size, bool write>
    bool fast_pointer(std::uint32_t address, std::uint8_t*& bytes);
    // read_bytes and write_bytes from an address the caller keeps.
    status_code read_bytes_from(std::uint32_t address, std::uint8_t* out, std::uint16_t count);
    status_code write_bytes_to(std::uint32_t address, const std::uint8_t* in, std::uint16_t count);
    static std::uint16_t word_at(const std::uint8_t* p);
    static std::uint32_t long_at(const std::uint8_t* p);
    std::size_t position_of(const memory_block& block) const { return static_cast<std::size_t>(&block - blocks_.data()); }
};

// ---- the processor's fast path, inline because every operand goes through it ----
// A byte, or a word or long at an even address, inside one page that the table
// opens to the access: the store byte, with the access record written as the full
// loop would; false for any other access, which goes the long way through
// read_bytes/write_bytes and gets every refusal there.
template <unsigned size, bool write>
inline bool memory_map::fast_pointer(std::uint32_t address, std::uint8_t*& bytes) {
    // Past FFFFFF, odd words and longs, and longs that leave their page: the full loop.
    // An address past FFFFFF is not masked here: hardware-exact, the full loop masks it.
    constexpr std::uint32_t refused = size == 1 ? 0xFF000000U : 0xFF000001U;
    if ((address & refused) != 0 || (size == 4 && (address & 0xFE) == 0xFE)) return false;
    const std::uint32_t entry = pages_[address >> page_shift];
    // A supervisor page is closed while S is clear, and a ROM page to writes. Monitor
    // access, which skips these rules, takes the full loop when they refuse. SR is
    // read only for a supervisor page, so that the other accesses never touch it.
    constexpr std::uint32_t refused_always = page_slow | (write ? page_read_only : 0);
    if ((entry & (refused_always | page_supervisor)) != 0) [[unlikely]] {
        if ((entry & refused_always) != 0 || (*sr_ & sr_s) == 0) return false;
    }
    access_.direction = write ? 0 : 1;
    access_.address = address + size;
    bytes = store_.data() + (entry & page_index) + (address & ((1U << page_shift) - 1));
    return true;
}

// Numbers in memory: most significant byte first.
inline std::uint16_t memory_map::word_at(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
inline std::uint32_t memory_map::long_at(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

inline status_code memory_map::read_byte(std::uint32_t& address, std::uint8_t& value) {
    std::uint8_t* p = nullptr;
    if (!fast_pointer<1, false>(address, p)) return read_bytes(address, &value, 1);
    value = *p;
    address += 1;
    return common::status::ok;
}

inline status_code memory_map::write_byte(std::uint32_t& address, std::uint8_t value) {
    std::uint8_t* p = nullptr;
    if (!fast_pointer<1, true>(address, p)) return write_bytes(address, &value, 1);
    *p = value;
    address += 1;
    return common::status::ok;
}

inline status_code memory_map::read_word(std::uint32_t& address, std::uint16_t& value) {
    if (std::uint8_t* p = nullptr; fast_pointer<2, false>(address, p)) {
        value = word_at(p);
        address += 2;
        return common::status::ok;
    }
    std::array<std::uint8_t, 2> bytes{};
    const status_code status = read_bytes(address, bytes.data(), 2);
    value = word_at(bytes.data());
    return status;
}

inline status_code memory_map::read_long(std::uint32_t& address, std::uint32_t& value) {
    if (std::uint8_t* p = nullptr; fast_pointer<4, false>(address, p)) {
        value = long_at(p);
        address += 4;
        return common::status::ok;
    }
    std::array<std::uint8_t, 4> bytes{};
    const status_code status = read_bytes(address, bytes.data(), 4);
    value = long_at(bytes.data());
    return status;
}

inline status_code memory_map::write_word(std::uint32_t& address, std::uint16_t value) {
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    std::uint8_t* p = nullptr;
    if (!fast_pointer<2, true>(address, p)) return write_bytes(address, bytes.data(), 2);
    std::memcpy(p, bytes.data(), 2);
    address += 2;
    return common::status::ok;
}

inline status_code memory_map::write_long(std::uint32_t& address, std::uint32_t value) {
    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    std::uint8_t* p = nullptr;
    if (!fast_pointer<4, true>(address, p)) return write_bytes(address, bytes.data(), 4);
    std::memcpy(p, bytes.data(), 4);
    address += 4;
    return common::status::ok;
}

inline status_code memory_map::read_byte_at(std::uint32_t address, std::uint8_t& value) {
    std::uint8_t* p = nullptr;
    if (!fast_pointer<1, false>(address, p)) return read_bytes_from(address, &value, 1);
    value = *p;
    return common::status::ok;
}

inline status_code memory_map::read_word_at(std::uint32_t address, std::uint16_t& value) {
    if (std::uint8_t* p = nullptr; fast_pointer<2, false>(address, p)) {
        value = word_at(p);
        return common::status::ok;
    }
    std::array<std::uint8_t, 2> bytes{};
    const status_code status = read_bytes_from(address, bytes.data(), 2);
    value = word_at(bytes.data());
    return status;
}

inline status_code memory_map::read_long_at(std::uint32_t address, std::uint32_t& value) {
    if (std::uint8_t* p = nullptr; fast_pointer<4, false>(address, p)) {
        value = long_at(p);
        return common::status::ok;
    }
    std::array<std::uint8_t, 4> bytes{};
    const status_code status = read_bytes_from(address, bytes.data(), 4);
    value = long_at(bytes.data());
    return status;
}

inline status_code memory_map::write_byte_at(std::uint32_t address, std::uint8_t value) {
    std::uint8_t* p = nullptr;
    if (!fast_pointer<1, true>(address, p)) return write_bytes_to(address, &value, 1);
    *p = value;
    return common::status::ok;
}

inline status_code memory_map::write_word_at(std::uint32_t address, std::uint16_t value) {
    const std::array<std::uint8_t, 2> bytes{static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    std::uint8_t* p = nullptr;
    if (!fast_pointer<2, true>(address, p)) return write_bytes_to(address, bytes.data(), 2);
    std::memcpy(p, bytes.data(), 2);
    return common::status::ok;
}

inline status_code memory_map::write_long_at(std::uint32_t address, std::uint32_t value) {
    const std::array<std::uint8_t, 4> bytes{static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    std::uint8_t* p = nullptr;
    if (!fast_pointer<4, true>(address, p)) return write_bytes_to(address, bytes.data(), 4);
    std::memcpy(p, bytes.data(), 4);
    return common::status::ok;
}

inline status_code memory_map::read_program_word(std::uint32_t& address, std::uint16_t& value) {
    const std::uint32_t word = window_word(address);
    if (word >= code_words_) {
        // Through a word of its own, so that the caller's stays in a register.
        std::uint16_t read = 0;
        const status_code status = read_program_word_slow(address, read);
        value = read;
        return status;
    }
    take_window_word(address, value);
    return common::status::ok;
}

inline status_code memory_map::read_program_long(std::uint32_t& address, std::uint32_t& value) {
    const std::uint32_t word = window_word(address);
    if (word + 1 >= code_words_ || word >= code_words_) return read_program_long_slow(address, value);
    value = long_at(window_byte(address));
    access_.direction = 1;
    access_.address = address + 4;
    address += 4;
    return common::status::ok;
}

// Sets the monitor access flag for a scope and puts back what it was.
class monitor_access_guard {
public:
    // Turns monitor access on for the guard's life.
    explicit monitor_access_guard(memory_map& memory) : memory_(memory), before_(memory.monitor_access()) { memory.set_monitor_access(true); }
    ~monitor_access_guard() { memory_.set_monitor_access(before_); }
    monitor_access_guard(const monitor_access_guard&) = delete;
    monitor_access_guard& operator=(const monitor_access_guard&) = delete;

private:
    memory_map& memory_;
    bool before_;
};

}  // namespace machine
