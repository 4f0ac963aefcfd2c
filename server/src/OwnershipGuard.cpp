/*
 * Turns an install's secret into a salted SHA-256 digest and later checks a presented secret
 * against it. Seal draws a new salt and stores it beside the digest; Matches repeats the same
 * computation with the stored salt, so both go through Digest and must keep feeding it
 * identically. No state is held between calls. The shape of a secret and the scope of a write are
 * separate checks, which sealing and matching do not run themselves.
 */
#include "OwnershipGuard.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace qv::db {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace

bool OwnershipGuard::WellFormed(std::string_view secret) {
    if (secret.size() != 32) return false;
    for (char c : secret)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The salt is hashed as its hex text, not as the raw bytes; switching to raw bytes would make
// stored digests stop matching.
std::string OwnershipGuard::Digest(std::string_view saltHex, std::string_view secret) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, saltHex.data(), saltHex.size()) == 1 &&
                    EVP_DigestUpdate(ctx, secret.data(), secret.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, md.data(), &len) == 1;
    // Freed before the throw so that a failed step does not leak the context; freeing null is
    // allowed.
    EVP_MD_CTX_free(ctx);
    if (!ok) throw std::runtime_error("SHA-256 is not available");
    return Hex(md.data(), len);
}

OwnerHash OwnershipGuard::Seal(std::string_view secret) const {
    std::array<unsigned char, 16> salt{};
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("no random bytes for a salt");
    OwnerHash sealed;
    sealed.salt = Hex(salt.data(), salt.size());
    sealed.digest = Digest(sealed.salt, secret);
    return sealed;
}

bool OwnershipGuard::Matches(const OwnerHash& stored, std::string_view secret) const {
    const std::string digest = Digest(stored.salt, secret);
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides.
    return digest.size() == stored.digest.size() &&
           CRYPTO_memcmp(digest.data(), stored.digest.data(), digest.size()) == 0;
}

std::string OwnershipGuard::CheckScope(const std::vector<std::string>& path) {
    if (path.empty()) return "the root holds every player's records; write below it";
    if (path.size() == 1 && path[0] == "Users")
        return "Users holds every player's records; write one record at a time";
    return {};
}

}  // namespace qv::db
