#pragma once

#include "base/Result.h"
#include "core/CertificateModule.h"

// The certificate module's inventory, request and key making, loaded on first use; a failure's
// text is in the language shown.
Result<QList<CertificateFacts>> readCertificateFacts(const QString &pemText);
Result<QByteArray> certificateRequest(const RequestInput &input);
// A new key of type ("rsa3072", "p256", "p384") as an ENCRYPTED PRIVATE KEY under password.
Result<QByteArray> newPrivateKey(const QString &type, const QByteArray &password);

// The environment variable a new key's password may come from instead of standard input.
inline constexpr char KeyPasswordVariable[] = "CONFIGURATOR_KEY_PASSWORD";
