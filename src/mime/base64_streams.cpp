/*
 * Converts bytes to Base64 text and back on their way to a target stream. Both directions cut a
 * write into blocks, convert each block in scratch_ and pass the result on in one write. What does
 * not fill a group, up to two bytes when encoding or three characters when decoding, waits in the
 * object for the next write, so it does not matter where a caller splits its data. Encoded output
 * is complete only once the encoder is finished or destroyed; the decoder has no closing step.
 */
#include "mime/base64_streams.h"

#include <algorithm>
#include <array>

#include "mime/mime_error.h"

namespace tw {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 76;
// Input is taken in blocks, so the scratch output of one write stays small
// whatever the size of the write: 57 * 1024 bytes make whole lines.
constexpr size_t kBlockSize = 57 * 1024;
// This and the next two markers must stay above 63, because the fast path in DecodeBlock
// recognises them by the top two bits: 64 is 0x40, 99 is 0x63.
constexpr unsigned char kPad = 64;
// Any byte outside the alphabet: it still fills its place in a group.
constexpr unsigned char kStray = 99;
// CR and LF in the fast table: skipped, never part of a group.
constexpr unsigned char kLineBreak = 0x80;

struct DecodeTables {
  std::array<unsigned char, 256> values{};  // what each byte stands for in a group
  std::array<unsigned char, 256> fast{};    // the same, with line breaks marked
};

DecodeTables MakeDecodeTables() {
  DecodeTables tables;
  tables.values.fill(kStray);
  for (int i = 0; i < 64; ++i) tables.values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  tables.values['='] = kPad;
  tables.fast = tables.values;
  tables.fast['\r'] = kLineBreak;
  tables.fast['\n'] = kLineBreak;
  return tables;
}

const DecodeTables& Tables() {
  static const DecodeTables tables = MakeDecodeTables();
  return tables;
}

// One group of four values to 0 to 3 bytes, pad markers and stray values
// taking part as the numbers they are.
size_t DecodeGroup(const unsigned char v[4], char* out) {
  if (v[0] == kPad) return 0;
  // Addition lets a stray value carry into its neighbour's bits, which OR would not: values 19 and
  // 99 give 76 + 6 = 82, where OR gives 78.
  out[0] = static_cast<char>(((v[0] << 2) + (v[1] >> 4)) & 0xFF);
  if (v[2] == kPad) return 1;
  out[1] = static_cast<char>((((v[1] & 0x0F) << 4) + (v[2] >> 2)) & 0xFF);
  if (v[3] == kPad) return 2;
  out[2] = static_cast<char>((((v[2] & 0x03) << 6) + v[3]) & 0xFF);
  return 3;
}

void EncodeGroup(const unsigned char* in, char* out) {
  out[0] = kAlphabet[in[0] >> 2];
  out[1] = kAlphabet[((in[0] & 0x03) << 4) | (in[1] >> 4)];
  out[2] = kAlphabet[((in[1] & 0x0F) << 2) | (in[2] >> 6)];
  out[3] = kAlphabet[in[2] & 0x3F];
}

}  // namespace

TBase64EncodingStream::~TBase64EncodingStream() {
  try {
    Finish();
  } catch (...) {
    // A destructor must not throw; the target's failure has nowhere to go.
  }
}

size_t TBase64EncodingStream::Write(const char* data, size_t count) {
  for (size_t done = 0; done < count;) {
    size_t block = std::min(count - done, kBlockSize);
    EncodeBlock(reinterpret_cast<const unsigned char*>(data) + done, block);
    done += block;
  }
  return count;
}

void TBase64EncodingStream::EncodeBlock(const unsigned char* in, size_t count) {
  input_total_ += static_cast<int64_t>(count);
  const size_t groups = (count + static_cast<size_t>(pending_count_)) / 3;
  // Earlier writes may have partly filled the current line, hence room for one extra line break: a
  // single group that completes a line needs 4 + 2 characters.
  scratch_.resize(groups * 4 + (groups * 4 / kLineLength + 1) * 2);
  cursor_ = scratch_.data();
  size_t used = 0;
  if (pending_count_ > 0) {
    unsigned char group[3] = {pending_[0], pending_[1], 0};
    while (pending_count_ < 3 && used < count) group[pending_count_++] = in[used++];
    // Still short of a group, so the bytes go back to pending_. Three writes of one byte each send
    // nothing, nothing, then four characters.
    if (pending_count_ < 3) {
      pending_[0] = group[0];
      pending_[1] = group[1];
      return;
    }
    AppendGroup(group);
    pending_count_ = 0;
  }
  for (; count - used >= 3; used += 3) AppendGroup(in + used);
  while (used < count) pending_[pending_count_++] = in[used++];
  size_t written = static_cast<size_t>(cursor_ - scratch_.data());
  if (written > 0) target_.Write(scratch_.data(), written);
}

void TBase64EncodingStream::AppendGroup(const unsigned char* group) {
  EncodeGroup(group, cursor_);
  cursor_ += 4;
  characters_written_ += 4;
  // The count runs across writes and leaves out the breaks themselves. A break follows as soon as
  // a line is full: 57 bytes give 76 characters and CR LF, even if no more data comes.
  if (characters_written_ % kLineLength == 0) {
    cursor_[0] = '\r';
    cursor_[1] = '\n';
    cursor_ += 2;
  }
}

void TBase64EncodingStream::Finish() {
  if (finished_) return;
  // Set before the write, so the destructor does not try again after a target that threw.
  finished_ = true;
  int left = static_cast<int>(input_total_ % 3);
  if (left == 0) return;
  // With one byte left, pending_[1] may still hold a byte of an earlier group, so zero takes its
  // place. "M" becomes "TQ==" and "Ma" becomes "TWE=".
  unsigned char group[3] = {pending_[0], left == 2 ? pending_[1] : static_cast<unsigned char>(0), 0};
  char chars[4];
  EncodeGroup(group, chars);
  if (left == 1) chars[2] = '=';
  chars[3] = '=';
  target_.Write(chars, 4);
}

size_t TBase64EncodingStream::Read(char*, size_t) { throw MimeError(kInvalidStreamOperation); }

int64_t TBase64EncodingStream::Seek(int64_t offset, SeekOrigin origin) {
  bool asks_position = (origin == SeekOrigin::kBeginning && offset == characters_written_) ||
                       (origin != SeekOrigin::kBeginning && offset == 0);
  if (!asks_position) throw MimeError(kInvalidStreamOperation);
  return characters_written_;
}

size_t TBase64DecodingStream::Write(const char* data, size_t count) {
  size_t produced = 0;
  for (size_t done = 0; done < count;) {
    size_t block = std::min(count - done, kBlockSize);
    produced += DecodeBlock(reinterpret_cast<const unsigned char*>(data) + done, block);
    done += block;
  }
  return produced;
}

size_t TBase64DecodingStream::DecodeBlock(const unsigned char* in, size_t count) {
  const DecodeTables& tables = Tables();
  // Held characters count too: 2 held and 6 new make 2 groups, so 6 bytes, with 3 to spare.
  scratch_.resize((count + static_cast<size_t>(group_count_)) / 4 * 3 + 3);
  char* const start = scratch_.data();
  char* cursor = start;
  size_t i = 0;
  while (i < count) {
    // Whole groups of plain alphabet characters: the common case.
    if (group_count_ == 0) {
      while (i + 4 <= count) {
        unsigned char a = tables.fast[in[i]], b = tables.fast[in[i + 1]];
        unsigned char c = tables.fast[in[i + 2]], d = tables.fast[in[i + 3]];
        if ((a | b | c | d) & 0xC0) break;  // pad, stray byte or line break
        uint32_t bits = (uint32_t{a} << 18) | (uint32_t{b} << 12) | (uint32_t{c} << 6) | d;
        cursor[0] = static_cast<char>(bits >> 16);
        cursor[1] = static_cast<char>(bits >> 8);
        cursor[2] = static_cast<char>(bits);
        cursor += 3;
        i += 4;
      }
      if (i >= count) break;
    }
    // One character at a time until group_ is full, then back to the fast loop. This handles
    // groups that are split by a line break or by the end of a write, or that contain a pad or
    // stray byte.
    char ch = static_cast<char>(in[i++]);
    if (ch == '\r' || ch == '\n') continue;
    group_[group_count_++] = ch;
    if (group_count_ == 4) {
      unsigned char values[4];
      for (int k = 0; k < 4; ++k) values[k] = tables.values[static_cast<unsigned char>(group_[k])];
      cursor += DecodeGroup(values, cursor);
      group_count_ = 0;
    }
  }
  size_t produced = static_cast<size_t>(cursor - start);
  if (produced > 0) target_.Write(start, produced);
  return produced;
}

size_t TBase64DecodingStream::Read(char*, size_t) { throw MimeError(kInvalidStreamOperation); }

int64_t TBase64DecodingStream::Seek(int64_t, SeekOrigin) { throw MimeError(kInvalidStreamOperation); }

std::string EncodeBase64(const std::string& bytes) {
  MemoryByteStream target;
  target.Bytes().reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 * 2);
  {
    // The inner scope destroys the encoder, which writes the final group, before the bytes are
    // moved out.
    TBase64EncodingStream encoder(target);
    encoder.Write(bytes);
  }
  return std::move(target.Bytes());
}

std::string DecodeBase64(const std::string& text) {
  MemoryByteStream target;
  target.Bytes().reserve(text.size() / 4 * 3 + 3);
  TBase64DecodingStream decoder(target);
  decoder.Write(text);
  return std::move(target.Bytes());
}

}  // namespace tw
