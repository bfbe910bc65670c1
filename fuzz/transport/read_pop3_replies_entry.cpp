/*
 * Splits the input into a size byte, a status line and list data, and runs each part through the
 * POP3 parsing helpers. The data is gathered twice, whole and in pieces, and the two Gathered
 * records must agree; the lines of the whole pass then feed the list readers. Parsed values are
 * mostly dropped, so faults show as exceptions or crashes.
 */
#include "read_pop3_replies_entry.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mime/server_text.h"
#include "transport/multiline_reply.h"
#include "transport/pop3_reply.h"
#include "transport/sasl_mechanisms.h"

namespace tw {
namespace {

// The client's caps on a UIDL list beyond the lines STAT counted.
constexpr size_t kUidlSlackLines = 1000;

// What one pass of the collector left behind; all four fields are compared between the two passes,
// so a new field belongs in that comparison too.
struct Gathered {
  std::vector<std::string> lines;
  size_t used = 0;
  bool finished = false;
  size_t line_count = 0;
};

// The lines of a UIDL or CAPA list (no line budget), from `data` handed to
// the collector in pieces of `piece_size`.
Gathered Gather(std::string_view data, size_t piece_size) {
  Gathered gathered;
  MultilineReplyCollector collector(gathered.lines, {.line_budget = false});
  // Ends once the collector has finished, so no further piece is handed over after the end of the
  // reply. substr cuts the last piece short where the data ends.
  for (size_t at = 0; at < data.size() && !collector.Finished(); at += piece_size)
    gathered.used += collector.Add(data.substr(at, piece_size));
  gathered.finished = collector.Finished();
  gathered.line_count = collector.LineCount();
  return gathered;
}

// A message's data as RETR gathers it: held to the line budget, kept as text
// beyond it.
void GatherMessage(std::string_view data, size_t piece_size) {
  std::vector<std::string> lines;
  MultilineReplyCollector collector(lines, {.keep_raw_over_budget = true});
  for (size_t at = 0; at < data.size() && !collector.Finished(); at += piece_size)
    collector.Add(data.substr(at, piece_size));
  if (collector.OverLineBudget() && !lines.empty()) throw std::logic_error("lines kept over the budget");
}

void ReadStatusLine(const std::string& line) {
  ReadPop3StatusLine(line, false);
  // Only this second reading can come out as a challenge that is then decoded; the first one's
  // result is dropped.
  Pop3StatusLine status = ReadPop3StatusLine(line, true);
  NthWordAsInteger(status.text, 1, 0);
  NthWordAsInteger(status.text, 2, 100);
  if (status.kind == Pop3StatusLine::Kind::kChallenge) {
    std::string challenge = SaslDecodeBase64(status.text);
    CramMd5Response("user", "password", challenge);
  }
}

void ReadLists(const std::vector<std::string>& lines) {
  std::vector<Pop3Uidl> list;
  // The limit grows with the input: 5 lines are read under a limit of 1005. The list is used only
  // when the reader accepts it.
  if (ReadUidlList(lines, lines.size() + kUidlSlackLines, list)) UidlsByNumber(std::move(list), 3);
  std::vector<std::string> mechanisms = SaslMechanismsOfCapabilities(lines);
  ChooseMechanism(AuthSetting::kAuto, mechanisms, true);
  ChooseOAuthMechanism(mechanisms);
}

}  // namespace

void FuzzReadPop3Replies(const uint8_t* data, size_t size) {
  if (size == 0) return;
  // Gives 1 to 16: a first byte of 0 gives 1, and 37 gives 6. It must not be 0, or the loops that
  // step by it would never advance.
  const size_t piece_size = 1 + data[0] % 16;
  std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t status_end = reply.find('\n');
  // The status line keeps its line feed. Without one, the whole reply is the status line and the
  // data part is empty.
  status_end = status_end == std::string_view::npos ? reply.size() : status_end + 1;
  ReadStatusLine(std::string(reply.substr(0, status_end)));
  std::string_view data_part = reply.substr(status_end);

  // A piece larger than the data makes Gather call the collector once, or not at all when the data
  // is empty.
  Gathered whole = Gather(data_part, data_part.size() + 1);
  Gathered pieces = Gather(data_part, piece_size);
  if (whole.lines != pieces.lines || whole.used != pieces.used || whole.finished != pieces.finished ||
      whole.line_count != pieces.line_count)
    throw std::logic_error("the reply gathered in pieces differs from the reply gathered whole");
  GatherMessage(data_part, piece_size);
  ReadLists(whole.lines);
}

}  // namespace tw
