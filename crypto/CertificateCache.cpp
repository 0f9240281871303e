#include "crypto/CertificateCache.h"

#include <openssl/sha.h>

#include <map>
#include <mutex>

namespace {

struct Certificate
{
    X509Ptr cert; // null: not one
    bool keyUnreadable = false;
    bool used = true;
};

struct Key
{
    PKeyPtr key;
    bool used = true;
};

// Used by several threads at once: the badge's count, a window's, the helpers of one check.
struct Cache
{
    std::mutex mutex;
    // By the SHA-256 of the bytes: the texts themselves stay with the configuration.
    std::map<QByteArray, Certificate> certificates;
    std::map<QByteArray, Key> keys;
    CertificateCacheCounts counts;
};

// Never destroyed: freeing the certificates at exit only delays it.
Cache &cache()
{
    static Cache *c = new Cache;
    return *c;
}

// libcrypto's SHA-256 rather than Qt's: on ten long certificates Qt's costs more than decoding them.
QByteArray digest(const QByteArray &bytes)
{
    QByteArray out(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    SHA256(reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()),
           reinterpret_cast<unsigned char *>(out.data()));
    return out;
}

X509Ptr shared(X509 *cert)
{
    if (cert)
        X509_up_ref(cert);
    return X509Ptr(cert);
}

PKeyPtr shared(EVP_PKEY *key)
{
    if (key)
        EVP_PKEY_up_ref(key);
    return PKeyPtr(key);
}

// What use makes of the entry kept under id, made by make when there is none. Several threads
// check at once, so the lock is not held while make decodes: two that want the same new entry
// both make it, and the first one kept is the one used.
template<typename Entry, typename Make, typename Use>
auto withEntry(std::map<QByteArray, Entry> &entries, const QByteArray &id, qint64 &made, const Make &make,
               const Use &use)
{
    Cache &c = cache();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = entries.find(id); it != entries.end()) {
            it->second.used = true;
            return use(it->second);
        }
    }
    Entry fresh = make();
    std::lock_guard lock(c.mutex);
    ++made;
    auto it = entries.emplace(id, std::move(fresh)).first;
    it->second.used = true;
    return use(it->second);
}

} // namespace

X509Ptr cachedCertificate(const QByteArray &pemBlock, bool *keyUnreadable)
{
    Cache &c = cache();
    const auto make = [&] {
        Certificate decoded;
        decoded.cert = decodeCertificate(pemBlock, &decoded.keyUnreadable);
        return decoded;
    };
    return withEntry(c.certificates, digest(pemBlock), c.counts.decoded, make, [&](const Certificate &found) {
        if (keyUnreadable)
            *keyUnreadable = found.keyUnreadable;
        return shared(found.cert.get());
    });
}

PKeyPtr cachedKey(const QByteArray &pemBlock, const QString &password, const std::function<PKeyPtr()> &open)
{
    Cache &c = cache();
    // The password is part of the outcome.
    QByteArray secret = password.toUtf8();
    const QByteArray id = digest(pemBlock) + digest(secret);
    secret.fill('\0');
    return withEntry(
        c.keys, id, c.counts.opened,
        [&] {
            return Key{open(), true};
        },
        [](const Key &found) { return shared(found.key.get()); });
}

void sweepCertificateCache()
{
    Cache &c = cache();
    std::lock_guard lock(c.mutex);
    const auto sweep = [](auto &entries) {
        for (auto it = entries.begin(); it != entries.end();) {
            if (!it->second.used) {
                it = entries.erase(it);
            } else {
                it->second.used = false;
                ++it;
            }
        }
    };
    sweep(c.certificates);
    sweep(c.keys);
}

CertificateCacheCounts certificateCacheCounts(bool forget)
{
    Cache &c = cache();
    std::lock_guard lock(c.mutex);
    const CertificateCacheCounts counts = c.counts;
    if (forget) {
        c.certificates.clear();
        c.keys.clear();
        c.counts = {};
    }
    return counts;
}
