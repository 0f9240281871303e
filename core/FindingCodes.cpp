/*
 * Keeps the tables that tie each finding code to an English sentence and answers questions about
 * them. One table is keyed by a validation message's index, which validationCode turns into a code
 * such as V0437; the other pairs the constants of FindingCode with their meanings. findingCodes
 * joins the two into one list, and isListedCode searches that same list, so a code is known
 * exactly when it has a row here. codedLine only formats and does not look a code up. No state is
 * kept between calls.
 */
#include "core/FindingCodes.h"

namespace {

namespace C = FindingCode;

// One row of kChecks. Both pointers refer to constant arrays or literals that live as long as the
// program, so nothing is copied or freed.
struct Entry
{
    // One of the FindingCode constants, not a literal typed again here, so the code has a single
    // spelling in the header.
    const char *code;
    // Read as UTF-8 by findingCodes, so a sentence may hold characters beyond ASCII.
    const char *meaning;
};

// The validation rules by their message's index: the indices are fixed, so are the codes.
const struct
{
    // The number without its V. It must equal the index the rule reports: parGenFindings reports a
    // bad port with 437, so the row for the port carries 437.
    int index;
    // A fixed English description for the list of codes. Changing it leaves the code as it is,
    // since the code comes from index alone.
    const char *meaning;
} kValidationRules[] = {
    {437, "the IEC 61850 server's port is outside 0 to 65535 or is 10000"},
    {531, "two stop bits with a parity other than None"},
    {607, "the IEC 61850 server's IP address, octet 1, is outside 0 to 255"},
    {608, "the IEC 61850 server's IP address, octet 2, is outside 0 to 255"},
    {609, "the IEC 61850 server's IP address, octet 3, is outside 0 to 255"},
    {610, "the IEC 61850 server's IP address, octet 4, is outside 0 to 255"},
    {611, "the IEC 61850 server's subnet mask, octet 1, is outside 0 to 255"},
    {612, "the IEC 61850 server's subnet mask, octet 2, is outside 0 to 255"},
    {613, "the IEC 61850 server's subnet mask, octet 3, is outside 0 to 255"},
    {614, "the IEC 61850 server's subnet mask, octet 4, is outside 0 to 255"},
    {615, "the IEC 61850 server's gateway, octet 1, is outside 0 to 255"},
    {616, "the IEC 61850 server's gateway, octet 2, is outside 0 to 255"},
    {617, "the IEC 61850 server's gateway, octet 3, is outside 0 to 255"},
    {618, "the IEC 61850 server's gateway, octet 4, is outside 0 to 255"},
    {930, "a variable's Position is outside the data array"},
    {938, "a Digital (Bit) variable has no Start Bit"},
    {939, "a variable has no Conversion"},
    {940, "a variable's Molt. Factor is not a number"},
    {941, "a variable's Length is outside 1 to 4"},
    {1921, "the NTP poll time is outside 0 to 10000000 seconds"},
    {1951, "the primary DNS server, octet 1, is outside 0 to 255"},
    {1952, "the primary DNS server, octet 2, is outside 0 to 255"},
    {1953, "the primary DNS server, octet 3, is outside 0 to 255"},
    {1954, "the primary DNS server, octet 4, is outside 0 to 255"},
    {1955, "the secondary DNS server, octet 1, is outside 0 to 255"},
    {1956, "the secondary DNS server, octet 2, is outside 0 to 255"},
    {1957, "the secondary DNS server, octet 3, is outside 0 to 255"},
    {1958, "the secondary DNS server, octet 4, is outside 0 to 255"},
    {1961, "the IEC 61850 server has no name"},
};

// The lint and pre-flight codes, in ascending order of code, L before P. A new constant in
// FindingCode needs a row here as well: without one it still compiles, but findingCodes leaves it
// out and isListedCode answers false for it.
const Entry kChecks[] = {
    {C::PastEnd, "a variable runs past the end of the data array"},
    {C::NegativePosition, "a variable's Position is negative"},
    {C::StartBitRange, "a Digital (Bit) variable's Start Bit is outside 0 to 7"},
    {C::FloatLength, "a Float variable's Length is not 4"},
    {C::DigitalLength, "a Digital (Bit) variable has a Length other than 1"},
    {C::UnusedStartBit, "a variable other than Digital (Bit) has a Start Bit"},
    {C::ZeroFactor, "a variable's Molt. Factor is 0"},
    {C::SharedBits, "variables share bits of the data array"},
    {C::SameName, "a variable has the same Name as an earlier one"},
    {C::NotCompiled, "the configuration does not compile"},
    {C::ImageNearLimit, "the compiled image is above 90 % of the device's limit"},
    {C::WindowsDeviceName, "the configuration's name is a device name on Windows"},
    {C::NameEndDropped, "the configuration's name ends in a dot or a space"},
    {C::NameForbiddenCharacter, "the configuration's name holds a character Windows does not allow"},
    {C::TlsFieldMissing, "TLS is on, but a certificate or the private key is not set"},
    {C::NotPemCertificate, "a certificate field or row holds no PEM certificate"},
    {C::NotCertificateBlock, "a certificate field or row holds a PEM block that is no certificate"},
    {C::PublicKeyUnreadable, "a certificate's public key cannot be decoded"},
    {C::CertificateLabel, "a certificate's PEM label is not CERTIFICATE"},
    {C::NotYetValid, "a certificate is not valid yet"},
    {C::Expired, "a certificate has expired"},
    {C::ExpiresSoon, "a certificate off the verified chain expires within the days lint warns ahead (30 "
                     "unless --expiring says)"},
    {C::WeakKey, "a key is weaker than the security TLS peers require"},
    {C::CurveNotOffered, "a key uses a curve TLS peers do not offer"},
    {C::KeyTypeRefused, "a key's type is one TLS peers cannot authenticate with"},
    {C::KeyTypeUnsupported, "a key's type is one the device may not support"},
    {C::NotPemKey, "the private key field holds no PEM private key"},
    {C::KeyWithoutPassword, "the private key is encrypted and no key password is set"},
    {C::KeyTooCostly, "opening the private key would cost more than a check may spend"},
    {C::KeyWrongPassword, "the private key cannot be opened with its password"},
    {C::KeyUnreadable, "the private key cannot be read"},
    {C::KeyDamaged, "the private key's parts do not fit together"},
    {C::KeyNotOfServer, "the private key does not belong to the server certificate"},
    {C::NotSignedByRoot, "the server certificate is not signed by the root certificate"},
    {C::NotCa, "a certificate that signs another is not a CA certificate"},
    {C::NoCertSign, "a certificate's key usage does not allow signing certificates"},
    {C::NoServerUse, "the server certificate's key usage does not allow a TLS server"},
    {C::NoServerSigning, "an issuer's extended key usage does not allow signing TLS server certificates"},
    {C::TrustRejects, "a certificate's trust setting rejects the use"},
    {C::TrustDisallows, "a certificate's trust setting does not allow the use"},
    {C::UnknownCriticalExtension, "a certificate has a critical extension TLS peers do not know"},
    {C::WeakSignature, "a certificate is signed with a digest too weak for TLS peers"},
    {C::VerifyError, "a certificate fails verification otherwise (libcrypto's words)"},
    {C::KnownWithoutCertificate, "an enabled known-certificate row has no certificate"},
    {C::NoClientUse, "a known certificate's key usage does not allow a TLS client"},
    {C::KnownDuplicate, "a known certificate is the same as an earlier row's"},
    {C::ChainExpiresSoon,
     "a certificate on the server's verified chain expires within the days lint warns ahead"},
    {C::KnownExpiresSoon, "an enabled known certificate expires within the days lint warns ahead"},
    {C::ConfigurationNotFound, "the row's configuration is not found"},
    {C::ConfigurationUnreadable, "the row's configuration cannot be read"},
    {C::DoesNotCompile, "the row's configuration does not compile"},
    {C::CertificatesUnchecked, "the row's certificates cannot be checked"},
    {C::BadDeviceAddress, "the row's device address is not usable"},
    {C::AddressTwice, "the row's address is also on another row"},
    {C::BadUpdateInput, "the row's update option is not usable with its configuration"},
    {C::AddressChanges, "after the update the device answers at another address (a note)"},
    {C::NoFirmware, "the firmware image is missing"},
    {C::NoUpdater, "the updater program is missing"},
};

} // namespace

// Builds a new list on each call, with the strings converted from the constant tables. The order
// is that of the rows, so a new row belongs at its place in the numbering.
QList<FindingCodeMeaning> findingCodes()
{
    // Validation rules come first, so the list starts with V0437 and goes on to the L codes after
    // V1961.
    QList<FindingCodeMeaning> codes;
    for (const auto &rule : kValidationRules)
        codes.append({validationCode(rule.index), QString::fromUtf8(rule.meaning)});
    // These codes are complete as they stand and need no formatting, unlike the indices above.
    // They are plain ASCII, so Latin-1 reads them exactly.
    for (const Entry &e : kChecks)
        codes.append({QString::fromLatin1(e.code), QString::fromUtf8(e.meaning)});
    return codes;
}

// Compares whole codes and minds the case: "L0410" is found, "l0410" and "L410" are not. Each call
// builds the list anew, so a caller with many codes to test does better to hold one result of
// findingCodes.
bool isListedCode(const QString &code)
{
    for (const FindingCodeMeaning &c : findingCodes())
        if (c.code == code)
            return true;
    return false;
}

// Used for the rows above, so a caller that formats a message's index here gets the very text that
// findingCodes lists.
QString validationCode(int messageIndex)
{
    // Pads with zeros to at least four digits in base 10: 437 gives "V0437" and 1921 gives
    // "V1921". The padding is part of the code, because isListedCode compares text and not
    // numbers.
    return QStringLiteral("V%1").arg(messageIndex, 4, 10, QLatin1Char('0'));
}

// Takes any code and text as they are; an empty code would still leave the two blanks in front.
QString codedLine(const QString &code, const QString &text)
{
    return code + QStringLiteral("  ") + text;
}
