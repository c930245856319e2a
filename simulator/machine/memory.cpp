// The simulated memory: block list, store and the access rules.
#include "simulator/machine/memory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "simulator/machine/hex_digits.h"

namespace machine {

namespace st = common::status;

namespace {

// The value of a hex digit of either case; anything else counts as 0.
std::uint8_t hex_value(char c) { return static_cast<std::uint8_t>(std::max(hex_digit_value(c), 0)); }

// Tells a real '0' from a character that is no digit, which hex_value cannot do because it gives 0
// for both.
bool is_hex_digit(char c) { return hex_digit_value(c) >= 0; }

// Letters a-z to upper case; every other byte as it is.
std::uint8_t upper_letter(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// True when first..first+count-1 stays inside the 24-bit space (count > 0).
bool range_fits(std::uint32_t first, std::uint32_t count) {
    // Compares distances instead of forming first + count, which could wrap in 32 bits. From
    // FFFFFE a count of 2 fits (1 <= 1) and a count of 3 does not (2 > 1); a count of 0 wraps to
    // the largest value and is refused.
    return first <= highest_address && count - 1 <= highest_address - first;
}

// The first block that starts above the address (the list is in address order).
template <typename block_list>
auto first_block_above(block_list& blocks, std::uint32_t address) {
    // Since the blocks do not overlap, the block just before this result is the only one that can
    // hold the address. Callers step back one after testing for begin().
    return std::upper_bound(blocks.begin(), blocks.end(), address,
                            [](std::uint32_t a, const memory_block& b) { return a < b.first_address; });
}

// The byte source of write_memory: text padded on the left with '0' to 2 x count digits.
struct padded_hex {
    std::string_view text;
    // The number of zeros put before the text. For "1A3" and a count of 2 the pad is 1, so the
    // digits read 01A3 and the bytes are 01 and A3.
    std::size_t pad;
    char digit(std::size_t p) const { return p < pad ? '0' : text[p - pad]; }
    std::uint8_t operator()(std::size_t k) const {
        return static_cast<std::uint8_t>(hex_value(digit(2 * k)) << 4 | hex_value(digit(2 * k + 1)));
    }
};

// The byte source of write_bytes.
struct plain_bytes {
    const std::uint8_t* in;
    std::uint8_t operator()(std::size_t k) const { return in[k]; }
};

}  // namespace

// ---------------------------------------------------------------- address arithmetic

status_code add_within_space(std::uint32_t& address, std::uint16_t n) {
    // The 64-bit sum cannot wrap, and the caller's address changes only on success: FFFFFE + 1 is
    // stored as FFFFFF, while FFFFFE + 2 is refused and leaves FFFFFE.
    const std::uint64_t sum = static_cast<std::uint64_t>(address) + n;
    if (sum > highest_address) return st::end_address_overflow;
    address = static_cast<std::uint32_t>(sum);
    return st::ok;
}

// Compares first because the unsigned difference would wrap: 5 less 8 gives 0.
void subtract_floor_zero(std::uint32_t& address, std::uint32_t n) {
    address = n > address ? 0 : address - n;
}

// The result is 0 to FFFF when a is at or above b, and -1 when a lies below b or the gap is 10000
// hex or more. Callers must test for a negative value before using it as a length.
std::int32_t distance(std::uint32_t a, std::uint32_t b) {
    if (b > a || a - b >= 0x10000) return -1;
    return static_cast<std::int32_t>(a - b);
}

std::string_view block_type_name(std::uint8_t type) {
    switch (type) {
        case block_rom:                    return "ROM";
        case block_ram:                    return "RAM";
        case block_supervisor | block_rom: return "S_ROM";
        case block_supervisor | block_ram: return "S_RAM";
        default:                           return "";
    }
}

void hex_text::append_byte(std::uint8_t byte) {
    // Both digits and the closing zero must fit, else the byte is dropped whole. An array of 5
    // characters takes two bytes: at length 2 the test sees 4 < 5, at length 4 it sees 6 and
    // returns.
    if (length + 2 >= chars.size()) return;
    chars[length++] = hex_digits[byte >> 4];
    chars[length++] = hex_digits[byte & 0xF];
    chars[length] = '\0';
}

// ---------------------------------------------------------------- blocks

namespace {

// The page table of a map whose table waits to be built: every page slow.
template <std::size_t n>
constexpr std::array<std::uint32_t, n> slow_pages(std::uint32_t slow) {
    std::array<std::uint32_t, n> t{};
    t.fill(slow);
    return t;
}

}  // namespace

// The map keeps a pointer to the SR slot and reads the S bit from it at each access, so the
// register file must outlive the map. The address mask wraps addresses to 24 bits only when
// hardware-exact; otherwise a higher address stays as it is and is found in no block. Every page
// starts out marked as a port page.
memory_map::memory_map(const register_file& registers, const machine_settings& settings)
    : sr_(&registers.slot[reg_sr]),
      mode_(settings.mode),
      address_mask_(settings.mode == processor_mode::hardware_exact ? highest_address : 0xFFFFFFFFU),
      top_page_open_(settings.mode != processor_mode::hardware_exact),
      store_(std::clamp<std::uint32_t>(settings.store_size, 1, largest_store_size), 0),
      port_pages_(page_count, 1),
      page_table_(page_count, page_slow) {
    forget_pages();
}

// Makes every page slow without touching page_table_: pages_ is pointed at a constant table that
// all maps share. Any change to blocks, ports or the used part of the store must come through
// here, or the fast path would go on using old indexes and rights.
void memory_map::forget_pages() {
    static constexpr auto all_slow = slow_pages<page_count>(page_slow);
    pages_ = all_slow.data();
    // With a length of 0 no word number is below the limit, so the code window is closed until
    // open_code_window sets it again.
    code_words_ = 0;
    code_operation_words_ = 0;
}

void memory_map::build_pages() {
    // Only the ranges opened by the last build hold anything but page_slow, so resetting those
    // restores the whole table without walking every page.
    for (const auto& [first, last] : open_pages_) std::fill(page_table_.begin() + first, page_table_.begin() + last + 1, page_slow);
    open_pages_.clear();
    constexpr std::uint32_t page_size = 1U << page_shift;
    for (const memory_block& block : blocks_) {
        // The pages wholly inside the block whose bytes all lie below the next free index.
        const std::uint32_t first = (block.first_address + page_size - 1) >> page_shift;
        // One past the last whole page. Hardware-exact, the byte after FFFFFF is 000000,
        // which the full loop writes into the access record: the top page stays slow.
        const std::uint32_t end = std::min((block.last_address + 1) >> page_shift, top_page_open_ ? page_count : page_count - 1);
        // Each run of open pages that a port page or the end of the used store ends is
        // a range of its own, so that a range is all open, with one block's rights.
        std::uint32_t run_first = first;
        // The open run is run_first up to, but not including, last_open; equal values mean an
        // empty run. With pages 4 to 7 and a port on page 6, the ranges become 4-5 and 7-7.
        std::uint32_t last_open = first;
        const std::uint32_t rights = (block.supervisor_only() ? page_supervisor : 0) | (block.read_only() ? page_read_only : 0);
        for (std::uint32_t page = first; page < end; ++page) {
            const std::uint32_t index = block.index_of(page << page_shift);
            // Store indexes rise with the pages of a block, so once one page reaches past the used
            // store all later ones do too, and the loop can end.
            if (index + page_size > next_free_) break;
            // The marks count only while port hooks are attached. A port page stays slow so that
            // its accesses reach the hooks in the full loop.
            if (ports_ != nullptr && port_pages_[page] != 0) {
                if (last_open > run_first) open_pages_.emplace_back(run_first, last_open - 1);
                run_first = last_open = page + 1;
                continue;
            }
            page_table_[page] = index | rights;
            last_open = page + 1;
        }
        if (last_open > run_first) open_pages_.emplace_back(run_first, last_open - 1);
    }
    pages_ = page_table_.data();
}

// Moves the instruction window to the whole range of open pages around the address. On each early
// return the old window stays in place, so callers must test their address against it again
// afterwards.
void memory_map::open_code_window(std::uint32_t address) {
    address &= address_mask_;
    if (address > highest_address) return;
    build_pages_if_forgotten();
    // The range of open pages that holds the address's page (ranges are in address order).
    const std::uint32_t page = address >> page_shift;
    const auto after = std::upper_bound(open_pages_.begin(), open_pages_.end(), page,
                                        [](std::uint32_t p, const std::pair<std::uint32_t, std::uint32_t>& r) { return p < r.first; });
    // The range before this one has the last start at or below the page, so it is the only
    // candidate; with none before it, the page lies below all open ranges.
    if (after == open_pages_.begin()) return;
    const auto [first, last] = *std::prev(after);
    // Its pages every mode reads on the fast path, whose bytes are what the full loop
    // would give: a supervisor range keeps the window where it was.
    if (page > last || (pages_[first] & page_supervisor) != 0) return;
    code_first_ = first << page_shift;
    // A range lies in one block, so its bytes are contiguous in the store. Taking code_first_ off
    // the host address in advance means that adding a bus address gives the byte directly.
    code_base_ = reinterpret_cast<std::uintptr_t>(store_.data() + (pages_[first] & page_index)) - code_first_;
    // Pages times half a page size gives the length in 16-bit words, the unit in which code_word
    // results are compared.
    code_words_ = (last - first + 1) << (page_shift - 1);
    // A shorter limit for operation words: below it, longest_extension further words still lie
    // inside the window. A window no longer than that gets a limit of 0 rather than a wrapped
    // difference.
    code_operation_words_ = code_words_ > longest_extension ? code_words_ - longest_extension : 0;
}

// The window holds bus addresses: an address past FFFFFF (hardware-exact), which the
// inline fetch never finds there, is masked here.
status_code memory_map::read_program_word_slow(std::uint32_t& address, std::uint16_t& value) {
    const std::uint32_t bus = address & address_mask_;
    // The window is tried, then moved, then tried again. If the address still lies outside, the
    // full access path decides, and it also gives the error status.
    if (code_word(bus) >= code_words_) open_code_window(bus);
    if (code_word(bus) >= code_words_) return read_word(address, value);
    value = word_at(window_byte(bus));
    // The access record is left as read_bytes would leave it after two bytes, so later users of
    // the record see no difference between the two paths. The caller's own address advances
    // unmasked.
    access_.direction = 1;
    access_.address = bus + 2;
    address += 2;
    return st::ok;
}

status_code memory_map::read_program_long_slow(std::uint32_t& address, std::uint32_t& value) {
    const std::uint32_t bus = address & address_mask_;
    // Both words must lie inside the window. The first test is needed beside the second: for the
    // largest word number held + 1 wraps to 0 and would look as if it were inside.
    if (const std::uint32_t held = code_word(bus); held >= code_words_ || held + 1 >= code_words_)
        open_code_window(bus);
    const std::uint32_t word = code_word(bus);
    if (word >= code_words_ || word + 1 >= code_words_) return read_long(address, value);
    value = long_at(window_byte(bus));
    access_.direction = 1;
    access_.address = bus + 4;
    address += 4;
    return st::ok;
}

// The caches and hints point at records inside blocks_, so inserting, erasing, sorting or
// reallocating leaves them naming the wrong record or freed memory. Each such change must be
// followed by this call.
void memory_map::forget_cached_blocks() {
    read_cache_ = write_cache_ = nullptr;
    block_hints_.fill(nullptr);
    forget_pages();
}

const memory_block* memory_map::lookup(std::uint32_t address) {
    // Also keeps the index into block_hints_ within the address space.
    if (address > highest_address) return nullptr;
    const memory_block*& hint = block_hints_[address >> hint_shift];
    // Several blocks may share one hint slot, so a hint is used only after contains() confirms it.
    // Misses are not remembered and search the list each time.
    if (hint != nullptr && hint->contains(address)) return hint;
    const memory_block* found = std::as_const(*this).find_block(address);
    if (found != nullptr) hint = found;
    return found;
}

void memory_map::set_port_addresses(std::span<const std::uint32_t> addresses) {
    // The new list replaces the old one, so pages of ports no longer named become eligible for the
    // fast path again.
    std::fill(port_pages_.begin(), port_pages_.end(), std::uint8_t{0});
    // Every access reaches the hooks byte by byte in the full loop, and the fast path
    // never leaves its page: the port's own page is all that must be marked.
    for (std::uint32_t address : addresses) port_pages_[(address >> page_shift) & (page_count - 1)] = 1;
    // A table already built may have opened a page that now holds a port.
    forget_pages();
}

void memory_map::clear() {
    std::fill(store_.begin(), store_.end(), std::uint8_t{0});
    blocks_.clear();
    next_free_ = 0;
    forget_cached_blocks();
}

// Places a block at the end of the used store and enters it in the list by address. The range is
// checked first, then room for the record, then room in the store, then overlap, and the first
// failure gives the status.
status_code memory_map::create_block(std::string_view name, std::uint32_t first, std::uint32_t size) {
    if (size == 0 || !range_fits(first, size)) return st::end_address_overflow;
    const std::uint32_t last = first + size - 1;

    memory_block block;
    block.first_address = first;
    block.last_address = last;
    block.set_name(name);
    const memory_block* const records = blocks_.data();
    try {
        // Memory for the record is obtained before anything is entered, so the later insert needs
        // no allocation and cannot fail for lack of it.
        blocks_.reserve(blocks_.size() + 1);
    } catch (const std::bad_alloc&) {
        return st::no_memory_for_block;
    }
    // Making room may have moved the records, even when the block is then refused.
    if (blocks_.data() != records) forget_cached_blocks();

    // Subtracting from the store size avoids the wrap that next_free_ + size could give.
    if (size > store_size() - next_free_) return st::store_limit;
    // Store places are given out in order of creation, while the list is in order of address.
    // Neighbours in the list may therefore lie far apart in the store.
    block.first_index = next_free_;
    block.last_index = next_free_ + size - 1;
    next_free_ += size;

    // The predecessor is the last block that does not start above the new last address.
    auto after = first_block_above(blocks_, last);
    // One comparison is enough, since among the blocks that start at or below the new last
    // address, the last one also reaches highest. A new 2000-2FFF against an existing 1800-20FF
    // fails because 2000 <= 20FF.
    if (after != blocks_.begin() && first <= std::prev(after)->last_address) return st::block_overlaps;
    blocks_.insert(after, block);
    // The insertion shifted the records behind it, so cached pointers to them are stale even
    // though no reallocation took place.
    forget_cached_blocks();
    return st::ok;
}

const memory_block* memory_map::find_block(std::uint32_t address) const {
    address &= address_mask_;
    auto after = first_block_above(blocks_, address);
    if (after == blocks_.begin()) return nullptr;
    // The block with the highest start at or below the address; it may still end before the
    // address, hence the contains() test.
    const memory_block& block = *std::prev(after);
    return block.contains(address) ? &block : nullptr;
}

status_code memory_map::find_neighbours(std::uint32_t address, memory_block*& before, memory_block*& after) {
    // The caller receives records it may change, so pages derived from their bounds and rights are
    // dropped beforehand. The records themselves have not moved, so the block caches can stay.
    forget_pages();
    before = after = nullptr;
    if (std::as_const(*this).find_block(address) != nullptr) return st::address_in_block;
    auto above = first_block_above(blocks_, address);
    if (above != blocks_.end()) after = &*above;
    if (above != blocks_.begin()) before = &*std::prev(above);
    return st::ok;
}

memory_block* memory_map::find_block_by_name(std::string_view name) {
    forget_pages();
    // Names need not be unique: fill_memory names every block it creates "__". The match with the
    // lowest address is returned.
    for (memory_block& block : blocks_)
        if (block.name_view() == name) return &block;
    return nullptr;
}

status_code memory_map::unlink_block(std::string_view name) {
    memory_block* block = find_block_by_name(name);
    if (block == nullptr) return st::block_to_delete_missing;
    // Only the record goes. The bytes and next_free_ stay as they were, and so do the indexes of
    // the other blocks; remove_bytes is the tool that also closes the gap in the store.
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(position_of(*block)));
    forget_cached_blocks();
    return st::ok;
}

memory_block* memory_map::find_block_by_index(std::uint32_t i) {
    forget_pages();
    // The cast is sound because this overload runs only on a map that is not const, so the record
    // is not const either.
    return const_cast<memory_block*>(std::as_const(*this).find_block_by_index(i));
}

const memory_block* memory_map::find_block_by_index(std::uint32_t i) const {
    for (const memory_block& block : blocks_)
        if (block.holds_index(i)) return &block;
    return nullptr;
}

status_code memory_map::address_of_index(std::uint32_t i, std::uint32_t& address) const {
    const memory_block* block = find_block_by_index(i);
    if (block == nullptr) return st::wrong_search_mode;
    // The offset into the block is the same in both spaces: with first address 1000 and first
    // index 200, index 210 is address 1010.
    address = block->first_address + (i - block->first_index);
    return st::ok;
}

bool memory_map::block_follows_on(const memory_block& block) const {
    const std::size_t next = position_of(block) + 1;
    // True only when no address is missing between the two; their places in the store do not
    // matter.
    return next < blocks_.size() && blocks_[next].first_address == block.last_address + 1;
}

// Gives 0 when every address from first to end, both included, lies in a block, and -1 at the
// first gap. Rights are not looked at.
int memory_map::range_is_mapped(std::uint32_t first, std::uint32_t end) const {
    const memory_block* block = find_block(first);
    if (block == nullptr) return -1;
    while (block->last_address < end) {
        if (!block_follows_on(*block)) return -1;
        // The record after this one is the next block by address, and block_follows_on has just
        // shown that it exists.
        ++block;
    }
    return 0;
}

// Changes the addresses only; the bytes keep their place in the store. The block must be a record
// of this map, because the overlap test skips it by comparing its address with those of the list.
status_code memory_map::relocate_block(memory_block& block, std::uint32_t new_first) {
    if (!range_fits(new_first, block.size())) return st::end_address_overflow;
    const std::uint32_t new_last = new_first + block.size() - 1;
    for (const memory_block& other : blocks_)
        if (&other != &block && other.first_address <= new_last && new_first <= other.last_address)
            return st::block_overlaps;
    block.first_address = new_first;
    block.last_address = new_last;
    // Restores the address order on which every binary search depends. The sort moves records, so
    // afterwards the caller's reference may name a different block.
    std::sort(blocks_.begin(), blocks_.end(),
              [](const memory_block& a, const memory_block& b) { return a.first_address < b.first_address; });
    forget_cached_blocks();
    return st::ok;
}

// ---------------------------------------------------------------- accesses

status_code memory_map::read_bytes(std::uint32_t& address, std::uint8_t* out, std::uint16_t count) {
    // The full loop serves every kind of access, so a table forgotten since the last change is
    // rebuilt here and later accesses can take the fast path.
    build_pages_if_forgotten();
    access_.direction = 1;
    const bool supervisor = (*sr_ & sr_s) != 0;
    const bool monitor = access_.monitor != 0;
    // The bus address (masked, wrapping hardware-exact) beside the caller's, which
    // advances by the bytes done.
    std::uint32_t at = address & address_mask_;
    access_.address = at;
    // A read checks the alignment before it looks at any block.
    if ((at & 1) != 0 && count > 1) return st::odd_address;
    const memory_block* block = read_cache_;
    // A count of 0 never enters the loop, so the lookup here is what tests its address.
    if (block == nullptr || count == 0) {
        block = lookup(at);
        if (block == nullptr) return st::no_such_position;
        read_cache_ = block;
    }
    for (std::uint16_t k = 0; k < count; ++k) {
        // The cached block is only a first guess, and an access may run from one block into the
        // next, so the block is checked for each byte.
        if (!block->contains(at)) {
            block = lookup(at);
            if (block == nullptr) return st::no_such_position;
            read_cache_ = block;
        }
        // Tested per byte, because a following block can have other rights. Bytes read before the
        // refusal remain in out and are counted in address.
        if (!supervisor && !monitor && block->supervisor_only()) return st::supervisor_memory;
        const std::uint32_t index = block->index_of(at);
        std::uint8_t byte = store_[index];
        // Reads by the monitor skip the hooks and see the byte held in the store.
        if (!monitor && port_page(at)) {
            std::uint8_t value = 0;
            const int answer = ports_->port_read_hook(at, supervisor, value);
            // An answer of 0 means the port supplied the byte, which is also kept in the store.
            // With -1 the store's byte stands, and any other answer fails the access.
            if (answer == 0) {
                store_[index] = value;
                byte = value;
            } else if (answer != -1) {
                return st::read_output_port;
            }
        }
        out[k] = byte;
        // Advances with each byte delivered, so after a failure the caller can tell how many
        // arrived, as read_memory does.
        ++address;
        access_.address = at = (at + 1) & address_mask_;
        if (index >= next_free_) return st::store_limit;
    }
    return st::ok;
}

status_code memory_map::begin_write(std::uint32_t address, std::uint16_t count) {
    build_pages_if_forgotten();
    address &= address_mask_;
    // The record is filled in before the checks, so a refused write is described by its own
    // direction and address.
    access_.direction = 0;
    access_.address = address;
    // A write looks at the block before the alignment. The start address is always
    // checked, so the answer never depends on which block a previous write touched.
    if (write_cache_ == nullptr || count == 0 || !write_cache_->contains(address)) {
        const memory_block* block = lookup(address);
        if (block == nullptr) return st::no_such_position;
        // write_loop starts from this cache without testing it for null, so a successful
        // begin_write must come before it.
        write_cache_ = block;
    }
    if ((address & 1) != 0 && count > 1) return st::odd_address;
    return st::ok;
}

// Writes count bytes from next_byte, which is called with 0, 1, 2 and so on; this lets hex text
// and plain bytes share one set of rules. It stops at the first refusal, leaving the earlier bytes
// written and counted in address.
template <typename byte_source>
status_code memory_map::write_loop(std::uint32_t& address, byte_source next_byte, std::uint16_t count) {
    const bool supervisor = (*sr_ & sr_s) != 0;
    const bool monitor = access_.monitor != 0;
    const memory_block* block = write_cache_;
    std::uint32_t at = address & address_mask_;  // the bus address, as in read_bytes
    for (std::uint16_t k = 0; k < count; ++k) {
        if (!block->contains(at)) {
            block = lookup(at);
            if (block == nullptr) return st::no_such_position;
            write_cache_ = block;
        }
        if (!monitor) {
            // The monitor may write to ROM and supervisor blocks. For everyone else ROM is tested
            // first, so a user write to supervisor ROM reports write_to_rom.
            if (block->read_only()) return st::write_to_rom;
            if (block->supervisor_only() && !supervisor) return st::supervisor_memory;
        }
        const std::uint8_t byte = next_byte(k);
        if (port_page(at)) {
            // Unlike reads, monitor writes also reach the hook, which is told of them. The hook
            // runs before the store changes, so a refused byte leaves the old one in place; after
            // 0 or -1 the byte is stored.
            const int answer = ports_->port_write_hook(at, byte, supervisor, monitor);
            if (answer != 0 && answer != -1) return st::write_input_port;
            if (answer == 0 && !monitor) ports_->port_written(at);
        }
        const std::uint32_t index = block->index_of(at);
        store_[index] = byte;
        ++address;
        access_.address = at = (at + 1) & address_mask_;
        if (index >= next_free_) return st::store_limit;
    }
    return st::ok;
}

status_code memory_map::write_bytes(std::uint32_t& address, const std::uint8_t* in, std::uint16_t count) {
    if (const status_code status = begin_write(address, count); status != st::ok) return status;
    return write_loop(address, plain_bytes{in}, count);
}

status_code memory_map::read_bytes_from(std::uint32_t address, std::uint8_t* out, std::uint16_t count) {
    // The address was passed by value, so the caller's copy does not advance.
    return read_bytes(address, out, count);
}

status_code memory_map::write_bytes_to(std::uint32_t address, const std::uint8_t* in, std::uint16_t count) {
    return write_bytes(address, in, count);
}

status_code memory_map::read_memory(std::uint32_t& address, hex_text& text, std::uint16_t count) {
    text.clear();
    std::array<std::uint8_t, hex_text::max_bytes> bytes;
    // The count is checked before any byte is read, since the local array holds max_bytes. The
    // access record is still filled in for the refused read.
    if (count > bytes.size()) {
        access_.direction = 1;
        access_.address = address & address_mask_;
        return st::buffer_too_long;
    }
    const std::uint32_t start = address;
    const status_code status = read_bytes(address, bytes.data(), count);
    // The bytes read before a failure are in the text too.
    for (std::uint32_t k = 0; k < address - start; ++k) text.append_byte(bytes[k]);
    return status;
}

status_code memory_map::write_memory(std::uint32_t& address, std::string_view text, std::uint16_t count) {
    // The address is checked before the text length, so a bad address is reported even when the
    // text is also too long.
    if (const status_code status = begin_write(address, count); status != st::ok) return status;
    const std::size_t digits = 2 * static_cast<std::size_t>(count);
    if (text.size() > digits) return st::buffer_too_long;
    return write_loop(address, padded_hex{text, digits - text.size()}, count);
}

status_code memory_map::read_byte_direct(std::uint32_t address, std::uint8_t& byte, std::uint16_t& index) const {
    std::uint32_t full = 0;
    const status_code status = read_byte_direct(address, byte, full);
    // The caller's index keeps its old value when the address is in no block.
    if (status == st::ok) index = static_cast<std::uint16_t>(full);
    return status;
}

// Goes straight to the store: no rights, no alignment, no port hooks, and the access record stays
// as it was.
status_code memory_map::read_byte_direct(std::uint32_t address, std::uint8_t& byte, std::uint32_t& index) const {
    address &= address_mask_;  // as find_block takes it
    const memory_block* block = find_block(address);
    if (block == nullptr) return st::no_such_position;
    index = block->index_of(address);
    byte = store_[index];
    return st::ok;
}

status_code memory_map::write_byte_direct(std::uint32_t address, std::uint8_t byte) {
    address &= address_mask_;
    const memory_block* block = find_block(address);
    if (block == nullptr) return st::no_such_position;
    // Writes even to ROM and supervisor blocks, and no port hook hears of it.
    store_[block->index_of(address)] = byte;
    return st::ok;
}

status_code memory_map::write_byte_at_index(std::uint32_t index, std::uint8_t byte) {
    // An index inside the store may still belong to no block, for example after unlink_block, and
    // is then refused.
    if (find_block_by_index(index) == nullptr) return st::no_such_position;
    store_[index] = byte;
    return st::ok;
}

// ---------------------------------------------------------------- memory tools

status_code memory_map::grow_block(std::uint32_t address, std::uint32_t n) {
    // Opens a gap of n - 1 bytes in the store in front of the addressed byte and gives it to that
    // byte's block. Only the indexes are adjusted; the block's addresses are left to the caller,
    // and fill_memory sets them straight after each call.
    address &= address_mask_;
    memory_block* block = find_block(address);
    if (block == nullptr) return st::address_in_no_block;
    const std::uint32_t growth = n == 0 ? 0 : n - 1;
    if (growth > store_size() - next_free_) return st::block_cannot_be_added;
    const std::uint32_t at = block->index_of(address);
    // Everything from the addressed byte to the end of the used store moves up, later blocks
    // included. The areas overlap, so memmove is needed.
    std::memmove(store_.data() + at + growth, store_.data() + at, next_free_ - at);
    const std::uint32_t up = growth;
    block->last_index += up;
    for (memory_block& other : blocks_) {
        // Picks the blocks by their place in the store, not by address. The grown block starts at
        // or below this index and so keeps its first index.
        if (other.first_index > at) {
            other.first_index += up;
            other.last_index += up;
        }
    }
    next_free_ += up;
    // The store moved under the blocks after this one: no cached block, page or
    // code window may still point at the old bytes.
    forget_cached_blocks();
    return st::ok;
}

// Cuts n bytes out of one block and closes the gap in the store. The bytes above move down and the
// block loses addresses at its top: removing 10 hex bytes at 1020 from 1000-10FF puts the byte of
// 1030 at 1020 and ends the block at 10EF.
status_code memory_map::remove_bytes(std::uint32_t address, std::uint32_t n) {
    address &= address_mask_;
    memory_block* block = find_block(address);
    if (block == nullptr) return st::address_in_no_block;
    if (n == 0) return st::ok;
    // Written with n - 1 so that removal up to and including the last byte is allowed; n is not 0
    // here, so it cannot wrap.
    if (n - 1 > block->last_address - address) return st::removal_overflows_block;
    const std::uint32_t at = block->index_of(address);
    const std::uint32_t down = n;
    std::memmove(store_.data() + at, store_.data() + at + down, next_free_ - at - down);
    for (memory_block& other : blocks_) {
        // The block itself starts at or below this index, so its own bounds are adjusted
        // separately further down.
        if (other.first_index > at) {
            other.first_index -= down;
            other.last_index -= down;
        }
    }
    next_free_ -= down;
    // Only a removal from the first address can take the whole block, and then the record goes as
    // well.
    if (n == block->size()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(position_of(*block)));
        if (blocks_.empty()) next_free_ = 0;  // the list and its head are gone
    } else {
        block->last_index -= down;
        block->last_address -= n;
    }
    forget_cached_blocks();
    return st::ok;
}

// Fills a range and makes memory where there is none. With blocks 1000-10FF and 1200-12FF, filling
// 1080-127F first sets 1080-10FF, then grows the first block to 11FF, then goes on at 1200 in the
// second block and ends at 127F. If a step fails, the parts already filled or grown stay so.
status_code memory_map::fill_memory(std::uint32_t address, std::uint32_t count, std::uint8_t byte) {
    if (count == 0) return st::ok;
    if (!range_fits(address, count)) return st::end_address_overflow;
    const std::uint32_t end = address + count - 1;
    const auto set = [this](const memory_block& block, std::uint32_t from, std::uint32_t to, std::uint8_t value) {
        std::fill_n(store_.data() + block.index_of(from), to - from + 1, value);
    };
    std::uint32_t at = address;
    for (;;) {
        memory_block* block = find_block(at);
        // Can happen only in the first round, since every later round starts at the first address
        // of a block.
        if (block == nullptr) {
            memory_block* below = nullptr;
            memory_block* above = nullptr;
            find_neighbours(at, below, above);
            // No block starts inside the range, so one new block covers all of it without meeting
            // another.
            if (above == nullptr || above->first_address > end) {
                if (const status_code status = create_block("__", at, end - at + 1); status != st::ok) return status;
                set(*find_block(at), at, end, byte);
                return st::ok;
            }
            // The next block starts inside the range: it grows down to start here.
            if (grow_block(above->first_address, above->first_address - at + 1) != st::ok) return st::cannot_extend_block;
            // Set after grow_block, which finds the block by its old first address. With the block
            // at 1200 and the range starting at 1100, the call passes 101 and opens 100 bytes
            // (hex) at its front, which now become 1100-11FF.
            above->first_address = at;
            block = above;
        }
        if (end <= block->last_address) {
            set(*block, at, end, byte);
            return st::ok;
        }
        set(*block, at, block->last_address, byte);
        const std::size_t next = position_of(*block) + 1;
        memory_block* following = next < blocks_.size() ? &blocks_[next] : nullptr;
        if (following != nullptr && following->first_address == block->last_address + 1) {
            at = following->first_address;
            continue;
        }
        // Grow up to the byte before the next block when it starts inside the range,
        // else up to the end of the range.
        const std::uint32_t old_last = block->last_address;
        const std::uint32_t new_last =
            (following != nullptr && following->first_address <= end) ? following->first_address - 1 : end;
        if (grow_block(old_last, new_last - old_last + 1) != st::ok) return st::cannot_extend_block;
        // grow_block left the addresses alone. It opened the gap in front of the old last byte,
        // which now lies at the end, so the fill starts at old_last and not one later.
        block->last_address = new_last;
        set(*block, old_last, new_last, byte);
        if (new_last == end) return st::ok;
        at = new_last + 1;
    }
}

// Copies within one source block and one destination block, shortening the copy to what both can
// hold. Rights and ports play no part, and overlapping ranges come out right through memmove.
status_code memory_map::copy_memory(std::uint32_t source, std::uint32_t count, std::uint32_t destination) {
    if (count == 0) return st::ok;
    if (!range_fits(source, count) || !range_fits(destination, count)) return st::end_address_overflow;
    const memory_block* from = find_block(source);
    if (from == nullptr) return st::source_in_no_block;
    const memory_block* to = find_block(destination);
    if (to == nullptr) return st::destination_in_no_block;
    bool cut = false;
    // The second round uses the count already cut by the first. From 1000 with a count of 300 and
    // a source block ending at 11FF, the count becomes 200; a destination with 80 bytes left then
    // brings it to 80.
    for (const auto& [start, block] : {std::pair{source, from}, std::pair{destination, to}}) {
        if (start + count - 1 > block->last_address) {
            const std::int32_t span = distance(block->last_address, start);
            // Only a copy that must be cut meets this limit; one that fits both blocks may be of
            // any length.
            if (span < 0) return st::distance_too_large;
            count = static_cast<std::uint32_t>(span) + 1;
            cut = true;
        }
    }
    std::memmove(store_.data() + to->index_of(destination), store_.data() + from->index_of(source), count);
    return cut ? st::copy_incomplete : st::ok;
}

// Unlike copy_memory, follows both ranges across block borders, as long as the blocks adjoin.
status_code memory_map::copy_across(std::uint32_t source, std::uint32_t count, std::uint32_t destination) {
    if (count == 0) return st::ok;
    if (!range_fits(source, count) || !range_fits(destination, count)) return st::end_address_overflow;
    // Map out the pieces first and take the source bytes aside, so that a
    // destination overlapping the source still receives the original bytes.
    struct piece {
        std::uint32_t from, to, length;
    };
    std::vector<piece> pieces;
    std::vector<std::uint8_t> bytes;
    status_code status = st::ok;
    for (std::uint32_t left = count; left > 0;) {
        const memory_block* from = find_block(source);
        if (from == nullptr) {
            status = st::source_in_no_block;
            break;
        }
        const memory_block* to = find_block(destination);
        if (to == nullptr) {
            status = st::copy_incomplete;
            break;
        }
        // A piece ends where the request, the source block or the destination block ends,
        // whichever comes first, so each piece is contiguous on both sides. With 300 bytes left,
        // 100 in the source block and 80 in the destination block, the piece is 80.
        const std::uint32_t length =
            std::min({left, from->last_address - source + 1, to->last_address - destination + 1});
        pieces.push_back({from->index_of(source), to->index_of(destination), length});
        bytes.insert(bytes.end(), store_.begin() + from->index_of(source), store_.begin() + from->index_of(source) + length);
        source += length;
        destination += length;
        left -= length;
    }
    // The pieces found before a gap are written even when the mapping stopped early; the status
    // tells the caller that the rest is missing.
    std::size_t taken = 0;
    for (const piece& p : pieces) {
        std::copy_n(bytes.data() + taken, p.length, store_.data() + p.to);
        taken += p.length;
    }
    return status;
}

// Within one block the move is a rotation, so the bytes passed over close up behind the moved ones
// and none is lost. Between blocks it is a copy followed by an erase of the source.
status_code memory_map::move_memory(std::uint32_t source, std::uint32_t count, std::uint32_t destination) {
    if (count == 0) return st::ok;
    if (!range_fits(source, count) || !range_fits(destination, count)) return st::end_address_overflow;
    const memory_block* from = find_block(source);
    const memory_block* to = find_block(destination);
    if (from != nullptr && from == to) {
        // Inside one block: take the bytes out and put them back at the destination.
        const std::uint32_t low = std::min(source, destination);
        const std::uint32_t high_end = std::max(source, destination) + count - 1;
        if (high_end > from->last_address) return st::removal_overflows_block;
        std::uint8_t* base = store_.data() + from->index_of(low);
        const std::uint32_t span = high_end - low + 1;
        // With ABCDE, moving two bytes from 0 to 3 rotates by the count and gives CDEAB. Moving DE
        // from 3 to 0 rotates by the distance and gives DEABC.
        if (destination > source) std::rotate(base, base + count, base + span);
        else std::rotate(base, base + (source - destination), base + span);
        return st::ok;
    }
    // A copy that did not arrive whole leaves the source as it was.
    if (const status_code status = copy_across(source, count, destination); status != st::ok) return status;
    if (destination > source && destination <= source + count - 1) return erase_memory(source, destination - source);
    return erase_memory(source, count);
}

// Takes bytes out of a block without changing its size: the rest of the block moves down and zeros
// fill the end, so erasing two bytes at B in ABCDE leaves ADE00. Indexes and addresses stay valid,
// so no cache needs forgetting.
status_code memory_map::erase_memory(std::uint32_t address, std::uint32_t count) {
    const memory_block* block = find_block(address);
    if (block == nullptr) return st::address_in_no_block;
    if (count == 0) return st::ok;
    if (!range_fits(address, count)) return st::end_address_overflow;
    if (address + count - 1 > block->last_address) return st::removal_overflows_block;
    std::uint8_t* at = store_.data() + block->index_of(address);
    std::uint8_t* block_end = store_.data() + block->last_index + 1;
    // The target lies below the source, so this forward move is correct although the two overlap.
    std::move(at + count, block_end, at);
    std::fill(block_end - count, block_end, std::uint8_t{0});
    return st::ok;
}

status_code memory_map::search_memory(std::string_view pattern, int mode, std::uint32_t start, std::uint32_t& found) const {
    // An index past the used store stands for "not found". The status is ok in that case too, so
    // callers must look at this value.
    found = next_free_ + 1;
    std::array<std::uint8_t, 256> wanted{};
    std::size_t length = 0;
    if (mode == search_text) {
        // Both the pattern and the stored bytes are put in upper case, so text matches in either
        // case. A pattern longer than the array is cut to its size.
        for (char c : pattern.substr(0, wanted.size())) wanted[length++] = upper_letter(static_cast<std::uint8_t>(c));
    } else if (mode == search_hex) {
        // Pairs of hex digits; a last lone digit is a byte of its own.
        for (std::size_t p = 0; p < pattern.size() && length < wanted.size() && is_hex_digit(pattern[p]); p += 2) {
            std::uint8_t value = hex_value(pattern[p]);
            if (p + 1 < pattern.size() && is_hex_digit(pattern[p + 1]))
                value = static_cast<std::uint8_t>(value << 4 | hex_value(pattern[p + 1]));
            // For example "4E7" gives the two bytes 4E and 07.
            wanted[length++] = value;
        }
    } else {
        return st::wrong_search_mode;
    }
    if (length == 0) return st::ok;
    const auto stored = [&](std::uint32_t index) {
        return mode == search_text ? upper_letter(store_[index]) : store_[index];
    };

    // The search starts at a store index but proceeds in address order. A start that lies in no
    // block finds nothing.
    const auto first = std::find_if(blocks_.begin(), blocks_.end(),
                                    [start](const memory_block& b) { return b.holds_index(start); });
    for (auto block = first; block != blocks_.end(); ++block) {
        for (std::uint32_t i = block == first ? start : block->first_index; i <= block->last_index; ++i) {
            // Try a match from i, running on into following-on blocks only.
            auto in = block;
            std::uint32_t at = i;
            std::size_t matched = 0;
            while (matched < length && stored(at) == wanted[matched]) {
                ++matched;
                // Leaves before stepping on, so a match that ends on the last byte of a block
                // needs no block after it.
                if (matched == length) break;
                if (at < in->last_index) {
                    ++at;
                } else {
                    const auto next = in + 1;
                    // A match may cross into the next block only when the addresses adjoin,
                    // whatever the distance between them in the store.
                    if (next == blocks_.end() || next->first_address != in->last_address + 1) break;
                    in = next;
                    // The next block's bytes may lie anywhere in the store, so the index jumps to
                    // its start instead of counting on.
                    at = in->first_index;
                }
            }
            if (matched == length) {
                found = i;
                return st::ok;
            }
        }
    }
    return st::ok;
}

}  // namespace machine
