// TLS (OpenSSL) over a connected TcpSocket, as the ByteStream the mail
// clients read and write once a connection is secured: right after connecting
// (implicit TLS, ports 995 and 465) or after the server agreed to STARTTLS.
// TLS 1.2 is the least accepted; the server's certificate is checked against
// the system's CA store (SSL_CERT_FILE and SSL_CERT_DIR are honoured) and
// against the host name or numeric address that was dialled; a host name is
// also sent as SNI.
//
// A certificate that does not verify is put to the caller's handler, which
// may accept it (a fingerprint the user trusts); without a handler, or when
// it refuses, the connection ends with an error that names the reason.
//
// Every failure (handshake, certificate, a broken or closed connection) is
// reported through the socket's OnError, the socket is closed, and Read and
// Write raise TcpSocketError, exactly as the plain socket does. Waits run in
// the socket's short steps, so the event loop keeps running. Decrypted bytes
// that OpenSSL holds count as BufferedBytes, so a reader never waits on a
// silent socket while a reply is already in hand. User-interface thread only;
// the socket must outlive the stream.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"
#include "platform/tcp_socket.h"

struct ssl_ctx_st;
struct ssl_st;

namespace tw {

// The codes a TLS failure is reported with (beside the socket's own).
inline constexpr int kSocketErrorTls = 12001;          // handshake or record layer
inline constexpr int kSocketErrorCertificate = 12002;  // the certificate was not trusted

// The certificate a server showed, as a person is asked about it.
struct ServerCertificate {
  std::string subject;  // one line, RFC 2253 order
  std::string issuer;
  std::string not_before;  // "2026-01-31 12:00:00 UTC"
  std::string not_after;
  std::string sha256_fingerprint;  // upper-case hex pairs joined by ':'
};

// Decides about a certificate that failed verification for `problem` (the
// reason in OpenSSL's words, e.g. "certificate has expired"); true goes on.
using UnverifiedCertificateHandler = std::function<bool(const ServerCertificate&, const std::string& problem)>;

class TlsStream : public ByteStream {
 public:
  explicit TlsStream(TcpSocket& socket);
  ~TlsStream() override;
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  // Runs the client handshake for `host` (a name or a numeric address)
  // within `timeout_ms`. False when it failed: the error has been reported
  // and the socket is closed.
  bool Handshake(const std::string& host, int timeout_ms, const UnverifiedCertificateHandler& on_unverified);

  bool Connected() const override { return socket_.Connected(); }
  size_t BufferedBytes() const override;
  bool WaitForData(int milliseconds) override;
  size_t Read(char* buffer, size_t max_bytes) override;
  void Write(std::string_view bytes, int timeout_ms) override;
  // Sends the closing alert when it can, then closes the socket.
  void Close() override;

  // "TLSv1.3" and the like, once the handshake is done.
  std::string ProtocolVersion() const;

 private:
  bool Fail(int code, const std::string& text);
  bool CheckCertificate(const std::string& host, const UnverifiedCertificateHandler& on_unverified);

  TcpSocket& socket_;
  ssl_ctx_st* context_ = nullptr;
  ssl_st* ssl_ = nullptr;
  bool established_ = false;
};

// A SHA-256 fingerprint typed as "ab:cd...", "AB CD ..." or "abcd..." in the
// form ServerCertificate gives; "" when it is not 32 bytes of hex.
std::string NormalizedFingerprint(const std::string& text);

}  // namespace tw
