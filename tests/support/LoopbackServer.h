#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests that
// need exact control of the bytes of an answer: odd charsets, statuses,
// bodies cut short, connections dropped. It records every request.
class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
        int connection = 0; // which accepted connection carried it (1-based)
    };

    struct Answer
    {
        enum class Mode {
            Normal,        // Content-Length and the whole body
            CloseDelimited,// no Content-Length; the body ends when the connection closes
            Truncated,     // announces the whole body, sends half of it, closes
            Drop,          // closes without answering
            Stall,         // announces the whole body, sends half of it, keeps the connection open
        };
        int status = 200;
        QByteArray contentType = "application/json; charset=utf-8";
        QByteArray body = "{}";
        Mode mode = Mode::Normal;
        int delayMs = 0; // wait this long before answering
        QByteArray extraHeaders; // more header lines, each ending in "\r\n"
    };

    explicit LoopbackServer(QObject *parent = nullptr);
    ~LoopbackServer() override;

    // Base address of the server ("http://127.0.0.1:<port>").
    QUrl base() const;
    quint16 port() const;

    QList<Request> requests;
    int connections = 0;
    // Every request gets `answer`, unless `handler` is set.
    Answer answer;
    std::function<Answer(const Request &)> handler;

private:
    void onReadable(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Answer &answer);

    QTcpServer *m_server;
};
