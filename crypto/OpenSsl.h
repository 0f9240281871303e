#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

// libcrypto's objects, freed by their owners.
struct OpenSslFree
{
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(BIO *p) const { BIO_free(p); }
    void operator()(X509_STORE *p) const { X509_STORE_free(p); }
    void operator()(X509_STORE_CTX *p) const { X509_STORE_CTX_free(p); }
    void operator()(STACK_OF(X509) * p) const { sk_X509_free(p); }
    void operator()(EVP_PKEY_CTX *p) const { EVP_PKEY_CTX_free(p); }
    void operator()(X509_SIG *p) const { X509_SIG_free(p); }
    void operator()(BIGNUM *p) const { BN_free(p); }
    void operator()(BN_CTX *p) const { BN_CTX_free(p); }
    void operator()(X509_REQ *p) const { X509_REQ_free(p); }
    void operator()(X509_NAME *p) const { X509_NAME_free(p); }
    void operator()(GENERAL_NAMES *p) const { GENERAL_NAMES_free(p); }
};
using X509Ptr = std::unique_ptr<X509, OpenSslFree>;
using PKeyPtr = std::unique_ptr<EVP_PKEY, OpenSslFree>;
using BioPtr = std::unique_ptr<BIO, OpenSslFree>;

// A read-only memory BIO over bytes, which must outlive it.
BioPtr memoryBio(const QByteArray &bytes);

// The certificate of one PEM block (CERTIFICATE, X509 CERTIFICATE or TRUSTED CERTIFICATE),
// or null unless libcrypto decodes all of it, its public key included. keyUnreadable, when
// given, tells a certificate whose public key alone failed from one that is no certificate.
X509Ptr decodeCertificate(const QByteArray &pemBlock, bool *keyUnreadable = nullptr);

// The private key of a PEM block, decrypted with password when it is encrypted; null when it
// cannot be read or opened.
PKeyPtr openPrivateKey(const QByteArray &pemBlock, const QByteArray &password);

// The certificate as PEM text under the plain CERTIFICATE label.
QString certificatePemText(X509 *cert);
QByteArray certificateDer(X509 *cert);
QString commonName(X509 *cert);
// A name on one line, its most specific part first: "CN=peer, O=Plant, C=DE".
QString nameLine(const X509_NAME *name);
// "RSA", "EC", "Ed25519", "Ed448", "DSA", or the key's short name for another kind.
QString keyTypeName(const EVP_PKEY *key);
// The validity period in UTC; invalid for a date libcrypto cannot read.
QDateTime certificateStart(X509 *cert);
QDateTime certificateExpiry(X509 *cert);

// The work an ENCRYPTED PRIVATE KEY's password derivation asks for, read from its parameters
// without deriving anything: its PBKDF2 (or PKCS#5 v1, PKCS#12) iteration count, or its scrypt
// N, r and p. Null for another text, which costs no more than its own decryption.
struct KeyDerivation
{
    QString function; // "PBKDF2", "scrypt", "PBE"
    quint64 iterations = 0; // PBKDF2 and PBE
    quint64 n = 0, r = 0, p = 0; // scrypt
};
std::unique_ptr<KeyDerivation> encryptedKeyDerivation(const QByteArray &pemBlock);

// Whether an RSA key's parts fit together as libcrypto's key check asks, without its primality
// tests, whose cost grows to minutes with the key: n = pq, d·e = 1 modulo p-1 and q-1, dP and dQ
// the private exponent modulo p-1 and q-1, qInv the inverse of q modulo p. True for a key
// without these parts, which nothing here can judge.
bool rsaPartsFit(EVP_PKEY *key);
