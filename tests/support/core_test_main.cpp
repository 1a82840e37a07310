#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

#include <clocale>

int main(int argc, char **argv)
{
    // Independent of the machine's locale; no widget library is linked here.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCoreApplication app(argc, argv);
    // As the program does once its application object has set the locale
    // from the environment: the C library's numbers keep a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
