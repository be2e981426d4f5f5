#include "core/vorn_utils.h"

#include <string>

#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornCoreCache;
using vorn::VornUtils;

class VornUtilsLang : public VornUtilsFixture {
 protected:
  VornUtilsLang() {
    MakeBridge();
    engine.application().identifier = "com.vorn.demo";
  }
  void Device(const std::string& lang) { native.Reply("getLang", lang); }
  void SdCard(const std::string& text) {
    native.ReplyWith("readSdcardFile", [text](const ext::native::CallRecord& call, ext::native::Activity&) {
      // Only the package's language file is asked for.
      return std::get<std::string>(call.args.at(0)) == "com.vorn.demo.lang" ? ext::native::Result(text)
                                                                            : ext::native::Result(std::string());
    });
  }
  std::string Fresh() {
    VornCoreCache::Instance().Reset();
    return VornUtils::GetGameLang();
  }
};

TEST_F(VornUtilsLang, GameLanguageByTheSupportedSet) {
  struct Case {
    const char* config;
    const char* device;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"support_langs": ["en_us", "zh_tw", "zh_cn"]})", "zh_hk", "zh_tw"},
      {R"({"support_langs": ["en_us", "zh_cn", "zh_tw"]})", "zh_hk", "zh_cn"},  // configured order decides
      {R"({"support_langs": ["en_us", "zh_tw", "zh_cn"]})", "fr_fr", "en_us"},
      {R"({"support_langs": ["en_us", "zh_tw", "zh_cn"]})", "zh_cn", "zh_cn"},
      {R"({"support_langs": ["en_us", "zh_tw", "zh_cn"], "special_langs": {"zh_hk": "zh_cn"}})", "zh_hk", "zh_cn"},
      {R"({})", "zh_tw", "en_us"},  // no supported set: always en_us
      {R"({"support_langs": ["en_us"]})", "", "en_us"},
  };
  for (const auto& c : cases) {
    Configure(c.config);
    Device(c.device);
    EXPECT_EQ(Fresh(), c.expected) << c.config << " device " << c.device;
  }
}

TEST_F(VornUtilsLang, StoredChoicesBeatTheDeviceLanguage) {
  Configure(R"({"support_langs": ["en_us", "ja_jp", "ko_kr", "de_de"]})");
  Device("de_de");
  EXPECT_EQ(Fresh(), "de_de");
  engine.prefs().SetString("Drelm.Lang", "ko_kr");
  EXPECT_EQ(Fresh(), "ko_kr");
  SdCard("ja_jp");
  EXPECT_EQ(Fresh(), "ja_jp");
  EXPECT_EQ(VornUtils::GetSetLang(), "ja_jp");
  EXPECT_EQ(VornUtils::GetGameLangCode(), "ja_jp");
  EXPECT_EQ(VornUtils::GetTransLangCode(), "de_de");
}

TEST_F(VornUtilsLang, TheLanguageIsCachedUntilTheCoreResets) {
  Configure(R"({"support_langs": ["en_us", "ko_kr"]})");
  Device("ko_kr");
  EXPECT_EQ(VornUtils::GetGameLang(), "ko_kr");
  EXPECT_TRUE(VornUtils::IsKo());
  Device("en_us");
  EXPECT_EQ(VornUtils::GetGameLang(), "ko_kr");
  EXPECT_EQ(Fresh(), "en_us");
  EXPECT_FALSE(VornUtils::IsKo());
}

TEST_F(VornUtilsLang, LanguageCodesWithoutAChoice) {
  Device("");
  EXPECT_EQ(VornUtils::GetSetLang(), "");
  EXPECT_EQ(VornUtils::GetGameLangCode(), "en_us");
  EXPECT_EQ(VornUtils::GetTransLangCode(), "en_us");
  Device("pt_br");
  EXPECT_EQ(VornUtils::GetGameLangCode(), "pt_br");
}

TEST_F(VornUtilsLang, SupportTestsByCodeOrPrefix) {
  Configure(R"({"support_langs": ["en_us", "zh_tw"]})");
  const std::pair<const char*, bool> cases[] = {
      {"en_us", true}, {"zh_hk", true}, {"zh", true}, {"fr_fr", false}, {"", false},
      {"_", false}, {"_us", false}};  // nothing before "_" matches nothing, not everything
  for (const auto& [lang, supported] : cases) EXPECT_EQ(VornUtils::IsSupportLang(lang), supported) << lang;
  Device("zh_cn");
  EXPECT_TRUE(VornUtils::IsSupportDeviceLang());
  Device("");
  EXPECT_FALSE(VornUtils::IsSupportDeviceLang());
  Configure(R"({})");
  EXPECT_FALSE(VornUtils::IsSupportLang("en_us"));
}

TEST_F(VornUtilsLang, ArabicByTheFirstTwoLettersAndShortCodesAreSafe) {
  struct Case {
    const char* lang;
    bool arabic;
  };
  const Case cases[] = {{"ar_ae", true}, {"AR_sa", true}, {"en_us", false}, {"a", false}, {"ar", true}};
  for (const auto& c : cases) {
    VornCoreCache::Instance().GameLang = c.lang;
    EXPECT_EQ(VornUtils::IsArabicLang(), c.arabic) << c.lang;
  }
}

}  // namespace
}  // namespace vorn_test
