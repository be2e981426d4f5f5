/*
 * Posts forms and raw bodies to a local server and checks what arrived there: the content type,
 * the decoded fields or parts, and the body bytes. Each test fills in a request, passes it to
 * Post, which steps the engine until the request ends, and examines the request the server
 * recorded. Automatic and WebForm choose the encoding by content: fields alone go URL-encoded, and
 * one binary part makes the whole form multipart.
 */
#include "kiln/web/web_request.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "kiln/web/web_request_service.h"
#include "support/http_server.h"
#include "web_frames.h"

namespace {

using kiln::FormUsage;
using kiln::HttpMethod;
using kiln::WebRequest;
using kiln::WebRequestService;

class WebForms : public ::testing::Test {
 protected:
  vorn_test::HttpServer server;
  kiln::Engine engine;
  WebRequestService& web = WebRequestService::Of(engine);

  void SetUp() override { server.Serve("/post", "thanks"); }

  // Returns the last request the server recorded, so it suits one request at a time. The
  // expectations here do not stop the test, hence the guard against calling back() on an empty
  // list.
  vorn_test::SeenRequest Post(const std::shared_ptr<WebRequest>& request) {
    request->Send();
    EXPECT_TRUE(web_test::StepUntil(engine, [&] { return request->isDone(); }));
    EXPECT_TRUE(request->succeeded()) << request->error();
    auto seen = server.requests();
    EXPECT_FALSE(seen.empty());
    return seen.empty() ? vorn_test::SeenRequest{} : seen.back();
  }
};

TEST_F(WebForms, FieldsAloneGoUrlEncoded) {
  for (FormUsage usage : {FormUsage::Automatic, FormUsage::UrlEncoded, FormUsage::WebForm}) {
    SCOPED_TRACE(static_cast<int>(usage));
    auto request = web.Create(server.url("/post"), HttpMethod::Post);
    request->SetFormUsage(usage);
    request->AddField("name", "Zoë & Co");
    request->AddField("empty", "");
    const auto seen = Post(request);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.param("name"), "Zoë & Co");
    // Counts the key instead of reading its value, because a field that was left out could also
    // read as empty.
    EXPECT_EQ(seen.params.count("empty"), 1u);
  }
}

TEST_F(WebForms, BinaryPartsGoMultipartWithDefaults) {
  for (FormUsage usage : {FormUsage::Automatic, FormUsage::Multipart, FormUsage::WebForm}) {
    SCOPED_TRACE(static_cast<int>(usage));
    auto request = web.Create(server.url("/post"), HttpMethod::Post);
    request->SetFormUsage(usage);
    request->AddField("user", "7");
    request->AddBinaryData("shot", {0x89, 'P', 'N', 'G', 0, 1, 2});
    request->AddBinaryData("log", {'h', 'i'}, "crash.txt", "text/plain");
    const auto seen = Post(request);
    ASSERT_EQ(seen.parts.size(), 3u);
    // A missing part comes back as an empty one, so the comparisons below fail with a message and
    // nothing is read out of bounds.
    auto part = [&](const std::string& name) {
      for (const auto& p : seen.parts)
        if (p.name == name) return p;
      return vorn_test::SeenRequest::Part{};
    };
    EXPECT_EQ(part("user").content, "7");
    // The length of 7 is needed because the data holds a NUL, where a plain literal would end
    // after 4 bytes.
    EXPECT_EQ(part("shot").content, std::string("\x89PNG\0\1\2", 7));
    // Without a file name the part takes its field name, and without a type it goes as
    // application/octet-stream.
    EXPECT_EQ(part("shot").fileName, "shot");
    EXPECT_EQ(part("shot").contentType, "application/octet-stream");
    EXPECT_EQ(part("log").fileName, "crash.txt");
    EXPECT_EQ(part("log").contentType, "text/plain");
  }
}

TEST_F(WebForms, UrlEncodedFormCarriesBinaryPartsAsFields) {
  auto request = web.Create(server.url("/post"), HttpMethod::Post);
  request->SetFormUsage(FormUsage::UrlEncoded);
  // A NUL and an equals sign both have a meaning of their own in strings or forms, so they show
  // whether the value is escaped properly.
  request->AddBinaryData("blob", {'a', 0, 'b', '='});
  const auto seen = Post(request);
  EXPECT_EQ(seen.param("blob"), std::string("a\0b=", 4));
}

TEST_F(WebForms, RawJsonSendsOneObject) {
  auto request = web.Create(server.url("/post"), HttpMethod::Post);
  request->SetFormUsage(FormUsage::RawJson);
  request->AddField("b", "2");
  request->AddField("a", "\"quoted\"");
  const auto seen = Post(request);
  EXPECT_EQ(seen.header("content-type"), "application/json");
  // Fields keep the order they were added in, b before a, and quotes inside a value are escaped.
  EXPECT_EQ(seen.body, R"({"b":"2","a":"\"quoted\""})");
  EXPECT_TRUE(nlohmann::json::accept(seen.body));
}

TEST_F(WebForms, RawBodyIsSentAsGivenWithUploadProgress) {
  std::vector<uint8_t> body(200 * 1024);
  // The cast keeps the low 8 bits: index 37 gives 259, stored as 3. As 7 is odd, every 256 bytes
  // in a row hold each byte value once, NUL included.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7);
  auto request = web.Create(server.url("/post"), HttpMethod::Post);
  request->SetRawData(body, "application/x-protobuf");
  int64_t last_sent = 0, last_total = 0;
  int calls = 0;
  request->OnUploadProgress([&](WebRequest&, int64_t sent, int64_t total) {
    ++calls;
    // Progress may repeat a value but not go back, and the last call must report all 204800 bytes.
    EXPECT_GE(sent, last_sent);
    last_sent = sent;
    last_total = total;
  });
  const auto seen = Post(request);
  EXPECT_EQ(seen.header("content-type"), "application/x-protobuf");
  EXPECT_EQ(seen.body, std::string(body.begin(), body.end()));
  EXPECT_GE(calls, 1);
  EXPECT_EQ(last_sent, static_cast<int64_t>(body.size()));
  EXPECT_EQ(last_total, static_cast<int64_t>(body.size()));
  EXPECT_EQ(request->uploadedBytes(), static_cast<int64_t>(body.size()));
  EXPECT_EQ(request->response()->text(), "thanks");
}

TEST_F(WebForms, EmptyPostIsAllowed) {
  auto request = web.Create(server.url("/post"), HttpMethod::Post);
  const auto seen = Post(request);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_TRUE(seen.body.empty());
}

}  // namespace
