#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// The server model that bank 2 is laid out from. Addresses are device
// addresses, set by Layout_Bank2. Texts that the image stores as UTF-8 are held
// as UTF-8, the others as read.
struct TTLS_Certificate
{
    QByteArray Certificate;
    quint32 Certificate_Add = 0;
    quint32 Certificate_Length = 1; // UTF-8 byte count + 1
};

struct TTLS_Bank
{
    QByteArray key;
    quint32 key_add = 0;
    quint32 Key_Length = 1;
    QByteArray Key_Password;
    quint32 Key_Password_Add = 0;
    TTLS_Certificate Server_Cert;
    TTLS_Certificate Root_Cert;
    quint32 Known_Cert_En = 0;
    quint32 Known_Cert_Num = 0;
    quint32 Known_Cert_Add = 0;
    QList<TTLS_Certificate> Known_Cert;
};

struct TIEC61850_Var
{
    QString Name;
    quint32 Name_Add = 0;
    quint32 Data_Type = 0; // 2 digital, 4 integer, 6 float
    quint32 Position = 0;
    quint32 Start_Bit = 0;
    quint32 Length = 0;
    quint32 Read_Only = 0;
    float Multiplication_Factor = 0.0f;
    quint16 Operation = 0; // 0 none, 1 int to float, 2 float to int
    quint16 Options = 0; // bit 0 swap bytes, bit 1 swap words
};

struct TIEC61850
{
    quint16 port = 102;
    quint32 TLS_Enable = 0;
    TTLS_Bank TLS_Data;
    QString Password;
    quint32 Password_Add = 0;
    quint32 Var_Number = 0;
    quint32 Var_Add = 0;
    QList<TIEC61850_Var> Variables;
};

constexpr quint32 kBank2LoadAddress = 0x80000;
constexpr quint32 kBank2HeaderAddress = 0x80400;
constexpr int kLeadInSize = 1024;
constexpr int kBank2HeaderSize = 54;

void Reset_Server_Model(TIEC61850 &model);
// Enabled rows of the variable list; a missing file gives none. rowNumbers, when
// given, receives each variable's 1-based row in the file (the checks report it).
FileResult Read_Variables(const QString &path, TIEC61850 &model, QList<int> *rowNumbers = nullptr);
// The same from a list already in memory (an editor's rows before they are saved).
class XmlDocument;
void readVariablesFrom(const XmlDocument &doc, TIEC61850 &model, QList<int> *rowNumbers = nullptr);
// Enabled entries of the known-certificate list; a missing file gives none. rowNumbers as
// for Read_Variables.
FileResult Read_Known_Certs(const QString &path, TIEC61850 &model, QList<int> *rowNumbers = nullptr);
void readKnownCertsFrom(const XmlDocument &doc, TIEC61850 &model, QList<int> *rowNumbers = nullptr);

int Put_Lead_In(const QString &ntpServerText, QByteArray &buffer, int position);
// Assigns every address, then writes header, tables and strings from position.
int Layout_Bank2(TIEC61850 &model, quint32 base, QByteArray &buffer, int position);
int Put_UTF8_Text(const QByteArray &utf8, QByteArray &buffer, int position);
int Put_Byte_Text(const QString &text, QByteArray &buffer, int position);

// The known-certificate table enters the image only with TLS and the known list on.
bool knownListWritten(const TIEC61850 &model);
