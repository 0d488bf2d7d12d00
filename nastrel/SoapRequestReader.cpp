#include "SoapRequestReader.h"

namespace nastrel {

namespace {

constexpr int MaxArg0Bytes = 64;

std::optional<qint32> ParseInt(QByteArray text)
{
    text = text.trimmed();
    bool ok = false;
    // xsd:int: optional sign and decimal digits only.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (i == 0 && (text[i] == '-' || text[i] == '+'))))
            return std::nullopt;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<qint32>(value);
}

}  // namespace

SoapRequestReader::SoapRequestReader(Callbacks callbacks)
    : m_callbacks(std::move(callbacks)), m_scanner(*this)
{
}

bool SoapRequestReader::Feed(QByteArrayView data)
{
    if (m_failed)
        return false;
    if (!m_scanner.Feed(data)) {
        m_failed = true;
        m_error = m_scanner.Error();
    }
    return !m_failed;
}

bool SoapRequestReader::Finish()
{
    if (m_failed)
        return false;
    if (!m_scanner.Finish()) {
        m_failed = true;
        m_error = m_scanner.Error();
        return false;
    }
    if (!m_bodySeen || m_operation.isEmpty()) {
        m_failed = true;
        m_error = QStringLiteral("the SOAP body holds no call");
    }
    return !m_failed;
}

QString SoapRequestReader::StartElement(QByteArrayView, QByteArrayView localName)
{
    ++m_depth;
    if (m_depth == 1) {
        if (localName != "Envelope")
            return QStringLiteral("not a SOAP envelope");
    } else if (m_depth == 2) {
        if (localName == "Body") {
            if (m_bodySeen)
                return QStringLiteral("a SOAP envelope with two bodies");
            m_bodySeen = true;
            m_inBody = true;
        }
    } else if (m_inBody && m_depth == 3) {
        if (m_operationDepth == 0 && !m_operationClosed) {
            m_operation = localName.toByteArray();
            m_operationDepth = 3;
            if (m_callbacks.operation) {
                const QString error = m_callbacks.operation(m_operation);
                if (!error.isEmpty())
                    return error;
            }
        }
    } else if (m_operationDepth && m_depth == 4) {
        if (localName == "arg0") {
            if (m_hasArg0)
                return QStringLiteral("arg0 given twice");
            m_hasArg0 = true;
            m_arg = Arg::Arg0;
        } else if (localName == "arg1") {
            if (m_hasArg1)
                return QStringLiteral("arg1 given twice");
            m_hasArg1 = true;
            m_arg = Arg::Arg1;
            if (m_callbacks.bytesBegin)
                m_callbacks.bytesBegin(m_arg0);
        }
    } else if (m_arg != Arg::None) {
        return QStringLiteral("an element inside an argument");
    }
    return QString();
}

QString SoapRequestReader::EndElement(QByteArrayView)
{
    if (m_operationDepth && m_depth == 4) {
        if (m_arg == Arg::Arg0) {
            m_arg0 = ParseInt(m_arg0Text);
            if (!m_arg0)
                return QStringLiteral("arg0 is not a 32-bit whole number");
        } else if (m_arg == Arg::Arg1) {
            if (!m_base64.Finish())
                return QStringLiteral("arg1: ") + m_base64.Error();
        }
        m_arg = Arg::None;
    } else if (m_operationDepth && m_depth == 3) {
        m_operationDepth = 0;
        m_operationClosed = true;
    } else if (m_inBody && m_depth == 2) {
        m_inBody = false;
    }
    --m_depth;
    return QString();
}

QString SoapRequestReader::Text(QByteArrayView text)
{
    if (m_arg == Arg::Arg0) {
        if (m_arg0Text.size() + text.size() > MaxArg0Bytes)
            return QStringLiteral("arg0 is not a 32-bit whole number");
        m_arg0Text.append(text);
    } else if (m_arg == Arg::Arg1) {
        m_decoded.resize(0);
        if (!m_base64.Feed(text, m_decoded))
            return QStringLiteral("arg1: ") + m_base64.Error();
        if (!m_decoded.isEmpty() && m_callbacks.bytes)
            m_callbacks.bytes(m_decoded);
    }
    return QString();
}

}  // namespace nastrel
