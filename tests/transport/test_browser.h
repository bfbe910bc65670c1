// The browser's part of a sign-in, played by a test: it fetches the
// authorization address (over HTTPS, trusting SSL_CERT_FILE, as the peer's
// test CA), takes the provider's redirect without following it, lets the
// test change it, then fetches it from the loopback listener. Runs in a
// thread of its own, as a browser is a process of its own.
#pragma once

#include <curl/curl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace tw::testing {

struct BrowserVisit {
  long authorization_status = 0;  // the provider's answer
  std::string redirect;           // where it sent the browser (after the test's change)
  std::string page;               // what the loopback listener answered
  std::string error;
};

inline size_t KeepBrowserText(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// One GET without following redirects; `location` receives the redirect.
inline long BrowserGet(const std::string& url, std::string& body, std::string& location, std::string& error) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (const char* ca_file = std::getenv("SSL_CERT_FILE")) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBrowserText);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  long status = 0;
  CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* redirect = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &redirect);
    location = redirect ? redirect : "";
  } else {
    error = curl_easy_strerror(code);
  }
  curl_easy_cleanup(curl);
  return status;
}

// Visits `address` as a browser would; `change` may rewrite the redirect.
inline BrowserVisit VisitAsBrowser(const std::string& address,
                                   const std::function<std::string(const std::string&)>& change = {}) {
  BrowserVisit visit;
  std::string body, ignored;
  visit.authorization_status = BrowserGet(address, body, visit.redirect, visit.error);
  if (visit.redirect.empty()) return visit;
  if (change) visit.redirect = change(visit.redirect);
  BrowserGet(visit.redirect, visit.page, ignored, visit.error);
  return visit;
}

// Starts the visit in a thread; the caller joins it.
inline std::thread StartBrowser(const std::string& address, BrowserVisit& visit,
                                std::function<std::string(const std::string&)> change = {}) {
  return std::thread([address, &visit, change] { visit = VisitAsBrowser(address, change); });
}

}  // namespace tw::testing
