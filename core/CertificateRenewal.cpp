/*
 * Runs the certificate module's functions for reading facts, making a request and making a key,
 * and turns their outcome into Result values. Each call first looks its function up by symbol, and
 * a failed lookup ends it with that error.
 */
#include "core/CertificateRenewal.h"

#include "core/CoreTexts.h"
#include "text/Message.h"

namespace {

// The lookup's error is wrapped into the CertificatesUnreadable text here, so the callers pass it
// on as it is.
template<typename Function>
Result<Function> loaded(const char *symbol)
{
    Result<Function> f = certificateFunction<Function>(symbol);
    if (!f.ok)
        f.error = tx(CoreText::CertificatesUnreadable, {f.error});
    return f;
}

} // namespace

Result<QList<CertificateFacts>> readCertificateFacts(const QString &pemText)
{
    const Result<CertificateFactsFunction> facts = loaded<CertificateFactsFunction>(CertificateFactsSymbol);
    if (!facts.ok)
        return Result<QList<CertificateFacts>>::failure(facts.error);
    QList<CertificateFacts> read;
    // No outcome is checked here: only a failed lookup is a failure, and an empty list is a
    // success.
    facts.value(pemText.toUtf8(), read);
    return Result<QList<CertificateFacts>>::success(read);
}

Result<QByteArray> certificateRequest(const RequestInput &input)
{
    const Result<MakeRequestFunction> make = loaded<MakeRequestFunction>(MakeRequestSymbol);
    if (!make.ok)
        return Result<QByteArray>::failure(make.error);
    QByteArray pem;
    Message error;
    // The module reports a Message, which becomes text only here.
    if (!make.value(input, pem, error))
        return Result<QByteArray>::failure(tx(error));
    return Result<QByteArray>::success(pem);
}

Result<QByteArray> newPrivateKey(const QString &type, const QByteArray &password)
{
    const Result<MakeKeyFunction> make = loaded<MakeKeyFunction>(MakeKeySymbol);
    if (!make.ok)
        return Result<QByteArray>::failure(make.error);
    QByteArray pem;
    Message error;
    if (!make.value(type, password, pem, error))
        return Result<QByteArray>::failure(tx(error));
    return Result<QByteArray>::success(pem);
}
