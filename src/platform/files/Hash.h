#pragma once
// Content hashes: SHA-256 (FIPS 180-4), own code so that every build (the
// browser's too) has the same one without a crypto library.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vp {

class Sha256 {
public:
    Sha256();
    void Update(const void* data, size_t size);
    void Update(std::string_view s) { Update(s.data(), s.size()); }
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string HexDigest();
    // The 32 bytes of the digest; the object is spent afterwards.
    std::string Digest();

private:
    void Block(const uint8_t* p);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buf_{};
    size_t used_ = 0;
    uint64_t bytes_ = 0;
};

std::string Sha256Hex(std::string_view data);
std::string Sha256Bytes(std::string_view data);

}  // namespace vp
