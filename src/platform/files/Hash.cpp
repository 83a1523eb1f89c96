/*
 * Computes SHA-256 through OpenSSL's EVP interface. The constructor starts a digest, Update feeds
 * it piece by piece, and Digest finalises it once; HexDigest and the two free functions build on
 * that.
 */
#include "platform/files/Hash.h"

#include <openssl/evp.h>

namespace vp {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_sha256(), nullptr); }

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Sha256::Update(const void* data, size_t size) { EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size); }

std::string Sha256::Digest() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), md, &n);
    return std::string(reinterpret_cast<const char*>(md), n);
}

std::string Sha256::HexDigest() {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : Digest()) {
        // High four bits first, so the byte 0xA7 becomes "a7" and 32 bytes become 64 characters.
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string Sha256Bytes(std::string_view data) {
    Sha256 h;
    h.Update(data);
    return h.Digest();
}

std::string Sha256Hex(std::string_view data) {
    Sha256 h;
    h.Update(data);
    return h.HexDigest();
}

}  // namespace vp
