#pragma once

#include "platform/core/StoredPlist.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The secure credential store ("keychain"): secret texts by item name, encrypted at rest.
//
// Each secret is sealed with libsodium's secretbox (XSalsa20-Poly1305) under a random 32-byte key that
// lives in its own owner-only (0600) file, `key`, in the store's folder; the items file `items.plist`
// beside it holds, per name, the nonce and the sealed bytes in Base64. Secrets never go to the stored
// settings or to the log.
//
// A key file that is missing or damaged means no secret can be read: get() answers nullopt (a sealed item
// that does not open under the key is treated the same). The next set() then makes a fresh key and drops
// the items that were sealed under the lost one.
//
// An items file that cannot be read follows the stored settings' rule (StoredPlist): it holds no secret,
// is said once on the console, and is moved aside, never written over, by the next set().
//
// Thread-safe: any method may be called from any thread.
class CredentialStore {
public:
    // `folder`: made owner-only on first write (the sandbox's Library/Keychain).
    explicit CredentialStore(std::filesystem::path folder);

    // false when the secret could not be stored.
    bool set(std::string_view name, std::string_view secret);
    std::optional<std::string> get(std::string_view name) const;
    // false when the item could not be removed (a missing item is not an error).
    bool remove(std::string_view name);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path keyFile() const { return folder_ / "key"; }
    std::filesystem::path itemsFile() const { return folder_ / "items.plist"; }

private:
    using Key = std::array<unsigned char, 32>;
    // nullopt when there is no key to read; `replaceable` then says whether a new key may take its place
    // (none there, or not a key: a link, a file of another size), or the key is there but cannot be read
    // now (permission, no descriptor left, an I/O error), which keeps what is sealed under it.
    std::optional<Key> readKey(bool* replaceable = nullptr) const;
    std::optional<Key> makeKey();

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    mutable StoredPlist items_; // guarded by mutex_
};

} // namespace platform
