// The missing-data report a run of the host wrote under <folder>/trace, read by the tests.
#pragma once
#include <string>
#include <vector>

namespace e2e {

std::vector<std::string> reportLines(const std::string& folder);

// The report's line of a kind and name, or empty; fails the test when there are two.
std::string lineOf(const std::vector<std::string>& lines, const std::string& kind, const std::string& name);

}  // namespace e2e
