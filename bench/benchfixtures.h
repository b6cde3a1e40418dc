#pragma once

#include <functional>

// Fixtures shared by several benchmarks live until the end of the run. Those that hold widgets or
// database connections must be torn down while the application object still exists, not by the
// static destructors after main() returns: they register their teardown here.
namespace benchfixtures {

void atTeardown(std::function<void()> fn);

// Runs the registered teardowns, latest first; main() calls it before the application goes.
void teardown();

} // namespace benchfixtures
