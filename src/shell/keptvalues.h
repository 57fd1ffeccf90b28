#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Vortalis {

// A handful of values made from their keys and kept, for what is painted over and over with
// the same few looks. They are found by a plain search, and all are dropped at once when the
// room is full, which happens only when sizes or palettes change.
template<typename Key, typename Value, std::size_t Capacity>
class KeptValues
{
public:
    template<typename Make>
    const Value &get(const Key &key, Make &&make)
    {
        const auto kept = std::find_if(mKept.begin(), mKept.end(),
                                       [&key](const auto &entry) { return entry.first == key; });
        if (kept != mKept.end())
            return kept->second;
        if (mKept.size() >= Capacity)
            mKept.clear();
        mKept.emplace_back(key, make());
        return mKept.back().second;
    }
    void clear() { mKept.clear(); }

private:
    std::vector<std::pair<Key, Value>> mKept;
};

} // namespace Vortalis
