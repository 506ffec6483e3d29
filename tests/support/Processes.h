#pragma once
// The processes a test started, found through /proc (for tests that check nothing they started outlives them).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tavren_test {

// The living processes below pid (its children, theirs ...); zombies, ended and waiting to be collected, are not.
inline std::vector<int> descendantProcesses(int pid) {
  std::vector<std::pair<int, int>> parents;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(it->path() / "stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    int ppid = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && state != 'Z')
      parents.push_back({std::stoi(name), ppid});
  }
  std::vector<int> found{pid};
  for (size_t i = 0; i < found.size(); ++i)
    for (const auto& [child, parent] : parents)
      if (parent == found[i]) found.push_back(child);
  found.erase(found.begin());
  return found;
}

}  // namespace tavren_test
