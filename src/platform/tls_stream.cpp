/*
 * Runs a client TLS session with OpenSSL over a socket that is already connected. Handshake builds
 * the context and session, drives SSL_connect while waiting on the socket, and then has
 * CheckCertificate judge the peer; established_ turns true only after both, and Read and Write
 * refuse to work until then. Failures end in socket_.Abort, which takes the code and text to
 * report. OpenSSL's error queue outlives a single call, so it is cleared before each connect, read
 * or write whose result goes to SSL_get_error, and errno is copied before later calls can change
 * it.
 */
#include "platform/tls_stream.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds down and stops at 0, so a deadline 0.6 ms away already counts as expired in the loops
// that test for 0.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Decides how the certificate is matched and whether SNI is sent. An IPv6 address in square
// brackets parses as neither family and so counts as a name.
bool IsNumericAddress(const std::string& host) {
  unsigned char address[16];
  return ::inet_pton(AF_INET, host.c_str(), address) == 1 || ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The reason of the oldest queued OpenSSL error, in OpenSSL's words.
std::string OpenSslReason() {
  // The entry is read before the queue is emptied; clearing it keeps this error from being taken
  // for the cause of a later failure.
  unsigned long error = ERR_peek_error();
  ERR_clear_error();
  if (error == 0) return "unknown error";
  const char* reason = ERR_reason_error_string(error);
  // OpenSSL returns null for a code it has no text for, so the bare reason number is shown then.
  return reason ? reason : "error " + std::to_string(ERR_GET_REASON(error));
}

// OpenSSL 3 reports a connection that ends without a closing alert as this SSL error rather than
// as a system error. The function only peeks, so it must run before the queue is cleared, and
// OpenSslReason can still read the entry afterwards.
bool PeerClosedEarly() {
  unsigned long error = ERR_peek_error();
  return error != 0 && ERR_GET_LIB(error) == ERR_LIB_SSL && ERR_GET_REASON(error) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
}

// Prints the name into a memory BIO. Dropping ASN1_STRFLGS_ESC_MSB keeps non-ASCII characters as
// they are instead of as backslash escapes. The data pointer belongs to the BIO, so the text is
// copied before the BIO is freed.
std::string NameText(const X509_NAME* name) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(std::max(size, 0L)));
}

// Gives "" for a missing or unreadable time. ASN1_TIME_to_tm yields GMT, which makes the fixed
// "UTC" suffix true without any zone conversion.
std::string TimeText(const ASN1_TIME* time) {
  std::tm parts{};
  if (!time || ASN1_TIME_to_tm(time, &parts) != 1) return "";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

// Writes the high four bits of each byte first: the bytes 0x0A 0xFF become "0A:FF". A 32-byte
// digest gives 95 characters, 64 digits and 31 colons.
std::string HexPairs(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    if (i > 0) text += ':';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// OpenSSL's socket BIO writes with write(), which raises SIGPIPE when the
// server has gone; a mail client must hear of that as an error instead.
int WriteWithoutSignal(BIO* bio, const char* data, int size) {
  int fd = -1;
  BIO_get_fd(bio, &fd);
  ssize_t count = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
  // A retry flag left from an earlier send would make a real failure look temporary, so the flags
  // are cleared before this result is judged.
  BIO_clear_retry_flags(bio);
  // A full send buffer or an interrupted call is marked as retryable, which makes SSL_get_error
  // answer SSL_ERROR_WANT_WRITE; other errors surface as SSL_ERROR_SYSCALL with errno.
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
  return static_cast<int>(count);
}

// Builds the method table once, on first use, and shares it between all streams, so it is not
// freed with any of them. Everything except writing is borrowed from OpenSSL's socket BIO, so
// BIO_set_fd and BIO_NOCLOSE work as usual.
BIO_METHOD* SocketMethodWithoutSignal() {
  static BIO_METHOD* method = [] {
    const BIO_METHOD* socket_method = BIO_s_socket();
    BIO_METHOD* made = BIO_meth_new(BIO_TYPE_SOCKET, "socket without SIGPIPE");
    BIO_meth_set_write(made, WriteWithoutSignal);
    BIO_meth_set_read(made, BIO_meth_get_read(socket_method));
    BIO_meth_set_puts(made, BIO_meth_get_puts(socket_method));
    BIO_meth_set_ctrl(made, BIO_meth_get_ctrl(socket_method));
    BIO_meth_set_create(made, BIO_meth_get_create(socket_method));
    BIO_meth_set_destroy(made, BIO_meth_get_destroy(socket_method));
    return made;
  }();
  return method;
}

ServerCertificate Describe(X509* certificate) {
  ServerCertificate info;
  info.subject = NameText(X509_get_subject_name(certificate));
  info.issuer = NameText(X509_get_issuer_name(certificate));
  info.not_before = TimeText(X509_get0_notBefore(certificate));
  info.not_after = TimeText(X509_get0_notAfter(certificate));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // The digest covers the whole encoded certificate; if it cannot be computed the fingerprint
  // stays empty.
  if (X509_digest(certificate, EVP_sha256(), digest, &size) == 1) info.sha256_fingerprint = HexPairs(digest, size);
  return info;
}

}  // namespace

// Drops colons and spaces wherever they stand, then rebuilds the text in the layout of HexPairs,
// so the result can be compared with sha256_fingerprint by plain equality. Any other character
// that is not a hex digit, a tab for example, rejects the whole text.
std::string NormalizedFingerprint(const std::string& text) {
  std::string hex;
  for (char c : text) {
    if (c == ':' || c == ' ') continue;
    // The cast matters because a negative char passed to isxdigit or toupper is undefined
    // behaviour.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
    hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // 32 bytes make 64 digits; a 40-digit SHA-1 fingerprint therefore gives "".
  if (hex.size() != 64) return "";
  std::string pairs;
  for (size_t i = 0; i < hex.size(); i += 2) {
    if (i > 0) pairs += ':';
    pairs.append(hex, i, 2);
  }
  return pairs;
}

TlsStream::TlsStream(TcpSocket& socket) : socket_(socket) {}

TlsStream::~TlsStream() {
  // SSL_free also releases the BIO that the session took over; the descriptor stays open because
  // the BIO was attached with BIO_NOCLOSE.
  if (ssl_) SSL_free(ssl_);
  if (context_) SSL_CTX_free(context_);
}

// Returns false so that a caller can report and leave in one statement. The text is already built
// when the queue is cleared, so OpenSslReason may be used in the argument.
bool TlsStream::Fail(int code, const std::string& text) {
  ERR_clear_error();
  socket_.Abort(code, text);
  return false;
}

// One deadline covers all handshake rounds, but not the time on_unverified takes. Call it once per
// stream, since it creates context_ and ssl_ afresh.
bool TlsStream::Handshake(const std::string& host, int timeout_ms, const UnverifiedCertificateHandler& on_unverified) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  if (!socket_.Connected()) return false;
  ERR_clear_error();
  context_ = SSL_CTX_new(TLS_client_method());
  if (!context_) return Fail(kSocketErrorTls, "TLS cannot be used: " + OpenSslReason());
  SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
  // The chain is checked here, but the verdict is taken after the handshake,
  // so that a certificate the user trusts by its fingerprint can still pass.
  SSL_CTX_set_verify(context_, SSL_VERIFY_NONE, nullptr);
  SSL_CTX_set_default_verify_paths(context_);
  // Partial writes let SSL_write return after one record, so Write can advance step by step; the
  // other flag allows a repeated write to pass the same bytes from a different address.
  SSL_CTX_set_mode(context_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  ssl_ = SSL_new(context_);
  BIO* bio = BIO_new(SocketMethodWithoutSignal());
  // Either allocation may have failed. BIO_free accepts null, and a session that was created is
  // left to the destructor.
  if (!ssl_ || !bio) {
    BIO_free(bio);
    return Fail(kSocketErrorTls, "TLS cannot be used: " + OpenSslReason());
  }
  BIO_set_fd(bio, socket_.Handle(), BIO_NOCLOSE);
  // The session takes ownership of the BIO here, so it must not be freed separately from now on.
  // The same BIO serves both directions.
  SSL_set_bio(ssl_, bio, bio);
  // An address is compared with the certificate's IP entries and gets no SNI, which the standard
  // defines for host names only.
  if (IsNumericAddress(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
  } else {
    SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    SSL_set1_host(ssl_, host.c_str());
    SSL_set_tlsext_host_name(ssl_, host.c_str());
  }

  for (;;) {
    ERR_clear_error();
    int result = SSL_connect(ssl_);
    if (result == 1) break;
    int error = SSL_get_error(ssl_, result);
    int saved_errno = errno;
    bool ready = false;
    if (error == SSL_ERROR_WANT_READ) {
      ready = socket_.WaitForData(RemainingMs(deadline));
    } else if (error == SSL_ERROR_WANT_WRITE) {
      ready = socket_.WaitForWritable(RemainingMs(deadline));
    } else if (PeerClosedEarly() || (error == SSL_ERROR_SYSCALL && saved_errno == 0)) {
      // The end of the stream shows in two ways: as the SSL error PeerClosedEarly recognises, or
      // as a system error with errno 0.
      return Fail(kSocketErrorTls, "The server " + host + " closed the connection during the TLS handshake");
    } else if (error == SSL_ERROR_SYSCALL) {
      return Fail(SocketErrorCode(saved_errno), std::strerror(saved_errno));
    } else {
      return Fail(kSocketErrorTls, "The TLS handshake with " + host + " failed: " + OpenSslReason());
    }
    // An event handler may have closed the connection while we waited.
    if (!socket_.Connected()) return false;
    // A wait that ends early without success just goes round again; the timeout needs both a
    // failed wait and no time left.
    if (!ready && RemainingMs(deadline) == 0)
      return Fail(kSocketErrorTls, "The TLS handshake with " + host + " did not finish in time");
  }
  if (!CheckCertificate(host, on_unverified)) return false;
  established_ = true;
  return true;
}

bool TlsStream::CheckCertificate(const std::string& host, const UnverifiedCertificateHandler& on_unverified) {
  std::unique_ptr<X509, decltype(&X509_free)> certificate(SSL_get1_peer_certificate(ssl_), X509_free);
  // This test must come first, because OpenSSL's verify result is also X509_V_OK when the peer
  // presented no certificate.
  if (!certificate) return Fail(kSocketErrorCertificate, "The server " + host + " sent no certificate");
  long verdict = SSL_get_verify_result(ssl_);
  if (verdict == X509_V_OK) return true;
  std::string problem = X509_verify_cert_error_string(verdict);
  // The connection may be gone by the time the handler answers, so even an accepted certificate
  // counts only while the socket is connected.
  if (on_unverified && on_unverified(Describe(certificate.get()), problem)) return socket_.Connected();
  // A socket that is already closed is not aborted a second time, so the loss is not followed by a
  // certificate error.
  if (!socket_.Connected()) return false;
  return Fail(kSocketErrorCertificate, "The certificate of " + host + " is not trusted: " + problem);
}

size_t TlsStream::BufferedBytes() const { return ssl_ ? static_cast<size_t>(SSL_pending(ssl_)) : 0; }

// A readable socket does not promise application data: the bytes may be part of a record or a
// protocol message, and Read then returns 0.
bool TlsStream::WaitForData(int milliseconds) {
  if (BufferedBytes() > 0) return true;
  return socket_.WaitForData(milliseconds);
}

// A result of 0 means nothing can be read yet, not the end of the stream; the end and errors are
// thrown.
size_t TlsStream::Read(char* buffer, size_t max_bytes) {
  if (!socket_.Connected() || !established_) throw socket_.Abort(ENOTCONN, "Not connected.");
  ERR_clear_error();
  int count = SSL_read(ssl_, buffer, static_cast<int>(std::min<size_t>(max_bytes, INT_MAX)));
  if (count > 0) return static_cast<size_t>(count);
  int error = SSL_get_error(ssl_, count);
  int saved_errno = errno;
  switch (error) {
    case SSL_ERROR_WANT_READ:
      return 0;
    case SSL_ERROR_WANT_WRITE:
      // TLS may have to send before it can read on. The short wait keeps a caller that retries at
      // once from spinning.
      socket_.WaitForWritable(50);
      return 0;
    case SSL_ERROR_ZERO_RETURN:
      throw socket_.Abort(ECONNRESET, "The connection was closed by the server");
    case SSL_ERROR_SYSCALL:
      if (saved_errno == 0) throw socket_.Abort(ECONNRESET, "The connection was closed by the server");
      throw socket_.Abort(SocketErrorCode(saved_errno), std::strerror(saved_errno));
    default:
      if (PeerClosedEarly()) {
        ERR_clear_error();
        throw socket_.Abort(ECONNRESET, "The connection was closed by the server");
      }
      throw socket_.Abort(kSocketErrorTls, "TLS error: " + OpenSslReason());
  }
}

// Returns once OpenSSL has taken all bytes, or throws; part of the data may have gone out before a
// throw. The deadline covers the whole text, and empty input returns without looking at the
// connection.
void TlsStream::Write(std::string_view bytes, int timeout_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!bytes.empty()) {
    if (!socket_.Connected() || !established_) throw socket_.Abort(ENOTCONN, "Not connected.");
    ERR_clear_error();
    int count = SSL_write(ssl_, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)));
    if (count > 0) {
      // A record carries at most 16384 bytes, so 40000 bytes typically go in steps of 16384, 16384
      // and 7232.
      bytes.remove_prefix(static_cast<size_t>(count));
      continue;
    }
    int error = SSL_get_error(ssl_, count);
    int saved_errno = errno;
    bool ready = false;
    if (error == SSL_ERROR_WANT_WRITE) {
      ready = socket_.WaitForWritable(RemainingMs(deadline));
    } else if (error == SSL_ERROR_WANT_READ) {
      ready = socket_.WaitForData(RemainingMs(deadline));
    } else if (error == SSL_ERROR_SYSCALL && saved_errno != 0) {
      throw socket_.Abort(SocketErrorCode(saved_errno), std::strerror(saved_errno));
    } else {
      throw socket_.Abort(kSocketErrorTls, "TLS error: " + OpenSslReason());
    }
    // If the socket closed during the wait, this test is passed over and the check at the top of
    // the loop raises the error.
    if (!ready && socket_.Connected() && RemainingMs(deadline) == 0)
      throw socket_.Abort(ETIMEDOUT, "The server does not accept data");
  }
}

void TlsStream::Close() {
  if (established_ && socket_.Connected()) {
    // One try at the closing alert: a server that does not read it must not
    // hold up the close.
    ERR_clear_error();
    SSL_shutdown(ssl_);
    ERR_clear_error();
  }
  // Reset even when no alert could be sent, so later reads and writes fail as not connected.
  established_ = false;
  socket_.Close();
}

std::string TlsStream::ProtocolVersion() const { return ssl_ ? SSL_get_version(ssl_) : ""; }

}  // namespace tw
