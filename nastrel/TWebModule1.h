#pragma once
// The web side of the service: every request is routed by its path. Paths
// beginning with "/soap" are calls of the SOAP service, "/wsdl" gets the
// service's WSDL, anything else the service information page.
//
// A call is taken only while a job waits for the unit's call and only from
// that unit's address; both are checked on the request's head, before its
// body is read, and every other call is refused with an HTTP error without
// touching anything. While a job waits, connections from other addresses
// are refused as they come; the job's messages name each address refused
// (a unit with two interfaces, or behind a NAT, calls from another one).
// Each reply is the response envelope of that call's own operation and
// result. The job is told when a call's head was read and when its body
// was read whole or broke off, so that its time-out waits while a body
// comes.

#include "HttpServer.h"
#include "IJobHost.h"
#include "TWebservicesImpl.h"

#include <QHostAddress>
#include <QSet>

namespace nastrel {

class TWebModule1 : public HttpRouter {
public:
    // A job names at most this many refused addresses.
    static constexpr int MaxRefusalsNamed = 10;

    TWebModule1(TWebservicesImpl& service, IJobHost& host) : m_service(service), m_host(host) {}

    // A job now waits for the unit at this address to call.
    void SetWaitingCaller(const QHostAddress& unit);
    // No job waits any more: calls are refused.
    void ClearWaitingCaller();
    bool Waiting() const { return m_waiting; }

    QHostAddress OnlyCaller() const override { return m_waiting ? m_unit : QHostAddress(); }
    void CallerRefused(const QHostAddress& caller) override;
    std::unique_ptr<HttpRequestHandler> Route(const HttpRequestHead& head, const HttpPeer& peer,
                                              HttpResponse* refusal) override;

private:
    TWebservicesImpl& m_service;
    IJobHost& m_host;
    bool m_waiting = false;
    QHostAddress m_unit;
    QSet<QString> m_refused;  // addresses named for this job
};

}  // namespace nastrel
