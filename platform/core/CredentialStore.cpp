#include "platform/core/CredentialStore.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <sodium.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// libsodium is made ready when a secret is first sealed or opened, not when the app starts.
bool sodiumReady() {
    static const bool ready = [] {
        if (sodium_init() >= 0) // once per process
            return true;
        log("CredentialStore: libsodium could not be initialised");
        return false;
    }();
    return ready;
}

// Wipes a key from memory when it goes out of scope.
template <class Key> class KeyWiper {
public:
    explicit KeyWiper(Key& key) : key_(key) {}
    ~KeyWiper() { sodium_memzero(key_.data(), key_.size()); }
    KeyWiper(const KeyWiper&) = delete;
    KeyWiper& operator=(const KeyWiper&) = delete;

private:
    Key& key_;
};

} // namespace

CredentialStore::CredentialStore(std::filesystem::path folder)
    : folder_(std::move(folder)), items_(itemsFile(), "CredentialStore") {}

std::optional<CredentialStore::Key> CredentialStore::readKey(bool* replaceable) const {
    bool notAKey = false;
    // O_NONBLOCK: a FIFO at the key's name must not hold the caller until a writer comes.
    const int fd = ::open(keyFile().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (replaceable)
            *replaceable = errno == ENOENT || errno == ELOOP;
        return std::nullopt;
    }
    struct stat info {};
    Key key{};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && (!S_ISREG(info.st_mode) || info.st_size != static_cast<off_t>(key.size()))) {
        ok = false;
        notAKey = true;
    }
    if (replaceable)
        *replaceable = notAKey;
    if (ok) {
        std::size_t got = 0;
        while (got < key.size()) {
            const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ok = got == key.size();
    }
    ::close(fd);
    if (!ok) {
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

std::optional<CredentialStore::Key> CredentialStore::makeKey() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);

    Key key{};
    randombytes_buf(key.data(), key.size());
    // mkostemp makes the file 0600; the rename puts the whole key in place at once.
    std::string temp = (folder_ / ".key.XXXXXX").string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
              ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), keyFile().c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    // Whatever was sealed under the previous key can no longer be opened (an unreadable file is kept aside).
    items_.read();
    items_.remove();
    return key;
}

bool CredentialStore::set(std::string_view name, std::string_view secret) {
    if (!sodiumReady())
        return false;
    std::lock_guard lock(mutex_);
    bool replaceable = false;
    auto key = readKey(&replaceable);
    if (!key && replaceable)
        key = makeKey(); // a new key: what was sealed under a lost one is let go of
    if (!key)
        return false;
    KeyWiper wipe(*key);

    unsigned char nonce[crypto_secretbox_NONCEBYTES];
    randombytes_buf(nonce, sizeof nonce);
    std::vector<unsigned char> box(crypto_secretbox_MACBYTES + secret.size());
    crypto_secretbox_easy(box.data(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nonce,
                          key->data());

    Json items = items_.read();
    items[std::string(name)] = {
        {"nonce", crypto::base64Encode(std::string_view(reinterpret_cast<const char*>(nonce), sizeof nonce))},
        {"box", crypto::base64Encode(std::string_view(reinterpret_cast<const char*>(box.data()), box.size()))},
    };
    return items_.write(items);
}

std::optional<std::string> CredentialStore::get(std::string_view name) const {
    std::lock_guard lock(mutex_);
    const Json items = items_.read();
    const Json& item = json::member(items, name);
    // Only a sealed secret needs libsodium: asking for one never stored (the first start) does not ready it.
    if (!item.is_object() || !sodiumReady())
        return std::nullopt;
    const auto nonce = crypto::base64Decode(json::text(item, "nonce"));
    const auto box = crypto::base64Decode(json::text(item, "box"));
    if (!nonce || nonce->size() != crypto_secretbox_NONCEBYTES || !box || box->size() < crypto_secretbox_MACBYTES)
        return std::nullopt;
    auto key = readKey();
    if (!key)
        return std::nullopt;
    KeyWiper wipe(*key);

    std::string secret(box->size() - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()),
                                   reinterpret_cast<const unsigned char*>(box->data()), box->size(),
                                   reinterpret_cast<const unsigned char*>(nonce->data()), key->data()) != 0)
        return std::nullopt; // sealed under another key, or altered
    return secret;
}

bool CredentialStore::remove(std::string_view name) {
    std::lock_guard lock(mutex_);
    Json items = items_.read();
    auto it = items.find(name);
    if (it == items.end())
        return true;
    items.erase(it);
    return items_.write(items);
}

} // namespace platform
