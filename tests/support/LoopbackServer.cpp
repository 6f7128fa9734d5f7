/*
 * Incoming bytes gather per socket until a whole request is there; it is then recorded, given an
 * answer and written out according to the answer's mode. What belongs to one connection, its
 * number and its unread bytes, lives in dynamic properties of the socket. Work happens in signal
 * handlers and timers, so the test must run an event loop for requests to be served.
 */
#include "support/LoopbackServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

LoopbackServer::LoopbackServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, so servers of parallel tests do not collide.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("LoopbackServer: cannot listen: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the loop drains them all.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            ++connections;
            socket->setProperty("connection", connections);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackServer::~LoopbackServer() = default;

QUrl LoopbackServer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

quint16 LoopbackServer::port() const
{
    return m_server->serverPort();
}

// Runs once per arriving chunk, and a request may take several. Until head and body are complete,
// the bytes are stored back and the next chunk continues from them.
void LoopbackServer::onReadable(QTcpSocket *socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    Request request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank-line separator: with the head ending at 100 and a Content-Length of 20,
    // the buffer must hold 124 bytes.
    if (buffer.size() - headEnd - 4 < length) {
        socket->setProperty("buffer", buffer);
        return;
    }
    request.body = buffer.mid(headEnd + 4, length);
    request.connection = socket->property("connection").toInt();
    socket->setProperty("buffer", buffer.mid(headEnd + 4 + length));
    // Recorded before answering, so dropped, stalled and delayed requests are listed too.
    requests.append(request);
    const Answer a = handler ? handler(request) : answer;
    // The socket is the timer's context: if it is deleted during the delay, the answer is not
    // sent.
    if (a.delayMs > 0)
        QTimer::singleShot(a.delayMs, socket, [this, socket, a] { respond(socket, a); });
    else
        respond(socket, a);
}

void LoopbackServer::respond(QTcpSocket *socket, const Answer &a)
{
    if (a.mode == Answer::Mode::Drop) {
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " Status\r\n";
    if (!a.contentType.isEmpty())
        out += "Content-Type: " + a.contentType + "\r\n";
    if (a.mode != Answer::Mode::CloseDelimited)
        out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    out += a.extraHeaders;
    out += "Connection: close\r\n\r\n";
    // The announced length stays that of the whole body: "{}" announces 2 bytes and sends 1.
    const bool half = a.mode == Answer::Mode::Truncated || a.mode == Answer::Mode::Stall;
    out += half ? a.body.left(a.body.size() / 2) : a.body;
    socket->write(out);
    socket->flush();
    if (a.mode != Answer::Mode::Stall)
        socket->disconnectFromHost();
}
