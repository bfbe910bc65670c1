/*
 * Sends one form POST to a provider's token endpoint and sorts the outcome into tokens or an
 * error. The checks run from the outside in: was there an answer, is it a JSON object, does it
 * report an error, does it hold a bearer token; the first that fails fills the error text and
 * returns. Only the last step sets ok, so an early return cannot pass for success.
 */
#include "transport/oauth_token_endpoint.h"

#include <nlohmann/json.hpp>

#include "mime/text_helpers.h"
#include "platform/https_client.h"

namespace tw {
namespace {

// A field that is missing, null or of another type reads as "", so callers have one case to test
// for.
std::string StringField(const nlohmann::json& answer, const char* name) {
  auto found = answer.find(name);
  return found != answer.end() && found->is_string() ? found->get<std::string>() : "";
}

// Some providers send the lifetime as a string.
long SecondsField(const nlohmann::json& answer, const char* name) {
  auto found = answer.find(name);
  if (found == answer.end()) return 0;
  if (found->is_number_integer()) return found->get<long>();
  if (found->is_string()) {
    try {
      // Reads leading digits: "3600" gives 3600. Text without a number, or one too large for a
      // long, throws and counts as not given.
      return std::stol(found->get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

std::string ProviderRefusal(const OAuthProvider& provider, const std::string& code, const std::string& description) {
  std::string text = provider.name + " refused the request (" + code + ")";
  return description.empty() ? text + "." : text + ": " + description;
}

}  // namespace

TokenEndpointAnswer RequestTokens(const OAuthProvider& provider,
                                  std::vector<std::pair<std::string, std::string>> fields) {
  TokenEndpointAnswer answer;
  fields.emplace_back("client_id", provider.client_id);
  if (!provider.client_secret.empty()) fields.emplace_back("client_secret", provider.client_secret);
  HttpsRequest request;
  request.method = "POST";
  request.url = provider.token_endpoint;
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
  request.body = FormEncode(fields);
  // With no redirect followed, a 3xx answer ends below as an error.
  request.max_redirects = 0;  // a redirected POST would carry the secrets elsewhere
  HttpsResponse response = SendHttpsRequest(request);
  if (!response.received) {
    answer.error = "Cannot reach the sign-in server of " + provider.name + ": " + response.error;
    return answer;
  }
  // The false turns parse exceptions off: broken JSON gives a discarded value, which is no object
  // and so fails the next test.
  nlohmann::json json = nlohmann::json::parse(response.body, nullptr, false);
  if (!json.is_object()) {
    answer.error = "The sign-in server of " + provider.name + " answered with HTTP status " +
                   std::to_string(response.status) + " and no readable answer.";
    return answer;
  }
  answer.error_code = StringField(json, "error");
  // An "error" field decides even when the status is 200; without one, any status but 200 is still
  // a failure.
  if (!answer.error_code.empty() || response.status != 200) {
    if (answer.error_code.empty()) {
      answer.error = "The sign-in server of " + provider.name + " answered with HTTP status " +
                     std::to_string(response.status) + ".";
    } else {
      answer.error = ProviderRefusal(provider, answer.error_code, StringField(json, "error_description"));
    }
    return answer;
  }
  std::string token_type = LowerCase(StringField(json, "token_type"));
  answer.tokens.access_token = StringField(json, "access_token");
  // A missing token_type is let through; one that is present must be "bearer" in any letter case.
  if (answer.tokens.access_token.empty() || (!token_type.empty() && token_type != "bearer")) {
    answer.error = "The sign-in server of " + provider.name + " sent no bearer access token.";
    answer.tokens = {};
    return answer;
  }
  answer.tokens.refresh_token = StringField(json, "refresh_token");
  answer.tokens.expires_in = SecondsField(json, "expires_in");
  answer.tokens.scope = StringField(json, "scope");
  answer.ok = true;
  return answer;
}

}  // namespace tw
