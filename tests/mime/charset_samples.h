// Sample text in the charsets that mail still arrives in, made from UTF-8
// with glibc's iconv (HZ, which iconv lacks, from its GB2312 form), so that
// the tests hold readable text instead of escape bytes.
#pragma once

#include <iconv.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tw::testing {

// `utf8` written in `charset` by iconv; empty (and a test failure) when
// iconv cannot write it.
inline std::string Encoded(const std::string& charset, const std::string& utf8) {
  iconv_t converter = iconv_open(charset.c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot write " << charset;
    return {};
  }
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* out_pointer = out.data();
  size_t out_left = out.size();
  bool done = iconv(converter, &in, &in_left, &out_pointer, &out_left) != static_cast<size_t>(-1) &&
              iconv(converter, nullptr, nullptr, &out_pointer, &out_left) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (!done) {
    ADD_FAILURE() << "iconv cannot write the sample in " << charset;
    return {};
  }
  out.resize(out.size() - out_left);
  return out;
}

// HZ (RFC 1843): each run of GB2312 characters, their high bits cleared,
// between "~{" and "~}"; "~" itself as "~~".
inline std::string HzEncoded(const std::string& utf8) {
  std::string gb = Encoded("GB2312", utf8);
  std::string hz;
  bool in_gb = false;
  for (size_t i = 0; i < gb.size(); ++i) {
    bool high = static_cast<unsigned char>(gb[i]) >= 0x80;
    if (high != in_gb) hz += high ? "~{" : "~}";
    in_gb = high;
    if (high) {
      hz += static_cast<char>(gb[i] & 0x7F);
      hz += static_cast<char>(gb[++i] & 0x7F);
    } else {
      hz += gb[i] == '~' ? "~~" : std::string(1, gb[i]);
    }
  }
  if (in_gb) hz += "~}";
  return hz;
}

// The sample written in the charset a label names.
inline std::string SampleIn(const std::string& label, const std::string& utf8) {
  return label == "hz-gb-2312" ? HzEncoded(utf8) : Encoded(label, utf8);
}

struct CharsetSample {
  std::string label;               // as a mail would carry it
  std::vector<std::string> lines;  // the text, in UTF-8
};

// Charsets that browsers no longer read or never knew, each with a real
// sample over two lines (stateful encodings must carry their state from
// one line to the next).
inline std::vector<CharsetSample> SevenBitAndOlderCharsetSamples() {
  return {
      {"iso-2022-kr", {"안녕하세요, 세계", "한국어 메일입니다"}},
      {"hz-gb-2312", {"你好，世界 ~ 中文", "第二行"}},
      {"utf-7", {"Grüße + 你好", "~/mail & more"}},
      {"iso-2022-cn", {"中文邮件", "第二行"}},
      {"iso-2022-cn-ext", {"中文", "臺灣"}},  // GB 2312, then CNS 11643
      {"iso-2022-jp-2", {"日本語と한국어", "Ελληνικά"}},
      {"euc-tw", {"中華民國", "臺灣"}},
      {"johab", {"한국어", "조합형"}},
      {"ibm850", {"Größe", "Ørsted"}},
  };
}

}  // namespace tw::testing
