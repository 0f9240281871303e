#pragma once

#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "lint/Finding.h"

#include <QDateTime>

// True when Qt Network has a back end that reads certificates and keys.
bool certificateChecksAvailable();

// The server certificate, root certificate, private key and enabled known
// certificates, checked as the device's TLS server will use them at time at.
QList<LintFinding> lintCertificates(const ParGenData &parGen, const QList<TKnown_Cert_Row> &known,
                                    const QDateTime &at);
