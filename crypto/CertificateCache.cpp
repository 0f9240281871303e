#include "crypto/CertificateCache.h"

#include <openssl/sha.h>

#include <map>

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

struct Cache
{
    // By the SHA-256 of the bytes: the texts themselves stay with the configuration.
    std::map<QByteArray, Certificate> certificates;
    std::map<QByteArray, Key> keys;
    CertificateCacheCounts counts;
};

Cache &cache()
{
    static Cache c;
    return c;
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

} // namespace

X509Ptr cachedCertificate(const QByteArray &pemBlock, bool *keyUnreadable)
{
    Cache &c = cache();
    const QByteArray id = digest(pemBlock);
    auto it = c.certificates.find(id);
    if (it == c.certificates.end()) {
        Certificate decoded;
        decoded.cert = decodeCertificate(pemBlock, &decoded.keyUnreadable);
        ++c.counts.decoded;
        it = c.certificates.emplace(id, std::move(decoded)).first;
    }
    it->second.used = true;
    if (keyUnreadable)
        *keyUnreadable = it->second.keyUnreadable;
    return shared(it->second.cert.get());
}

PKeyPtr cachedKey(const QByteArray &pemBlock, const QString &password, const std::function<PKeyPtr()> &open)
{
    Cache &c = cache();
    // The password is part of the outcome.
    QByteArray secret = password.toUtf8();
    const QByteArray id = digest(pemBlock) + digest(secret);
    secret.fill('\0');
    auto it = c.keys.find(id);
    if (it == c.keys.end()) {
        ++c.counts.opened;
        it = c.keys.emplace(id, Key{open(), true}).first;
    }
    it->second.used = true;
    return shared(it->second.key.get());
}

void sweepCertificateCache()
{
    Cache &c = cache();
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
    const CertificateCacheCounts counts = c.counts;
    if (forget) {
        c.certificates.clear();
        c.keys.clear();
        c.counts = {};
    }
    return counts;
}
