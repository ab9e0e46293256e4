#include "util/KeyObservable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A small observable with a two-step chain (total <- subtotal <- rate) and a mutual pair
// (comma <-> semicolon), the shapes the model and the settings declare.
class Sample : public KeyObservable {
public:
    void change(std::string_view key) { announceChange(key); }

protected:
    const KeyDependencies &keyDependencies() const override
    {
        static const KeyDependencies table({
            {"subtotal", {"rate", "hours"}},
            {"total", {"subtotal"}},
            {"comma", {"semicolon"}},
            {"semicolon", {"comma"}},
        });
        return table;
    }
};

std::vector<std::string> heard(Sample &sample, std::string_view changedKey)
{
    std::vector<std::string> keys;
    const auto token = sample.addObserver([&](std::string_view key) { keys.emplace_back(key); });
    sample.change(changedKey);
    sample.removeObserver(token);
    return keys;
}

TEST(KeyObservableTest, AnnouncesTheKeyAndEveryKeyThatDependsOnIt)
{
    struct Case {
        const char *changed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"rate", {"rate", "subtotal", "total"}},
        {"subtotal", {"subtotal", "total"}},
        {"total", {"total"}},
        {"unrelated", {"unrelated"}},
        // A mutual dependency is announced once each way, not in a loop.
        {"comma", {"comma", "semicolon"}},
        {"semicolon", {"semicolon", "comma"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.changed);
        Sample sample;
        EXPECT_EQ(heard(sample, c.changed), c.expected);
    }
}

TEST(KeyObservableTest, RemovedObserversHearNothingAndOthersKeepListening)
{
    Sample sample;
    int first = 0;
    int second = 0;
    const auto firstToken = sample.addObserver([&](std::string_view) { ++first; });
    sample.addObserver([&](std::string_view) { ++second; });

    sample.change("total");
    sample.removeObserver(firstToken);
    sample.change("total");

    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(KeyObservableTest, AnObserverMayUnregisterItselfWhileBeingTold)
{
    Sample sample;
    int calls = 0;
    KeyObservable::Token token = 0;
    token = sample.addObserver([&](std::string_view) {
        ++calls;
        sample.removeObserver(token);
    });
    sample.change("rate");
    sample.change("rate");
    // Told once, then never again: not for the rest of the same announcement either.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sample.hasObservers());
}

} // namespace
