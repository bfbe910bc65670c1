/*
 * Joins fixed text, and for a Message-Id also the local date and the caller's host name, to
 * letters drawn from one random generator per thread. Since no generator is shared between
 * threads, callers need no lock.
 */
#include "mime/identifiers.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "platform/clock.h"

namespace tw {
namespace {

std::mt19937& Generator() {
  thread_local std::mt19937 generator = [] {
    std::random_device device;
    // The clock ticks are mixed in so that seeds still vary where random_device is deterministic.
    auto ticks = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), ticks};
    return std::mt19937(seed);
  }();
  return generator;
}

// `count` letters, each from "a" to the letter `range` - 1 places after it.
std::string RandomLetters(int count, int range) {
  std::uniform_int_distribution<int> letter(0, range - 1);
  std::string letters;
  for (int i = 0; i < count; ++i) letters += static_cast<char>('a' + letter(Generator()));
  return letters;
}

}  // namespace

std::string MakeMessageId(const std::string& host_name) {
  LocalDateTime today = LocalFromOleDate(NowAsOleDate());
  char date[32];
  std::snprintf(date, sizeof date, "%04d.%02d.%02d.", today.year, today.month, today.day);
  return "<PIM." + std::string(date) + RandomLetters(8, 20) + "@" + host_name + ">";
}

std::string MakeBoundary() { return "--_PIM_bound_" + RandomLetters(12, 25); }

}  // namespace tw
