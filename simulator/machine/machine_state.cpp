/*
 * Keeps the pending levels packed in descending order, so the highest sits at index 0: posting a
 * level inserts it or takes it out again, and taking the highest moves the rest down.
 */
#include "simulator/machine/machine_state.h"

namespace machine {

void request_list::request_level(unsigned level) {
    if ((level < 1 || level > 7) && level != reset_request) return;
    // A removal raises the flag as well as an insertion.
    if (attention_ != nullptr) *attention_ = 1;
    for (unsigned i = 0; i < count_; ++i) {
        if (levels_[i] == level) {  // pressed again: the request goes away
            for (unsigned j = i + 1; j < count_; ++j) levels_[j - 1] = levels_[j];
            --count_;
            return;
        }
    }
    unsigned at_place = 0;
    while (at_place < count_ && levels_[at_place] > level) ++at_place;
    // Works from the end so that no level is overwritten: 6 into {7, 5, 2} gives {7, 6, 5, 2}.
    for (unsigned j = count_; j > at_place; --j) levels_[j] = levels_[j - 1];
    levels_[at_place] = static_cast<std::uint8_t>(level);
    ++count_;
}

unsigned request_list::take_highest_request() {
    if (count_ == 0) return 0;
    unsigned level = levels_[0];
    for (unsigned j = 1; j < count_; ++j) levels_[j - 1] = levels_[j];
    --count_;
    return level;
}

bool request_list::contains(unsigned level) const {
    for (unsigned i = 0; i < count_; ++i)
        if (levels_[i] == level) return true;
    return false;
}

}  // namespace machine
