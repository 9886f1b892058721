// A screen opened in place of its owner gives the owner back in working order.

#include "platform/HiddenOwner.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs `step` in the event loop that is about to start, unless `context`
// is gone by then.
void later(QObject *context, const std::function<void()> &step)
{
    QTimer::singleShot(0, context, step);
}

TEST(HiddenOwner, DialogInItsModalLoopTakesTheUserBackAfterTheScreen)
{
    QDialog owner;
    owner.resize(200, 100);
    auto *ok = new QPushButton(QStringLiteral("OK"), &owner);
    QObject::connect(ok, &QPushButton::clicked, &owner, &QDialog::accept);

    bool hiddenMeanwhile = false;
    bool backAsModal = false;
    bool ownerLoopStillRan = false;
    later(&owner, [&] {
        // Opened from the owner as its buttons open screens: the owner steps
        // aside while the screen runs in a loop of its own.
        {
            THiddenOwner hidden(&owner);
            QDialog screen(&owner);
            later(&screen, [&] {
                hiddenMeanwhile = !owner.isVisible();
                screen.reject();
            });
            screen.exec();
        }
        later(&owner, [&] {
            backAsModal = owner.isVisible() && QApplication::activeModalWidget() == &owner;
            ownerLoopStillRan = true;
            // The owner still answers a click: its own loop ends with it.
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    });
    // Should the click never come, the owner's loop ends with a code of its
    // own, so that a fault fails the test instead of hanging it.
    QTimer::singleShot(5000, &owner, [&owner] { owner.done(-7); });
    const int result = owner.exec();
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(ownerLoopStillRan);
    EXPECT_TRUE(backAsModal);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(HiddenOwner, PlainWindowComesBackWhereItWasAndAHiddenOneStaysHidden)
{
    QWidget window;
    window.resize(200, 100);
    window.move(120, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint place = window.geometry().topLeft();
    {
        THiddenOwner hidden(&window);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry().topLeft(), place);

    // A window that was not showing is not brought up by a screen closing.
    QWidget unseen;
    {
        THiddenOwner hidden(&unseen);
    }
    EXPECT_FALSE(unseen.isVisible());
    // An owner gone while the screen ran is left alone.
    auto *gone = new QWidget;
    gone->show();
    {
        THiddenOwner hidden(gone);
        delete gone;
    }
    THiddenOwner none(nullptr);
}

} // namespace
