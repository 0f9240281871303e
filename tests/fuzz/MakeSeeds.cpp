// Writes a small seed corpus per reader with the project's own writers:
// fuzz_make_seeds OUTDIR. Hand-made broken files sit beside them in tests/data/fuzz.
#include "compiler/Compiler.h"
#include "base/FileWrite.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableCsv.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "text/TextTable.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Set once by main before the first put, since put builds its paths from it.
QString out;

// Reads back what a writer has just saved, so a seed holds the exact bytes the program puts on
// disk.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The reader's name becomes the directory name. mkpath also succeeds when the directory is already
// there, so the seeds of one reader can share it.
void put(const QString &reader, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(out + '/' + reader);
    (void)writeFileAtomic(out + '/' + reader + '/' + name, bytes);
}

// The parameters are the fields in which the seed rows differ; the rest are the same in every row.
// Numbers are passed as text, as the row keeps them, which is what allows a factor such as "0,5".
TIEC61850_Var_Row variable(const char *name, const char *type, const char *length, const char *position,
                           const char *startBit, const char *conversion, const char *factor, const char *swap)
{
    TIEC61850_Var_Row r;
    r.Enable = "Y";
    r.Name = name;
    r.Type = type;
    r.Length = length;
    r.ReadOnly = "N";
    r.Position = position;
    r.StartBit = startBit;
    r.Conversion = conversion;
    r.MultiplicationFactor = factor;
    r.Swap = swap;
    r.SwapWord = "N";
    r.Mnemonic = "m";
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds OUTDIR\n");
        return 2;
    }
    out = QString::fromLocal8Bit(argv[1]);
    // Everything is first saved in this temporary workspace, which is removed when main returns;
    // only the files written by put remain.
    QTemporaryDir tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    Create_Configuration(ws, "Seed");

    (void)Save_Setting(ws);
    put("settings", "default.xml", readAll(ws.settingsFile()));
    // The settings are changed and saved again only after default.xml has been read back, because
    // both saves go to the same path.
    ws.Settings.EnableInternet = ws.Settings.EnableUpdate = true;
    ws.Settings.LanguageName = "Italiano";
    (void)Save_Setting(ws);
    put("settings", "flags.xml", readAll(ws.settingsFile()));

    ParGenData p = defaultParGen();
    Save_ParGen(ws.ParGenFile, p);
    put("pargen", "default.xml", readAll(ws.ParGenFile));
    // The same data is altered, not built anew, so tls.xml differs from default.xml only in the
    // fields set here. The key's CR LF pairs give the reader a value that spans lines.
    p.TLS_Server_Enable = p.TLS_Server_Enable_Known_Cert = p.Eth_Conn_Enable_DNS = true;
    p.IEC61850_Server_EN_GAT = true;
    p.TLS_Server_Key = "-----BEGIN KEY-----\r\nAAAA\r\n-----END KEY-----";
    p.TLS_Server_Key_Password = "secret";
    p.TLS_Server_Server_Certificate = "SERVER";
    p.TLS_Server_Root_Certificate = "ROOT";
    p.IEC61850_Server_Password = "pw";
    p.NTP_Server_URL = "127.0.0.1";
    p.SERIAL_BAUDRATE = 3;
    p.SERIAL_PARITY = 2;
    Save_ParGen(ws.ParGenFile, p);
    put("pargen", "tls.xml", readAll(ws.ParGenFile));

    // One row each for a bit with a start bit, a swapped integer and a converted float whose
    // factor has a decimal comma. The code below picks rows by index: 1 is Count, 2 is Temp.
    QList<TIEC61850_Var_Row> vars = {
        variable("Bit0", "Digital (Bit)", "1", "0", "3", "None", "NONE", "N"),
        variable("Count", "Integer", "2", "10", "", "None", "1", "Y"),
        variable("Temp", "Float", "4", "100", "", "Integer to Float", "0,5", "N"),
    };
    saveVariableList(ws.IEC61850VariablesFile, vars);
    put("variables", "three.xml", readAll(ws.IEC61850VariablesFile));
    // Set after three.xml is saved, so only the CSV seed has these: a leading equals sign, quotes,
    // a line break inside a cell and a leading apostrophe.
    vars[1].Mnemonic = "=SUM(A1) \"q\"\r\nnext";
    vars[2].Mnemonic = "'-x";
    put("csv", "three.csv", variablesToCsv(vars));

    QList<TKnown_Cert_Row> certs = {{true, "CERT-A", "a"}, {false, "CERT-B", "b"}, {true, "C\r\nD", ""}};
    saveKnownCertList(ws.TLSKnownCertFile, certs);
    put("knowncerts", "three.xml", readAll(ws.TLSKnownCertFile));

    TextTable texts;
    texts.Build_Default_Texts();
    const QByteArray full = languageFileBytes(texts);
    // The first forty lines keep the seed small.
    qsizetype cut = 0;
    // Each search starts one past the last hit, or it would find the same line feed again; forty
    // hits leave cut on the end of the fortieth line.
    for (int i = 0; i < 40 && cut >= 0; ++i)
        cut = full.indexOf('\n', cut + 1);
    const QByteArray head = full.left(cut + 1);
    put("language", "utf8.lng", head);
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // mid(3) skips the three bytes of a UTF-8 byte order mark, which would otherwise become a
    // character of the text. The UTF-16 encoder writes its own mark, and Latin-1 has none.
    put("language", "utf16.lng", utf16(QString::fromUtf8(head.mid(3))));
    put("language", "latin1.lng", QString::fromUtf8(head.mid(3)).toLatin1());

    // Comes last because it compiles the workspace as the steps above left it, with the changed
    // parameters, the three variables and the certificates.
    CompiledImages images;
    Compile_Images(ws, images);
    put("dump", "bank1.bin", images.bank1);
    put("dump", "bank2.bin", images.bank2);
    return 0;
}
