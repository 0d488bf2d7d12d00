#pragma once
// The operations of the SOAP service IWebservices that the unit calls, in
// the order of the service's interface. One table serves the dispatch, the
// WSDL and the service information page.

#include <QByteArrayView>
#include <array>
#include <optional>

namespace nastrel {

enum class Operation {
    getHousekeepings,
    uploadCreateFile,
    uploadModuleCreateFile,
    uploadServicePackage,
    downloadAllFromArchivedCreateFile,
};

struct OperationInfo {
    Operation operation;
    const char* name;
    bool arg0;               // arg0: xsd:int
    bool arg1;               // arg1: xsd:base64Binary
    const char* resultType;  // XML Schema type of "return"
};

inline constexpr std::array<OperationInfo, 5> Operations = {{
    {Operation::getHousekeepings, "getHousekeepings", false, false, "xsd:string"},
    {Operation::uploadCreateFile, "uploadCreateFile", true, true, "xsd:int"},
    {Operation::uploadModuleCreateFile, "uploadModuleCreateFile", true, true, "xsd:int"},
    {Operation::uploadServicePackage, "uploadServicePackage", true, true, "xsd:int"},
    {Operation::downloadAllFromArchivedCreateFile, "downloadAllFromArchivedCreateFile", true, false,
     "xsd:base64Binary"},
}};

// The namespace of the service's elements.
inline constexpr char ServiceNamespace[] = "http://web/";

inline std::optional<OperationInfo> FindOperation(QByteArrayView name)
{
    for (const OperationInfo& info : Operations)
        if (name == info.name)
            return info;
    return std::nullopt;
}

inline const OperationInfo& Info(Operation operation)
{
    return Operations[static_cast<std::size_t>(operation)];
}

}  // namespace nastrel
