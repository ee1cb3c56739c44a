#pragma once
// Sends one HTTP/1.1 request with the path exactly as written, over a plain socket, so that a
// test can put ".." segments, encoded slashes or NUL bytes in front of the service without any
// client normalising them first.
#include "support/content_service.h"

#include <QTcpSocket>

namespace quorvel::test {

struct RawResponse {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

inline RawResponse rawGet(const QByteArray& path)
{
    const QUrl base(service::baseUrl());
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    RawResponse response;
    if (!socket.waitForConnected(5000))
        return response;
    socket.write("GET " + path + " HTTP/1.1\r\nHost: " + base.authority().toUtf8() + "\r\nConnection: close\r\n\r\n");
    QByteArray all;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        all += socket.readAll();
    all += socket.readAll();
    const qsizetype split = all.indexOf("\r\n\r\n");
    response.head = all.left(split);
    response.body = split < 0 ? QByteArray() : all.mid(split + 4);
    const QList<QByteArray> statusLine = response.head.split('\r').value(0).split(' ');
    response.status = statusLine.value(1).toInt();
    return response;
}

} // namespace quorvel::test
