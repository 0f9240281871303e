/*
 * Asks a server for the newest version over HTTP and compares it with the local one.
 * fetchVersionAnswer has the query's module send versionRequest, with answerComplete as the test
 * for stopping early; answerBody then cuts the body out of what came in, and isNewerVersion judges
 * it. Failures travel as empty text or -1 and end as "not newer".
 */
#include "net/VersionCheck.h"

#include "base/Module.h"
#include "base/TextRules.h"
#include "net/VersionQuery.h"

namespace {

QString upperAsciiLetters(QString s)
{
    for (QChar &c : s) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return s;
}

// Index of the body's first byte, or -1 while the blank line that ends the header hasn't come in.
qsizetype headerEnd(const QByteArray &received)
{
    const qsizetype at = received.indexOf("\r\n\r\n");
    return at < 0 ? -1 : at + 4;
}

// The Content-Length of the header block, or -1 when it names none.
qint64 contentLength(const QByteArray &header)
{
    for (const QByteArray &line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Splitting at the line feed leaves a carriage return at the line's end, which trimmed()
        // takes off. The first Content-Length decides; a negative one or one that is no number
        // counts as none.
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length")
            continue;
        bool ok = false;
        const qint64 length = line.mid(colon + 1).trimmed().toLongLong(&ok);
        return ok && length >= 0 ? length : -1;
    }
    return -1;
}

// HTTP/1.0: the answer ends when the server closes, or earlier once the
// announced body is in.
bool answerComplete(const QByteArray &received)
{
    const qsizetype end = headerEnd(received);
    if (end < 0)
        return false;
    const qint64 length = contentLength(received.left(end));
    // Without a length this stays false, since the received bytes alone can't show that the body
    // has ended.
    return length >= 0 && received.size() - end >= length;
}

bool statusOk(const QByteArray &received)
{
    const QByteArray statusLine = received.left(received.indexOf("\r\n"));
    const QList<QByteArray> parts = statusLine.split(' ');
    if (parts.size() < 2 || !parts.at(0).startsWith("HTTP/"))
        return false;
    bool ok = false;
    const int code = parts.at(1).toInt(&ok);
    return ok && code >= 200 && code < 300;
}

// Empty for an incomplete header or a status outside 200 to 299. Bytes beyond the announced length
// are cut off; without a length, everything after the header is the body.
QString answerBody(const QByteArray &received)
{
    const qsizetype end = headerEnd(received);
    if (end < 0 || !statusOk(received))
        return {};
    QByteArray body = received.mid(end);
    const qint64 length = contentLength(received.left(end));
    if (length >= 0)
        body.truncate(length);
    return QString::fromUtf8(body);
}

// The query's module, or null when none loads.
VersionQueryFunction loadVersionQuery(ModuleLoader &module)
{
    const Result<VersionQueryFunction> f =
        typedModuleFunction<VersionQueryFunction>(module.function(VersionQuerySymbol));
    return f.ok ? f.value : nullptr;
}

QString hostField(const VersionServer &server)
{
    // Port 80 is HTTP's default and is left out; port 8080 gives "host:8080".
    return server.port == 80 ? server.host : server.host + u':' + QString::number(server.port);
}

} // namespace

int Conv_Version(const QString &s)
{
    // "VER. 1.004" becomes "1.004" and then 1004: characters 0, 2, 3 and 4 are joined, and
    // character 1 is skipped whatever it is. Text after the fifth character is ignored.
    const qsizetype blank = s.indexOf(u' ');
    const QString t = trimLow(blank < 0 ? s : s.mid(blank + 1));
    if (t.size() < 5)
        return -1;
    const QString digits = QString(t.at(0)) + t.at(2) + t.at(3) + t.at(4);
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    return ok ? value : -1;
}

bool isNewerVersion(const QString &answer, const QString &localVersion)
{
    const QString r = trimLow(upperAsciiLetters(answer));
    if (r.isEmpty() || r == QStringLiteral("VER. 0.000"))
        return false;
    const int local = Conv_Version(localVersion);
    const int remote = Conv_Version(trimLow(answer));
    // Both must be readable: an unreadable local version is -1 and would otherwise lose to any
    // readable answer.
    return local != -1 && remote != -1 && remote > local;
}

QByteArray versionRequest(const VersionServer &server)
{
    return "GET /home/download/GetversionSW.asp?nomesw=" + Build::SoftwareCode.toLatin1()
           + " HTTP/1.0\r\n"
             "Host: "
           + hostField(server).toLatin1()
           + "\r\n"
             "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
             "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
             "\r\n";
}

QString fetchVersionAnswer(const VersionServer &server)
{
    ModuleLoader module(QStringLiteral(VERSION_QUERY_MODULE), server.queryModule);
    const VersionQueryFunction query = loadVersionQuery(module);
    QByteArray received;
    if (!query || !query(server, versionRequest(server), answerComplete, received))
        return {};
    return answerBody(received);
}

bool Check_Version(const VersionServer &server)
{
    return isNewerVersion(fetchVersionAnswer(server));
}

QString downloadPageUrl(const VersionServer &server)
{
    return QStringLiteral("http://") + hostField(server) + QStringLiteral("/Home/download/download.asp#")
           + Build::DeviceCode;
}
