#include "mime/hz_text.h"

#include "mime/iconv_converters.h"

namespace tw {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kGbConverter = "GB18030";

bool IsGbByte(char c) { return c >= 0x21 && c <= 0x7E; }
bool IsAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Reads HZ text one byte at a time, collecting each GB2312 run in its EUC
// form until the run ends.
class HzReader {
 public:
  explicit HzReader(bool& exact) : exact_(exact) {}

  std::string Read(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      i += in_gb_ ? ReadInGb(bytes, i) : ReadInAscii(bytes, i);
    }
    EndGbRun();
    return std::move(out_);
  }

 private:
  // Each returns how many bytes after the one at `i` it used as well.
  size_t ReadInGb(std::string_view bytes, size_t i) {
    const char c = bytes[i];
    const char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
    if (c == '~' && next == '}') {
      EndGbRun();
      return 1;
    }
    if (IsLineEnd(c)) {
      EndGbRun();
      out_ += c;
      return 0;
    }
    if (IsGbByte(c) && IsGbByte(next)) {
      gb_run_ += static_cast<char>(c | 0x80);
      gb_run_ += static_cast<char>(next | 0x80);
      return 1;
    }
    Refuse();
    return 0;
  }

  size_t ReadInAscii(std::string_view bytes, size_t i) {
    const char c = bytes[i];
    std::string_view after = bytes.substr(i + 1);
    if (c == '~') {
      if (after.substr(0, 1) == "~") {
        out_ += '~';
        return 1;
      }
      if (after.substr(0, 1) == "{") {
        in_gb_ = true;
        return 1;
      }
      if (after.substr(0, 1) == "\n") return 1;
      if (after.substr(0, 2) == "\r\n") return 2;
      exact_ = false;  // not an escape: the "~" is shown as it is
      out_ += c;
      return 0;
    }
    if (!IsAsciiByte(c)) {
      Refuse();
      return 0;
    }
    out_ += c;
    return 0;
  }

  void FlushGbRun() {
    if (!gb_run_.empty()) out_ += IconvToUtf8(kGbConverter, gb_run_, exact_);
    gb_run_.clear();
  }

  void EndGbRun() {
    FlushGbRun();
    in_gb_ = false;
  }

  void Refuse() {
    FlushGbRun();
    out_ += kReplacementCharacter;
    exact_ = false;
  }

  bool& exact_;
  bool in_gb_ = false;
  std::string gb_run_;
  std::string out_;
};

}  // namespace

std::string HzToUtf8(std::string_view bytes, bool& exact) { return HzReader(exact).Read(bytes); }

}  // namespace tw
