#pragma once

#include "core/CertificateModule.h"

// The certificate module's side of the inventory, requests and new keys.
QList<CertificateFacts> certificateFacts(const QByteArray &pemText);
bool makeRequest(const RequestInput &input, QByteArray &pem, Message &error);
bool makeKey(const QString &type, const QByteArray &password, QByteArray &pem, Message &error);
