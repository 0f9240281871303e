#pragma once

#include <QList>
#include <QString>

// Every kind of finding has a short code that stays when its text changes or is translated, so
// that scripts and searches keep working: V and a validation message's text-table index, L and a
// number per lint check, P and a number per pre-flight refusal. A code, once given, is never
// reused for another check.
namespace FindingCode {

// The variable list
inline constexpr char PastEnd[] = "L0101";
inline constexpr char NegativePosition[] = "L0102";
inline constexpr char StartBitRange[] = "L0103";
inline constexpr char FloatLength[] = "L0104";
inline constexpr char DigitalLength[] = "L0105";
inline constexpr char UnusedStartBit[] = "L0106";
inline constexpr char ZeroFactor[] = "L0107";
inline constexpr char SharedBits[] = "L0108";
inline constexpr char SameName[] = "L0109";
// The compiled image
inline constexpr char NotCompiled[] = "L0201";
inline constexpr char ImageNearLimit[] = "L0202";
// The configuration's name
inline constexpr char WindowsDeviceName[] = "L0301";
inline constexpr char NameEndDropped[] = "L0302";
inline constexpr char NameForbiddenCharacter[] = "L0303";
// Certificates and the private key
inline constexpr char TlsFieldMissing[] = "L0401";
inline constexpr char NotPemCertificate[] = "L0402";
inline constexpr char NotCertificateBlock[] = "L0403";
inline constexpr char PublicKeyUnreadable[] = "L0404";
inline constexpr char CertificateLabel[] = "L0405";
inline constexpr char NotYetValid[] = "L0406";
inline constexpr char Expired[] = "L0407";
inline constexpr char ExpiresSoon[] = "L0408";
inline constexpr char WeakKey[] = "L0409";
inline constexpr char CurveNotOffered[] = "L0410";
inline constexpr char KeyTypeRefused[] = "L0411";
inline constexpr char KeyTypeUnsupported[] = "L0412";
inline constexpr char NotPemKey[] = "L0413";
inline constexpr char KeyWithoutPassword[] = "L0414";
inline constexpr char KeyTooCostly[] = "L0415";
inline constexpr char KeyWrongPassword[] = "L0416";
inline constexpr char KeyUnreadable[] = "L0417";
inline constexpr char KeyDamaged[] = "L0418";
inline constexpr char KeyNotOfServer[] = "L0419";
inline constexpr char NotSignedByRoot[] = "L0420";
inline constexpr char NotCa[] = "L0421";
inline constexpr char NoCertSign[] = "L0422";
inline constexpr char NoServerUse[] = "L0423";
inline constexpr char NoServerSigning[] = "L0424";
inline constexpr char TrustRejects[] = "L0425";
inline constexpr char TrustDisallows[] = "L0426";
inline constexpr char UnknownCriticalExtension[] = "L0427";
inline constexpr char WeakSignature[] = "L0428";
inline constexpr char VerifyError[] = "L0429";
inline constexpr char KnownWithoutCertificate[] = "L0430";
inline constexpr char NoClientUse[] = "L0431";
inline constexpr char KnownDuplicate[] = "L0432";
inline constexpr char ChainExpiresSoon[] = "L0433";
inline constexpr char KnownExpiresSoon[] = "L0434";
// The fleet's pre-flight
inline constexpr char ConfigurationNotFound[] = "P0101";
inline constexpr char ConfigurationUnreadable[] = "P0102";
inline constexpr char DoesNotCompile[] = "P0103";
inline constexpr char CertificatesUnchecked[] = "P0104";
inline constexpr char BadDeviceAddress[] = "P0201";
inline constexpr char AddressTwice[] = "P0202";
inline constexpr char BadUpdateInput[] = "P0203";
inline constexpr char AddressChanges[] = "P0204";
inline constexpr char NoFirmware[] = "P0301";
inline constexpr char NoUpdater[] = "P0302";

} // namespace FindingCode

struct FindingCodeMeaning
{
    QString code;
    QString meaning;
};

// Every code with what it means, in the order README lists them.
QList<FindingCodeMeaning> findingCodes();
bool isListedCode(const QString &code);
// A validation rule's code: V and its message's index, four digits.
QString validationCode(int messageIndex);
// "L0410  text": the code ahead of a line of text output.
QString codedLine(const QString &code, const QString &text);
