// The disassembler. decode() finds the row; the row's model picks one of the
// formatting routines below, which completes the row's mnemonic template.
// Routines are named after the rows they serve, as the execution routines are.
//
// A routine that meets a failure stops at once and leaves the text incomplete;
// a warning (86 to 88) is remembered and the text is still completed.
#include "simulator/machine/disassembler.h"

#include "simulator/machine/decoder.h"
#include "simulator/machine/hex_digits.h"
#include "simulator/machine/patterns.h"

namespace machine {
namespace {

namespace st = common::status;

constexpr std::string_view conditions[16] = {"T",  "F",  "HI", "LS", "CC", "CS", "NE", "EQ",
                                             "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};
// Appended to the template "B" by bits 7-6.
constexpr std::string_view bit_operations[4] = {"TST", "CHG", "CLR", "SET"};
constexpr std::string_view size_suffixes[5] = {"", ".B", ".W", "", ".L"};

// The operand size of a size code in bytes (1, 2, 4; 0 none).
constexpr unsigned size_in_bytes(unsigned code) { return code == 1 || code == 2 || code == 4 ? code : 0; }

// The values that replace the placeholders of a template: 'n', 'x', 'y' by a
// digit, 'c' by a condition name.
struct placeholders {
    unsigned n = 0;
    unsigned x = 0;
    unsigned y = 0;
    std::string_view c;
};

// The text being built, or nothing at all when the caller only checks.
class line {
public:
    // Builds into text (emptied first), or nowhere when text is null.
    explicit line(disassembly_text* text) : text_(text) {
        if (text_ != nullptr) text_->clear();
    }
    // One character.
    void put(char c) {
        if (text_ != nullptr) text_->append(c);
    }
    // A piece of text.
    void put(std::string_view s) {
        if (text_ != nullptr) text_->append(s);
    }
    // A decimal digit or number.
    void put_decimal(unsigned value) {
        if (text_ == nullptr) return;
        if (value >= 10) put_decimal(value / 10);
        put(static_cast<char>('0' + value % 10));
    }
    // Upper-case hex without leading zeros (one digit at least), no "$".
    void put_hex(std::uint32_t value) {
        if (text_ == nullptr) return;
        char digits[8];
        int count = 0;
        do {
            digits[count++] = hex_digits[value & 0xF];
            value >>= 4;
        } while (value != 0);
        while (count > 0) put(digits[--count]);
    }
    // "$" and the number.
    void put_number(std::uint32_t value) {
        put('$');
        put_hex(value);
    }
    // The registers of a MOVEM mask word.
    void put_register_list(std::uint16_t mask, bool predecrement) {
        if (text_ != nullptr) register_list_text(mask, predecrement, *text_);
    }
    // A part of a template with its placeholders filled in.
    void put_template(std::string_view part, const placeholders& p) {
        for (char c : part) {
            switch (c) {
            case 'n': put_decimal(p.n); break;
            case 'x': put_decimal(p.x); break;
            case 'y': put_decimal(p.y); break;
            case 'c': put(p.c); break;
            default: put(c);
            }
        }
    }

private:
    disassembly_text* text_;
};

// The part of a template before the first c (all of it when there is none).
constexpr std::string_view before(std::string_view s, char c) { return s.substr(0, s.find(c)); }
// The part of a template from the first c on (empty when there is none).
constexpr std::string_view from(std::string_view s, char c) {
    std::size_t at = s.find(c);
    return at == std::string_view::npos ? std::string_view{} : s.substr(at);
}
// The part of a template after the first c (empty when there is none).
constexpr std::string_view after(std::string_view s, char c) {
    std::size_t at = s.find(c);
    return at == std::string_view::npos ? std::string_view{} : s.substr(at + 1);
}

// One call of the disassembler: the word, its row and the text being built.
struct disassembly {
    register_file& registers;
    memory_map& memory;
    std::uint16_t word;
    const pattern_row& row;
    std::uint32_t instruction_address;  // the working PC less 2 at entry
    line out;
    status_code warning = st::ok;       // the first warning met

    // The next extension word at the working PC; 1 when it cannot be read.
    status_code extension(std::uint16_t& value) {
        return memory.read_word(registers.working_pc, value) == st::ok ? st::ok : st::bus_read_unallocated;
    }
    // Two extension words as one long.
    status_code extension_long(std::uint32_t& value) {
        std::uint16_t high = 0;
        std::uint16_t low = 0;
        if (status_code s = extension(high); s != st::ok) return s;
        if (status_code s = extension(low); s != st::ok) return s;
        value = (static_cast<std::uint32_t>(high) << 16) | low;
        return st::ok;
    }
    // Remembers the first warning.
    void warn(status_code s) {
        if (warning == st::ok) warning = s;
    }
    // The distance from the instruction to the working PC (the next extension word).
    std::uint32_t offset_of_pc() const { return registers.working_pc - instruction_address; }
};

// ---- effective addresses ----

// "Dr.W)" or "Ar.L)" of a brief extension word; warning 86 when bits 10-8 are not 000.
void put_index(disassembly& d, std::uint16_t extension) {
    d.out.put(bits(extension, 15, 15) != 0 ? 'A' : 'D');
    d.out.put_decimal(bits(extension, 14, 12));
    d.out.put(bits(extension, 11, 11) != 0 ? ".L)" : ".W)");
    if (bits(extension, 10, 8) != 0) d.warn(st::extension_bits_10_8);
}

// The immediate operand of a size (1, 2 or 4 bytes): "#$12"; 87 for a byte whose
// word has a high byte, 10 for no size.
status_code put_immediate(disassembly& d, unsigned size) {
    d.out.put('#');
    std::uint16_t word = 0;
    std::uint32_t value = 0;
    status_code s = st::ok;
    switch (size) {
    case 1:
        s = d.extension(word);
        if (s == st::ok && bits(word, 15, 8) != 0) d.warn(st::extension_bits_15_8);
        value = bits(word, 7, 0);
        break;
    case 2:
        s = d.extension(word);
        value = word;
        break;
    case 4: s = d.extension_long(value); break;
    default: return st::wrong_size_for_ea;
    }
    if (s != st::ok) return s;
    d.out.put_number(value);
    return st::ok;
}

// The effective address of a mode field (0..7) and register field (0..7) with
// the instruction's excluded modes and operand size in bytes.
status_code effective_address(disassembly& d, unsigned mode, unsigned reg, ea_modes excluded, unsigned size) {
    int number = ea_mode_number(mode, reg);
    if (number == 0) return st::illegal_register_mode7;
    if (excluded.contains(number)) return st::mode_not_allowed;
    std::uint16_t word = 0;
    switch (static_cast<ea_mode>(number)) {
    case ea_mode::data_register: d.out.put('D'); d.out.put_decimal(reg); return st::ok;
    case ea_mode::address_register: d.out.put('A'); d.out.put_decimal(reg); return st::ok;
    case ea_mode::indirect: d.out.put("(A"); d.out.put_decimal(reg); d.out.put(')'); return st::ok;
    case ea_mode::postincrement: d.out.put("(A"); d.out.put_decimal(reg); d.out.put(")+"); return st::ok;
    case ea_mode::predecrement: d.out.put("-(A"); d.out.put_decimal(reg); d.out.put(')'); return st::ok;
    case ea_mode::displacement:
        if (status_code s = d.extension(word); s != st::ok) return s;
        d.out.put_number(word);  // unsigned, as read: $FFFE(A6)
        d.out.put("(A");
        d.out.put_decimal(reg);
        d.out.put(')');
        return st::ok;
    case ea_mode::indexed:
        if (status_code s = d.extension(word); s != st::ok) return s;
        d.out.put_number(bits(word, 7, 0));
        d.out.put("(A");
        d.out.put_decimal(reg);
        d.out.put(',');
        put_index(d, word);
        return st::ok;
    case ea_mode::absolute_word:
        if (status_code s = d.extension(word); s != st::ok) return s;
        d.out.put_number(word);
        return st::ok;
    case ea_mode::absolute_long: {
        std::uint32_t value = 0;
        if (status_code s = d.extension_long(value); s != st::ok) return s;
        d.out.put_number(value);
        return st::ok;
    }
    case ea_mode::pc_displacement: {
        // The number shown is the distance from the instruction to the operand.
        std::uint32_t offset = d.offset_of_pc();
        if (status_code s = d.extension(word); s != st::ok) return s;
        d.out.put_number((offset + sign_extend_word(word)) & 0xFFFF);
        d.out.put("(PC)");
        return st::ok;
    }
    case ea_mode::pc_indexed: {
        std::uint32_t offset = d.offset_of_pc();
        if (status_code s = d.extension(word); s != st::ok) return s;
        d.out.put_number((offset + sign_extend_byte(word)) & 0xFFFF);
        d.out.put("(PC,");
        put_index(d, word);
        return st::ok;
    }
    case ea_mode::immediate: return put_immediate(d, size);
    }
    return st::illegal_register_mode7;
}

// The effective address of bits 5-0.
status_code source_address(disassembly& d, ea_modes excluded, unsigned size) {
    return effective_address(d, ea_mode_field(d.word), ea_register_field(d.word), excluded, size);
}

// The size of bits 7-6 in bytes; 0 for 11.
unsigned field_size(const disassembly& d) { return size_from_field(d.word); }

// The template with the size suffix: in front of " #" when the template holds
// '#' ("ORI #" becomes "ORI.B #"), else at its end.
void put_sized_template(disassembly& d, std::string_view mnemonic, unsigned size) {
    std::size_t hash = mnemonic.find(" #");
    d.out.put(mnemonic.substr(0, hash));
    d.out.put(size_suffixes[size]);
    if (hash != std::string_view::npos) d.out.put(mnemonic.substr(hash));
}

// ---- the models ----

// Model 0: RESET, NOP, RTE, RTS, TRAPV, RTR.
status_code disassemble_no_operand(disassembly& d) {
    d.out.put(d.row.mnemonic);
    return st::ok;
}

// Model I: ORI, ANDI, SUBI, ADDI, EORI, CMPI #; NEGX, CLR, NEG, NOT, TST.
status_code disassemble_immediate_or_single(disassembly& d) {
    unsigned size = field_size(d);
    if (size == 0) return st::illegal_size_code;
    put_sized_template(d, d.row.mnemonic, size);
    if (d.row.mnemonic.find('#') != std::string_view::npos) {
        std::uint16_t word = 0;
        std::uint32_t value = 0;
        status_code s = size == 4 ? d.extension_long(value) : d.extension(word);
        if (s != st::ok) return s;
        if (size != 4) value = size == 1 ? bits(word, 7, 0) : word;
        d.out.put_number(value);
    }
    d.out.put(family(d.word) == 0 ? ',' : ' ');
    return source_address(d, d.row.excluded, size);
}

// Model II: BTST, BCHG, BCLR, BSET, static (#) and dynamic (Dn).
status_code disassemble_bit_operation(disassembly& d) {
    d.out.put(d.row.mnemonic);
    d.out.put(bit_operations[size_field(d.word)]);
    d.out.put(d.row.size == size_code::longword ? ".L" : ".B");
    if (bits(d.word, 8, 8) != 0) {
        d.out.put(" D");
        d.out.put_decimal(register_field(d.word));
    } else {
        std::uint16_t word = 0;
        if (status_code s = d.extension(word); s != st::ok) return s;
        d.out.put(" #");
        d.out.put_number(bits(word, 7, 0));
    }
    d.out.put(',');
    return source_address(d, d.row.excluded, size_code::byte);
}

// Model III: MOVEP, both directions and sizes by bits 8-6.
status_code disassemble_movep(disassembly& d) {
    unsigned opmode = opmode_field(d.word);
    if (opmode < 4) return st::error_in_operating_mode;
    std::uint16_t displacement = 0;
    if (status_code s = d.extension(displacement); s != st::ok) return s;
    const placeholders p{.x = register_field(d.word), .y = ea_register_field(d.word)};
    d.out.put(d.row.mnemonic);
    d.out.put((opmode & 1) != 0 ? ".L " : ".W ");
    bool to_memory = opmode >= 6;
    if (to_memory) d.out.put_template("Dx,", p);
    d.out.put_number(displacement);
    d.out.put_template("(Ay)", p);
    if (!to_memory) d.out.put_template(",Dx", p);
    return st::ok;
}

// Model IV: MOVE and MOVEA. The row's excluded modes are those of MOVE's
// destination and of MOVEA's source.
status_code disassemble_move(disassembly& d) {
    bool movea = d.row.routine == operation::movea_l || d.row.routine == operation::movea_w;
    unsigned size = size_in_bytes(d.row.size);
    d.out.put(d.row.mnemonic);
    d.out.put(' ');
    if (status_code s = source_address(d, movea ? d.row.excluded : excluded::none, size); s != st::ok) return s;
    d.out.put(',');
    return effective_address(d, opmode_field(d.word), register_field(d.word), movea ? excluded::none : d.row.excluded,
                             size);
}

// Model V: ADDQ, SUBQ.
status_code disassemble_addq_subq(disassembly& d) {
    unsigned size = field_size(d);
    if (size == 0) return st::illegal_size_code;
    put_sized_template(d, d.row.mnemonic, size);
    unsigned data = register_field(d.word);
    d.out.put_decimal(data == 0 ? 8 : data);
    d.out.put(',');
    return source_address(d, d.row.excluded, size);
}

// Model VI: MOVE from/to SR and CCR, NBCD, PEA, TAS, JMP, JSR ('*' marks the
// operand) and MOVEM ('!' marks the operands; the mask word comes first).
status_code disassemble_one_operand_or_movem(disassembly& d) {
    std::string_view mnemonic = d.row.mnemonic;
    unsigned size = size_in_bytes(d.row.size);
    if (mnemonic.find('!') == std::string_view::npos) {
        d.out.put(before(mnemonic, '*'));
        if (status_code s = source_address(d, d.row.excluded, size); s != st::ok) return s;
        d.out.put(after(mnemonic, '*'));
        return st::ok;
    }
    std::uint16_t mask = 0;
    if (status_code s = d.extension(mask); s != st::ok) return s;
    d.out.put(before(mnemonic, '!'));
    bool predecrement = ea_mode_field(d.word) == 4;
    if (bits(d.word, 10, 10) != 0) {  // memory to registers
        if (status_code s = source_address(d, d.row.excluded, size); s != st::ok) return s;
        d.out.put(',');
        d.out.put_register_list(mask, predecrement);
        return st::ok;
    }
    d.out.put_register_list(mask, predecrement);
    d.out.put(',');
    return source_address(d, d.row.excluded, size);
}

// Model VII: SWAP, EXT, LINK, UNLK, MOVE USP; LINK adds its displacement word.
status_code disassemble_register_only(disassembly& d) {
    std::string_view mnemonic = d.row.mnemonic;
    d.out.put_template(mnemonic, {.n = ea_register_field(d.word)});
    if (mnemonic.find('#') == std::string_view::npos) return st::ok;
    std::uint16_t displacement = 0;
    if (status_code s = d.extension(displacement); s != st::ok) return s;
    d.out.put_number(displacement);
    return st::ok;
}

// Model VIII: TRAP.
status_code disassemble_trap(disassembly& d) {
    d.out.put(d.row.mnemonic);
    d.out.put_decimal(bits(d.word, 3, 0));
    return st::ok;
}

// Model IX: DBcc (bits 5-3 = 001) and Scc.
status_code disassemble_dbcc_scc(disassembly& d) {
    const placeholders p{.n = ea_register_field(d.word), .c = conditions[condition_field(d.word)]};
    if (ea_mode_field(d.word) == 1) {
        std::uint32_t displacement_address = d.registers.working_pc;
        std::uint16_t displacement = 0;
        if (status_code s = d.extension(displacement); s != st::ok) return s;
        d.out.put_template(d.row.mnemonic, p);
        d.out.put_hex(displacement_address + sign_extend_word(displacement));
        return st::ok;
    }
    d.out.put_template(d.row.mnemonic, p);
    d.out.put(' ');
    return source_address(d, d.row.excluded, size_code::byte);
}

// Model X: BRA, BSR, Bcc; ".S" with the 8-bit displacement, ".L" with a word.
status_code disassemble_bcc(disassembly& d) {
    unsigned condition = condition_field(d.word);
    d.out.put(d.row.mnemonic);
    if (condition >= 2) d.out.put(conditions[condition]);
    std::uint32_t base = d.instruction_address + 2;
    unsigned displacement = bits(d.word, 7, 0);
    if (displacement != 0) {
        d.out.put(".S ");
        d.out.put_number(base + sign_extend_byte(displacement));
        return st::ok;
    }
    std::uint16_t word = 0;
    if (status_code s = d.extension(word); s != st::ok) return s;
    d.out.put(".L ");
    d.out.put_number(base + sign_extend_word(word));
    return st::ok;
}

// Model XI: MOVEQ.
status_code disassemble_moveq(disassembly& d) {
    d.out.put(d.row.mnemonic);
    d.out.put_number(bits(d.word, 7, 0));
    d.out.put(",D");
    d.out.put_decimal(register_field(d.word));
    return st::ok;
}

// Model XII: ADD, SUB, CMP, AND, OR, EOR by the operation mode; ADDA, SUBA, CMPA,
// MULU, MULS, DIVU, DIVS by templates holding ','.
status_code disassemble_add_sub_cmp_logic(disassembly& d) {
    std::string_view mnemonic = d.row.mnemonic;
    unsigned opmode = opmode_field(d.word);
    unsigned reg = register_field(d.word);
    if (opmode == 3 || opmode == 7) {
        if (mnemonic.find(',') == std::string_view::npos) return st::error_in_operating_mode;
        bool long_operand = opmode == 7 && family(d.word) != 0x8 && family(d.word) != 0xC;
        d.out.put(before(mnemonic, ','));
        if (status_code s = source_address(d, d.row.excluded, long_operand ? 4 : 2); s != st::ok) return s;
        d.out.put_template(from(mnemonic, ','), {.n = reg});
        return st::ok;
    }
    unsigned size = 1U << (opmode & 3);
    d.out.put(mnemonic);
    d.out.put(size_suffixes[size]);
    d.out.put(' ');
    if (opmode < 3) {
        // Towards a data register: the rows' own list, and no address register
        // as a byte operand (the 68000 has no byte access to An).
        ea_modes refused = size == 1 ? d.row.excluded.with(ea_mode::address_register) : d.row.excluded;
        if (status_code s = source_address(d, refused, size); s != st::ok) return s;
        d.out.put(",D");
        d.out.put_decimal(reg);
        return st::ok;
    }
    d.out.put('D');
    d.out.put_decimal(reg);
    d.out.put(',');
    return source_address(d, d.row.excluded, size);
}

// Model XIII: ABCD, SBCD, ADDX, SUBX, CMPM; the size goes before the first blank.
status_code disassemble_register_pair(disassembly& d) {
    unsigned size = field_size(d);
    if (size == 0) return st::illegal_size_code;
    std::string_view mnemonic = d.row.mnemonic;
    d.out.put(before(mnemonic, ' '));
    d.out.put(size_suffixes[size]);
    d.out.put_template(from(mnemonic, ' '), {.x = register_field(d.word), .y = ea_register_field(d.word)});
    return st::ok;
}

// Model XIV: EXG.
status_code disassemble_exg(disassembly& d) {
    d.out.put_template(d.row.mnemonic, {.x = register_field(d.word), .y = ea_register_field(d.word)});
    return st::ok;
}

// Model XV: ASL/ASR, LSL/LSR, ROXL/ROXR, ROL/ROR, memory and register forms.
status_code disassemble_shift_rotate(disassembly& d) {
    d.out.put(d.row.mnemonic);
    d.out.put(bits(d.word, 8, 8) != 0 ? 'L' : 'R');
    if (size_field(d.word) == 3) {  // memory form: one bit of a word
        d.out.put(".W ");
        return source_address(d, d.row.excluded, 2);
    }
    d.out.put(size_suffixes[field_size(d)]);
    unsigned count = register_field(d.word);
    if (bits(d.word, 5, 5) == 0) {
        d.out.put(" #");
        d.out.put_decimal(count == 0 ? 8 : count);
    } else {
        d.out.put(" D");
        d.out.put_decimal(count);
    }
    d.out.put(",D");
    d.out.put_decimal(ea_register_field(d.word));
    return st::ok;
}

// Model XVI: ORI, ANDI, EORI to CCR or SR, and STOP.
status_code disassemble_immediate_to_sr_or_stop(disassembly& d) {
    std::uint16_t word = 0;
    if (status_code s = d.extension(word); s != st::ok) return s;
    std::string_view mnemonic = d.row.mnemonic;
    if (mnemonic.find(',') == std::string_view::npos) {  // STOP
        d.out.put(mnemonic);
        d.out.put(" #");
        d.out.put_number(word);
        return st::ok;
    }
    bool byte = bits(d.word, 6, 6) == 0;
    if (byte && bits(word, 15, 8) != 0) d.warn(st::extension_bits_15_8_m16);
    d.out.put(before(mnemonic, ','));
    d.out.put_number(byte ? bits(word, 7, 0) : word);
    d.out.put(from(mnemonic, ','));
    return st::ok;
}

// Model XVII: CHK, LEA.
status_code disassemble_chk_lea(disassembly& d) {
    std::string_view mnemonic = d.row.mnemonic;
    d.out.put(before(mnemonic, ','));
    if (status_code s = source_address(d, d.row.excluded, size_in_bytes(d.row.size)); s != st::ok) return s;
    d.out.put_template(from(mnemonic, ','), {.n = register_field(d.word)});
    return st::ok;
}

using model_routine = status_code (*)(disassembly&);

// The formatting routine of each model, model 0 first.
constexpr model_routine model_routines[] = {
    disassemble_no_operand,            // 0
    disassemble_immediate_or_single,   // I
    disassemble_bit_operation,         // II
    disassemble_movep,                 // III
    disassemble_move,                  // IV
    disassemble_addq_subq,             // V
    disassemble_one_operand_or_movem,  // VI
    disassemble_register_only,         // VII
    disassemble_trap,                  // VIII
    disassemble_dbcc_scc,              // IX
    disassemble_bcc,                   // X
    disassemble_moveq,                 // XI
    disassemble_add_sub_cmp_logic,     // XII
    disassemble_register_pair,         // XIII
    disassemble_exg,                   // XIV
    disassemble_shift_rotate,          // XV
    disassemble_immediate_to_sr_or_stop,  // XVI
    disassemble_chk_lea,               // XVII
};
static_assert(std::size(model_routines) == model::XVII + 1);

// The one path of disassemble and check_instruction; text is null when only checking.
status_code run(register_file& registers, memory_map& memory, std::uint16_t word, disassembly_text* text) {
    line out(text);
    const pattern_row* row = decode(word);
    if (row == nullptr) return no_matching_row;
    if (row->model == model::illegal) return st::illegal_instruction;
    if (row->model > model::XVII) return st::model_out_of_range;
    disassembly d{registers, memory, word, *row, registers.working_pc - 2, out};
    status_code s = model_routines[row->model](d);
    return s != st::ok ? s : d.warning;
}

// The value of 1 to 4 hex digits of either case, or -1.
std::int32_t parse_word_text(std::string_view text) {
    const std::optional<std::uint32_t> value = hex_number(text, 4);
    return value ? static_cast<std::int32_t>(*value) : -1;
}

}  // namespace

std::string_view condition_name(unsigned condition) { return conditions[condition & 0xF]; }

void register_list_text(std::uint16_t mask, bool predecrement, disassembly_text& text) {
    // Register i in list order (D0..D7, A0..A7) is mask bit i, or bit 15 - i with -(An).
    auto in_list = [&](unsigned i) { return ((mask >> (predecrement ? 15 - i : i)) & 1U) != 0; };
    bool first = true;
    for (unsigned i = 0; i < 16;) {
        if (!in_list(i)) {
            ++i;
            continue;
        }
        unsigned last = i;  // a run stays among the data or among the address registers
        while (last % 8 != 7 && in_list(last + 1)) ++last;
        if (!first) text.append('/');
        first = false;
        text.append(i < 8 ? 'D' : 'A');
        text.append(static_cast<char>('0' + i % 8));
        if (last > i) {
            text.append('-');
            text.append(last < 8 ? 'D' : 'A');
            text.append(static_cast<char>('0' + last % 8));
        }
        i = last + 1;
    }
}

status_code disassemble(register_file& registers, memory_map& memory, std::string_view word_text,
                        disassembly_text& text) {
    std::int32_t word = parse_word_text(word_text);
    if (word < 0) {
        text.clear();
        return st::wrong_number;
    }
    return run(registers, memory, static_cast<std::uint16_t>(word), &text);
}

status_code disassemble(register_file& registers, memory_map& memory, std::uint16_t word, disassembly_text& text) {
    return run(registers, memory, word, &text);
}

status_code check_instruction(register_file& registers, memory_map& memory, std::uint16_t word) {
    return run(registers, memory, word, nullptr);
}

}  // namespace machine
