/*
 * Checks that a post reaches the observers registered under its name and no others, with the
 * posted object and info intact, and that removal works for one name or for a whole observer.
 * Callbacks have run by the time post() returns, so the tests read their counters straight after
 * it. The address of a local serves as the observer key.
 */
#include "Core/NotificationCenter.h"

#include <gtest/gtest.h>

using base::Notification;
using base::NotificationCenter;

TEST(NotificationCenter, DeliversByNameToEveryObserverWithObjectAndInfo)
{
    NotificationCenter center;
    int a = 0, b = 0, other = 0;
    int sender = 7;
    center.addObserver(&a, "kRequestNotification", [&](const Notification& n) {
        a = std::any_cast<int>(n.userInfo);
        EXPECT_EQ(n.object, &sender);
    });
    center.addObserver(&b, "kRequestNotification", [&](const Notification&) { ++b; });
    center.addObserver(&other, "kResponseNotification", [&](const Notification&) { ++other; });
    center.post("kRequestNotification", &sender, 42);
    EXPECT_EQ(a, 42);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(other, 0);
}

TEST(NotificationCenter, RemovedObserversAreNotCalledEvenDuringADelivery)
{
    NotificationCenter center;
    int first = 0, second = 0;
    // Removes the second observer while the post that would reach it next is still being
    // delivered.
    center.addObserver(&first, "n", [&](const Notification&) { ++first; center.removeObserver(&second); });
    center.addObserver(&second, "n", [&](const Notification&) { ++second; });
    center.post("n");
    center.post("n");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenter, RemoveByNameKeepsTheObserversOtherNames)
{
    NotificationCenter center;
    int count = 0;
    center.addObserver(&count, "x", [&](const Notification&) { ++count; });
    // Adding 10 here tells the names apart: 11 would mean "x" still fired.
    center.addObserver(&count, "y", [&](const Notification&) { count += 10; });
    center.removeObserver(&count, "x");
    center.post("x");
    center.post("y");
    EXPECT_EQ(count, 10);
    EXPECT_EQ(center.observerCount("x"), 0u);
}
