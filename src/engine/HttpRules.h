#pragma once
// What every HttpClient implementation does the same way: which addresses it fetches and how it answers.

#include <chrono>
#include <cstddef>
#include <string>

#include "engine/HttpClient.h"

namespace engine::http {

/// True when `url` starts with https:// (in any case).
bool isHttps(const std::string& url);
/// True for an explicit http:// or https:// address; nothing else is fetched.
bool hasAllowedScheme(const std::string& url);
/// `timeout` in milliseconds, at least 1: zero means "no limit" to the libraries, so it is the shortest
/// instead.
long positiveMillis(std::chrono::milliseconds timeout);
/// The error text of a body over `maxBodyBytes`.
std::string bodyTooLargeText(std::size_t maxBodyBytes);
/// Hands `response` to `done` on the main thread.
void deliver(HttpClient::Completion done, HttpResponse response);
/// Hands a failure with `error` and the request's `tag` to `done` on the main thread.
void postFailure(HttpClient::Completion done, std::string error, std::string tag);

}  // namespace engine::http
