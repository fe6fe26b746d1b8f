// Splits a fuzzer's input into fields. A field ends at a 0xFF byte together with the byte after
// it, unless that byte is another 0xFF: the pair 0xFF 0xFF stands for one data byte 0xFF. So
// every byte value can occur in a field, an empty field is simply 0xFF 0x00, seeds can be
// written by hand, and a mutation inside one field leaves the others where they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kestrune::fuzz {

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    bool empty() const { return p_ == end_; }

    std::string field() {
        std::string out;
        while (p_ != end_) {
            const std::uint8_t b = *p_++;
            if (b != 0xFF) {
                out += static_cast<char>(b);
                continue;
            }
            if (p_ == end_) break;
            const std::uint8_t next = *p_++;
            if (next != 0xFF) break;
            out += '\xff';
        }
        return out;
    }

    // Raw bytes, not split into fields; zero past the end.
    std::uint8_t byte() { return p_ != end_ ? *p_++ : 0; }
    template <class T> T number() {
        unsigned char raw[sizeof(T)] = {};
        for (unsigned char& b : raw)
            b = byte();
        T v;
        std::memcpy(&v, raw, sizeof v);
        return v;
    }

  private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

// The bytes as \xHH escapes where they are not printable ASCII.
inline std::string show(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
            out += ch;
        } else {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out + "\"";
}

// Stops the run when an invariant does not hold; libFuzzer then saves the input as a crash.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "INVARIANT BROKEN: %s\n%s\n", what, detail.c_str());
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// The detail is only put together when the check fails: it is costly and runs are many.
template <class Detail> void check(bool ok, const char* what, Detail&& detail) {
    if (!ok) fail(what, detail());
}

} // namespace kestrune::fuzz
