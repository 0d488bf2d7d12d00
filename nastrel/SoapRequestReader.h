#pragma once
// Reads one SOAP 1.1 call of the service as it arrives: the operation
// (the first element inside Body) and its arguments arg0 (a 32-bit whole
// number) and arg1 (base64 bytes), all found by local name, so any prefix
// and namespace the client chose is accepted. arg1 is decoded piece by
// piece and handed on at once; nothing of it is kept.

#include "Base64Stream.h"
#include "XmlScanner.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace nastrel {

class SoapRequestReader : private XmlScanner::Handler {
public:
    struct Callbacks {
        // The operation element was read; an error text refuses the call.
        std::function<QString(const QByteArray& operation)> operation;
        // arg1 begins (arg0 as far as it was read); its bytes follow.
        std::function<void(std::optional<qint32> arg0)> bytesBegin;
        std::function<void(QByteArrayView bytes)> bytes;
    };

    explicit SoapRequestReader(Callbacks callbacks = {});

    // False once the request is found not to be a call of the service.
    bool Feed(QByteArrayView data);
    // The end of the body: false unless a whole call was read.
    bool Finish();

    bool Failed() const { return m_failed; }
    QString Error() const { return m_error; }

    const QByteArray& Operation() const { return m_operation; }
    std::optional<qint32> Arg0() const { return m_arg0; }
    bool HasArg1() const { return m_hasArg1; }

private:
    QString StartElement(QByteArrayView qualifiedName, QByteArrayView localName) override;
    QString EndElement(QByteArrayView localName) override;
    QString Text(QByteArrayView text) override;

    enum class Arg { None, Arg0, Arg1 };

    Callbacks m_callbacks;
    XmlScanner m_scanner;
    int m_depth = 0;            // open elements
    bool m_inBody = false;
    bool m_bodySeen = false;
    int m_operationDepth = 0;   // depth of the operation element, 0 until read
    bool m_operationClosed = false;
    Arg m_arg = Arg::None;      // argument whose text is being read
    QByteArray m_arg0Text;
    std::optional<qint32> m_arg0;
    bool m_hasArg0 = false;
    bool m_hasArg1 = false;
    Base64StreamDecoder m_base64;
    QByteArray m_decoded;
    QByteArray m_operation;
    bool m_failed = false;
    QString m_error;
};

}  // namespace nastrel
