#include "core/vorn_conf.h"

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "kiln/engine.h"
#include "support/log_capture.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;
using Set = std::unordered_set<std::string>;

class VornConfTest : public ::testing::Test {
 protected:
  kiln::Engine engine;
  VornConf& conf = VornConf::Instance();
  vorn_test::LogCapture warnings{engine, {kiln::LogType::Warning}};
  vorn_test::LogCapture errors{engine, {kiln::LogType::Error}};
};

TEST_F(VornConfTest, DefaultsAndDerivedUrls) {
  conf.InitConfig("");
  const std::string back = VornConf::DefaultBackDomain();
  const std::string res = VornConf::DefaultResDomain();
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.back(), '/');
  EXPECT_EQ(conf.BackDomain, back);
  EXPECT_EQ(conf.ResDomain, res);
  EXPECT_EQ(conf.UploadDomain, VornConf::DefaultUploadDomain());
  EXPECT_EQ(conf.VersionCheckUrl, back + "api/v1");
  EXPECT_EQ(conf.CdnUrl, res + "res/");
  EXPECT_EQ(conf.AvatarUrl, res + "avatars/");
  EXPECT_EQ(conf.ChatResUrl, res + "chat_res/");
  EXPECT_EQ(conf.UploadUrl, VornConf::DefaultUploadDomain());
  EXPECT_EQ(conf.Data, nullptr);
  EXPECT_EQ(conf.AccountDesc, "") << "unset on a fresh start";
  EXPECT_TRUE(errors.empty()) << "a missing file is no error";
}

TEST_F(VornConfTest, FullFileSetsEveryProperty) {
  conf.SetGameLangSource([] { return std::string("ko_kr"); });
  conf.InitConfig(R"({
    "name": "prod", "ab_dirs": ["ui", "fx", "ui"], "cache_abs": ["shaders.bytes"],
    "preload_abs": ["b.bytes", "a.bytes", "b.bytes"], "shader_dirs": ["sh/a", "sh/b"],
    "cursor": {"path": "cur.png", "x": 3, "y": 4}, "test": true,
    "vc_url": "https://vc/", "cdn_url": "https://cdn2/res/", "avatar_url": "https://av/",
    "chat_res_url": "https://chat/", "upload_url": "https://up/",
    "support_langs": ["en_us", "ko_kr"], "special_langs": {"zh_cn": "zh_tw"},
    "tag": "e", "num": 100, "version": "1.2.3",
    "account_desc": {"en_us": "Account", "ko_kr": "계정"}})");
  EXPECT_EQ(conf.Name, "prod");
  EXPECT_EQ(conf.ABDirs, (Set{"ui", "fx"}));
  EXPECT_EQ(conf.CacheABs, (Set{"shaders.bytes"}));
  EXPECT_EQ(conf.PreloadABs, (Strings{"b.bytes", "a.bytes", "b.bytes"}));
  EXPECT_EQ(conf.ShaderDirs, (Strings{"sh/a", "sh/b"}));
  EXPECT_EQ(conf.CursorPath, "cur.png");
  EXPECT_EQ(conf.CursorX, 3);
  EXPECT_EQ(conf.CursorY, 4);
  EXPECT_TRUE(conf.IsTest);
  EXPECT_EQ(conf.VersionCheckUrl, "https://vc/");
  EXPECT_EQ(conf.CdnUrl, "https://cdn2/res/");
  EXPECT_EQ(conf.AvatarUrl, "https://av/");
  EXPECT_EQ(conf.ChatResUrl, "https://chat/");
  EXPECT_EQ(conf.UploadUrl, "https://up/");
  EXPECT_EQ(conf.SupportLangs, (Set{"en_us", "ko_kr"}));
  EXPECT_EQ(conf.SpecialLangs, (std::map<std::string, std::string>{{"zh_cn", "zh_tw"}}));
  EXPECT_EQ(conf.Tag, "e");
  EXPECT_EQ(conf.Num, 100);
  EXPECT_EQ(conf.Version, "1.2.3");
  EXPECT_EQ(conf.AccountDesc, "계정");
  ASSERT_NE(conf.Data, nullptr);
  EXPECT_EQ(conf.Data->at("tag"), "e");
  EXPECT_TRUE(warnings.empty());
  // The domains are not taken from the file, only the URLs of their roles.
  EXPECT_EQ(conf.ResDomain, VornConf::DefaultResDomain());
}

// Each case starts from the same earlier configuration, so "unchanged"
// means the earlier value survived.
struct ConfCase {
  std::string name;
  std::string text;
  std::function<void(const VornConf&)> check;
  size_t warnings = 0;
};

const char* kEarlier = R"({"name": "earlier", "ab_dirs": ["old"], "preload_abs": ["old"],
  "shader_dirs": ["old"], "cursor": {"path": "old.png", "x": 1, "y": 2}, "test": true,
  "support_langs": ["old"], "special_langs": {"a": "b"}, "num": 9, "tag": "t", "version": "v"})";

std::vector<ConfCase> Cases() {
  return {
      {"absent keys leave everything", "{}",
       [](const VornConf& c) {
         EXPECT_EQ(c.Name, "earlier");
         EXPECT_EQ(c.ABDirs, (Set{"old"}));
         EXPECT_EQ(c.Num, 9);
         EXPECT_EQ(c.AccountDesc, "Account");
       }},
      {"null keys leave everything", R"({"name": null, "ab_dirs": null, "num": null, "cursor": null})",
       [](const VornConf& c) {
         EXPECT_EQ(c.Name, "earlier");
         EXPECT_EQ(c.ABDirs, (Set{"old"}));
         EXPECT_EQ(c.CursorPath, "old.png");
       }},
      {"sets and arrays that are not arrays are ignored",
       R"({"ab_dirs": "ui", "cache_abs": {"a": 1}, "preload_abs": 3, "shader_dirs": "sh", "support_langs": true})",
       [](const VornConf& c) {
         EXPECT_EQ(c.ABDirs, (Set{"old"}));
         EXPECT_EQ(c.PreloadABs, (Strings{"old"}));
         EXPECT_EQ(c.ShaderDirs, (Strings{"old"}));
         EXPECT_EQ(c.SupportLangs, (Set{"old"}));
       },
       5},
      {"null elements are skipped, repeats count once",
       R"({"ab_dirs": ["a", null, "a", "b"], "preload_abs": [null, "x", "x"]})",
       [](const VornConf& c) {
         EXPECT_EQ(c.ABDirs, (Set{"a", "b"}));
         EXPECT_EQ(c.PreloadABs, (Strings{"x", "x"}));
       }},
      {"elements of other kinds", R"({"support_langs": ["en_us", 5, ["x"], {"y": 1}]})",
       [](const VornConf& c) { EXPECT_EQ(c.SupportLangs, (Set{"en_us", "5"})); }, 2},
      {"an empty array empties", R"({"ab_dirs": [], "shader_dirs": []})",
       [](const VornConf& c) {
         EXPECT_TRUE(c.ABDirs.empty());
         EXPECT_TRUE(c.ShaderDirs.empty());
       }},
      {"scalars are converted", R"({"name": 12, "num": "42", "test": "false", "version": 2.5, "tag": true})",
       [](const VornConf& c) {
         EXPECT_EQ(c.Name, "12");
         EXPECT_EQ(c.Num, 42);
         EXPECT_FALSE(c.IsTest);
         EXPECT_EQ(c.Version, "2.5");
         EXPECT_EQ(c.Tag, "true");
       }},
      {"scalars that do not convert are ignored",
       R"({"name": ["x"], "num": "many", "test": "maybe", "vc_url": {"u": 1}})",
       [](const VornConf& c) {
         EXPECT_EQ(c.Name, "earlier");
         EXPECT_EQ(c.Num, 9);
         EXPECT_TRUE(c.IsTest);
         EXPECT_EQ(c.VersionCheckUrl, VornConf::DefaultBackDomain() + "api/v1");
       },
       4},
      {"num out of range is ignored", R"({"num": 99999999999})",
       [](const VornConf& c) { EXPECT_EQ(c.Num, 9); }, 1},
      {"real num is truncated", R"({"num": 7.9})", [](const VornConf& c) { EXPECT_EQ(c.Num, 7); }},
      {"cursor members one by one", R"({"cursor": {"x": 10}})",
       [](const VornConf& c) {
         EXPECT_EQ(c.CursorPath, "old.png");
         EXPECT_EQ(c.CursorX, 10);
         EXPECT_EQ(c.CursorY, 2);
       }},
      {"cursor that is not an object", R"({"cursor": "arrow.png"})",
       [](const VornConf& c) { EXPECT_EQ(c.CursorPath, "old.png"); }, 1},
      {"special_langs not an object", R"({"special_langs": ["a"]})",
       [](const VornConf& c) {
         EXPECT_EQ(c.SpecialLangs, (std::map<std::string, std::string>{{"a", "b"}}));
       },
       1},
      {"special_langs values", R"({"special_langs": {"x": "y", "n": null, "o": {}, "d": 3}})",
       [](const VornConf& c) {
         EXPECT_EQ(c.SpecialLangs, (std::map<std::string, std::string>{{"x", "y"}, {"d", "3"}}));
       },
       1},
      {"cdn_url replaces only CdnUrl", R"({"cdn_url": "https://other/res/"})",
       [](const VornConf& c) {
         EXPECT_EQ(c.CdnUrl, "https://other/res/");
         EXPECT_EQ(c.AvatarUrl, VornConf::DefaultResDomain() + "avatars/");
       }},
      {"account_desc without the language", R"({"account_desc": {"fr_fr": "Compte"}})",
       [](const VornConf& c) { EXPECT_EQ(c.AccountDesc, "Account"); }},
      {"account_desc for the language", R"({"account_desc": {"en_us": "Login ID"}})",
       [](const VornConf& c) { EXPECT_EQ(c.AccountDesc, "Login ID"); }},
      {"account_desc not an object", R"({"account_desc": "x"})",
       [](const VornConf& c) { EXPECT_EQ(c.AccountDesc, "Account"); }, 1},
  };
}

TEST_F(VornConfTest, ConfigTextsGiveTheseSettings) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    conf.InitConfig(kEarlier);
    conf.AccountDesc = "before";
    warnings.clear();
    conf.InitConfig(c.text);
    c.check(conf);
    EXPECT_EQ(warnings.size(), c.warnings) << (warnings.empty() ? "" : warnings.front());
    for (const auto& w : warnings.Messages()) EXPECT_NE(w.find("[VornConf.InitConfig]"), std::string::npos) << w;
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(VornConfTest, BrokenFileIsLoggedAndTheDefaultsStand) {
  for (std::string text : {"{\"name\": \"x\",", "not json", "[1, 2]", "\"text\""}) {
    SCOPED_TRACE(text);
    conf.InitConfig(kEarlier);
    conf.SetCdnUrl("https://changed/");
    conf.AccountDesc = "kept";
    errors.clear();
    conf.InitConfig(text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("config.json"), std::string::npos) << errors[0];
    EXPECT_EQ(conf.Data, nullptr);
    EXPECT_EQ(conf.CdnUrl, VornConf::DefaultResDomain() + "res/");
    EXPECT_EQ(conf.Name, "earlier");
    EXPECT_EQ(conf.AccountDesc, "kept");
  }
}

TEST_F(VornConfTest, SettersIgnoreEmptyTextAndDeriveNothing) {
  conf.InitConfig("{}");
  const std::string cdn = conf.CdnUrl;
  conf.SetCdnUrl("");
  EXPECT_EQ(conf.CdnUrl, cdn);
  conf.SetResDomain("https://res2/");
  EXPECT_EQ(conf.ResDomain, "https://res2/");
  EXPECT_EQ(conf.CdnUrl, cdn);
  conf.SetBackDomain("https://back2/");
  conf.SetUploadDomain("https://up2/");
  conf.SetBackDomain("");
  EXPECT_EQ(conf.BackDomain, "https://back2/");
  EXPECT_EQ(conf.UploadDomain, "https://up2/");

  // A restart reads the file again and restores the defaults.
  conf.InitConfig("{}");
  EXPECT_EQ(conf.ResDomain, VornConf::DefaultResDomain());
  EXPECT_EQ(conf.BackDomain, VornConf::DefaultBackDomain());
  EXPECT_EQ(conf.UploadDomain, VornConf::DefaultUploadDomain());
}

}  // namespace
}  // namespace vorn
