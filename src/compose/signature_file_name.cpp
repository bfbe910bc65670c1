/*
 * Finds an unused file name, by random draws first and by counting through the numbers when the
 * draws keep hitting taken ones. The name is looked up but not reserved; creating the file is the
 * caller's step.
 */
#include "compose/signature_file_name.h"

#include <random>

#include "platform/file_system.h"

namespace tw {
namespace {

constexpr int kFileNumbers = 10000;
// Random draws before falling back to trying the numbers in order.
constexpr int kRandomDraws = 200;

std::string FileNameFor(int number) { return "Signature" + std::to_string(number) + ".sig"; }

// A folder of that name blocks it just as a file does.
bool Taken(const std::string& path) { return FileExists(path) || DirectoryExists(path); }

}  // namespace

std::string NewSignatureFileName(const std::string& folder, const std::function<int()>& draw) {
  for (int attempt = 0; attempt < kRandomDraws; ++attempt) {
    // The second modulo brings negative draws into range: -1 becomes -1 + 10000 = 9999.
    std::string name = FileNameFor(((draw() % kFileNumbers) + kFileNumbers) % kFileNumbers);
    if (!Taken(folder + name)) return name;
  }
  for (int number = 0; number < kFileNumbers; ++number) {
    std::string name = FileNameFor(number);
    if (!Taken(folder + name)) return name;
  }
  return "";
}

std::string NewSignatureFileName(const std::string& folder) {
  // Seeded once, at the first call, and shared by later ones.
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> numbers(0, kFileNumbers - 1);
  return NewSignatureFileName(folder, [&] { return numbers(generator); });
}

bool IsPlainSignatureFileName(const std::string& file_name) {
  return !file_name.empty() && file_name != "." && file_name != ".." && file_name.find('/') == std::string::npos;
}

}  // namespace tw
