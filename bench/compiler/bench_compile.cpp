#include "compiler/Compiler.h"
#include "core/FileWrite.h"
#include "core/Workspace.h"
#include "core/Xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString pemLike(char fill, int bytes)
{
    QString text = QStringLiteral("-----BEGIN CERTIFICATE-----\r\n");
    while (text.size() < bytes - 30)
        text += QString(63, QChar(fill)) + QStringLiteral("\r\n");
    return text + QStringLiteral("-----END CERTIFICATE-----");
}

void save(XmlDocument &doc, const QString &path)
{
    doc.addComment(QStringLiteral("SW_VERSION = 1.003"));
    doc.saveFile(path, nullptr);
}

// The largest configuration the editors allow: 50 variables with long names,
// 10 known certificates and key and certificates of 4 KiB, TLS and known list on.
void writeLargestConfiguration(const Workspace &ws)
{
    XmlDocument parGen;
    XmlElement root = parGen.createRoot(QStringLiteral("Par_Gen"));
    root.addTextChild(QStringLiteral("TLS_Server_Enable"), QStringLiteral("1"));
    root.addTextChild(QStringLiteral("TLS_Server_Enable_Known_Cert"), QStringLiteral("1"));
    root.addTextChild(QStringLiteral("TLS_Server_Key"), pemLike('K', 4096));
    root.addTextChild(QStringLiteral("TLS_Server_Key_Password"), QStringLiteral("key password"));
    root.addTextChild(QStringLiteral("TLS_Server_Server_Certificate"), pemLike('S', 4096));
    root.addTextChild(QStringLiteral("TLS_Server_Root_Certificate"), pemLike('R', 4096));
    root.addTextChild(QStringLiteral("IEC61850_Server_Password"), QStringLiteral("password"));
    root.addTextChild(QStringLiteral("NTP_Server_URL"), QStringLiteral("pool.ntp.org"));
    root.addTextChild(QStringLiteral("NTP_Poll_Time"), QStringLiteral("3600"));
    save(parGen, ws.ParGenFile);

    XmlDocument vars;
    XmlElement list = vars.createRoot(QStringLiteral("IEC61850_Variables"));
    for (int i = 0; i < 50; ++i) {
        XmlElement row = list.addChild(QStringLiteral("row"));
        row.setAttribute(QStringLiteral("Enable"), QStringLiteral("Y"));
        row.setAttribute(QStringLiteral("Name"),
                         QStringLiteral("LogicalDevice/LLN0$MX$Measurement_%1$mag$f").arg(i, 3, 10, QChar(u'0')));
        row.setAttribute(QStringLiteral("Type"), QStringLiteral("Float"));
        row.setAttribute(QStringLiteral("Length"), QStringLiteral("4"));
        row.setAttribute(QStringLiteral("ReadOnly"), QStringLiteral("N"));
        row.setAttribute(QStringLiteral("Position"), QString::number(i * 4));
        row.setAttribute(QStringLiteral("StartBit"), QString());
        row.setAttribute(QStringLiteral("Conversion"), QStringLiteral("Int to Float"));
        row.setAttribute(QStringLiteral("MultiplicationFactor"), QStringLiteral("0,5"));
        row.setAttribute(QStringLiteral("Swap"), QStringLiteral("Y"));
        row.setAttribute(QStringLiteral("SwapWord"), QStringLiteral("N"));
        row.setAttribute(QStringLiteral("Mnemonic"), QStringLiteral("measurement %1").arg(i));
    }
    save(vars, ws.IEC61850VariablesFile);

    XmlDocument certs;
    XmlElement known = certs.createRoot(QStringLiteral("TLS_Server_Known_Cert"));
    for (int i = 0; i < 10; ++i) {
        XmlElement row = known.addChild(QStringLiteral("row"));
        row.setAttribute(QStringLiteral("Enable"), QStringLiteral("Y"));
        row.setAttribute(QStringLiteral("Certificate"), pemLike(char('a' + i), 4096));
        row.setAttribute(QStringLiteral("Mnemonic"), QStringLiteral("peer %1").arg(i));
    }
    save(certs, ws.TLSKnownCertFile);
}

struct Fixture
{
    QTemporaryDir dir;
    Workspace ws;

    Fixture()
    {
        ws.ProjectName = QStringLiteral("Large");
        ws.ProjectDir = dir.filePath(QStringLiteral("Large"));
        QDir().mkpath(ws.ProjectDir + QStringLiteral("/bin"));
        Set_Files(ws);
        writeLargestConfiguration(ws);
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_CompileAndWrite(benchmark::State &state)
{
    Fixture fx;
    qint64 bytes = 0;
    for (auto _ : state) {
        CompiledImages images;
        if (!Compile_Images(fx.ws, images).ok || !Write_Images(fx.ws, images).ok) {
            state.SkipWithError("compile failed");
            return;
        }
        bytes = images.bank1.size() + images.bank2.size();
    }
    state.counters["image_bytes"] = double(bytes);
}

// The floor: the same three files read and the same image bytes written, no parsing.
void BM_ReadAndWriteFloor(benchmark::State &state)
{
    Fixture fx;
    CompiledImages images;
    Compile_Images(fx.ws, images);
    const QString bin = fx.ws.binDir();
    for (auto _ : state) {
        qint64 read = 0;
        for (const QString &path : {fx.ws.ParGenFile, fx.ws.IEC61850VariablesFile, fx.ws.TLSKnownCertFile})
            read += readAll(path).size();
        benchmark::DoNotOptimize(read);
        QByteArray bank1(images.bank1.size(), '\0');
        QByteArray bank2(images.bank2.size(), '\0');
        writeFileAtomic(bin + QStringLiteral("/bank1.bin"), bank1, nullptr);
        writeFileAtomic(bin + QStringLiteral("/bank2.bin"), bank2, nullptr, true);
    }
    state.counters["image_bytes"] = double(images.bank1.size() + images.bank2.size());
}

} // namespace

BENCHMARK(BM_CompileAndWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndWriteFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
