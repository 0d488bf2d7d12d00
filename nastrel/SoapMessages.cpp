/*
 * Builds the byte texts the web side answers with: a SOAP response envelope around a value that is
 * already prepared, a SOAP fault with escaped text, and the WSDL and HTML information page. The
 * WSDL and the page are both generated by walking the Operations table. IsPlainHost vets the Host
 * header text before Wsdl writes it, unescaped, into the service address. Everything is assembled
 * by plain appends, and operation names and values are written as given.
 */
#include "SoapMessages.h"

#include "IWebservices.h"

#include <cctype>

namespace nastrel {

namespace {

constexpr char EnvelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";

QByteArray Escaped(const QString& text)
{
    // Qt's toHtmlEscaped turns <, >, & and " into entities, so a fault text cannot break the
    // surrounding XML.
    return text.toHtmlEscaped().toUtf8();
}

}  // namespace

QByteArray ResponseEnvelope(QByteArrayView operation, QByteArrayView value)
{
    QByteArray out;
    // The operation name is written twice, hence the factor 2. Reserving up front spares
    // reallocation while appending.
    out.reserve(230 + 2 * operation.size() + value.size());
    out.append("<S:Envelope xmlns:S=\"").append(EnvelopeNamespace).append("\"><S:Body><ns2:");
    out.append(operation).append("Response xmlns:ns2=\"").append(ServiceNamespace).append("\"><return>");
    // value is not escaped here. The web module escapes a text result itself before passing it in.
    out.append(value);
    out.append("</return></ns2:").append(operation).append("Response></S:Body></S:Envelope>");
    return out;
}

QByteArray SoapFault(QByteArrayView code, const QString& text)
{
    QByteArray out;
    out.append("<S:Envelope xmlns:S=\"").append(EnvelopeNamespace).append("\"><S:Body><S:Fault>");
    // code becomes the local part of an S-prefixed name, e.g. "Client" gives S:Client.
    out.append("<faultcode>S:").append(code).append("</faultcode>");
    out.append("<faultstring>").append(Escaped(text)).append("</faultstring>");
    out.append("</S:Fault></S:Body></S:Envelope>");
    return out;
}

bool IsPlainHost(QByteArrayView host)
{
    // An empty host or one over 255 bytes is refused before any scanning.
    if (host.isEmpty() || host.size() > 255)
        return false;
    // portStart stays at size() when there is no port, which makes the port check at the end a
    // no-op.
    qsizetype portStart = host.size();
    if (host.front() == '[') {
        // indexOf yields -1 when no bracket closes. The close < 2 test therefore refuses both an
        // unclosed "[" and an empty "[]".
        const qsizetype close = host.indexOf(']');
        if (close < 2)
            return false;
        for (char c : host.sliced(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return false;
        // For "[::1]:8080", close is 4 and portStart is 5. The byte there must be ':', so "[::1]x"
        // is refused.
        portStart = close + 1;
        if (portStart < host.size() && host[portStart] != ':')
            return false;
    } else {
        const qsizetype colon = host.indexOf(':');
        // ":80" has no name before its colon and is refused.
        if (colon == 0)
            return false;
        if (colon > 0)
            portStart = colon;
        // Only the name before the first colon is checked. In "a:1:2", the port text "1:2" later
        // fails the digit test.
        for (char c : host.first(portStart))
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
                return false;
    }
    if (portStart < host.size()) {
        const QByteArrayView port = host.sliced(portStart + 1);
        // The port must have one to five digits, so a trailing "host:" is refused.
        if (port.isEmpty() || port.size() > 5)
            return false;
        for (char c : port)
            if (c < '0' || c > '9')
                return false;
    }
    return true;
}

QByteArray Wsdl(QByteArrayView host)
{
    QByteArray types, messages, portType, binding;
    // A single pass fills all four WSDL sections for each operation. They are joined afterwards in
    // the order WSDL requires.
    for (const OperationInfo& op : Operations) {
        const QByteArray name(op.name);
        types += "<xsd:element name=\"" + name + "\" type=\"tns:" + name + "\"/>\n";
        types += "<xsd:element name=\"" + name + "Response\" type=\"tns:" + name + "Response\"/>\n";
        types += "<xsd:complexType name=\"" + name + "\"><xsd:sequence>";
        if (op.arg0)
            types += "<xsd:element name=\"arg0\" type=\"xsd:int\"/>";
        if (op.arg1)
            types += "<xsd:element name=\"arg1\" type=\"xsd:base64Binary\" nillable=\"true\" minOccurs=\"0\"/>";
        types += "</xsd:sequence></xsd:complexType>\n";
        const QByteArray result(op.resultType);
        types += "<xsd:complexType name=\"" + name + "Response\"><xsd:sequence>"
            + "<xsd:element name=\"return\" type=\"" + result + "\""
            + (result == "xsd:int" ? "" : " nillable=\"true\" minOccurs=\"0\"")
            + "/></xsd:sequence></xsd:complexType>\n";

        messages += "<message name=\"" + name + "\"><part name=\"parameters\" element=\"tns:" + name
            + "\"/></message>\n";
        messages += "<message name=\"" + name + "Response\"><part name=\"parameters\" element=\"tns:" + name
            + "Response\"/></message>\n";
        portType += "<operation name=\"" + name + "\"><input message=\"tns:" + name
            + "\"/><output message=\"tns:" + name + "Response\"/></operation>\n";
        binding += "<operation name=\"" + name + "\"><soap:operation soapAction=\"\"/>"
            "<input><soap:body use=\"literal\"/></input><output><soap:body use=\"literal\"/></output>"
            "</operation>\n";
    }
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\""
           " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
    out += QByteArray(" xmlns:tns=\"") + ServiceNamespace + "\" targetNamespace=\"" + ServiceNamespace
        + "\" name=\"IWebservicesService\">\n";
    out += QByteArray("<types>\n<xsd:schema targetNamespace=\"") + ServiceNamespace
        + "\" elementFormDefault=\"unqualified\" version=\"1.0\">\n";
    out += types;
    out += "</xsd:schema>\n</types>\n";
    out += messages;
    out += "<portType name=\"IWebservices\">\n" + portType + "</portType>\n";
    out += "<binding name=\"IWebservicesBinding\" type=\"tns:IWebservices\">\n"
           "<soap:binding transport=\"http://schemas.xmlsoap.org/soap/http\" style=\"document\"/>\n";
    out += binding;
    out += "</binding>\n";
    out += "<service name=\"IWebservicesService\"><port name=\"IWebservicesPort\" binding=\"tns:IWebservicesBinding\">"
           "<soap:address location=\"http://";
    // host goes in raw, which is why callers pass only a host that passed IsPlainHost.
    out += host;
    out += "/soap/IWebservices\"/></port></service>\n</definitions>\n";
    return out;
}

QByteArray ServiceInfoPage()
{
    QByteArray rows;
    for (const OperationInfo& op : Operations) {
        QByteArray args;
        if (op.arg0)
            args += "arg0: int";
        if (op.arg1)
            args += ", arg1: base64Binary";
        rows += QByteArray("<tr><td>") + op.name + "</td><td>" + args + "</td><td>"
            + QByteArray(op.resultType).mid(4) + "</td></tr>\n";
    }
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Nastrel - IWebservices</title></head>\n"
           "<body><h1>IWebservices</h1>\n"
           "<p>SOAP 1.1 service of Nastrel, address <code>/soap/IWebservices</code>, "
           "description <a href=\"/wsdl/IWebservices\">/wsdl/IWebservices</a>.</p>\n"
           "<table border=\"1\"><tr><th>operation</th><th>arguments</th><th>result</th></tr>\n"
        + rows + "</table></body></html>\n";
}

}  // namespace nastrel
