// The simulated controller's display RAM. It starts as zeros, like the
// memory the board's clear leaves behind. Asking the C library for zeroed
// pages instead of writing 32 MiB of zeros keeps a board cheap to make, which
// the headless flash command (a board made per run) notices at start-up:
// untouched pages are never even mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace zq::sim {

class DisplayRam {
public:
    DisplayRam() = default;
    explicit DisplayRam(size_t size) : bytes_(Zeroed(size)), size_(size) {}
    DisplayRam(const DisplayRam& other) : DisplayRam(other.size_) {
        if (size_) std::memcpy(bytes_.get(), other.bytes_.get(), size_);
    }
    DisplayRam& operator=(const DisplayRam& other) {
        if (this != &other) *this = DisplayRam(other);
        return *this;
    }
    DisplayRam(DisplayRam&&) noexcept = default;
    DisplayRam& operator=(DisplayRam&&) noexcept = default;

    size_t size() const { return size_; }
    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + size_; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size_; }
    uint8_t& operator[](size_t i) { return bytes_[i]; }
    const uint8_t& operator[](size_t i) const { return bytes_[i]; }

    bool operator==(const DisplayRam& other) const {
        return size_ == other.size_ &&
               (size_ == 0 || std::memcmp(data(), other.data(), size_) == 0);
    }

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    static uint8_t* Zeroed(size_t size) {
        if (size == 0) return nullptr;
        if (void* p = std::calloc(size, 1)) return static_cast<uint8_t*>(p);
        throw std::bad_alloc();
    }
    std::unique_ptr<uint8_t[], Free> bytes_;
    size_t size_ = 0;
};

}  // namespace zq::sim
