#include "mime/iconv_converters.h"

#include <errno.h>
#include <iconv.h>

#include <utility>
#include <vector>

namespace tw {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr size_t kMaxCachedConverters = 64;
constexpr size_t kMaxNameLength = 40;
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == ':' || c == '+' || c == '(' || c == ')';
}

bool IsUsableName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name)
    if (!IsNameCharacter(c)) return false;
  return true;
}

// Opening a converter costs a module load and a table lookup; a part of
// every message would otherwise pay for it. Names iconv does not know are
// remembered too, so an unknown label is looked up once. The oldest entry
// goes when the cache is full.
class ConverterCache {
 public:
  ConverterCache() = default;
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;
  ~ConverterCache() {
    for (auto& entry : converters_) Close(entry.second);
  }
  // kNoConverter when iconv lacks the charset.
  iconv_t For(std::string_view name) {
    for (auto& entry : converters_)
      if (entry.first == name) return entry.second;
    if (converters_.size() >= kMaxCachedConverters) {
      Close(converters_.front().second);
      converters_.erase(converters_.begin());
    }
    std::string owned(name);
    iconv_t converter = IsUsableName(name) ? iconv_open("UTF-8", owned.c_str()) : kNoConverter;
    converters_.emplace_back(std::move(owned), converter);
    return converter;
  }

 private:
  static void Close(iconv_t converter) {
    if (converter != kNoConverter) iconv_close(converter);
  }
  std::vector<std::pair<std::string, iconv_t>> converters_;
};

ConverterCache& ThreadConverters() {
  thread_local ConverterCache converters;
  return converters;
}

// Skips a byte the converter refused. In UTF-8 the continuation bytes that
// follow it belong to the same broken character and go with it, so one bad
// character gives one U+FFFD.
size_t SkipRefusedBytes(std::string_view bytes, size_t at, bool utf8) {
  size_t next = at + 1;
  if (utf8)
    while (next < bytes.size() && (static_cast<unsigned char>(bytes[next]) & 0xC0) == 0x80) ++next;
  return next;
}

std::string Convert(iconv_t converter, std::string_view bytes, bool utf8, bool& exact) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  std::string out(bytes.size() * 2 + 16, '\0');
  size_t written = 0;
  size_t read = 0;
  while (true) {
    char* in_pointer = const_cast<char*>(bytes.data() + read);
    size_t in_left = bytes.size() - read;
    char* out_pointer = out.data() + written;
    size_t out_left = out.size() - written;
    size_t result = in_left == 0 ? iconv(converter, nullptr, nullptr, &out_pointer, &out_left)
                                 : iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
    int error = errno;
    read = bytes.size() - in_left;
    written = out.size() - out_left;
    if (result != static_cast<size_t>(-1)) {
      if (in_left == 0) break;
      continue;
    }
    if (error == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    exact = false;
    out.replace(written, 0, kReplacementCharacter);
    written += kReplacementCharacter.size();
    if (error != EILSEQ) break;  // EINVAL: the text ends inside a character
    read = SkipRefusedBytes(bytes, read, utf8);
  }
  out.resize(written);
  return out;
}

bool IsUtf8Name(std::string_view name) { return name == "UTF-8"; }

}  // namespace

bool IconvKnows(std::string_view name) { return ThreadConverters().For(name) != kNoConverter; }

std::string IconvToUtf8(std::string_view name, std::string_view bytes, bool& exact) {
  iconv_t converter = ThreadConverters().For(name);
  if (converter == kNoConverter) {
    if (bytes.empty()) return std::string();
    exact = false;
    return std::string(kReplacementCharacter);
  }
  return Convert(converter, bytes, IsUtf8Name(name), exact);
}

}  // namespace tw
