#include "platform/output_file.h"

namespace platform {

void output_file::put(std::string_view s) {
    buffer_ += s;
    // Large runs are written as they go, so that a big listing needs no big buffer.
    if (file_ != nullptr && buffer_.size() > (1u << 16)) write_out();
}

void output_file::write_out() {
    if (file_ == nullptr || buffer_.empty()) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) write_failed_ = true;
    buffer_.clear();
}

bool output_file::close() {
    write_out();
    if (file_ != nullptr) {
        if (std::fclose(file_) != 0) write_failed_ = true;
        file_ = nullptr;
    }
    return !write_failed_;
}

}  // namespace platform
