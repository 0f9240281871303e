// The version query's transport, a module of its own: the windows load Qt Network
// and the libraries it brings only when a query is first sent, not at start-up.
#include "net/VersionQuery.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

// The nested event loop turns the socket's signals into one blocking call; the handlers end it
// through finish.
extern "C" Q_DECL_EXPORT bool configuratorVersionQuery(const VersionServer &server, const QByteArray &request,
                                                       bool (*complete)(const QByteArray &),
                                                       QByteArray &received)
{
    QTcpSocket socket;
    // One byte past the limit is enough to tell an oversized answer from one that just fits.
    socket.setReadBufferSize(server.maxAnswerBytes + 1);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool done = false;
    bool ok = false;

    // The first outcome wins: once take has failed an oversized answer, the finish(true) after it
    // in the handler changes nothing.
    const auto finish = [&](bool success) {
        if (done)
            return;
        done = true;
        ok = success;
        loop.quit();
    };
    const auto take = [&] {
        if (done)
            return;
        received += socket.read(server.maxAnswerBytes + 1 - received.size());
        if (received.size() > server.maxAnswerBytes)
            finish(false);
    };
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        socket.write(request);
        // Replaces the connect wait; arriving data does not restart it, so this time covers the
        // whole answer.
        deadline.start(server.readTimeoutMs);
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        take();
        if (complete(received))
            finish(true);
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        take();
        finish(true);
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError)
            return finish(false);
        take();
        finish(true);
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { finish(false); });

    deadline.start(server.connectTimeoutMs);
    socket.connectToHost(server.host, server.port);
    // If a handler finished during connectToHost, its quit came before exec and is lost; finish
    // acts only once, so not even the deadline would end the loop.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    socket.abort();
    return ok;
}
