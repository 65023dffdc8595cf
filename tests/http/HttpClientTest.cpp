/*
 * Sends requests to a local test server and checks statuses, redirects, certificates, time and
 * size limits, and the end of a client. A request is handed over by get(), and its callback runs
 * later on the main thread, when runPending() is called. A test must therefore keep stepping that
 * loop, which fetch() does, or it would wait in vain. Failures take the same way back as answers,
 * with the reason in the response's error text.
 */
#include "engine/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "HttpsTestServer.h"
#include "engine/Json.h"
#include "engine/MainThread.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What fetch() learned about one answer: the response itself, and where and when its callback ran.
// The elapsed time ends when the callback runs, so it includes the wait for the next pass of the
// loop.
struct Delivery {
    engine::HttpResponse response;
    bool onMainThread = false;
    bool calledInsideGet = false;
    Clock::duration elapsed{};
};

// Plays the frame loop (run pending main-thread work, sleep) until the answer to `request` arrives.
std::optional<Delivery> fetch(engine::HttpRequest request,
                              engine::HttpClient& client = engine::HttpClient::instance()) {
    // Shared with the callback, because fetch() may give up after 20 seconds and return while the
    // request is still open. A late callback then still has a valid place to write to.
    auto delivery = std::make_shared<std::optional<Delivery>>();
    auto mainThread = std::this_thread::get_id();
    auto start = Clock::now();
    client.get(std::move(request), [delivery, mainThread, start](const engine::HttpResponse& response) {
        *delivery =
            Delivery{response, std::this_thread::get_id() == mainThread && engine::MainThread::isMainThread(),
                     false, Clock::now() - start};
    });
    // Read before the first runPending(), so a value at this point means the callback did not wait
    // for the loop. Even a request refused at once, such as one with a bad address, has to be
    // answered later.
    bool calledInsideGet = delivery->has_value();
    for (auto deadline = Clock::now() + 20s; !delivery->has_value() && Clock::now() < deadline;) {
        engine::MainThread::runPending();
        std::this_thread::sleep_for(5ms);
    }
    // The callback writes the whole record with this flag false, so the flag can be filled in only
    // once the record is there.
    if (delivery->has_value()) (*delivery)->calledInsideGet = calledInsideGet;
    return *delivery;
}

class HttpClientTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // This runs once for each suite built on the fixture, so each has a server of its own, one
        // after the other in the same static pointer. The thread is marked here because fetch()
        // asks isMainThread() in its callback.
        engine::MainThread::markCurrentThread();
        server = new HttpsTestServer();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // A failed assertion in SetUp skips the test body, so a server that did not start is reported
    // with its own error and not as a row of failed requests.
    void SetUp() override { ASSERT_TRUE(server->started()) << server->error(); }

    // A request to the test server that trusts its certificate.
    static engine::HttpRequest trusted(const std::string& path) {
        engine::HttpRequest request;
        request.url = server->httpsUrl(path);
        request.caFile = server->caFile();
        // The client hands the tag back with the response, which lets a test check that an answer
        // belongs to its request.
        request.tag = path;
        return request;
    }

    static void expectDeliveredProperly(const std::optional<Delivery>& delivery) {
        ASSERT_TRUE(delivery.has_value()) << "no answer";
        EXPECT_TRUE(delivery->onMainThread);
        EXPECT_FALSE(delivery->calledInsideGet);
    }

    static inline HttpsTestServer* server = nullptr;
};

struct StatusCase {
    const char* name;
    const char* path;
    bool plainHttp;
    bool succeeded;
    long status;
    // Looked for anywhere in the body, so a case that gives no text here accepts whatever body
    // arrives.
    const char* bodyPart;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpStatusTest : public HttpClientTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(HttpStatusTest, SucceedsOnlyFor2xxAndKeepsStatusAndBody) {
    const StatusCase& c = GetParam();
    engine::HttpRequest request = trusted(c.path);
    // Just the address changes. The certificate file stays set, because a plain request may be
    // redirected to https and must then be able to verify the server.
    if (c.plainHttp) request.url = server->httpUrl(c.path);
    auto delivery = fetch(request);
    expectDeliveredProperly(delivery);
    const engine::HttpResponse& response = delivery->response;
    EXPECT_EQ(response.succeeded, c.succeeded) << response.error;
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_NE(response.body.find(c.bodyPart), std::string::npos) << response.body;
    // The error text is empty exactly when the request succeeded. A 404 therefore has both an
    // error and the body the server sent with it.
    EXPECT_EQ(response.error.empty(), c.succeeded) << response.error;
    EXPECT_EQ(response.tag, c.path);
}

// 299 and 300 mark the upper end of what counts as success. A 302 that names no target cannot be
// followed, so it comes back as the final answer. "/redirect/2" still arrives, while "/redirect/3"
// in the failure table goes over the limit; the case names count them as three and four redirects.
INSTANTIATE_TEST_SUITE_P(
    Statuses, HttpStatusTest,
    testing::Values(StatusCase{"ok", "/ok", false, true, 200, "\"enable\":1"},
                    StatusCase{"plainHttp", "/ok", true, true, 200, "\"enable\":1"},
                    StatusCase{"missing", "/missing", false, false, 404, "not here"},
                    StatusCase{"serverError", "/error", false, false, 500, "server fault"},
                    StatusCase{"noContent", "/status/204", false, true, 204, ""},
                    StatusCase{"last2xx", "/status/299", false, true, 299, ""},
                    StatusCase{"multipleChoices", "/status/300", false, false, 300, ""},
                    StatusCase{"redirectWithoutLocation", "/status/302", false, false, 302, ""},
                    StatusCase{"forbidden", "/status/403", false, false, 403, ""},
                    StatusCase{"threeRedirects", "/redirect/2", false, true, 200, "\"enable\":1"},
                    StatusCase{"httpToHttpsRedirect", "/redirect-https", true, true, 200, "\"enable\":1"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, OkBodyIsTheJsonDocumentServed) {
    auto delivery = fetch(trusted("/ok"));
    expectDeliveredProperly(delivery);
    // Parsing takes the body as a whole, so a piece lost or repeated on the way would most likely
    // show here, where a search for a part of it might not notice.
    auto document = engine::parseJson(delivery->response.body);
    ASSERT_TRUE(document.has_value()) << delivery->response.body;
    EXPECT_EQ(engine::jsonInt(*document, "enable"), 1);
    EXPECT_EQ(engine::jsonInt(engine::jsonArray(*document, "app_info").at(0), "percent"), 90);
}

struct FailureCase {
    const char* name;
    // A function and not a finished request, since the table is built before the server runs and
    // its addresses are not known yet. The lambdas in the table capture nothing, which is what
    // lets them convert to this plain pointer.
    engine::HttpRequest (*makeRequest)(const HttpsTestServer&);
    const char* errorPart;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Does the work of the fixture's trusted() for the table's lambdas, which stand outside the class
// and cannot reach a protected member. It sets no tag.
engine::HttpRequest trustedRequest(const HttpsTestServer& server, const std::string& path) {
    engine::HttpRequest request;
    request.url = server.httpsUrl(path);
    request.caFile = server.caFile();
    return request;
}

// Keeps the server's certificate file, so that a failure comes from the address and not from a
// missing certificate.
engine::HttpRequest withUrl(const HttpsTestServer& server, std::string url) {
    engine::HttpRequest request = trustedRequest(server, "/");
    request.url = std::move(url);
    return request;
}

class HttpFailureTest : public HttpClientTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, ReportsFailureWithTheReasonAndNoBody) {
    auto delivery = fetch(GetParam().makeRequest(*server));
    expectDeliveredProperly(delivery);
    const engine::HttpResponse& response = delivery->response;
    EXPECT_FALSE(response.succeeded);
    // These requests end without a usable answer, so nothing received on the way may be passed on,
    // unlike the body of a 404 or 500.
    EXPECT_TRUE(response.body.empty()) << response.body.size() << " bytes";
    EXPECT_NE(response.error.find(GetParam().errorPart), std::string::npos) << response.error;
    // Bounds the whole wait, which matters most for the requests whose server does not answer:
    // they must end through their own time limit.
    EXPECT_LT(delivery->elapsed, 5s);
}

// Each row names a part of the expected error, so a request that fails for some other reason does
// not pass. Redirects from http to https are followed, as the status table shows, but one from
// https down to http or to a file is refused.
INSTANTIATE_TEST_SUITE_P(
    Failures, HttpFailureTest,
    testing::Values(
        FailureCase{"hangTimesOut",
                    [](const HttpsTestServer& s) {
                        engine::HttpRequest request = trustedRequest(s, "/hang");
                        request.totalTimeout = 500ms;
                        return request;
                    },
                    "timed out"},
        FailureCase{"zeroTimeoutsStillEndTheWait",
                    [](const HttpsTestServer& s) {
                        engine::HttpRequest request = trustedRequest(s, "/hang");
                        // libcurl reads a total timeout of 0 as no limit, and a connect timeout of
                        // 0 as its default of 300 seconds. Zeros passed on unchanged would let
                        // this request run far past the 5 seconds the test allows.
                        request.connectTimeout = 0ms;
                        request.totalTimeout = 0ms;
                        return request;
                    },
                    "time"},
        FailureCase{"silentServerHitsConnectTimeout",
                    [](const HttpsTestServer& s) {
                        engine::HttpRequest request = withUrl(s, s.silentUrl("/ok"));
                        // Just the connect limit is shortened. In libcurl it covers the TLS
                        // handshake as well as the TCP connection, so a server that accepts and
                        // then says nothing falls under it too.
                        request.connectTimeout = 300ms;
                        return request;
                    },
                    "timeout"},
        FailureCase{"untrustedCertificate",
                    [](const HttpsTestServer& s) {
                        engine::HttpRequest request = trustedRequest(s, "/ok");
                        // Without this file the certificate is checked against the usual
                        // authorities, which do not vouch for the test server.
                        request.caFile.clear();
                        return request;
                    },
                    "certificate"},
        FailureCase{"hostNameMismatch",
                    [](const HttpsTestServer& s) {
                        std::string url = s.httpsUrl("/ok");
                        return withUrl(s, url.replace(url.find("127.0.0.1"), 9, "localhost"));
                    },
                    "subject name"},
        FailureCase{"redirectLoop",
                    [](const HttpsTestServer& s) { return trustedRequest(s, "/redirect-loop"); },
                    "redirects"},
        FailureCase{"fourRedirects",
                    [](const HttpsTestServer& s) { return trustedRequest(s, "/redirect/3"); }, "redirects"},
        FailureCase{"redirectToFile",
                    [](const HttpsTestServer& s) { return trustedRequest(s, "/redirect-file"); },
                    "Protocol \"file\""},
        FailureCase{"redirectDowngradeToHttp",
                    [](const HttpsTestServer& s) { return trustedRequest(s, "/redirect-http"); },
                    "Protocol \"http\""},
        FailureCase{"fileScheme", [](const HttpsTestServer& s) { return withUrl(s, "file:///etc/hostname"); },
                    "only http and https"},
        FailureCase{"ftpScheme",
                    [](const HttpsTestServer& s) {
                        std::string url = s.httpUrl("/");
                        // Replaces the four letters of "http" and leaves "://" with the rest,
                        // which gives a well-formed ftp address.
                        return withUrl(s, url.replace(0, 4, "ftp"));
                    },
                    "only http and https"},
        FailureCase{"noScheme",
                    [](const HttpsTestServer& s) { return withUrl(s, s.httpUrl("/ok").substr(7)); },
                    "only http and https"},
        FailureCase{"emptyUrl", [](const HttpsTestServer& s) { return withUrl(s, ""); },
                    "only http and https"},
        FailureCase{"malformedUrl", [](const HttpsTestServer& s) { return withUrl(s, "https://exa mple/"); },
                    "URL"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct BodyLimitCase {
    const char* name;
    const char* path;
    std::size_t limit;
    bool succeeded;
};

void PrintTo(const BodyLimitCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpBodyLimitTest : public HttpClientTest, public testing::WithParamInterface<BodyLimitCase> {};

TEST_P(HttpBodyLimitTest, AbortsBodiesOverTheLimitWithOrWithoutALength) {
    const BodyLimitCase& c = GetParam();
    engine::HttpRequest request = trusted(c.path);
    // A limit of 0 in the table leaves the request's default in place, which "/big" is expected to
    // exceed.
    if (c.limit != 0) request.maxBodyBytes = c.limit;
    auto delivery = fetch(request);
    expectDeliveredProperly(delivery);
    const engine::HttpResponse& response = delivery->response;
    EXPECT_EQ(response.succeeded, c.succeeded) << response.error;
    if (c.succeeded) {
        // In the rows that succeed the served size equals the limit, so the limit doubles as the
        // expected size.
        EXPECT_EQ(response.body.size(), c.limit);
    } else {
        EXPECT_TRUE(response.body.empty());
        EXPECT_NE(response.error.find("body larger than"), std::string::npos) << response.error;
    }
}

// The limit is inclusive: 65536 bytes pass and 65537 do not. With an announced length a client can
// refuse early, but without one it has to count the bytes as they arrive, so both kinds are tried
// on both sides of the limit.
INSTANTIATE_TEST_SUITE_P(Limits, HttpBodyLimitTest,
                         testing::Values(BodyLimitCase{"sizedAtLimit", "/bytes/65536", 65536, true},
                                         BodyLimitCase{"sizedOverLimit", "/bytes/65537", 65536, false},
                                         BodyLimitCase{"unsizedAtLimit", "/stream/65536", 65536, true},
                                         BodyLimitCase{"unsizedOverLimit", "/stream/65537", 65536, false},
                                         BodyLimitCase{"overDefaultLimit", "/big", 0, false}),
                         [](const testing::TestParamInfo<BodyLimitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HttpClientTest, FrameLoopKeepsSteppingDuringASlowRequest) {
    // Shared with the callback, which copies the pointers, so an answer that comes after the test
    // has given up does no harm.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    auto onMainThread = std::make_shared<bool>(false);
    auto mainThread = std::this_thread::get_id();
    auto start = Clock::now();
    engine::HttpClient::instance().get(trusted("/slow"), [=](const engine::HttpResponse& response) {
        *answer = response;
        *onMainThread = std::this_thread::get_id() == mainThread;
    });
    // The slow answer takes about 1.5 seconds, so returning within 50 ms shows that get() only
    // hands the request over.
    EXPECT_LT(Clock::now() - start, 50ms) << "get() waited for the network";
    int frames = 0;
    for (auto deadline = start + 10s; !answer->has_value() && Clock::now() < deadline; ++frames) {
        engine::MainThread::runPending();
        std::this_thread::sleep_for(16ms);
    }
    ASSERT_TRUE(answer->has_value());
    // Confirms that the server did hold the answer back, so the frames were counted while a
    // request was really open. The 100 ms below 1.5 seconds allow for timing differences.
    EXPECT_GE(Clock::now() - start, 1400ms);
    // About 90 frames fit into 1.5 s; half of that leaves room for a loaded machine.
    EXPECT_GE(frames, 45);
    EXPECT_TRUE(*onMainThread);
    EXPECT_TRUE((*answer)->succeeded) << (*answer)->error;
    EXPECT_EQ((*answer)->body, "slow answer");
}

TEST_F(HttpClientTest, AHangingRequestDoesNotHoldUpOthers) {
    // A client of its own, so that the hanging request ends with it when the test returns and does
    // not stay behind in the shared instance.
    engine::HttpClient client;
    auto hangAnswered = std::make_shared<std::atomic<bool>>(false);
    engine::HttpRequest hang = trusted("/hang");
    // Much longer than the 2 seconds allowed for the other request. If the client took its
    // requests one at a time, "/ok" would have to wait out these 10 seconds and the test would
    // fail.
    hang.totalTimeout = 10s;
    client.get(hang, [hangAnswered](const engine::HttpResponse&) { *hangAnswered = true; });
    auto delivery = fetch(trusted("/ok"), client);
    expectDeliveredProperly(delivery);
    EXPECT_TRUE(delivery->response.succeeded) << delivery->response.error;
    EXPECT_LT(delivery->elapsed, 2s);
    EXPECT_FALSE(*hangAnswered);
}

TEST_F(HttpClientTest, ShutdownAbortsTransfersInFlightPromptlyAndDropsTheirCallbacks) {
    engine::HttpClient client;
    auto callbacksRun = std::make_shared<std::atomic<int>>(0);
    for (const char* path : {"/hang", "/slow", "/hang"}) {
        client.get(trusted(path), [callbacksRun](const engine::HttpResponse&) { ++*callbacksRun; });
    }
    std::this_thread::sleep_for(300ms);  // Let the transfers connect and wait for their answers.
    auto start = Clock::now();
    // The slow request would still need more than a second at this point, and the hanging ones
    // longer, so a shutdown that waited for them would miss the limit.
    client.shutdown();
    EXPECT_LT(Clock::now() - start, 1s);
    // Runs the loop for about 200 ms after the shutdown, so that a callback already queued for the
    // main thread would get its chance to run and be counted.
    for (int frame = 0; frame < 20; ++frame) {
        engine::MainThread::runPending();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(*callbacksRun, 0);

    // A request made after the shutdown is not dropped in silence. It gets a failure through the
    // main thread like other failures, with its tag intact.
    auto late = fetch(trusted("/ok"), client);
    expectDeliveredProperly(late);
    EXPECT_FALSE(late->response.succeeded);
    EXPECT_NE(late->response.error.find("shut down"), std::string::npos) << late->response.error;
    EXPECT_EQ(late->response.tag, "/ok");
}

TEST_F(HttpClientTest, ClientsDestroyedWithRequestsInAnyStateEndPromptly) {
    auto callbacksRun = std::make_shared<std::atomic<int>>(0);
    auto start = Clock::now();
    for (int round = 0; round < 20; ++round) {
        engine::HttpClient client;
        for (const char* path : {"/ok", "/slow", "/hang", "/bytes/1000"}) {
            client.get(trusted(path), [callbacksRun](const engine::HttpResponse&) { ++*callbacksRun; });
        }
        // The pause grows from 0 to 57 ms, so the client is destroyed at a different stage each
        // time, from requests barely handed over to quick ones already answered. The destructor
        // runs at the end of the round, right after this.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
    }
    // The pauses add up to 570 ms, which leaves the rest for 20 destructions. Waiting for "/slow"
    // in each round would alone take about 30 seconds.
    EXPECT_LT(Clock::now() - start, 5s);
    engine::MainThread::runPending();
    // Quick requests may finish before their client goes; the slow and hanging ones never can.
    EXPECT_LE(*callbacksRun, 40);
}

// The first request loads libcurl on the client's thread, its TLS library too; a process that ends in that
// moment (a player quitting as the result screen opens) still ends cleanly. Each run is a fresh process.
TEST(HttpClientExit, AProcessEndingAsItsFirstRequestStartsExitsCleanly) {
    // In this style the test program is started again for each check, where the default merely
    // forks the running process. A fork would inherit whatever libraries and client state earlier
    // tests left behind, and the first request would no longer be a first one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 80; ++run) {
        // The delay before the exit grows by 250 microseconds per run, from 0 to 19.75 ms, to step
        // through the start of the request. Whether something answers at that address does not
        // matter. std::exit runs exit handlers and static destructors while the client's thread
        // may still be at work, and a crash there would end the process by a signal instead of
        // code 0.
        EXPECT_EXIT(
            {
                engine::HttpRequest request;
                request.url = "https://127.0.0.1:9/";
                engine::HttpClient::instance().get(request, [](const engine::HttpResponse&) {});
                std::this_thread::sleep_for(std::chrono::microseconds(250 * run));
                std::exit(0);
            },
            testing::ExitedWithCode(0), "")
            << "exit " << run * 0.25 << " ms after the first request";
    }
}

}  // namespace
