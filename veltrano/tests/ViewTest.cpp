/*
 * Switches the C library and the C++ global locale between a German locale and the classic one, so
 * that tests can render the same texts under both.
 */
#include "ViewTest.h"

#include <QProcess>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <stdexcept>

namespace veltrano_test {

bool switchToGermanLocale(const QString &folder)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        QProcess localedef;
        localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", folder + "/de_DE.UTF-8"});
        if (!localedef.waitForFinished(60000))
            return false;
        // LOCPATH points glibc at folder, where localedef has just built the locale, so that the
        // retry below can find it there.
        setenv("LOCPATH", folder.toLocal8Bit().constData(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            return false;
    }
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error &) {
        return false;
    }
    return std::strcmp(std::localeconv()->decimal_point, ",") == 0;
}

void switchToClassicLocale()
{
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
}

} // namespace veltrano_test
