#pragma once
// The texts the web side answers with: the fixed SOAP response envelope of
// each operation, the SOAP fault, the WSDL and the service information page.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace nastrel {

// <S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Body>
// <ns2:OPResponse xmlns:ns2="http://web/"><return>VALUE</return>
// </ns2:OPResponse></S:Body></S:Envelope>, without blanks or line breaks.
// value is written as it stands (digits or base64 text).
QByteArray ResponseEnvelope(QByteArrayView operation, QByteArrayView value);

// A SOAP 1.1 fault; code "Client" (the request is wrong) or "Server".
QByteArray SoapFault(QByteArrayView code, const QString& text);

// The WSDL (document/literal, namespace http://web/) whose service address
// is http://<host>/soap/IWebservices. host must be a checked host[:port].
QByteArray Wsdl(QByteArrayView host);

// host[:port] as a client may send it in its Host header: a name, an IPv4
// address or a bracketed IPv6 address, and an optional port. Anything else
// (which could change the WSDL's text) is refused.
bool IsPlainHost(QByteArrayView host);

// The HTML page for every request that is neither a call nor the WSDL.
QByteArray ServiceInfoPage();

}  // namespace nastrel
