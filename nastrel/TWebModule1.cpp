/*
 * Routes each HTTP request to a handler. POSTs under /soap go to a SoapCallHandler, but only while
 * a job waits and only from that job's unit. Paths under /wsdl get the WSDL, and everything else
 * gets the information page. SetWaitingCaller and ClearWaitingCaller open and close that window
 * and reset the per-job list of refused callers. A SoapCallHandler reports CallBegun when created
 * and exactly one CallEnded later. While the body streams in, it writes an upload's decoded arg1
 * straight into a package writer, then runs the operation when Finish is called.
 */
#include "TWebModule1.h"

#include "IWebservices.h"
#include "CreateFile.h"
#include "SoapMessages.h"
#include "SoapRequestReader.h"

namespace nastrel {

namespace {

constexpr char XmlType[] = "text/xml; charset=utf-8";

// An address as the user wrote it: IPv4 without its IPv6 form.
QString AddressText(const QHostAddress& address)
{
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : address.toString();
}

bool HasPrefix(const QByteArray& path, const char* prefix)
{
    // The path is lowercased, so "/SOAP/x" matches; prefix must be given in lower case.
    return path.toLower().startsWith(prefix);
}

// A request whose body is not wanted: it is read and dropped.
class FixedHandler : public HttpRequestHandler {
public:
    explicit FixedHandler(HttpResponse response) : m_response(std::move(response)) {}
    void Body(QByteArrayView) override {}
    // The response is fixed when the request is routed, and every body byte is ignored.
    HttpResponse Finish() override { return m_response; }

private:
    HttpResponse m_response;
};

HttpResponse XmlResponse(int status, const QByteArray& reason, const QByteArray& body)
{
    HttpResponse r;
    r.status = status;
    r.reason = reason;
    r.contentType = XmlType;
    r.body = body;
    return r;
}

// One SOAP call: read as it arrives, the package of an upload written to
// its file on the way, the operation run when the call is complete.
class SoapCallHandler : public HttpRequestHandler {
public:
    SoapCallHandler(TWebservicesImpl& service, IJobHost& host)
        : m_service(service),
          m_host(host),
          m_reader({[this](const QByteArray& name) { return operation(name); },
                    [this](std::optional<qint32> arg0) { bytesBegin(arg0); },
                    [this](QByteArrayView bytes) {
                        // Bytes reach a file only when bytesBegin opened a package. arg1 bytes of
                        // any other call are dropped.
                        if (m_package)
                            m_package->Write(bytes);
                    }})
    {
        // Paired with exactly one CallEnded: Finish reports true, or the destructor reports false
        // if the body never arrived whole.
        m_host.CallBegun();
    }

    ~SoapCallHandler() override
    {
        if (!m_read)
            m_host.CallEnded(false);
    }

    // Feed's result is ignored because the reader keeps its failure and Finish reports it.
    void Body(QByteArrayView bytes) override { m_reader.Feed(bytes); }

    HttpResponse Finish() override
    {
        m_read = true;
        // true means the body arrived whole, even when the call then ends in a fault.
        m_host.CallEnded(true);
        if (!m_reader.Finish())
            return fault(m_reader.Error());
        // This point is reached only when the reader read an operation that the operation callback
        // accepted, so m_operation is set.
        const OperationInfo& op = Info(*m_operation);
        // The two create-file uploads run without arg0, taking 0 from value_or below.
        if (op.arg0 && !m_reader.Arg0() && op.operation != Operation::uploadCreateFile
            && op.operation != Operation::uploadModuleCreateFile)
            return fault(QStringLiteral("arg0 is missing"));
        // arg1 arrived but no package was opened, as happens when arg0 followed arg1.
        if (op.operation == Operation::uploadServicePackage && m_reader.HasArg1() && !m_package)
            return fault(QStringLiteral("arg0 must come before arg1"));
        const qint32 arg0 = m_reader.Arg0().value_or(0);
        QByteArray value;
        switch (op.operation) {
        case Operation::getHousekeepings:
            // Escaped here because ResponseEnvelope writes the value as it stands.
            value = m_service.getHousekeepings().toHtmlEscaped().toUtf8();
            break;
        case Operation::uploadCreateFile:
            value = QByteArray::number(m_service.uploadCreateFile(arg0));
            break;
        case Operation::uploadModuleCreateFile:
            value = QByteArray::number(m_service.uploadModuleCreateFile(arg0));
            break;
        case Operation::uploadServicePackage:
            value = QByteArray::number(m_service.uploadServicePackage(arg0, m_package.get()));
            break;
        case Operation::downloadAllFromArchivedCreateFile:
            value = base64Encode(m_service.downloadAllFromArchivedCreateFile(arg0));
            break;
        }
        // The package writer is released once the operation has used it.
        m_package.reset();
        return XmlResponse(200, "OK", ResponseEnvelope(op.name, value));
    }

private:
    QString operation(const QByteArray& name)
    {
        const auto info = FindOperation(name);
        // Returning text makes the reader stop and fail, so Finish answers with this fault.
        if (!info)
            return QStringLiteral("unknown operation");
        m_operation = info->operation;
        return QString();
    }

    void bytesBegin(std::optional<qint32> arg0)
    {
        // Only an upload keeps its bytes; the closing calls ignore theirs.
        if (m_operation == Operation::uploadServicePackage && arg0)
            m_package = m_service.BeginServicePackage(*arg0);
    }

    HttpResponse fault(const QString& text)
    {
        // A call that fails releases any package it opened.
        m_package.reset();
        // SOAP 1.1 over HTTP carries faults with status 500.
        return XmlResponse(500, "Internal Server Error", SoapFault("Client", text));
    }

    TWebservicesImpl& m_service;
    IJobHost& m_host;
    SoapRequestReader m_reader;
    bool m_read = false;  // the body came whole
    std::optional<Operation> m_operation;
    std::unique_ptr<PackageWriter> m_package;
};

}  // namespace

void TWebModule1::SetWaitingCaller(const QHostAddress& unit)
{
    m_unit = unit;
    m_waiting = true;
    // Each job names refused addresses anew.
    m_refused.clear();
}

void TWebModule1::CallerRefused(const QHostAddress& caller)
{
    // Once per address: a flood of connections fills no log.
    const QString address = AddressText(caller);
    // At most MaxRefusalsNamed distinct addresses are logged per job.
    if (m_refused.contains(address) || m_refused.size() >= MaxRefusalsNamed)
        return;
    m_refused.insert(address);
    m_host.CallRefused(QStringLiteral("...call from %1 refused: this job takes calls from Corvane %2 only")
                           .arg(address, AddressText(m_unit)));
}

void TWebModule1::ClearWaitingCaller()
{
    m_waiting = false;
    // After this, every /soap request gets 503.
    m_unit.clear();
}

std::unique_ptr<HttpRequestHandler> TWebModule1::Route(const HttpRequestHead& head, const HttpPeer& peer,
                                                       HttpResponse* refusal)
{
    // Checks run in this order: method, then a waiting job, then caller address. Each refusal
    // fills *refusal and returns no handler.
    if (HasPrefix(head.path, "/soap")) {
        if (head.method != "POST") {
            *refusal = HttpResponse::Error(405, "Method Not Allowed", "a SOAP call is posted");
            return nullptr;
        }
        if (!m_waiting) {
            *refusal = HttpResponse::Error(503, "Service Unavailable", "no job waits for a call");
            return nullptr;
        }
        // The conversion lets the unit match when it arrives as an IPv4-mapped address on a
        // dual-stack socket.
        if (!peer.address.isEqual(m_unit, QHostAddress::ConvertV4MappedToIPv4)) {
            CallerRefused(peer.address);
            *refusal = HttpResponse::Error(403, "Forbidden", "calls are taken from the job's unit only");
            return nullptr;
        }
        return std::make_unique<SoapCallHandler>(m_service, m_host);
    }
    if (HasPrefix(head.path, "/wsdl")) {
        const QByteArray host = head.Header("host");
        return std::make_unique<FixedHandler>(
            XmlResponse(200, "OK", Wsdl(IsPlainHost(host) ? host : peer.localHostPort)));
    }
    // Any other path, with any method, gets the information page.
    HttpResponse page;
    page.contentType = "text/html; charset=utf-8";
    page.body = ServiceInfoPage();
    return std::make_unique<FixedHandler>(page);
}

}  // namespace nastrel
