/*
 * Runs a short protocol dialogue with a mail server and reports whether it answered as expected.
 * Each entry point hands its dialogue to Probe::Run, which opens the connection, secures it at
 * once for kTls, runs the dialogue and closes. For kStartTls the dialogue itself asks for the
 * upgrade and then calls Secure. Steps return false on failure, after Fail has recorded the reason
 * in the shared result, so callers just pass the false on.
 */
#include "transport/server_probe.h"

#include <functional>
#include <vector>

#include "mime/text_helpers.h"
#include "platform/system_shell.h"
#include "transport/command_text.h"
#include "transport/line_connection.h"

namespace tw {
namespace {

// A capability list longer than this is no mail server's.
constexpr int kMaxReplyLines = 200;

// Keeps the first failure text the connection reports, for Probe::Fail to prefer over its own
// wording.
class ProbeEvents : public ConnectionEvents {
 public:
  void ConnectionLookup(TcpSocket&) override {}
  void ConnectionOpened() override {}
  void ConnectionClosed() override {}
  void ConnectionFailed(int, const std::string& text) override {
    if (error.empty()) error = text;
  }
  void ConnectionSent(const std::string&) override {}
  std::string error;
};

// One probe's connection and what it has learnt so far.
class Probe {
 public:
  explicit Probe(const ProbeTarget& target) : target_(target), connection_(events_) {}

  bool Open() {
    // The empty reason leaves the wording to ConnectionFailed; if that gave none, the error stays
    // empty and a later Fail may still fill it.
    if (!connection_.Open(target_.address, target_.port, true, target_.timeout_ms)) return Fail("");
    return target_.security != ConnectionSecurity::kTls || Secure();
  }

  bool Secure() {
    // Returning true lets the handshake go on, so a certificate problem ends up in the result
    // beside a successful answer.
    auto note_problem = [this](const ServerCertificate&, const std::string& problem) {
      result_.certificate_problem = problem;
      return true;
    };
    return connection_.StartTls(target_.host, target_.timeout_ms, note_problem) || Fail("");
  }

  // One reply line without its line end; false when none came in time.
  bool ReadLine(std::string& line) {
    // The deadline is renewed for each line, so the limit bounds one wait and not the whole reply:
    // with 5000 ms, three lines may take nearly 15 seconds.
    auto deadline = LineConnection::Clock::now() + std::chrono::milliseconds(target_.timeout_ms);
    if (connection_.ReadLine(line, deadline) != ReadOutcome::kDone)
      return Fail("The server did not answer in time.");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
  }

  void Send(const std::string& command) { connection_.Send(command + "\r\n", target_.timeout_ms); }

  // The first recorded reason wins, as later failures tend to follow from it. It returns false so
  // that a step can fail and report in one statement.
  bool Fail(const std::string& why) {
    if (result_.error.empty()) result_.error = !events_.error.empty() ? events_.error : why;
    return false;
  }

  // Runs `dialogue` and closes; a broken connection is a failed probe.
  ProbeResult Run(const std::function<bool(Probe&)>& dialogue) {
    try {
      // The dialogue starts only on an open connection, already encrypted for kTls. A socket error
      // thrown anywhere inside lands in the catch below instead of reaching the caller.
      result_.answered = Open() && dialogue(*this);
    } catch (const TcpSocketError& error) {
      Fail(error.what());
      result_.answered = false;
    }
    if (connection_.Connected()) connection_.Close();
    if (result_.answered) result_.error.clear();
    return result_;
  }

  ConnectionSecurity Security() const { return target_.security; }

 private:
  ProbeTarget target_;
  // Must stay declared before `connection_`: members are built in this order, and the connection
  // is given these events when constructed.
  ProbeEvents events_;
  LineConnection connection_;
  ProbeResult result_;
};

// `word` must be given in upper case, since only the line's word is converted. Comparing whole
// words keeps "STLSX" from passing for "STLS".
bool FirstWordIs(const std::string& line, const std::string& word) {
  std::vector<std::string> words = SplitAtBlanks(line);
  return !words.empty() && UpperCase(words.front()) == word;
}

// The lines of a POP3 multi-line reply up to its "." line.
bool ReadPop3List(Probe& probe, std::vector<std::string>& lines) {
  // The cap stops a server that keeps sending lines and never the closing "."; each line by itself
  // would arrive in time.
  for (int count = 0; count < kMaxReplyLines; ++count) {
    std::string line;
    if (!probe.ReadLine(line)) return false;
    if (line == ".") return true;
    lines.push_back(line);
  }
  return probe.Fail("The server's capability list does not end.");
}

bool Pop3Dialogue(Probe& probe) {
  std::string line;
  if (!probe.ReadLine(line)) return false;
  if (line.rfind("+OK", 0) != 0) return probe.Fail("The server does not greet as a POP3 server: " + line);
  probe.Send("CAPA");
  if (!probe.ReadLine(line)) return false;
  std::vector<std::string> capabilities;
  // A server without CAPA (-ERR) is still a POP3 server, but then it lists no STLS.
  if (line.rfind("+OK", 0) == 0 && !ReadPop3List(probe, capabilities)) return false;
  if (probe.Security() == ConnectionSecurity::kStartTls) {
    bool offers_stls = false;
    for (const std::string& capability : capabilities) offers_stls = offers_stls || FirstWordIs(capability, "STLS");
    if (!offers_stls) return probe.Fail("The server does not offer STLS.");
    probe.Send("STLS");
    if (!probe.ReadLine(line)) return false;
    if (line.rfind("+OK", 0) != 0) return probe.Fail("The server refused STLS: " + line);
    // The handshake may start only after the server's +OK, because until then it still expects
    // plain commands.
    if (!probe.Secure()) return false;
  }
  // The reply to QUIT is not awaited: the probe has its answer, and Run closes the connection.
  probe.Send("QUIT");
  return true;
}

// The lines of an SMTP reply (continued while the fourth character is '-');
// false unless its code is `code`.
bool ReadSmtpReply(Probe& probe, const char* code, std::vector<std::string>& lines) {
  for (int count = 0; count < kMaxReplyLines; ++count) {
    std::string line;
    if (!probe.ReadLine(line)) return false;
    // Every line of the reply must carry the expected code, continuation lines included.
    if (line.rfind(code, 0) != 0) return probe.Fail("The server does not answer as an SMTP server: " + line);
    // Drops the code and its separator: "250-STARTTLS" is stored as "STARTTLS" and asks for
    // another line, while "250 HELP" is stored as "HELP" and ends the reply. A bare "250" stores
    // "" and ends it too.
    lines.push_back(line.size() > 4 ? line.substr(4) : "");
    if (line.size() < 4 || line[3] != '-') return true;
  }
  return probe.Fail("The server's reply does not end.");
}

bool SmtpDialogue(Probe& probe) {
  std::vector<std::string> lines;
  if (!ReadSmtpReply(probe, "220", lines)) return false;
  probe.Send("EHLO " + SingleLineArgument(LocalHostName()));
  std::vector<std::string> extensions;
  if (!ReadSmtpReply(probe, "250", extensions)) return false;
  if (probe.Security() == ConnectionSecurity::kStartTls) {
    bool offers_starttls = false;
    for (const std::string& extension : extensions) offers_starttls = offers_starttls || FirstWordIs(extension, "STARTTLS");
    if (!offers_starttls) return probe.Fail("The server does not offer STARTTLS.");
    probe.Send("STARTTLS");
    lines.clear();
    // As with STLS, the upgrade waits for the server's consent, here a 220 reply.
    if (!ReadSmtpReply(probe, "220", lines) || !probe.Secure()) return false;
  }
  probe.Send("QUIT");
  return true;
}

}  // namespace

ProbeResult ProbePop3Server(const ProbeTarget& target) { return Probe(target).Run(Pop3Dialogue); }

ProbeResult ProbeSmtpServer(const ProbeTarget& target) { return Probe(target).Run(SmtpDialogue); }

}  // namespace tw
