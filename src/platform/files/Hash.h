#pragma once
// Content hashes (SHA-256 through OpenSSL's libcrypto).
#include <cstdint>
#include <string>
#include <string_view>

namespace vp {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Update(const void* data, size_t size);
    void Update(std::string_view s) { Update(s.data(), s.size()); }
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string HexDigest();
    // The 32 bytes of the digest; the object is spent afterwards.
    std::string Digest();

private:
    void* ctx_;
};

std::string Sha256Hex(std::string_view data);
std::string Sha256Bytes(std::string_view data);

}  // namespace vp
