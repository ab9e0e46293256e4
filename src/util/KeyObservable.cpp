/*
 * Lets an object tell registered callbacks which of its keys changed, widened through a per-class
 * dependency table. KeyDependencies inverts the declared rules once into a map from each key to
 * every key reachable from it. announceChange looks the changed key up there and calls each
 * observer once per affected key. The observer list is allocated on the first addObserver.
 */
#include "util/KeyObservable.h"

#include <algorithm>
#include <unordered_set>

KeyDependencies::KeyDependencies(std::vector<Rule> rules)
{
    // Invert "derived depends on keys" into "key affects derived", then close it transitively.
    std::unordered_map<std::string_view, std::vector<std::string_view>> direct;
    for (const Rule &rule : rules)
        for (std::string_view key : rule.dependsOn)
            direct[key].push_back(rule.derivedKey);

    // Breadth-first walk from each key; the seen set stops cycles and repeats. Example: total
    // depends on price and gross on total, so price maps to [price, total, gross].
    for (const auto &[key, unused] : direct) {
        std::vector<std::string_view> order{key};
        std::unordered_set<std::string_view> seen{key};
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto it = direct.find(order[i]);
            if (it == direct.end())
                continue;
            for (std::string_view derived : it->second)
                if (seen.insert(derived).second)
                    order.push_back(derived);
        }
        // Stores views only, so the strings the rules point at must outlive the table.
        affected_.emplace(key, std::move(order));
    }
}

std::vector<std::string_view> KeyDependencies::affectedBy(std::string_view key) const
{
    if (auto it = affected_.find(key); it != affected_.end())
        return it->second;
    return {key};
}

KeyObservable::~KeyObservable() = default;

KeyObservable::Token KeyObservable::addObserver(Observer observer)
{
    if (!observers_)
        observers_ = std::make_unique<std::vector<Registration>>();
    const Token token = nextToken_++;
    observers_->push_back({token, std::move(observer)});
    return token;
}

void KeyObservable::removeObserver(Token token)
{
    if (!observers_)
        return;
    std::erase_if(*observers_, [token](const Registration &r) { return r.token == token; });
}

void KeyObservable::announceChange(std::string_view key) const
{
    if (!hasObservers())
        return;
    // Work on a copy: an observer may add or remove observers while it is told. One that was
    // removed meanwhile is not told again, since its owner may be gone.
    const std::vector<std::string_view> keys = keyDependencies().affectedBy(key);
    const std::vector<Registration> registrations = *observers_;
    // Keys outer, observers inner: every observer hears the changed key before the keys derived
    // from it.
    for (std::string_view changed : keys)
        for (const Registration &r : registrations)
            if (isRegistered(r.token))
                r.observer(changed);
}

bool KeyObservable::isRegistered(Token token) const
{
    return observers_ && std::any_of(observers_->begin(), observers_->end(), [token](const Registration &r) {
        return r.token == token;
    });
}

const KeyDependencies &KeyObservable::keyDependencies() const
{
    static const KeyDependencies none;
    return none;
}
