// Writes the service's WSDL, as the server publishes it, into a file: the
// clients of the tests are generated from it.
//   nastrel_print_wsdl HOST:PORT FILE

#include "SoapMessages.h"

#include <QFile>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[2]));
    const QByteArray wsdl = nastrel::Wsdl(argv[1]);
    return file.open(QIODevice::WriteOnly) && file.write(wsdl) == wsdl.size() ? 0 : 1;
}
