#pragma once
// The web side of the service: every request is routed by its path. Paths
// beginning with "/soap" are calls of the SOAP service, "/wsdl" gets the
// service's WSDL, anything else the service information page.
//
// A call is taken only while a job waits for the unit's call and only from
// that unit's address; both are checked on the request's head, before its
// body is read, and every other call is refused with an HTTP error without
// touching anything. Each reply is the response envelope of that call's own
// operation and result.

#include "HttpServer.h"
#include "TWebservicesImpl.h"

#include <QHostAddress>

namespace nastrel {

class TWebModule1 : public HttpRouter {
public:
    explicit TWebModule1(TWebservicesImpl& service) : m_service(service) {}

    // A job now waits for the unit at this address to call.
    void SetWaitingCaller(const QHostAddress& unit);
    // No job waits any more: calls are refused.
    void ClearWaitingCaller();
    bool Waiting() const { return m_waiting; }

    std::unique_ptr<HttpRequestHandler> Route(const HttpRequestHead& head, const HttpPeer& peer,
                                              HttpResponse* refusal) override;

private:
    TWebservicesImpl& m_service;
    bool m_waiting = false;
    QHostAddress m_unit;
};

}  // namespace nastrel
