/*
 * Keeps registered teardown functions in one list, created on first use, and empties it from the
 * back.
 */
#include "benchfixtures.h"

#include <utility>
#include <vector>

namespace benchfixtures {

namespace {

std::vector<std::function<void()>> &teardowns()
{
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void atTeardown(std::function<void()> fn)
{
    teardowns().push_back(std::move(fn));
}

void teardown()
{
    auto &list = teardowns();
    while (!list.empty()) {
        // Taken off the list before it runs, so fn may register a further teardown, which this
        // loop then runs too.
        std::function<void()> fn = std::move(list.back());
        list.pop_back();
        fn();
    }
}

} // namespace benchfixtures
