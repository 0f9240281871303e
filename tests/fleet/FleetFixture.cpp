/*
 * Builds the tool folder and the scripted network that the fleet tests run against.
 * writeFleetWorkspace makes its four configurations with the same two XML builders, so that each
 * of the other three differs from Plant in one argument, and then adds the firmware image and the
 * fake updater. HostEcho picks its answer from two sets of host names and records the hosts in the
 * order asked.
 */
#include "FleetFixture.h"

#include "ScriptedEcho.h"

namespace {

QByteArray parGen(const QString &poll, const QStringList &ip = {"127", "0", "0", "1"})
{
    return parGenXml({{"IEC61850_Server_IP1", ip[0]},
                      {"IEC61850_Server_IP2", ip[1]},
                      {"IEC61850_Server_IP3", ip[2]},
                      {"IEC61850_Server_IP4", ip[3]},
                      {"IEC61850_Server_SM1", "255"},
                      {"IEC61850_Server_SM2", "0"},
                      {"IEC61850_Server_SM3", "0"},
                      {"IEC61850_Server_SM4", "0"},
                      {"IEC61850_Server_Port", "102"},
                      {"IEC61850_Server_Name_Of_Server", "Station"},
                      {"NTP_Poll_Time", poll}});
}

QByteArray variables(const QString &factor)
{
    return listXml("IEC61850_Variables", {{{"Enable", "Y"},
                                           {"Name", "Temp"},
                                           {"Type", "0"},
                                           {"Length", "2"},
                                           {"ReadOnly", "Y"},
                                           {"Position", "0"},
                                           {"StartBit", ""},
                                           {"Conversion", "0"},
                                           {"MultiplicationFactor", factor},
                                           {"Swap", "N"},
                                           {"SwapWord", "N"},
                                           {"Mnemonic", "t"}}});
}

} // namespace

void writeFleetWorkspace(const TempWorkspace &tmp, const QByteArray &updaterBody)
{
    writeConfiguration(tmp, "Plant", {parGen("64"), variables("1"), {}});
    // The factor 0 is what draws the lint finding L0107; in Broken the poll time -1 is what fails
    // validation with V1921.
    writeConfiguration(tmp, "Warn", {parGen("64"), variables("0"), {}});
    writeConfiguration(tmp, "Broken", {parGen("-1"), variables("1"), {}});
    writeConfiguration(tmp, "Spelled", {parGen("64", {"+127", "000", " 0", "0001"}), variables("1"), {}});
    tmp.write("MASTER/Sim40918.sim", "firmware");
    installFakeUpdater(tmp.path(), keepingJobFile(tmp.path(), updaterBody));
}

EchoReply HostEcho::echo(const QString &host, const QByteArray &payload, int timeoutMs)
{
    // Recorded before the outcome is chosen, so attempts that fail or time out are counted too.
    hosts.append(host);
    if (silent.contains(host)) {
        // The whole timeout is spent on the clock, so a caller measuring time on it sees the wait.
        // A host in both sets counts as silent.
        if (clock)
            clock->sleep(timeoutMs);
        return ScriptedEcho::timeout();
    }
    return unreachable.contains(host) ? ScriptedEcho::failure(QStringLiteral("unreachable"))
                                      : ScriptedEcho::reply(payload);
}
