/*
 * Performs one blocking HTTPS transfer with libcurl and builds form bodies. SendHttpsRequest
 * refuses other schemes, sets up a fresh handle through SetOptions and runs it; libcurl hands the
 * answer to KeepBody, which gathers it in a Reception up to the limit. The response is filled from
 * that buffer only after the transfer succeeded; otherwise it carries just an error text.
 */
#include "platform/https_client.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

namespace tw {
namespace {

struct Reception {
  std::string body;
  std::size_t limit = 0;
  bool too_large = false;
};

// Refuses the whole chunk that would pass the limit: with a limit of 1000 and 900 bytes kept, 100
// more are accepted but 101 stop the transfer.
size_t KeepBody(char* data, size_t size, size_t count, void* user) {
  auto* reception = static_cast<Reception*>(user);
  size_t bytes = size * count;
  if (reception->body.size() + bytes > reception->limit) {
    reception->too_large = true;
    return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
  }
  reception->body.append(data, bytes);
  return bytes;
}

void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHttpsAddress(const std::string& url) {
  return url.size() > 8 && (url.compare(0, 8, "https://") == 0 || url.compare(0, 8, "HTTPS://") == 0);
}

// Owns the easy handle and both lists. libcurl keeps only pointers to the lists, so they must live
// until the transfer is over.
struct CurlHandle {
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  curl_slist* connect_to = nullptr;
  ~CurlHandle() {
    curl_slist_free_all(headers);
    curl_slist_free_all(connect_to);
    if (curl) curl_easy_cleanup(curl);
  }
};

// libcurl stores the addresses of `reception`, `error_text` and the request's body, so all of them
// must outlive curl_easy_perform.
void SetOptions(CurlHandle& handle, const HttpsRequest& request, Reception& reception, char* error_text) {
  CURL* curl = handle.curl;
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.max_redirects > 0 ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.max_redirects));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // The standard OpenSSL variable, so that a test CA (or a company's root)
  // can be trusted the same way as by every other OpenSSL program.
  if (const char* ca_file = std::getenv("SSL_CERT_FILE"); ca_file && *ca_file) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file);
  }
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(request.timeout_seconds));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeout_seconds));
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Stops early when the server announces too large a size; KeepBody also counts bytes that come
  // without an announced size.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_response_bytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reception);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tidewing");
  for (const auto& [name, value] : request.headers) {
    handle.headers = curl_slist_append(handle.headers, (name + ": " + value).c_str());
  }
  if (handle.headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, handle.headers);
  if (!request.connect_address.empty()) {
    std::string any_host_to = "::" + request.connect_address + ":" + std::to_string(request.connect_port);
    handle.connect_to = curl_slist_append(handle.connect_to, any_host_to.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_TO, handle.connect_to);
  }
  if (request.method == "POST") {
    // The explicit size lets the body contain zero bytes. POSTFIELDS does not copy the body, and
    // setting it is what makes the request a POST.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
  }
}

}  // namespace

HttpsResponse SendHttpsRequest(const HttpsRequest& request) {
  HttpsResponse response;
  if (!IsHttpsAddress(request.url)) {
    response.error = "Only https:// addresses are fetched: " + request.url;
    return response;
  }
  InitialiseOnce();
  CurlHandle handle;
  if (!handle.curl) {
    response.error = "The HTTPS client could not be started.";
    return response;
  }
  Reception reception;
  reception.limit = request.max_response_bytes;
  char error_text[CURL_ERROR_SIZE] = {};
  SetOptions(handle, request, reception, error_text);
  CURLcode code = curl_easy_perform(handle.curl);
  // Tested before the general error, since a stop by KeepBody would otherwise be reported as a
  // mere write error.
  if (reception.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = "The answer of " + request.url + " is larger than expected.";
    return response;
  }
  if (code != CURLE_OK) {
    response.error = error_text[0] ? std::string(error_text) : std::string(curl_easy_strerror(code));
    return response;
  }
  long status = 0;
  curl_easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &status);
  char* content_type = nullptr;
  curl_easy_getinfo(handle.curl, CURLINFO_CONTENT_TYPE, &content_type);
  response.received = true;
  response.status = static_cast<int>(status);
  // The pointer belongs to the curl handle, so the text is copied before the handle goes; it is
  // null when the server sent no content type.
  response.content_type = content_type ? content_type : "";
  response.body = std::move(reception.body);
  return response;
}

// Bytes outside the plain set become %XX, a space included: the field "q" with "a b&c" gives
// "q=a%20b%26c".
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  static const char kHex[] = "0123456789ABCDEF";
  auto encode = [](const std::string& text) {
    std::string out;
    // Unsigned, so that bytes from 0x80 up give a valid index into kHex: 0xC3 splits into 12 and
    // 3, written "%C3".
    for (unsigned char c : text) {
      bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '.' || c == '_' || c == '~';
      if (plain) {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
    return out;
  };
  std::string text;
  for (const auto& [name, value] : fields) {
    if (!text.empty()) text += '&';
    text += encode(name) + "=" + encode(value);
  }
  return text;
}

}  // namespace tw
