/*
 * Plays the web server for version queries inside the test's own event loop, so that loop must run
 * for anything to be answered. A connection's request is gathered until its headers are complete,
 * recorded once in requests, and then handled according to mode. Set mode or the answer before the
 * query arrives.
 */
#pragma once

#include "net/VersionCheck.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// A web server on 127.0.0.1 that answers the version query as a test says:
// with a fixed answer, never, or with an endless stream.
class VersionServerStub : public QObject
{
public:
    enum class Mode { Answer, Silent, Endless };

    Mode mode = Mode::Answer;
    QByteArray answer;
    QList<QByteArray> requests;

    VersionServerStub()
    {
        // Port 0 lets the system choose a free port, which address() then reads from the server.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may cover several waiting connections, so all are taken.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    void setAnswer(const QByteArray &status, const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        mode = Mode::Answer;
        // There is no Content-Length, so the body ends when reply() closes the connection. Each
        // extra header must end with its own "\r\n", because the blank line follows directly.
        answer = "HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\n" + extraHeaders + "\r\n" + body;
    }

    VersionServer address(int timeoutMs = 2000) const
    {
        VersionServer s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = m_server.serverPort();
        s.connectTimeoutMs = timeoutMs;
        s.readTimeoutMs = timeoutMs;
        s.queryModule = QStringLiteral(VERSION_QUERY_MODULE_FILE);
        return s;
    }

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (!socket->isOpen())
                return;
            // A request may arrive in pieces, so the bytes so far are kept on the socket until the
            // blank line ends the headers.
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            if (socket->property("answered").toBool() || !request.contains("\r\n\r\n"))
                return;
            socket->setProperty("answered", true);
            requests.append(request);
            reply(socket);
        });
    }

    void reply(QTcpSocket *socket)
    {
        // Silent matches neither branch: the connection stays open without an answer until the
        // client gives up.
        if (mode == Mode::Answer) {
            socket->write(answer);
            socket->disconnectFromHost();
        } else if (mode == Mode::Endless) {
            socket->write("HTTP/1.0 200 OK\r\n\r\n");
            const auto more = [socket] {
                // Each bytesWritten signal adds 4096 bytes, but only while fewer than 65536 are
                // queued, so a slow reader cannot make memory grow without end.
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 65536)
                    socket->write(QByteArray(4096, 'V'));
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        }
    }

    QTcpServer m_server;
};
