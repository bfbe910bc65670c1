// Sets (or unsets) one environment variable for the life of a test object and
// puts back what was there before, so that no test leaks its environment into
// the tests that run after it in the same process.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tw::testing {

class ScopedEnvironment {
 public:
  // `value` nullopt unsets the variable.
  ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    Apply(value);
  }
  ~ScopedEnvironment() { Apply(previous_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) const {
    if (value)
      ::setenv(name_.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace tw::testing
