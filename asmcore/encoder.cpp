// Instruction encoder: operand checks per family, effective addresses, extension words.
#include "asmcore/encoder.h"

namespace asmcore {
namespace {

// ---------------------------------------------------------------------------------------
// Operand classes, as sets of operand modes.
//
//   1 Dn   2 d(An,Xi)   3 #   4 (An)   5 -(An)   6 (An)+   7 An   8 d(PC)   9 d(PC,Xi)
//   10 d(An)   11 absolute   12 CCR   13 SR   14 USP
using mode_set = std::uint16_t;

// Maps a mode to one bit, so that a class of operands is a plain OR and membership is one AND.
// Mode 10, d(An), becomes 0x0400. Modes above 15 would not fit the 16-bit set.
constexpr mode_set in(operand_mode m) { return static_cast<mode_set>(1u << static_cast<unsigned>(m)); }

// The places an instruction can write in memory. The program-counter forms and immediate data are
// left out because they can be read but not written.
constexpr mode_set memory_alterable = in(operand_mode::indexed) | in(operand_mode::indirect) |
                                      in(operand_mode::predecrement) |
                                      in(operand_mode::postincrement) |
                                      in(operand_mode::displacement) | in(operand_mode::absolute);
// Adds Dn but not An to the writable places. A rule that also accepts An as a destination has to
// add that bit itself, as quick does.
constexpr mode_set data_alterable = memory_alterable | in(operand_mode::data_register);
// Operands that name an address without changing a register, so (An)+ and -(An) are absent, and so
// are the registers themselves and immediate data. JMP- and LEA-like rules rely on this.
constexpr mode_set control = in(operand_mode::indexed) | in(operand_mode::indirect) |
                             in(operand_mode::pc_relative) | in(operand_mode::pc_indexed) |
                             in(operand_mode::displacement) | in(operand_mode::absolute);
// Every mode up to 11: the general source operand.
constexpr mode_set any_source = static_cast<mode_set>(0x0FFEu);
// Clears bit 7, An, from 0x0FFE and leaves 0x0F7E. CCR, SR and USP, numbered 12 to 14, are outside
// both source sets, so a rule that accepts them must test for them by name.
constexpr mode_set data_source = any_source & static_cast<mode_set>(~in(operand_mode::address_register));
// MOVEM: registers to memory, and memory to registers.
constexpr mode_set movem_destination = in(operand_mode::indirect) |
                                       in(operand_mode::predecrement) |
                                       in(operand_mode::displacement) |
                                       in(operand_mode::indexed) | in(operand_mode::absolute);
// Differs from the destination set in two ways: (An)+ takes the place of -(An), and the
// program-counter forms are allowed because memory is only read here.
constexpr mode_set movem_source = in(operand_mode::indirect) | in(operand_mode::postincrement) |
                                  in(operand_mode::displacement) | in(operand_mode::indexed) |
                                  in(operand_mode::absolute) | in(operand_mode::pc_relative) |
                                  in(operand_mode::pc_indexed);

// True when the mode of the operand belongs to the set. The overload below compares with one mode
// and needs no set, which is why a combination passed here is built with in().
constexpr bool is(const operand& op, mode_set set) { return (in(op.mode) & set) != 0; }
constexpr bool is(const operand& op, operand_mode m) { return op.mode == m; }

// ---------------------------------------------------------------------------------------
// Fields of the operation word.

constexpr std::uint16_t word(std::int32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }

// A register number in bits 11-9.
constexpr std::uint16_t high_register(unsigned n) { return static_cast<std::uint16_t>((n & 7u) << 9); }

// The two-bit size field in bits 7-6: byte 00, word 01, long 10.
constexpr std::uint16_t size_field(size_code s) {
    // Sizes other than word and long, the short branch size included, fall to the byte pattern 00.
    // Instructions with another size layout, such as MOVE, EXT and the address forms, choose their
    // bits themselves.
    switch (s) {
    case size_code::word_size: return 0x0040;
    case size_code::long_size: return 0x0080;
    default:                   return 0x0000;
    }
}

// The register of a direct operand (Dn, An) or the base of an address form.
constexpr unsigned reg(const operand& op) {
    // Direct operands keep their register number in value, while address forms keep a displacement
    // there and the register in base. Reading the wrong one would put displacement bits into the
    // operation word, hence the test of the mode.
    return (op.mode == operand_mode::data_register || op.mode == operand_mode::address_register)
               ? static_cast<unsigned>(op.value) & 7u
               : op.base & 7u;
}

// The six-bit effective-address field, mode bits 5-3 and register bits 2-0.
constexpr std::uint16_t ea_field(const operand& op) {
    // Modes 0 to 6 carry a register, while mode 7 uses the register bits to select a form without
    // one. For d(A3) the result is 5 << 3 | 3 = 0x2B; for immediate data it is 0x3C.
    const auto f = [](unsigned mode, unsigned r) { return static_cast<std::uint16_t>(mode << 3 | r); };
    switch (op.mode) {
    case operand_mode::data_register:    return f(0, reg(op));
    case operand_mode::address_register: return f(1, reg(op));
    case operand_mode::indirect:         return f(2, reg(op));
    case operand_mode::postincrement:    return f(3, reg(op));
    case operand_mode::predecrement:     return f(4, reg(op));
    case operand_mode::displacement:     return f(5, reg(op));
    case operand_mode::indexed:          return f(6, reg(op));
    case operand_mode::absolute:         return f(7, 1);
    case operand_mode::pc_relative:      return f(7, 2);
    case operand_mode::pc_indexed:       return f(7, 3);
    case operand_mode::immediate:        return f(7, 4);
    // CCR, SR and USP have no effective address, and the 0 returned for them is also the field of
    // D0. Callers therefore have to refuse or handle these modes before asking for the field.
    default:                             return 0;
    }
}

// The same field moved to a MOVE destination: register bits 11-9, mode bits 8-6.
constexpr std::uint16_t move_destination_field(const operand& op) {
    // Swaps the two halves of the source layout. For d(A3) the field 0x2B splits into register 3
    // and mode 5, giving 0x0600 | 0x0140 = 0x0740.
    const std::uint16_t f = ea_field(op);
    return static_cast<std::uint16_t>((f & 7u) << 9 | (f >> 3) << 6);
}

// The brief-format extension word of the index forms.
constexpr std::uint16_t index_word(const index_register& x, std::int32_t displacement) {
    // Bit 15 selects An over Dn, bits 14-12 hold the index register, bit 11 its long size and bits
    // 7-0 the displacement. A2.L with displacement -2 gives 0x8000 | 0x2000 | 0x0800 | 0xFE =
    // 0xA8FE. The displacement is cut to eight bits here, so its range must be checked by the
    // caller.
    return static_cast<std::uint16_t>((x.address ? 0x8000u : 0u) | (x.number & 7u) << 12 |
                                      (x.long_size ? 0x0800u : 0u) |
                                      (static_cast<std::uint32_t>(displacement) & 0xFFu));
}

// Bit n becomes bit 15-n: the MOVEM mask of the predecrement form.
constexpr std::uint16_t reversed(std::uint16_t mask) {
    // The predecrement form stores registers from the highest down, and the processor expects its
    // mask in the opposite order. 0x0003 becomes 0xC000, and reversing twice gives the first mask
    // back.
    std::uint16_t r = 0;
    for (unsigned i = 0; i < 16; ++i)
        if (mask & (1u << i)) r = static_cast<std::uint16_t>(r | (1u << (15 - i)));
    return r;
}

// ---------------------------------------------------------------------------------------
// One instruction being encoded. Checks of a value (ranges, the external ones) do not stop
// the encoding: the first is kept and reported at the end, so the length of the line is
// known even when it fails; that keeps both passes sizing the line alike.
class emitter {
public:
    // Only references are kept, so the context and the code must outlive the emitter. Words are
    // appended to whatever the code already holds, and next_address counts those words too.
    emitter(const assembly_context& context, machine_code& code) : context_(context), code_(code) {}

    error_number value_error() const { return value_error_; }
    const assembly_context& context() const { return context_; }
    machine_code& code() { return code_; }

    void push(std::uint16_t w) { code_.push(w); }

    // Notes the first value error.
    void defer(error_number e) {
        // Later errors are dropped, so the order in which a rule makes its checks decides which
        // message the user sees when a line has several bad values.
        if (value_error_ == error::ok) value_error_ = e;
    }

    // Pass 1 does not check values that stand in for names not yet defined.
    bool checkable(const operand& op) const { return !(context_.pass == 1 && op.forward); }

    void check_range(const operand& op, std::int32_t low, std::int32_t high, error_number e) {
        if (checkable(op) && (op.value < low || op.value > high)) defer(e);
    }

    // The address of the next word to be pushed.
    std::uint32_t next_address() const { return context_.location + code_.length(); }

    // A placeholder long word that an external-reference record will announce.
    void external_long(std::string_view expression) {
        // The index is recorded before the placeholder is pushed, so it names the high word of the
        // pair. Taken afterwards it would point two words too far.
        if (code_.reference_count < code_.references.size())
            code_.references[code_.reference_count++] = {expression, code_.word_count};
        code_.push_long(0);
    }

    // The displacement from the next extension word to a target, 0 in pass 1.
    std::int32_t pc_displacement(std::int32_t target, std::int32_t low, std::int32_t high) {
        // Must be called just before the extension word is pushed, since the distance counts from
        // that word's own address. With the line at 0x1000 and one operation word pushed, a target
        // of 0x1010 gives 0x1010 - 0x1002 = 14. The subtraction is unsigned so that it can wrap
        // without undefined behaviour.
        if (context_.pass == 1) return 0;
        const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(target) - next_address());
        if (d < low || d > high) defer(error::displacement_too_big);
        return d;
    }

    // The immediate data of op for an instruction of the size.
    void immediate(const operand& op, size_code size) {
        // An external value can only be filled in as a long word. For the smaller sizes the error
        // is noted and the code goes on to push the usual single word, which keeps the length of
        // the line unchanged.
        if (op.external) {
            if (size == size_code::long_size) {
                external_long(op.text);
                return;
            }
            defer(error::external_size);
        }
        // Long data takes two words, byte and word data one. Byte data sits in the low half of its
        // word with the high half zero. The ranges admit signed and unsigned notation alike: for a
        // byte, -1 and 255 both give 0x00FF.
        switch (size) {
        case size_code::long_size:
            code_.push_long(static_cast<std::uint32_t>(op.value));
            return;
        case size_code::byte_size:
            check_range(op, -128, 255, error::incorrect_value);
            push(static_cast<std::uint16_t>(op.value & 0xFF));
            return;
        default:
            check_range(op, -32768, 65535, error::incorrect_value);
            push(word(op.value));
            return;
        }
    }

    // The extension words of an operand, placed after what has been pushed so far.
    void extension(const operand& op, size_code size) {
        // Register, indirect, postincrement and predecrement operands are complete in the
        // operation word and push nothing here. The size matters only to immediate data.
        // Displacements accept the unsigned notation as well, so 65535(A0) and -1(A0) produce the
        // same word.
        switch (op.mode) {
        case operand_mode::displacement:
            check_range(op, -32768, 65535, error::displacement_too_big);
            push(word(op.value));
            return;
        case operand_mode::indexed:
            check_range(op, -128, 255, error::displacement_too_big);
            push(index_word(op.index, op.value));
            return;
        // Absolute addresses are given the long form, matching the field 7,1 chosen in ea_field.
        // Two words are pushed whether or not the value is known, so a forward name cannot change
        // the length between the passes.
        case operand_mode::absolute:
            if (op.external) external_long(op.text);
            else code_.push_long(static_cast<std::uint32_t>(op.value));
            return;
        case operand_mode::pc_relative:
            // A relative address made with an external label: no record can patch a
            // displacement, only an absolute long word.
            if (op.external) defer(error::invalid_external);
            push(word(pc_displacement(op.value, -32768, 32767)));
            return;
        // The displacement of this form has only eight bits, hence the narrow limits.
        // pc_displacement is evaluated before the push, so it still measures from this extension
        // word.
        case operand_mode::pc_indexed:
            push(index_word(op.index, pc_displacement(op.value, -128, 127)));
            return;
        case operand_mode::immediate:
            immediate(op, size);
            return;
        default:
            return;
        }
    }

    // The operation word has to be pushed first: extension words follow it in the instruction, and
    // a program-counter displacement is computed from the number of words already present. The
    // caller checks beforehand that the mode is allowed.
    void ea(std::uint16_t operation, const operand& op, size_code size) {
        push(static_cast<std::uint16_t>(operation | ea_field(op)));
        extension(op, size);
    }

    // The processor reads the immediate data before the extension words of the destination. ADDI.W
    // #5,8(A0) therefore becomes 0x0668, 0x0005, 0x0008. Exchanging the last two calls would make
    // it add 8 at 5(A0).
    void immediate_ea(std::uint16_t operation, const operand& source, const operand& destination,
                      size_code size) {
        push(static_cast<std::uint16_t>(operation | ea_field(destination)));
        immediate(source, size);
        extension(destination, size);
    }

    // A small immediate packed into the operation word (quick data, counts, vectors, bit
    // numbers): externals cannot be patched there.
    void packed_immediate(const operand& op, std::int32_t low, std::int32_t high) {
        // Only checks; the caller masks the value and places it in its operation word. Both faults
        // are deferred, so a bad value still leaves an instruction of the right length.
        if (op.external) defer(error::invalid_external);
        check_range(op, low, high, error::incorrect_value);
    }

private:
    const assembly_context& context_;
    machine_code& code_;
    error_number value_error_ = error::ok;
};

// A branch or DBcc target: a label (assembler) or an address or d(PC) (line assembler).
struct branch_target {
    error_number status = error::ok;  // a fault of the operand itself: nothing is encoded
    bool known = false;               // false: pass 1 has not met the label yet
    bool earlier = false;             // defined on this line or an earlier one
    // Meaningful only while known is true. The encoders compute a distance from it before testing
    // known, but discard the result when the label is missing.
    std::int32_t address = 0;
    error_number missing = error::ok; // 16: encoded with a stand-in, reported at the end
};

// ---------------------------------------------------------------------------------------
// The families. Each returns a fault of the operand form (nothing meaningful encoded), or
// ok with the value faults left in the emitter.

using family_rule = error_number (*)(const mnemonic_row&, size_code, const operand&,
                                     const operand&, emitter&);

// Shared by the plain immediate mnemonics and by ADD, SUB, CMP and the logical rules when their
// source is immediate. ADDI.W #5,D3 gives 0x0600 | 0x0040 | 3 = 0x0643 followed by 0x0005.
error_number immediate_arith(std::uint16_t base, size_code size, const operand& s,
                             const operand& d, emitter& e) {
    if (!is(s, operand_mode::immediate)) return error::addressing_mode;
    if (!is(d, data_alterable)) return error::addressing_mode;
    e.immediate_ea(static_cast<std::uint16_t>(base | size_field(size)), s, d, size);
    return error::ok;
}

// The whole of An takes part in the operation, so there is no byte form. Size is coded in bits 8-6
// as 011 for word and 111 for long, not in the usual field: with base 0xD000, ADDA.L D1,A2 gives
// 0xD000 | 0x01C0 | 0x0400 | 1 = 0xD5C1.
error_number address_arith(std::uint16_t base, size_code size, const operand& s, const operand& d,
                           emitter& e) {
    if (!is(d, operand_mode::address_register) || !is(s, any_source)) return error::addressing_mode;
    if (size == size_code::byte_size) return error::incorrect_size;
    const std::uint16_t op = base | (size == size_code::long_size ? 0x01C0 : 0x00C0) | high_register(reg(d));
    e.ea(static_cast<std::uint16_t>(op), s, size);
    return error::ok;
}

// CCR and SR are handled before the general case because they have no effective-address field of
// their own. Their operation words use the immediate pattern 0x3C, with 0x40 added for SR: a base
// of 0x0200 gives 0x023C and 0x027C.
error_number immediate_logical(std::uint16_t base, size_code size, const operand& s,
                               const operand& d, emitter& e) {
    if (!is(s, operand_mode::immediate)) return error::addressing_mode;
    if (is(d, operand_mode::ccr)) {
        // Byte and word are both accepted for CCR, and both encode the same low byte. The data
        // does not go through emitter::immediate, whose word case would let values up to 65535
        // pass, so the external and range checks are made here.
        if (size == size_code::long_size) return error::incorrect_size;
        if (s.external) e.defer(error::external_size);
        e.check_range(s, -128, 255, error::incorrect_value);
        e.push(static_cast<std::uint16_t>(base + 0x003C));
        e.push(static_cast<std::uint16_t>(s.value & 0xFF));
        return error::ok;
    }
    if (is(d, operand_mode::sr)) {
        if (size != size_code::word_size) return error::incorrect_size;
        e.push(static_cast<std::uint16_t>(base + 0x007C));
        e.immediate(s, size_code::word_size);
        return error::ok;
    }
    // To any data-alterable operand the immediate forms are laid out as ADDI's.
    return immediate_arith(base, size, s, d, e);
}

// Byte operations cannot take an address register.
bool byte_on_address_register(size_code size, const operand& a, const operand& b) {
    // Tests both operands because the callers differ in where An can appear: as a source for ADD
    // and CMP, as a destination for the quick forms.
    return size == size_code::byte_size &&
           (is(a, operand_mode::address_register) || is(b, operand_mode::address_register));
}

// <ea>,Dn and Dn,<ea> of ADD, SUB, AND and OR: bit 8 set when the data register is the
// source and memory the destination.
error_number register_and_ea(std::uint16_t base, size_code size, const operand& s,
                             const operand& d, mode_set sources, emitter& e) {
    // Two data registers match this first form, so ADD.W D1,D2 has bit 8 clear: 0xD000 | 0x0040 |
    // 0x0400 | 1 = 0xD441. The second form must not accept a register destination, since bit 8
    // with a register mode encodes other instructions such as ADDX or ABCD.
    if (is(d, operand_mode::data_register) && is(s, sources)) {
        e.ea(static_cast<std::uint16_t>(base | size_field(size) | high_register(reg(d))), s, size);
        return error::ok;
    }
    if (is(s, operand_mode::data_register) && is(d, memory_alterable)) {
        e.ea(static_cast<std::uint16_t>(base | 0x0100 | size_field(size) | high_register(reg(s))), d, size);
        return error::ok;
    }
    return error::addressing_mode;
}

// The only forms are Dn,Dn and -(An),-(An), told apart by bit 3. The destination goes to bits 11-9
// and the source to bits 2-0. The size field is added for the extended family only; the BCD
// operation word is taken from the row unchanged.
error_number two_registers(const mnemonic_row& row, size_code size, const operand& s,
                           const operand& d, emitter& e) {
    std::uint16_t op = static_cast<std::uint16_t>(row.base);
    if (row.routine == family::extended) op |= size_field(size);
    if (is(s, operand_mode::data_register) && is(d, operand_mode::data_register)) {
        e.push(static_cast<std::uint16_t>(op | high_register(reg(d)) | reg(s)));
        return error::ok;
    }
    if (is(s, operand_mode::predecrement) && is(d, operand_mode::predecrement)) {
        e.push(static_cast<std::uint16_t>(op | 0x0008 | high_register(reg(d)) | reg(s)));
        return error::ok;
    }
    return error::addressing_mode;
}

error_number add_sub(const mnemonic_row& row, size_code size, const operand& s, const operand& d,
                     emitter& e) {
    const auto base = static_cast<std::uint16_t>(row.base);
    // ADD #n,An is ADDA with an immediate source: the address form is tested first.
    if (is(d, operand_mode::address_register)) return address_arith(base, size, s, d, e);
    // An immediate source is sent to ADDI or SUBI, although ADD and SUB to Dn could encode it as
    // an effective address. any_source below still contains immediate data, but this branch has
    // already taken it. Base 0xD000 selects ADDI, any other base SUBI.
    if (is(s, operand_mode::immediate))
        return immediate_arith(base == 0xD000 ? 0x0600 : 0x0400, size, s, d, e);
    if (byte_on_address_register(size, s, d)) return error::incorrect_size;
    return register_and_ea(base, size, s, d, any_source, e);
}

// The count 1 to 8 lives in three bits, with 8 stored as 0: high_register masks 8 & 7 to 0. The
// same mask would turn a bad count such as 9 into 1, and the deferred error is what reports it. An
// is allowed as a destination except with byte size.
error_number quick(const mnemonic_row& row, size_code size, const operand& s, const operand& d,
                   emitter& e) {
    if (!is(s, operand_mode::immediate)) return error::addressing_mode;
    if (!is(d, data_alterable | in(operand_mode::address_register))) return error::addressing_mode;
    if (byte_on_address_register(size, s, d)) return error::incorrect_size;
    e.packed_immediate(s, 1, 8);
    const auto op = static_cast<std::uint16_t>(row.base | high_register(static_cast<unsigned>(s.value)) | size_field(size));
    e.ea(op, d, size);
    return error::ok;
}

// Immediate sources go to the ANDI or ORI layout, base 0xC000 choosing the former. That is also
// the only route by which CCR and SR are accepted here, as neither is in the sets used by
// register_and_ea. An cannot be a source, unlike in add_sub.
error_number logical(const mnemonic_row& row, size_code size, const operand& s, const operand& d,
                     emitter& e) {
    const auto base = static_cast<std::uint16_t>(row.base);
    if (is(s, operand_mode::immediate))
        return immediate_logical(base == 0xC000 ? 0x0200 : 0x0000, size, s, d, e);
    return register_and_ea(base, size, s, d, data_source, e);
}

// Exclusive or has no <ea>,Dn form, so the source must be Dn and bit 8 is fixed in 0xB100; without
// that bit the word would be a CMP. EOR.L D1,D2 gives 0xB100 | 0x0080 | 0x0200 | 2 = 0xB382.
error_number exclusive_or(const mnemonic_row&, size_code size, const operand& s, const operand& d,
                          emitter& e) {
    if (is(s, operand_mode::immediate)) return immediate_logical(0x0A00, size, s, d, e);
    if (!is(s, operand_mode::data_register) || !is(d, data_alterable)) return error::addressing_mode;
    e.ea(static_cast<std::uint16_t>(0xB100 | size_field(size) | high_register(reg(s))), d, size);
    return error::ok;
}

error_number compare(const mnemonic_row&, size_code size, const operand& s, const operand& d,
                     emitter& e) {
    // CMP #n,An is CMPA with an immediate source: the address form is tested first.
    if (is(d, operand_mode::address_register)) return address_arith(0xB000, size, s, d, e);
    // Handled before the test for a Dn destination, because CMPI can compare with memory while the
    // register form cannot. The register form keeps bit 8 clear, which separates it from EOR at
    // 0xB100.
    if (is(s, operand_mode::immediate)) return immediate_arith(0x0C00, size, s, d, e);
    if (!is(d, operand_mode::data_register) || !is(s, any_source)) return error::addressing_mode;
    if (byte_on_address_register(size, s, d)) return error::incorrect_size;
    e.ea(static_cast<std::uint16_t>(0xB000 | size_field(size) | high_register(reg(d))), s, size);
    return error::ok;
}

// Both operands are complete in the operation word, so nothing follows it. The destination
// register goes to bits 11-9 and the source register to bits 2-0.
error_number compare_memory(const mnemonic_row& row, size_code size, const operand& s,
                            const operand& d, emitter& e) {
    if (!is(s, operand_mode::postincrement) || !is(d, operand_mode::postincrement))
        return error::addressing_mode;
    e.push(static_cast<std::uint16_t>(row.base | size_field(size) | high_register(reg(d)) | reg(s)));
    return error::ok;
}

// Shift and rotate selectors -1..-8: ASL ASR LSL LSR ROL ROXL ROR ROXR.
struct shift_kind {
    std::uint16_t type;   // AS 0, LS 1, ROX 2, RO 3
    bool left;
};
// Indexed by -base - 1, so the order must follow the selectors. ROXL has selector -6, index 5, and
// finds type 2, left. The rotate types are 3 for RO and 2 for ROX.
constexpr shift_kind shift_kinds[8] = {{0, true}, {0, false}, {1, true}, {1, false},
                                       {3, true}, {2, true},  {3, false}, {2, false}};

error_number shift_rotate(const mnemonic_row& row, size_code size, const operand& s,
                          const operand& d, emitter& e) {
    const shift_kind k = shift_kinds[(-row.base - 1) & 7];
    const std::uint16_t direction = k.left ? 0x0100 : 0x0000;
    // assemble_operands leaves the second operand unread when a shift has no comma, and that
    // absence selects this form. The size bits are fixed at 11 to mark it and the type moves up to
    // bits 10-9, so only word size can be expressed.
    if (is(d, operand_mode::none)) {  // the memory form, one word shifted by one
        if (size != size_code::word_size) return error::incorrect_size;
        if (!is(s, memory_alterable)) return error::addressing_mode;
        e.ea(static_cast<std::uint16_t>(0xE0C0 | k.type << 9 | direction), s, size);
        return error::ok;
    }
    if (!is(d, operand_mode::data_register)) return error::addressing_mode;
    // Parts shared by both register forms: type in bits 4-3, direction in bit 8, size and the
    // register to shift. Bit 5, set in 0xE020, says that bits 11-9 name a count register instead
    // of a count. LSL.W #8,D3 gives 0xE14B, the count 8 being stored as 0.
    const auto op = static_cast<std::uint16_t>(k.type << 3 | direction | size_field(size) | reg(d));
    if (is(s, operand_mode::data_register)) {
        e.push(static_cast<std::uint16_t>(0xE020 | op | high_register(reg(s))));
        return error::ok;
    }
    if (is(s, operand_mode::immediate)) {
        e.packed_immediate(s, 1, 8);
        e.push(static_cast<std::uint16_t>(0xE000 | op | high_register(static_cast<unsigned>(s.value))));
        return error::ok;
    }
    return error::addressing_mode;
}

// The size argument is ignored because the destination decides it: 32 bits in a data register, 8
// in memory. A base of 0 identifies BTST, the one bit instruction that does not write and so may
// take operands that are only readable.
error_number bit(const mnemonic_row& row, size_code, const operand& s, const operand& d, emitter& e) {
    const bool test = row.base == 0x0000;
    // BTST also reads program-counter forms and, from a register number, immediate data.
    const mode_set destinations = test ? data_source : data_alterable;
    if (!is(d, destinations)) return error::addressing_mode;
    if (is(s, operand_mode::data_register)) {
        e.ea(static_cast<std::uint16_t>(row.base | 0x0100 | high_register(reg(s))), d, size_code::byte_size);
        return error::ok;
    }
    // An immediate destination passed the test above for BTST, but it is valid only with the bit
    // number in a register, so it is refused here.
    if (!is(s, operand_mode::immediate) || is(d, operand_mode::immediate)) return error::addressing_mode;
    // The bit number gets a word of its own ahead of the destination's extension words. BTST
    // #5,8(A0) gives 0x0828, 0x0005, 0x0008. Pushing it first also makes a program-counter
    // displacement count from the right address.
    e.packed_immediate(s, 0, is(d, operand_mode::data_register) ? 31 : 7);
    e.push(static_cast<std::uint16_t>(row.base | 0x0800 | ea_field(d)));
    e.push(static_cast<std::uint16_t>(s.value & 0xFF));
    e.extension(d, size_code::byte_size);
    return error::ok;
}

// Encodes a word source and a Dn destination whatever suffix was given. Passing word_size makes
// immediate data take one word with the word range; a long size would push a word too many.
error_number word_on_dn(const mnemonic_row& row, size_code, const operand& s, const operand& d,
                        emitter& e) {
    if (!is(d, operand_mode::data_register) || !is(s, data_source)) return error::addressing_mode;
    e.ea(static_cast<std::uint16_t>(row.base | high_register(reg(d))), s, size_code::word_size);
    return error::ok;
}

// One writable operand, with An excluded. Only the single_sized family takes its size from the
// suffix; the other two families routed here have a complete operation word in the row, and adding
// size bits could turn it into another instruction.
error_number single(const mnemonic_row& row, size_code size, const operand& s, const operand&,
                    emitter& e) {
    if (!is(s, data_alterable)) return error::addressing_mode;
    const std::uint16_t sized = row.routine == family::single_sized ? size_field(size) : 0;
    e.ea(static_cast<std::uint16_t>(row.base | sized), s, size);
    return error::ok;
}

// Like pairs keep their written order. For a mixed pair the data register must be in bits 11-9, so
// the operands are swapped when An is written first: EXG A1,D2 and EXG D2,A1 both give 0xC188 |
// 0x0400 | 1 = 0xC589.
error_number exchange(const mnemonic_row&, size_code, const operand& s, const operand& d, emitter& e) {
    const bool sd = is(s, operand_mode::data_register);
    const bool dd = is(d, operand_mode::data_register);
    const bool sa = is(s, operand_mode::address_register);
    const bool da = is(d, operand_mode::address_register);
    if (sd && dd) e.push(static_cast<std::uint16_t>(0xC140 | high_register(reg(s)) | reg(d)));
    else if (sa && da) e.push(static_cast<std::uint16_t>(0xC148 | high_register(reg(s)) | reg(d)));
    else if (sd && da) e.push(static_cast<std::uint16_t>(0xC188 | high_register(reg(s)) | reg(d)));
    else if (sa && dd) e.push(static_cast<std::uint16_t>(0xC188 | high_register(reg(d)) | reg(s)));
    else return error::addressing_mode;
    return error::ok;
}

// The size bits here are 10 for word and 11 for long, one step above those of size_field, which
// therefore cannot be used.
error_number sign_extend(const mnemonic_row& row, size_code size, const operand& s, const operand&,
                         emitter& e) {
    if (!is(s, operand_mode::data_register)) return error::addressing_mode;
    const std::uint16_t form = size == size_code::long_size ? 0x00C0 : 0x0080;
    e.push(static_cast<std::uint16_t>(row.base | form | reg(s)));
    return error::ok;
}

error_number no_operand(const mnemonic_row& row, size_code, const operand&, const operand&, emitter& e) {
    e.push(static_cast<std::uint16_t>(row.base));
    return error::ok;
}

// Accepts control modes only. The long size passed on has no effect on the result, since size
// matters just for immediate data and that is not a control mode.
error_number jump(const mnemonic_row& row, size_code, const operand& s, const operand&, emitter& e) {
    if (!is(s, control)) return error::addressing_mode;
    e.ea(static_cast<std::uint16_t>(row.base), s, size_code::long_size);
    return error::ok;
}

error_number load_address(const mnemonic_row& row, size_code, const operand& s, const operand& d,
                          emitter& e) {
    if (!is(s, control) || !is(d, operand_mode::address_register)) return error::addressing_mode;
    e.ea(static_cast<std::uint16_t>(row.base | high_register(reg(d))), s, size_code::long_size);
    return error::ok;
}

// The frame displacement is written as immediate data and follows as one word. Because it goes
// through emitter::immediate, an external value is reported as external_size while the word is
// still pushed.
error_number link(const mnemonic_row& row, size_code, const operand& s, const operand& d, emitter& e) {
    if (!is(s, operand_mode::address_register) || !is(d, operand_mode::immediate))
        return error::addressing_mode;
    e.push(static_cast<std::uint16_t>(row.base | reg(s)));
    e.immediate(d, size_code::word_size);
    return error::ok;
}

// Two families share this rule and differ in the register they need: An for unlink, Dn for swap.
// The register number fills bits 2-0 and no words follow.
error_number one_register(const mnemonic_row& row, size_code, const operand& s, const operand&,
                          emitter& e) {
    const operand_mode wanted =
        row.routine == family::unlink ? operand_mode::address_register : operand_mode::data_register;
    if (!is(s, wanted)) return error::addressing_mode;
    e.push(static_cast<std::uint16_t>(row.base | reg(s)));
    return error::ok;
}

// Bit 6 in both constants is the destination mode 1, An, already placed in the MOVE layout, so
// only the register number is added. An is a valid source here because any_source includes it.
error_number move_address(const mnemonic_row&, size_code size, const operand& s, const operand& d,
                          emitter& e) {
    if (!is(d, operand_mode::address_register) || !is(s, any_source)) return error::addressing_mode;
    if (size == size_code::byte_size) return error::incorrect_size;
    const std::uint16_t op = size == size_code::long_size ? 0x2040 : 0x3040;
    e.ea(static_cast<std::uint16_t>(op | high_register(reg(d))), s, size);
    return error::ok;
}

// The special registers are examined before the general form, each with its own operation word and
// size rule. The order also decides which error is given when both the mode and the size are
// wrong.
error_number move(const mnemonic_row& row, size_code size, const operand& s, const operand& d,
                  emitter& e) {
    const bool byte = size == size_code::byte_size;
    if (is(s, operand_mode::ccr)) return error::addressing_mode;
    if (is(s, operand_mode::sr)) {
        if (size != size_code::word_size) return error::incorrect_size;
        if (!is(d, data_alterable)) return error::addressing_mode;
        e.ea(0x40C0, d, size);
        return error::ok;
    }
    // Copies between USP and An have one-word encodings with the address register in bits 2-0; bit
    // 3 gives the direction. MOVE USP,A3 gives 0x4E6B and MOVE A3,USP gives 0x4E63. Byte size is
    // refused.
    if (is(s, operand_mode::usp)) {
        if (!is(d, operand_mode::address_register)) return error::addressing_mode;
        if (byte) return error::incorrect_size;
        e.push(static_cast<std::uint16_t>(0x4E68 | reg(d)));
        return error::ok;
    }
    if (byte && is(s, operand_mode::address_register)) return error::incorrect_size;
    if (is(d, operand_mode::address_register)) {
        if (byte) return error::incorrect_size;
        return move_address(row, size, s, d, e);
    }
    if (is(d, in(operand_mode::immediate) | in(operand_mode::pc_relative) | in(operand_mode::pc_indexed)))
        return error::addressing_mode;
    if (is(d, operand_mode::usp)) {
        if (!is(s, operand_mode::address_register)) return error::addressing_mode;
        if (byte) return error::incorrect_size;
        e.push(static_cast<std::uint16_t>(0x4E60 | reg(s)));
        return error::ok;
    }
    // Writing CCR or SR reads a word from the source, so a different size is an error even for
    // CCR. The source may be any general operand except An, and immediate data takes one extension
    // word.
    if (is(d, operand_mode::ccr) || is(d, operand_mode::sr)) {
        if (is(s, operand_mode::address_register) || !is(s, any_source)) return error::addressing_mode;
        if (size != size_code::word_size) return error::incorrect_size;
        e.ea(is(d, operand_mode::ccr) ? 0x44C0 : 0x46C0, s, size);
        return error::ok;
    }
    if (!is(s, any_source) || !is(d, data_alterable)) return error::addressing_mode;
    // MOVE keeps its size in bits 13-12 with its own code: byte 01, word 11, long 10. MOVE.W
    // 8(A0),(A1) gives 0x3000 | 0x0280 | 0x28 = 0x32A8.
    const std::uint16_t size_bits = byte ? 0x1000 : size == size_code::long_size ? 0x2000 : 0x3000;
    e.push(static_cast<std::uint16_t>(size_bits | move_destination_field(d) | ea_field(s)));
    // Source extension words come before those of the destination, as the processor reads them. A
    // program-counter source also depends on this, since its displacement counts the words already
    // pushed.
    e.extension(s, size);
    e.extension(d, size);
    return error::ok;
}

error_number move_peripheral(const mnemonic_row&, size_code size, const operand& s,
                             const operand& d, emitter& e) {
    // The side on which the data register stands gives the direction. The other side must be
    // d(An); other memory modes are refused, plain (An) included.
    const bool to_memory = is(s, operand_mode::data_register);
    const operand& data = to_memory ? s : d;
    const operand& memory = to_memory ? d : s;
    if (!is(data, operand_mode::data_register) || !is(memory, operand_mode::displacement))
        return error::addressing_mode;
    const bool wide = size == size_code::long_size;
    const std::uint16_t op = to_memory ? (wide ? 0x01C8 : 0x0188) : (wide ? 0x0148 : 0x0108);
    e.push(static_cast<std::uint16_t>(op | high_register(reg(data)) | reg(memory)));
    // The displacement is checked and pushed here, not through extension(), which would report the
    // same range fault as displacement_too_big instead of incorrect_value.
    e.check_range(memory, -32768, 65535, error::incorrect_value);
    e.push(word(memory.value));
    return error::ok;
}

// The data fills the low byte of the single operation word, whatever the suffix. MOVEQ #-1,D2
// gives 0x7000 | 0x0400 | 0xFF = 0x74FF. The range also admits 128 to 255, and 255 yields the same
// word as -1.
error_number move_quick(const mnemonic_row&, size_code, const operand& s, const operand& d, emitter& e) {
    if (!is(s, operand_mode::immediate) || !is(d, operand_mode::data_register))
        return error::addressing_mode;
    e.packed_immediate(s, -128, 255);
    e.push(static_cast<std::uint16_t>(0x7000 | high_register(reg(d)) | (s.value & 0xFF)));
    return error::ok;
}

// The operand is a full word for the status register, pushed after the operation word with the
// usual word range and external checks.
error_number stop(const mnemonic_row& row, size_code, const operand& s, const operand&, emitter& e) {
    if (!is(s, operand_mode::immediate)) return error::addressing_mode;
    e.push(static_cast<std::uint16_t>(row.base));
    e.immediate(s, size_code::word_size);
    return error::ok;
}

// The vector takes the low four bits of the operation word. A vector of 16 is masked to 0, but the
// deferred error makes the line fail while its length stays one word.
error_number trap(const mnemonic_row& row, size_code, const operand& s, const operand&, emitter& e) {
    if (!is(s, operand_mode::immediate)) return error::addressing_mode;
    e.packed_immediate(s, 0, 15);
    e.push(static_cast<std::uint16_t>(row.base | (s.value & 0xF)));
    return error::ok;
}

// ---------------------------------------------------------------------------------------
// Branches and DBcc: their targets are labels, not operands.

void encode_branch(const mnemonic_row& row, size_code size, const branch_target& t, emitter& e) {
    const assembly_context& c = e.context();
    const bool line_assembler = c.kind == variant::line_assembler;
    // Branch distances count from the address just after the operation word, so a branch to itself
    // has d = -2. Unsigned arithmetic lets the difference wrap before it is made signed.
    const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(t.address) - (c.location + 2));
    bool short_form = size == size_code::byte_size || size == size_code::short_size;
    // Without a suffix, a backward branch to a label already met goes short.
    if (size == size_code::word_size && !line_assembler && t.known && t.earlier && d >= -127 && d <= -1)
        short_form = true;
    const auto condition = static_cast<std::uint16_t>(row.base << 8);
    if (t.missing != error::ok) e.defer(t.missing);
    // An undefined or external label in pass 2 comes here as well, with its error already
    // deferred. One word for the short form and two for the long one match what a resolved label
    // would take.
    if (!t.known) {  // pass 1, label further down: the length is all that counts
        e.push(condition);
        if (!short_form) e.push(0);
        return;
    }
    const bool checked = c.pass == 2;
    if (short_form) {
        // A zero low byte tells the processor that a displacement word follows, so a short branch
        // to the next instruction cannot be expressed and has its own error.
        if (checked && d == 0) e.defer(error::branch_short_to_next);
        if (checked && (d < -128 || d > 127)) e.defer(error::displacement_too_big);
        e.push(static_cast<std::uint16_t>(condition | (d & 0xFF)));
        return;
    }
    // The lower limit depends on the variant: the line assembler stops at -32767, while the other
    // accepts -32768.
    const std::int32_t low = line_assembler ? -32767 : -32768;
    if (checked && (d < low || d > 32767)) e.defer(error::displacement_too_big);
    e.push(condition);
    e.push(word(d));
}

void encode_decrement_branch(const mnemonic_row& row, const operand& counter, const branch_target& t,
                             emitter& e) {
    // The displacement takes a full word in every case, so there is no short form to choose and
    // the line is two words long, known label or not. The limit -32767 applies to both variants
    // here.
    const assembly_context& c = e.context();
    const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(t.address) - (c.location + 2));
    if (t.missing != error::ok) e.defer(t.missing);
    if (t.known && c.pass == 2 && (d < -32767 || d > 32767)) e.defer(error::displacement_too_big);
    e.push(static_cast<std::uint16_t>(row.base | reg(counter)));
    e.push(t.known ? word(d) : 0);
}

// The target at position: the plain name of a label for ordila, an address or d(PC) for the
// line assembler. next/comma tell where the operand ended.
branch_target read_target(std::string_view line, std::size_t position, const assembly_context& c,
                          std::size_t& next, bool& comma) {
    // Separates two kinds of failure. A bad operand goes into status, and the callers then encode
    // nothing; a label that cannot be resolved goes into missing, and the branch is still encoded
    // so that its length is known.
    branch_target t;
    if (c.kind == variant::line_assembler) {
        const operand_result r = parse_operand(line, position, c);
        next = r.next;
        comma = r.comma;
        if (r.status != error::ok) {
            t.status = r.status;
        } else if (is(r.value, operand_mode::absolute) || is(r.value, operand_mode::pc_relative)) {
            t.known = true;
            t.address = r.value.value;
        } else {
            t.status = error::addressing_mode;
        }
        return t;
    }
    const operand_text_result r = operand_text(line, position);
    next = r.next;
    comma = r.comma;
    if (r.status != error::ok) {
        t.status = r.status;
        return t;
    }
    // A context without a label table behaves as if the name had not been found. A global declared
    // but not yet given a value counts as pending too, because its entry exists before its address
    // does.
    const auto found = c.labels ? c.labels->find_label(r.text) : std::nullopt;
    const bool pending = !found || found->kind == label_kind::global_not_initialized;
    if (pending && c.pass == 1) return t;  // a forward branch: sized, not yet encoded
    // Reached by an undefined name in pass 2 and by an external one in either pass. Branch
    // displacements have no external record, so both are reported as undefined_label.
    if (pending || found->kind == label_kind::external) {
        t.missing = error::undefined_label;
        return t;
    }
    t.known = true;
    t.address = found->value;
    if (c.pass == 1) t.earlier = true;  // found while pass 1 builds the table: defined before
    else if (found->line != 0) t.earlier = found->line <= c.line;
    else t.earlier = static_cast<std::uint32_t>(found->value) <= c.location;
    return t;
}

// Gives every family one common signature. The rules that take a base instead of a row are wrapped
// in lambdas without captures, which convert to plain function pointers.
constexpr family_rule rule_of(family f) {
    switch (f) {
    case family::bcd:
    case family::extended:          return two_registers;
    case family::add_sub:           return add_sub;
    case family::address_arith:
        return [](const mnemonic_row& r, size_code z, const operand& s, const operand& d, emitter& e) {
            return address_arith(static_cast<std::uint16_t>(r.base), z, s, d, e);
        };
    case family::immediate_arith:
        return [](const mnemonic_row& r, size_code z, const operand& s, const operand& d, emitter& e) {
            return immediate_arith(static_cast<std::uint16_t>(r.base), z, s, d, e);
        };
    case family::quick:             return quick;
    case family::logical:           return logical;
    case family::exclusive_or:      return exclusive_or;
    case family::immediate_logical:
        return [](const mnemonic_row& r, size_code z, const operand& s, const operand& d, emitter& e) {
            return immediate_logical(static_cast<std::uint16_t>(r.base), z, s, d, e);
        };
    case family::compare:           return compare;
    case family::compare_memory:    return compare_memory;
    case family::shift_rotate:      return shift_rotate;
    case family::bit:               return bit;
    case family::word_on_dn:        return word_on_dn;
    case family::single_sized:
    case family::single_byte:
    case family::set_condition:     return single;
    case family::exchange:          return exchange;
    case family::sign_extend:       return sign_extend;
    case family::no_operand:        return no_operand;
    case family::jump:              return jump;
    case family::load_address:      return load_address;
    case family::link:              return link;
    case family::unlink:
    case family::swap:              return one_register;
    case family::move:              return move;
    case family::move_address:      return move_address;
    case family::move_peripheral:   return move_peripheral;
    case family::move_quick:        return move_quick;
    case family::stop:              return stop;
    case family::trap:              return trap;
    // These families do not fit the two-operand signature: they read targets or register lists, or
    // are not instructions. The null is turned into addressing_mode by encode_with, so they must
    // be dispatched before that call.
    case family::branch:
    case family::decrement_branch:
    case family::move_multiple:
    case family::directive:         return nullptr;
    }
    return nullptr;
}

// Encodes with a rule; sized tells whether the length of code is the line's length even if
// the status is not 0 (a value fault rather than a fault of the form).
error_number encode_with(family_rule rule, const mnemonic_row& row, size_code size,
                         const operand& first, const operand& second, emitter& e, bool& sized) {
    // Stays false for a fault of the form, where the rule returned before pushing a complete
    // instruction. Once the rule has succeeded the length is valid even if a deferred value error
    // is returned.
    sized = false;
    if (rule == nullptr) return error::addressing_mode;
    const error_number form = rule(row, size, first, second, e);
    if (form != error::ok) return form;
    sized = true;
    return e.value_error();
}

bool ends_field(std::string_view line, std::size_t i) {
    return i >= line.size() || line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n';
}

// A register (not SP) followed by "-", "/", "," or the end: the operands open with a list.
bool starts_register_list(std::string_view line, std::size_t position) {
    // Works on exactly two characters and then looks at what follows, so D0-D3 and D0,(A0) open a
    // list while a longer name such as D0LOOP does not. The first length test also keeps the later
    // accesses to first and line within bounds.
    if (position + 2 > line.size()) return false;
    const std::string_view first = line.substr(position, 2);
    const register_name r = parse_register(first);
    if (!r.valid || first[0] == 'S' || first[0] == 's') return false;
    const std::size_t after = position + 2;
    return ends_field(line, after) || line[after] == '-' || line[after] == '/' || line[after] == ',';
}

// MOVEM: a register list and an operand, in either order.
error_number encode_move_multiple(size_code size, std::string_view line, std::size_t position,
                                  emitter& e, bool& sized) {
    sized = false;
    const assembly_context& c = e.context();
    const std::uint16_t wide = size == size_code::long_size ? 0x0040 : 0x0000;
    if (starts_register_list(line, position)) {  // registers to memory
        const register_list_result list = parse_register_list(line, position);
        if (list.status != error::ok) return list.status;
        // The list parser stops at the comma itself, hence the + 1 when the operand is parsed.
        // parse_operand differs: its next is already past the comma and is used as it stands in
        // the other direction below.
        if (list.next >= line.size() || line[list.next] != ',') return error::operand_count;
        const operand_result d = parse_operand(line, list.next + 1, c);
        if (d.status != error::ok) return d.status;
        if (d.comma) return error::operand_count;
        if (!is(d.value, movem_destination)) return error::addressing_mode;
        // The mask follows the operation word and comes before the extension words of the operand.
        // D0-D3 is 0x000F in the normal order and 0xF000 for -(An).
        const bool reverse = is(d.value, operand_mode::predecrement);
        e.push(static_cast<std::uint16_t>(0x4880 | wide | ea_field(d.value)));
        e.push(reverse ? reversed(list.mask) : list.mask);
        e.extension(d.value, size);
    } else {  // memory to registers
        const operand_result s = parse_operand(line, position, c);
        if (s.status != error::ok) return s.status;
        if (!s.comma) return error::operand_count;
        const register_list_result to = parse_register_list(line, s.next);
        if (to.status != error::ok) return to.status;
        // After the second list only the end of the field is allowed, so a third operand or stray
        // characters are rejected before anything is pushed.
        if (!ends_field(line, to.next)) return error::operand_count;
        if (!is(s.value, movem_source)) return error::addressing_mode;
        e.push(static_cast<std::uint16_t>(0x4C80 | wide | ea_field(s.value)));
        e.push(to.mask);
        e.extension(s.value, size);
    }
    sized = true;
    return e.value_error();
}

// Reads the operands of a row by its shape and encodes the line.
error_number assemble_operands(const mnemonic_row& row, size_code size, std::string_view line,
                               std::size_t position, emitter& e, bool& sized) {
    sized = false;
    const assembly_context& c = e.context();
    std::size_t next = position;
    bool comma = false;
    // Branches, DBcc and MOVEM read their own operands, because a label or register list is not an
    // ordinary operand. They return from here, and the other families continue with the general
    // reading below.
    switch (row.routine) {
    case family::move_multiple:
        return encode_move_multiple(size, line, position, e, sized);
    case family::branch: {
        const branch_target t = read_target(line, position, c, next, comma);
        if (t.status != error::ok) return t.status;
        if (comma) return error::operand_count;
        encode_branch(row, size, t, e);
        sized = true;
        return e.value_error();
    }
    case family::decrement_branch: {
        const operand_result counter = parse_operand(line, position, c);
        if (counter.status != error::ok) return counter.status;
        if (!counter.comma) return error::operand_count;
        const branch_target t = read_target(line, counter.next, c, next, comma);
        if (t.status != error::ok) return t.status;
        if (comma) return error::operand_count;
        // Tested after both operands have been read, so a syntax or count error on the line takes
        // precedence over a wrong counter register.
        if (!is(counter.value, operand_mode::data_register)) return error::addressing_mode;
        encode_decrement_branch(row, counter.value, t, e);
        sized = true;
        return e.value_error();
    }
    default:
        break;
    }
    operand first;
    operand second;
    // Updates next and comma for the whole function, so the second read starts where the first one
    // stopped. The operand is stored even when parsing failed, which lets the USP exception keep
    // its value.
    const auto read = [&](operand& op, std::size_t at) -> error_number {
        const operand_result r = parse_operand(line, at, c);
        next = r.next;
        comma = r.comma;
        op = r.value;
        // USP comes with 8, which only MOVE overrides.
        if (r.status == error::addressing_mode && is(r.value, operand_mode::usp) &&
            row.routine == family::move)
            return error::ok;
        return r.status;
    };
    // Rows of another shape read nothing and pass both operands on as constructed. A shift with no
    // comma after its first operand is also complete; its untouched second operand is what
    // shift_rotate recognises as the memory form.
    if (row.shape == operand_shape::one || row.shape == operand_shape::two) {
        if (const error_number s = read(first, position); s != error::ok) return s;
        const bool one_only = row.shape == operand_shape::one ||
                              (row.routine == family::shift_rotate && !comma);
        if (!one_only) {
            if (!comma) return error::operand_count;
            if (const error_number s = read(second, next); s != error::ok) return s;
        }
        // A comma still open after the last expected operand means that another one follows.
        if (comma) return error::operand_count;
    }
    return encode_with(rule_of(row.routine), row, size, first, second, e, sized);
}

}  // namespace

// ---------------------------------------------------------------------------------------

void machine_code::push(std::uint16_t w) {
    // A full array leaves the code unchanged, so word_count cannot exceed its capacity. The
    // hexadecimal text is kept in step with the words, four digits each: the word with index 2
    // fills characters 8 to 11. It must be written before word_count is advanced.
    if (word_count >= words.size()) return;
    if (with_text) {
        constexpr char digits[] = "0123456789ABCDEF";
        char* t = text.data() + 4 * word_count;
        t[0] = digits[(w >> 12) & 0xF];
        t[1] = digits[(w >> 8) & 0xF];
        t[2] = digits[(w >> 4) & 0xF];
        t[3] = digits[w & 0xF];
    }
    words[word_count++] = w;
}

// The high word goes first, as the processor stores long values: 0x00012345 becomes 0x0001 and
// 0x2345.
void machine_code::push_long(std::uint32_t value) {
    push(static_cast<std::uint16_t>(value >> 16));
    push(static_cast<std::uint16_t>(value & 0xFFFF));
}

// Appends without checking that the mode suits the operation. On a value error the words remain in
// code, unlike in encode_instruction, so the caller decides what to do with them.
error_number encode_ea(std::uint16_t operation, const operand& op, size_code size,
                       const assembly_context& context, machine_code& code) {
    emitter e(context, code);
    e.ea(operation, op, size);
    return e.value_error();
}

// As with encode_ea, the words stay in place when a value error is returned. The size applies both
// to the immediate source and to the destination.
error_number encode_immediate_ea(std::uint16_t operation, const operand& source,
                                 const operand& destination, size_code size,
                                 const assembly_context& context, machine_code& code) {
    emitter e(context, code);
    e.immediate_ea(operation, source, destination, size);
    return e.value_error();
}

error_number encode_instruction(const mnemonic_row& row, size_code size, const operand& first,
                                const operand& second, const assembly_context& context,
                                machine_code& code) {
    // Copied so that a failure can be undone completely. Value errors are found only after words
    // have been pushed, and the code may already have held words before this call.
    const machine_code before = code;
    emitter e(context, code);
    bool sized = false;
    error_number status = error::ok;
    if (row.routine == family::branch || row.routine == family::decrement_branch) {
        // Targets already read as operands: an address (or d(PC)) as the line assembler has.
        const operand& target_op = row.routine == family::branch ? first : second;
        branch_target t;
        // With no label table involved, the target counts as known if it is an address, and as
        // earlier if that address is not beyond the current location. Any other mode is refused
        // before the encoder runs.
        t.known = is(target_op, operand_mode::absolute) || is(target_op, operand_mode::pc_relative);
        t.address = target_op.value;
        t.earlier = static_cast<std::uint32_t>(t.address) <= context.location;
        if (!t.known) {
            status = error::addressing_mode;
        } else if (row.routine == family::branch) {
            encode_branch(row, size, t, e);
            status = e.value_error();
        } else if (!is(first, operand_mode::data_register)) {
            status = error::addressing_mode;
        } else {
            encode_decrement_branch(row, first, t, e);
            status = e.value_error();
        }
    } else {
        status = encode_with(rule_of(row.routine), row, size, first, second, e, sized);
    }
    if (status != error::ok) code = before;
    return status;
}

instruction_result assemble_instruction(const mnemonic_row& row, size_code suffix,
                                        std::string_view line, std::size_t operand_position,
                                        const assembly_context& context) {
    instruction_result r;
    // Pass 1 only sizes the line: nothing reads the words' text there.
    r.code.with_text = context.pass != 1;
    // Directives have no operation word to build, so they are turned away before the size check
    // and the advance is not computed.
    if (row.routine == family::directive) {
        r.status = error::invalid_mnemonic;
        return r;
    }
    const size_result size = check_size(row, suffix);
    bool sized = false;
    if (size.status != error::ok) {
        r.status = size.status;
    } else {
        emitter e(context, r.code);
        r.status = assemble_operands(row, size.size, line, operand_position, e, sized);
    }
    // A size carried over from pass 1 is used only in pass 2, and a negative value means there is
    // none.
    const bool known_size = context.pass == 2 && context.sized >= 0;
    if (r.status == error::ok) {
        r.advance = r.code.length();
        // Labels further down were placed using the length from pass 1, so a different length now
        // would shift them. If pass 1 reserved 4 bytes and the code takes 2, the line fails with
        // cannot_resolve_label and still advances by 4.
        if (!known_size || r.advance == static_cast<std::uint32_t>(context.sized)) return r;
        r.status = error::cannot_resolve_label;
    }
    // Even a failing line needs a length to keep later addresses steady. The row's fixed length is
    // preferred, then the length of the code if it was fully encoded, and otherwise 0; a size from
    // pass 1 overrides them all. This must be worked out before the code is cleared below.
    r.advance = row.fixed_length != 0 ? row.fixed_length : (sized ? r.code.length() : 0);
    if (known_size) r.advance = static_cast<std::uint32_t>(context.sized);
    r.code = machine_code{};
    return r;
}

}  // namespace asmcore
