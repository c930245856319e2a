// Placement: absolute segments at their origins, typed positions, the first
// gap after the hint, overlaps and the 24-bit address space.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link_fixture.h"
#include "linker/placement.h"
#include "tests/support/case_names.h"

namespace linker {
namespace {

using testing::segment_spec;

// Input for one module. An absolute module takes its addresses from its segment origins; a
// relocatable one goes to its position, or where the linker finds room if that is empty.
struct module_spec {
    bool relocatable;
    std::vector<segment_spec> segments;
    // No number can stand for a missing position, since -1 is itself the position FFFFFFFF, which
    // has to be refused as outside memory.
    std::optional<std::int32_t> position;
};

// Where a placed entry went: its file (0-based), segment, origin, last address.
struct placed_spec {
    int file;
    // Counts from 1 in header order, not in order of address: the three ORG blocks come out as 1,
    // 3, 2.
    int segment;
    std::int32_t origin;
    // Inclusive, so 100 bytes at 2000 end at 20FF and the next segment may start at 2100.
    std::int32_t last;
    // Lets whole vectors be compared, which checks the placement order too.
    friend bool operator==(const placed_spec&, const placed_spec&) = default;
};

// GoogleTest uses this to print mismatches. Hex mode stays set on a stream, so decimal is restored
// at the end for whatever is written next.
std::ostream& operator<<(std::ostream& os, const placed_spec& p) {
    return os << "{file " << p.file << " seg " << p.segment << " " << std::hex << p.origin << "-" << p.last
              << std::dec << "}";
}

struct placement_case {
    const char* name;
    std::vector<module_spec> modules;
    link_fault fault;
    std::vector<placed_spec> placed;  // in placement order, when no fault
};

// Without this GoogleTest would print a case as raw bytes.
void PrintTo(const placement_case& c, std::ostream* os) { *os << c.name; }

// Numbers worth tracing: with segments at 0-FF and 180-18F, the gap of 80 bytes is too small for
// 100, so the module goes to 190. After a module typed at 3000 with length 40, the next one goes
// to 3040 although there is room from 100 on. An assembled origin counts as part of the module:
// position 2000, origin 400 and length 20 end at 241F, and the next module starts at 2420.
const placement_case cases[] = {
    {"absolute modules sort by origin",
     {{false, {{0x100, 0x2000}}, {}}, {false, {{0x100, 0x1000}}, {}}},
     link_fault::none,
     {{1, 1, 0x1000, 0x10FF}, {0, 1, 0x2000, 0x20FF}}},
    {"absolute modules sharing addresses overlap",
     {{false, {{0x100, 0x1000}}, {}}, {false, {{0x100, 0x1080}}, {}}},
     link_fault::overlapping, {}},
    {"touching segments do not overlap",
     {{false, {{0x100, 0x1000}}, {}}, {false, {{0x100, 0x1100}}, {}}, {false, {{0x100, 0xF00}}, {}}},
     link_fault::none,
     {{2, 1, 0xF00, 0xFFF}, {0, 1, 0x1000, 0x10FF}, {1, 1, 0x1100, 0x11FF}}},
    {"three ORG blocks give three entries",
     {{false, {{0x10, 0x1000}, {0x20, 0x3000}, {0x8, 0x2000}}, {}}},
     link_fault::none,
     {{0, 1, 0x1000, 0x100F}, {0, 3, 0x2000, 0x2007}, {0, 2, 0x3000, 0x301F}}},
    {"no position: the gap between two absolute modules",
     {{false, {{0x100, 0x0}}, {}}, {true, {{0x100, 0}}, {}}, {false, {{0x100, 0x1000}}, {}}},
     link_fault::none,
     {{0, 1, 0x0, 0xFF}, {1, 1, 0x100, 0x1FF}, {2, 1, 0x1000, 0x10FF}}},
    {"no position: a gap too small is passed over",
     {{false, {{0x10, 0x180}}, {}}, {false, {{0x100, 0x0}}, {}}, {true, {{0x100, 0}}, {}}},
     link_fault::none,
     {{1, 1, 0x0, 0xFF}, {0, 1, 0x180, 0x18F}, {2, 1, 0x190, 0x28F}}},
    {"typed position and the hint it leaves",
     {{false, {{0x100, 0x0}}, {}}, {true, {{0x40, 0}}, 0x3000}, {true, {{0x20, 0}}, {}},
      {false, {{0x10, 0x8000}}, {}}},
     link_fault::none,
     {{0, 1, 0x0, 0xFF}, {1, 1, 0x3000, 0x303F}, {2, 1, 0x3040, 0x305F}, {3, 1, 0x8000, 0x800F}}},
    {"no position in an empty list: origin 0",
     {{true, {{0x20, 0}}, {}}},
     link_fault::none,
     {{0, 1, 0x0, 0x1F}}},
    {"an assembled origin widens the module",
     {{true, {{0x20, 0x400}}, 0x2000}, {true, {{0x10, 0x100}}, {}}},
     link_fault::none,
     {{0, 1, 0x2000, 0x241F}, {1, 1, 0x2420, 0x252F}}},
    {"a typed position overlapping an absolute module",
     {{false, {{0x100, 0x1000}}, {}}, {true, {{0x10, 0}}, 0x10F0}},
     link_fault::overlapping, {}},
    {"later segments of a relocatable module stay absolute",
     {{true, {{0x10, 0}, {0x8, 0x5000}}, 0x1000}},
     link_fault::none,
     {{0, 1, 0x1000, 0x100F}, {0, 2, 0x5000, 0x5007}}},
    {"a segment past FFFFFF",
     {{false, {{0x10, 0xFFFFF8}}, {}}},
     link_fault::outside_memory, {}},
    {"a position beyond 24 bits",
     {{true, {{0x10, 0}}, static_cast<std::int32_t>(0x80000000u)}},
     link_fault::outside_memory, {}},
    {"a position of FFFFFFFF is no missing position",
     {{true, {{0x10, 0}}, -1}},
     link_fault::outside_memory, {}},
    {"a segment ending at FFFFFF fits",
     {{false, {{0x10, 0xFFFFF0}}, {}}},
     link_fault::none,
     {{0, 1, 0xFFFFF0, 0xFFFFFF}}},
};

class placement : public ::testing::TestWithParam<placement_case> {};

TEST_P(placement, places_segments) {
    const placement_case& c = GetParam();
    link_state state;
    int n = 0;
    for (const module_spec& m : c.modules) {
        // Placing works from the header alone, so symbols and code stay empty. Modules are entered
        // in the order of the case, which is what makes the file index of placed_spec match.
        testing::enter(state, "M" + std::to_string(n++) + ".OBJ",
                       testing::object_text(m.relocatable, m.segments, {}, ""), m.position);
    }
    ASSERT_EQ(place_segments(state), c.fault);
    // A refused layout is judged by its fault alone; the entries left in the state are not
    // compared.
    if (c.fault != link_fault::none) return;
    std::vector<placed_spec> got;
    for (const placement_entry& e : state.placed) got.push_back({e.file, e.segment, e.origin, e.last});
    EXPECT_EQ(got, c.placed);
}

// GoogleTest takes only letters, digits and underscores in these names, while the cases are
// described with spaces and colons.
INSTANTIATE_TEST_SUITE_P(cases, placement, ::testing::ValuesIn(cases),
                         [](const auto& p) { return test_support::case_name(p.param.name); });

TEST(module_numbers, come_from_the_first_segment_in_placement_order) {
    link_state state;
    // By origin the entries are A's second segment at 1000, B at 2000 and A's first segment at
    // 3000. A is therefore module 3 although it also owns the lowest address, and no module has
    // number 1.
    testing::enter(state, "A.OBJ", testing::object_text(false, {{0x10, 0x3000}, {0x10, 0x1000}}, {}, ""));
    testing::enter(state, "B.OBJ", testing::object_text(false, {{0x10, 0x2000}}, {}, ""));
    ASSERT_EQ(place_segments(state), link_fault::none);
    EXPECT_EQ(state.files[0].module, 3);  // A's first segment is the third entry
    EXPECT_EQ(state.files[1].module, 2);
}

}  // namespace
}  // namespace linker
