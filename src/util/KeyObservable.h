#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// Which derived keys of a class change when one of its keys changes. Declared once per class as
// "derived key depends on these keys"; the table closes the relation transitively, so an observer of
// a derived key hears about a change of any stored key it depends on, however indirectly.
class KeyDependencies {
public:
    struct Rule {
        std::string_view derivedKey;
        std::vector<std::string_view> dependsOn;
    };

    KeyDependencies() = default;
    explicit KeyDependencies(std::vector<Rule> rules);

    // Every key that changes when `key` changes, `key` itself first.
    std::vector<std::string_view> affectedBy(std::string_view key) const;

private:
    std::unordered_map<std::string_view, std::vector<std::string_view>> affected_;
};

// An object that tells its observers which of its keys changed. Costs one null pointer while
// nobody observes it, so that every record of a large store can be observable.
class KeyObservable {
public:
    using Observer = std::function<void(std::string_view key)>;
    using Token = std::uint64_t;

    KeyObservable() = default;
    KeyObservable(const KeyObservable &) = delete;
    KeyObservable &operator=(const KeyObservable &) = delete;
    virtual ~KeyObservable();

    // The observer hears every changed key, derived ones included; it filters what it needs.
    Token addObserver(Observer observer);
    void removeObserver(Token token);
    bool hasObservers() const { return observers_ && !observers_->empty(); }

protected:
    // Tells the observers that `key` changed, followed by every key that depends on it.
    void announceChange(std::string_view key) const;

    // The class's dependency table; the default has no derived keys.
    virtual const KeyDependencies &keyDependencies() const;

private:
    bool isRegistered(Token token) const;

    struct Registration {
        Token token;
        Observer observer;
    };
    std::unique_ptr<std::vector<Registration>> observers_;
    Token nextToken_ = 1;
};
