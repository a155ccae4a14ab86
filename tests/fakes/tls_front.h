#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

namespace fakes {

// A certificate and its key, made fresh for one run (PEM). No key is ever committed.
struct ThrowAwayCertificate {
    QByteArray certificatePem;
    QByteArray privateKeyPem;
};

// A self-signed certificate valid for one day for 127.0.0.1 and "localhost".
ThrowAwayCertificate makeLoopbackCertificate();

// A TLS front that speaks HTTP/2 (and HTTP/1.1) on 127.0.0.1 and passes every request on
// to a plain HTTP/1.1 server on 127.0.0.1, as the live service's front does: clients
// negotiate the protocol by ALPN. Runs nghttpx as a child process with a throw-away
// certificate; a client trusts it by being handed `certificatePem()`.
class TlsFront {
public:
    // nghttpx's own default, and a common one among HTTP/2 servers.
    static constexpr int kDefaultMaxConcurrentStreams = 100;

    // `maxConcurrentStreams` is what the front advertises: how many requests a client may
    // have in flight on one connection.
    explicit TlsFront(quint16 backendPort, int maxConcurrentStreams = kDefaultMaxConcurrentStreams);
    ~TlsFront();
    TlsFront(const TlsFront &) = delete;
    TlsFront &operator=(const TlsFront &) = delete;

    // Starts the front on a free port and waits until it accepts connections.
    bool start();
    void stop();
    // Why start() failed, with the front's own output.
    QString errorString() const;

    // https://127.0.0.1:<port>
    QUrl baseUrl() const;
    QByteArray certificatePem() const;
    // Each request that reached the front, in order: the protocol it came with ("h2",
    // "http/1.1") and the client's port, which tells connections apart.
    struct Arrival {
        QString protocol;
        quint16 clientPort = 0;
    };
    QList<Arrival> arrivals() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace fakes
