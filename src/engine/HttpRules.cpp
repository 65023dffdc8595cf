/*
 * Checks addresses by their prefix and ignores case, keeps time-outs above zero, and answers
 * requests by posting a closure that owns both callback and response, so nothing of the request
 * need outlive the call.
 */
#include "engine/HttpRules.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/MainThread.h"

namespace engine::http {
namespace {

bool hasScheme(const std::string& url, std::string_view scheme) {
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

bool isHttps(const std::string& url) {
    return hasScheme(url, "https://");
}

// A library would guess a scheme for an address without one; only an explicit http or https is taken.
bool hasAllowedScheme(const std::string& url) {
    return isHttps(url) || hasScheme(url, "http://");
}

long positiveMillis(std::chrono::milliseconds timeout) {
    return std::max<long>(1, static_cast<long>(timeout.count()));
}

std::string bodyTooLargeText(std::size_t maxBodyBytes) {
    return "body larger than " + std::to_string(maxBodyBytes) + " bytes";
}

void deliver(HttpClient::Completion done, HttpResponse response) {
    MainThread::post([done = std::move(done), response = std::move(response)] { done(response); });
}

void postFailure(HttpClient::Completion done, std::string error, std::string tag) {
    HttpResponse response;
    response.error = std::move(error);
    response.tag = std::move(tag);
    deliver(std::move(done), std::move(response));
}

}  // namespace engine::http
