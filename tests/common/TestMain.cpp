// The one main of every test executable: an offscreen application object, then
// GoogleTest.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // A test folder may give the offscreen platform a screen of its own
    // ("offscreen:configfile=..."); a plain run gets the plain one.
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
