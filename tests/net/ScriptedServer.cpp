/*
 * Implements the loopback test server. accept counts each pending connection and wires its
 * signals. readRequest gathers bytes per socket until a blank line ends the head, then records the
 * request and answers by mode. The disconnect handler counts closes and uses a socket property to
 * tell server closes from client ones.
 */
#include "ScriptedServer.h"

ScriptedServer::ScriptedServer()
{
    // Port 0 lets the system choose a free port, which port() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::accept);
}

void ScriptedServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        socket->setParent(this);
        socket->setProperty("request", QByteArray());
        socket->setProperty("answered", false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++m_closed;
            // Only Answer mode sets closedHere, so any other disconnect counts as the client's.
            if (!socket->property("closedHere").toBool())
                ++m_closedByClient;
            socket->deleteLater();
        });
        if (m_mode == Mode::Reset)
            socket->abort();
    }
}

void ScriptedServer::readRequest(QTcpSocket* socket)
{
    // The partial text is kept on the socket so that pieces from several reads join up. Only the
    // first complete head is recorded and answered.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (socket->property("answered").toBool() || !request.contains("\r\n\r\n"))
        return;
    socket->setProperty("answered", true);
    m_requests << request;
    if (m_mode == Mode::Silent)
        return;
    socket->write(m_answer ? m_answer(request) : QByteArray());
    if (m_mode == Mode::Answer) {
        socket->setProperty("closedHere", true);
        socket->disconnectFromHost();
    }
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
