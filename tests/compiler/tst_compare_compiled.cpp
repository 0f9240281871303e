/*
 * Draws 400 pairs of random configurations and holds the comparison of two configurations against
 * a byte comparison of their compiled images. RandomConfiguration keeps one configuration in its
 * members: make() replaces it and mutate() alters it in place, so mutate() has to follow make().
 * Both return the contents of the files, which load() writes to a workspace, activates and reads
 * back. The test then compiles from that workspace and compares the loaded configurations, so both
 * answers start from the same files.
 */
#include "CliFixture.h"

#include "compiler/ImageMeaning.h"
#include "core/Configuration.h"
#include "core/ConfigurationDiff.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/Workspace.h"

#include <QRandomGenerator>
#include <QtTest>

// diff's word against the images themselves: it reports a difference of the device
// exactly when the two compiles differ, each with the texts behind it.
class TestCompareCompiled : public QObject
{
    Q_OBJECT

private slots:
    void exitFollowsTheImages();
};

namespace {

// Files written by hand, with the texts on which the editors and the compiler part ways.
class RandomConfiguration
{
public:
    // The generator is held by reference, so it has to outlive this object.
    explicit RandomConfiguration(QRandomGenerator &random) : m_random(random) {}

    Sources make()
    {
        m_parGen.clear();
        m_variables.clear();
        m_known.clear();
        // One configuration in ten has no ParGen.xml. m_parGen is filled all the same, so that
        // case 0 of mutate() has elements to bring back.
        m_hasParGen = pick(10) != 0;
        for (int i = 0; i < int(std::size(kElements)); ++i)
            if (pick(5) < 3)
                m_parGen.append({QLatin1String(kElements[i].name), value(kElements[i].values)});
        // pick(5) gives 0 to 4 rows here and pick(4) below gives 0 to 3, so empty lists occur too.
        for (int n = pick(5); n > 0; --n)
            m_variables.append(row(kVariableAttributes));
        for (int n = pick(4); n > 0; --n)
            m_known.append(row(kKnownAttributes));
        return sources();
    }

    // One or two small changes to what make() gave.
    Sources mutate()
    {
        // A change can come to nothing: two draws of case 0 cancel out, and an element changed
        // while m_hasParGen is false does not show in sources().
        for (int n = 1 + pick(2); n > 0; --n) {
            switch (pick(6)) {
            case 0:
                m_hasParGen = !m_hasParGen;
                break;
            case 1: {
                const auto &e = kElements[pick(int(std::size(kElements)))];
                m_parGen.append({QLatin1String(e.name), value(e.values)});
                // Rotating the reversed list by one brings the last entry to the front: a, b, new
                // becomes new, a, b. An older entry of the same name stays behind it as a
                // duplicate.
                std::rotate(m_parGen.rbegin(), m_parGen.rbegin() + 1,
                            m_parGen.rend()); // the first match counts
                break;
            }
            case 2:
                changeRows(m_variables, kVariableAttributes);
                break;
            case 3:
                changeRows(m_known, kKnownAttributes);
                break;
            case 4:
                // Only the order of the rows changes here, which takes at least two of them.
                if (m_variables.size() > 1)
                    m_variables.swapItemsAt(0, m_variables.size() - 1);
                break;
            default:
                // pick() needs a bound of at least 1, so an empty list is left as it is.
                if (!m_parGen.isEmpty())
                    m_parGen.removeAt(pick(int(m_parGen.size())));
            }
        }
        return sources();
    }

private:
    struct Choice
    {
        const char *name;
        QStringList values;
    };
    // kCrLf differs from kLf only in its line ends, kOther in its contents. The three stand before
    // the tables because static members are initialised in the order of their definition, and the
    // tables copy them.
    static inline const QString kLf =
        QStringLiteral("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
    static inline const QString kCrLf = QString(kLf).replace(u'\n', QStringLiteral("\r\n"));
    static inline const QString kOther =
        QStringLiteral("-----BEGIN CERTIFICATE-----\nAQID\n-----END CERTIFICATE-----\n");
    // The lists mix texts that read as the same number, such as "7" and "07", with texts that are
    // no number, such as "abc", and with blanks at either end.
    static inline const Choice kElements[] = {
        {"SERIAL_BAUDRATE", {"7", "3", "12", "-1", "abc", "07", ""}},
        {"SERIAL_SERIAL", {"0", "00", "1", " 0"}},
        {"SERIAL_PARITY", {"0", "2", "x"}},
        {"SERIAL_STOPBITS", {"0", "1", "2"}},
        {"IEC61850_Server_IP4", {"10", "11", "300", "x"}},
        {"Ethernet_IP4", {"10", "12"}},
        {"IEC61850_Server_EN_GAT", {"1", "0", "01"}},
        {"IEC61850_Server_GAT1", {"192", "10"}},
        {"Eth_Conn_Enable_DNS", {"1", "0"}},
        {"Eth_Conn_Primary_DNS1", {"8", "1"}},
        {"IEC61850_Server_DNS1", {"9", "8"}},
        {"Eth_Conn_DHCP_WiFi", {"1", "0"}},
        {"Eth_Conn_DHCP_Cable", {"1", "0", "01"}},
        {"TLS_Server_Enable", {"1", "0", "01"}},
        {"TLS_Server_Enable_Known_Cert", {"1", "0"}},
        {"IEC61850_Server_Port", {"102", "103", " 102"}},
        {"IEC61850_Server_Password", {"", "pw", QStringLiteral("p\u0101")}},
        {"TLS_Server_Key", {"", "K"}},
        {"TLS_Server_Root_Certificate", {"", kLf, kCrLf, kOther}},
        {"NTP_Server_URL", {"", "ntp", QStringLiteral("\u0100")}},
        {"NTP_Poll_Time", {"60", "x", ""}},
        {"IEC61850_Server_Name_Of_Server", {"Gateway", "Gateway  ", "A name of twenty char"}},
    };
    static inline const Choice kVariableAttributes[] = {
        {"Enable", {"Y", "N", "y", ""}},
        {"Name", {"a", "b", "", "  ", QStringLiteral("\u0161a")}},
        {"Type", {"Int", "Float", "Digital (Bit)", "float "}},
        {"Length", {"1", "2", "3", "x"}},
        {"ReadOnly", {"Y", "y ", "N"}},
        {"Position", {"0", "5", "05"}},
        {"StartBit", {"0", "1"}},
        {"Conversion", {"None", "Int to Float", "float to int"}},
        {"MultiplicationFactor", {"None", "1,5", "1.5", "x", "2"}},
        {"Swap", {"Y", "N", "y"}},
        {"SwapWord", {"Y", "N"}},
        {"Mnemonic", {"", "m"}},
    };
    static inline const Choice kKnownAttributes[] = {
        {"Enable", {"Y", "N", "yes"}},
        {"Certificate", {kLf, kCrLf, kOther, "", "x"}},
        {"Mnemonic", {"", "m"}},
    };

    // Gives 0 to n - 1, so n has to be at least 1. pick(5) < 3 holds for 0, 1 and 2, three times
    // in five.
    int pick(int n) { return int(m_random.bounded(n)); }
    QString value(const QStringList &values) { return values[pick(int(values.size()))]; }

    // Each attribute is left out one time in five, so a row can lack some or even all of them.
    template<size_t N>
    Fields row(const Choice (&attributes)[N])
    {
        Fields fields;
        for (const Choice &a : attributes)
            if (pick(5) != 0)
                fields.append({QLatin1String(a.name), value(a.values)});
        return fields;
    }

    // A row added, removed, or one of its attributes set anew.
    template<size_t N>
    void changeRows(QList<Fields> &rows, const Choice (&attributes)[N])
    {
        // An empty list can only grow. Otherwise a row is added in 1/3 of the draws, removed in
        // 2/3 * 1/3 = 2/9 and edited in the other 4/9.
        if (rows.isEmpty() || pick(3) == 0) {
            rows.insert(pick(int(rows.size()) + 1), row(attributes));
        } else if (pick(3) == 0) {
            rows.removeAt(pick(int(rows.size())));
        } else {
            Fields &r = rows[pick(int(rows.size()))];
            const Choice &a = attributes[pick(int(N))];
            // Entries of that name go before the new one is appended, so the row does not hold it
            // twice. One time in four nothing is appended and the attribute stays absent.
            r.removeIf([&](const auto &f) { return f.first == QLatin1String(a.name); });
            if (pick(4) != 0)
                r.append({QLatin1String(a.name), value(a.values)});
        }
    }

    Sources sources() const
    {
        return {m_hasParGen ? parGenXml(m_parGen) : QByteArray(), listXml("IEC61850_Variables", m_variables),
                listXml("TLS_Server_Known_Cert", m_known)};
    }

    QRandomGenerator &m_random;
    bool m_hasParGen = true;
    Fields m_parGen;
    QList<Fields> m_variables;
    QList<Fields> m_known;
};

// The files of one configuration as its editors load them.
struct Loaded
{
    Workspace ws;
    Configuration conf;
};

// Hands its result back through into, because QVERIFY2 returns without a value and so needs a void
// function.
void load(const TempWorkspace &tmp, const QString &name, const Sources &sources, Loaded &into)
{
    // The names A and B are used again for each pair, so the last pair's ParGen.xml has to go:
    // this pair may have none.
    QFile::remove(tmp.filePath("PROJECTS/" + name + "/ParGen.xml"));
    writeConfiguration(tmp, name, sources);
    into.ws.ProjectsDir = tmp.filePath("PROJECTS");
    Activate_Configuration(into.ws, name);
    Result<Configuration> read = loadConfiguration(into.ws);
    QVERIFY2(read.ok, qPrintable(read.error));
    into.conf = std::move(read.value);
}

} // namespace

void TestCompareCompiled::exitFollowsTheImages()
{
    QRandomGenerator random(40918); // the same pairs on every run
    TempWorkspace tmp;
    RandomConfiguration configuration(random);
    int differing = 0, textsAlone = 0;
    // With 400 pairs the closing checks ask for 101 to 359 pairs whose images differ, and for at
    // least 21 with equal images but differing texts.
    constexpr int kPairs = 400;
    for (int pair = 0; pair < kPairs; ++pair) {
        Loaded a, b;
        load(tmp, "A", configuration.make(), a);
        // B is A after one or two changes, so A has to be made and loaded first.
        load(tmp, "B", configuration.mutate(), b);
        CompiledImages images[2];
        QVERIFY(Compile_Images(a.ws, images[0]).ok);
        QVERIFY(Compile_Images(b.ws, images[1]).ok);
        const bool imagesDiffer = images[0].bank1 != images[1].bank1 || images[0].bank2 != images[1].bank2;
        const DeviceComparison compared = compareForDevice(a.conf, b.conf);
        QStringList lines;
        for (const Difference &d : compared.differences)
            lines << differenceLine(d);
        // The lines first: a failure's message is cut short.
        QString context = QStringLiteral("pair %1:\n").arg(pair) + lines.join(u'\n');
        // Each file is shown for A and then for B. The context is built before the checks, since
        // the next pair overwrites the files.
        for (const char *file : {"ParGen.xml", "IEC61850_Variables.xml", "TLS_Known_Cert.xml"})
            for (const char *side : {"A", "B"})
                context += QStringLiteral("\n%1 %2: ").arg(QLatin1String(side), QLatin1String(file))
                           + QString::fromUtf8(tmp.read(QStringLiteral("PROJECTS/%1/%2").arg(side, file)));
        QCOMPARE(compared.notCompiled, -1);
        QVERIFY2(reachesDevice(compared.differences) == imagesDiffer, qPrintable(context));
        // A difference without a source text behind it is accepted only if it is marked as not on
        // the device.
        for (const Difference &d : compared.differences)
            QVERIFY2(d.notOnDevice || !d.from.isEmpty(), qPrintable(context));
        // A bool adds 0 or 1, so both counters count pairs.
        differing += imagesDiffer;
        textsAlone += !imagesDiffer && !compared.differences.isEmpty();
    }
    // The pairs reach both answers, and the texts-alone lines, often enough to mean something.
    QVERIFY2(differing > kPairs / 4 && kPairs - differing > kPairs / 10,
             qPrintable(QString::number(differing)));
    QVERIFY2(textsAlone > kPairs / 20, qPrintable(QString::number(textsAlone)));
}

QTEST_GUILESS_MAIN(TestCompareCompiled)
#include "tst_compare_compiled.moc"
