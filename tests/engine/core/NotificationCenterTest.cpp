/*
 * Checks what NotificationCenter guarantees when registrations change while a post is running. The
 * fixture takes the singleton center and hands out recording call-backs that append a name to one
 * shared list, so the list shows who was called and in what order. Call-backs here remove, add or
 * post from inside a post, or drop the payload's owner; the asserts then compare the list, a flag
 * or the observer count.
 */
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/core/NotificationCenter.h"
#include "engine/testing/EngineHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

class Notifications : public ::testing::Test {
protected:
    // Declared before center, so it is constructed before getInstance() runs.
    EngineHarness harness;
    NotificationCenter* center = NotificationCenter::getInstance();
    std::vector<std::string> heard;
    // Only their addresses matter: they tell the observers apart.
    int a = 0, b = 0, c = 0;
    std::function<void(Ref*)> record(const std::string& who) {
        return [this, who](Ref*) { heard.push_back(who); };
    }
};

TEST_F(Notifications, ObserversAreCalledInRegistrationOrderWithThePayload) {
    center->addObserver(&b, record("b"), "go");
    center->addObserver(&a, record("a"), "go");
    center->addObserver(&c, record("c"), "other");
    long long value = 0;
    center->addObserver(
        &c, [&value](Ref* payload) { value = static_cast<Integer*>(payload)->getValue(); }, "go");
    center->postNotification("go", Integer::create(42));
    EXPECT_EQ(heard, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(value, 42);
}

TEST_F(Notifications, RemovingDuringAPostSkipsTheRemoved) {
    // The first post reaches a, which removes b and itself, and then c; the second reaches c
    // alone, hence a, c, c.
    center->addObserver(
        &a,
        [this](Ref*) {
            heard.push_back("a");
            center->removeObserver(&b, "go");
            center->removeAllObservers(&a);
        },
        "go");
    center->addObserver(&b, record("b"), "go");
    center->addObserver(&c, record("c"), "go");
    center->postNotification("go");
    center->postNotification("go");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c", "c"}));
    EXPECT_FALSE(center->hasObserver(&b, "go"));
}

TEST_F(Notifications, AddedDuringAPostHearOnlyLaterPosts) {
    center->addObserver(
        &a,
        [this](Ref*) {
            heard.push_back("a");
            // The outer call makes the size 1 and posts again; the nested call makes it 2, which
            // ends the recursion.
            if (!center->hasObserver(&b, "go")) center->addObserver(&b, record("b"), "go");
            // A nested post does not reach observers added by the outer one either.
            if (heard.size() == 1) center->postNotification("go");
        },
        "go");
    center->postNotification("go");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "a"}));
    center->postNotification("go");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "a", "b"}));
}

TEST_F(Notifications, AnObserverRemovingItselfKeepsItsCapturesUntilItReturns) {
    auto text = std::make_shared<std::string>("kept");
    std::string seen;
    center->addObserver(
        &a,
        [this, text, &seen](Ref*) {
            // Removal may drop the center's copy of this lambda, so reading text afterwards needs
            // the running call-back to stay alive until it returns.
            center->removeObserver(&a, "go");
            seen = *text;
        },
        "go");
    center->postNotification("go");
    EXPECT_EQ(seen, "kept");
    EXPECT_EQ(center->getObserverCount(), 0u);
}

// A payload that marks its own destruction.
class Parcel : public Ref {
public:
    explicit Parcel(bool* destroyed) : m_destroyed(destroyed) {}
    ~Parcel() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST_F(Notifications, ThePayloadOutlivesAnObserverThatDropsItsOwner) {
    // Declared before owner, because ~Parcel writes through this pointer.
    bool destroyed = false;
    RefPtr<Parcel> owner(new Parcel(&destroyed));
    owner->release();  // the RefPtr holds the only reference
    // Drops the last outside reference in mid-post; from here a reference held by the post itself
    // has to keep the Parcel alive for b.
    center->addObserver(
        &a, [&owner](Ref*) { owner = nullptr; }, "go");
    bool aliveForSecond = false;
    center->addObserver(
        &b, [&](Ref* payload) { aliveForSecond = payload != nullptr && !destroyed; }, "go");
    center->postNotification("go", owner.get());
    EXPECT_TRUE(aliveForSecond);
    EXPECT_TRUE(destroyed);  // let go once the post ended
}

}  // namespace
}  // namespace eng
