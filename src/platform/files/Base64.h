#pragma once
// Standard base64 (RFC 4648, with padding), for data: addresses.
#include <cstdint>
#include <string>
#include <string_view>

namespace vp {

std::string Base64Encode(const uint8_t* data, size_t size);
inline std::string Base64Encode(std::string_view s) {
    return Base64Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace vp
