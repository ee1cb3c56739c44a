#pragma once
// A two-way mapping between texts and the values of one enumeration. The value-to-text map is
// built on the first call of reverse() and the same map is given from then on.
#include <QString>

#include <map>
#include <mutex>
#include <optional>

namespace quorvel {

template <typename E>
class EnumValues {
public:
    explicit EnumValues(std::map<QString, E> map) : _map(std::move(map)) { }

    const std::map<QString, E>& map() const { return _map; }

    // The exact (case-sensitive) lookup of a text.
    std::optional<E> find(const QString& text) const
    {
        const auto found = _map.find(text);
        return found == _map.end() ? std::nullopt : std::optional<E>(found->second);
    }

    // Built once; safe to call from several threads.
    const std::map<E, QString>& reverse() const
    {
        std::call_once(_reverseBuilt, [this] {
            for (const auto& [text, value] : _map)
                _reverse.emplace(value, text);
        });
        return _reverse;
    }

private:
    std::map<QString, E> _map;
    mutable std::map<E, QString> _reverse;
    mutable std::once_flag _reverseBuilt;
};

} // namespace quorvel
