/*
 * Starts every test program. googletest removes its own flags first. User folders are isolated
 * before the application object, chosen by compile definitions, is built and the tests run.
 */
#include "support/TestEnvironment.h"

#if defined(CHRONELL_TEST_WIDGETS_APPLICATION)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(CHRONELL_TEST_GUI_APPLICATION)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestEnvironment::isolateUserFolders();
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
