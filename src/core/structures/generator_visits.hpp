#pragma once
// The visitor convention of the ordered generators: a generator calls the visitor once per
// item, in order. The visitor returns void to see every item, or bool where false stops the
// walk at once (e.g. at a perfect fit). A generator returns true when it walked to the end.

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace morphalyst::detail {

template <class Visitor, class... Items>
constexpr bool visit_item(Visitor& visitor, Items&&... items) {
    if constexpr (std::is_void_v<std::invoke_result_t<Visitor&, Items...>>) {
        std::invoke(visitor, std::forward<Items>(items)...);
        return true;
    } else {
        return static_cast<bool>(std::invoke(visitor, std::forward<Items>(items)...));
    }
}

}  // namespace morphalyst::detail
