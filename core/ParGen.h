#pragma once

#include "base/Result.h"
#include "base/TextRules.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The communication parameters of one configuration as the form holds them:
// texts as typed, flags as booleans, list choices as zero-based indices.
struct ParGenData
{
    QString IEC61850_Server_IP1, IEC61850_Server_IP2, IEC61850_Server_IP3, IEC61850_Server_IP4;
    QString IEC61850_Server_SM1, IEC61850_Server_SM2, IEC61850_Server_SM3, IEC61850_Server_SM4;
    QString IEC61850_Server_GAT1, IEC61850_Server_GAT2, IEC61850_Server_GAT3, IEC61850_Server_GAT4;
    bool IEC61850_Server_EN_GAT = false;
    QString IEC61850_Server_Port;
    QString IEC61850_Server_Password;
    QString IEC61850_Server_Name_Of_Server;
    QString Eth_Conn_Device_Name;
    bool Eth_Conn_DHCP_Cable = false;
    bool Eth_Conn_DHCP_WiFi = false; // never read; always written "0"
    bool Eth_Conn_Enable_DNS = false;
    QString Eth_Conn_Primary_DNS1, Eth_Conn_Primary_DNS2, Eth_Conn_Primary_DNS3, Eth_Conn_Primary_DNS4;
    QString Eth_Conn_Secondary_DNS1, Eth_Conn_Secondary_DNS2, Eth_Conn_Secondary_DNS3,
        Eth_Conn_Secondary_DNS4;
    bool TLS_Server_Enable = false;
    QString TLS_Server_Key;
    QString TLS_Server_Key_Password;
    QString TLS_Server_Server_Certificate;
    QString TLS_Server_Root_Certificate;
    bool TLS_Server_Enable_Known_Cert = false;
    QString NTP_Server_URL;
    QString NTP_Poll_Time;
    int SERIAL_SERIAL = 0;
    int SERIAL_BAUDRATE = 0;
    int SERIAL_PARITY = 0;
    int SERIAL_STOPBITS = 0;

    bool operator==(const ParGenData &) const = default;
};

// Where the device answers after an update: the server's octets as the compiler reads
// them; nothing when one is not a number.
std::optional<quint32> serverAddress(const ParGenData &data);
// The server's subnet from its address and mask, read the same way; nothing when the
// mask is no usable one (see ipv4Network).
std::optional<Ipv4Network> serverNetwork(const ParGenData &data);

// The values of a configuration that has no ParGen.xml yet.
ParGenData defaultParGen();
// Reads the file as the form does; a missing file gives the defaults. On a
// parse error data is left untouched and the parser's text is returned.
FileResult Load_ParGen(const QString &path, ParGenData &data);
class XmlDocument;
// The form's data from a parsed ParGen.xml, as Load_ParGen reads it.
ParGenData parGenFromDocument(const XmlDocument &doc);
// The document Save_ParGen writes, without its version comment.
void buildParGen(XmlDocument &doc, const ParGenData &data);
// Writes all forty elements and the version comment; owner-only permissions.
FileResult Save_ParGen(const QString &path, const ParGenData &data);
// The form's rules in order; the first failing rule's message.
ValidationResult Controllo_Dati(const ParGenData &data);
// Every failing rule, in the same order.
struct ValidationFinding;
QList<ValidationFinding> parGenFindings(const ParGenData &data);

// The forty elements in file order with their texts as written.
QList<QPair<QString, QString>> parGenElements(const ParGenData &data);
// The field an element of the file is read into (one of the three is set), so a
// finding about an element can lead to its control; all unset for an unknown name.
struct ParGenMember
{
    QString ParGenData::*text = nullptr;
    bool ParGenData::*flag = nullptr;
    int ParGenData::*index = nullptr;
};
ParGenMember parGenMember(const QString &element);
// The texts of the four serial lists, in index order.
QStringList serialLineChoices();
QStringList baudRateChoices();
QStringList parityChoices();
QStringList stopBitsChoices();
// The three elements holding a password or the key: never printed.
bool isSecretElement(const QString &element);
// A serial list's value by its choice's text ("115200"), any other element's as written.
QString elementShownText(const QString &element, const QString &written);
