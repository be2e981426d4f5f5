/*
 * Keeps login screen counters and recent provider clicks in memory and round-trips them through
 * one preferences string. Construction reads the string; opening and clicking change memory only,
 * and the data reaches the preferences when Save runs, either directly or through CloseWindow.
 */
#include "ui/login_record.h"

#include "core/json_utils.h"
#include "core/lenient_json.h"
#include "core/string_ext.h"
#include "kiln/player_prefs.h"

namespace vorn {
namespace {

// The engine's 32-bit counters wrap rather than overflow.
int32_t Next(int32_t count) { return static_cast<int32_t>(static_cast<uint32_t>(count) + 1u); }

}  // namespace

LoginRecord::LoginRecord(kiln::PlayerPrefs& prefs) : prefs_(prefs) {
  const std::string text = prefs_.GetString(kRecordKey);
  if (!text.empty()) Load(text);
  // An id of 0 counts as unset, whether the record was absent, undecodable or stored 0, and falls
  // back to the separately stored id.
  if (playerID == 0) playerID = prefs_.GetInt(kPlayerIdKey, 0);
}

void LoginRecord::Load(std::string_view text) {
  const std::optional<JsonUtils::Node> doc = JsonUtils::Decode(text);
  if (!doc || !doc->is_object()) return;
  // All or nothing: a record that decodes only in part is not half taken.
  int32_t ints[3] = {playerID, openTimes, closeTimes};
  const char* names[3] = {"playerID", "openTimes", "closeTimes"};
  for (int i = 0; i < 3; ++i) {
    auto it = doc->find(names[i]);
    // A missing field keeps its current value; only a present field that does not convert rejects
    // the record.
    if (it == doc->end()) continue;
    auto value = lenient_json::AsInt(*it);
    if (!value) return;
    ints[i] = *value;
  }
  std::optional<std::string> joined;
  if (auto it = doc->find("clickedTps"); it != doc->end()) {
    joined = lenient_json::AsText(*it);
    if (!joined) return;
  }
  playerID = ints[0];
  openTimes = ints[1];
  closeTimes = ints[2];
  // Going through AddClick applies the size cap to stored clicks as well.
  if (joined)
    for (std::string_view tp : StringExt::Split(*joined, '|')) AddClick(tp);
}

// Going past 2147483647 continues at -2147483648.
void LoginRecord::OpenWindow() { openTimes = Next(openTimes); }

void LoginRecord::ClickTp(std::string_view tp) { AddClick(tp); }

void LoginRecord::AddClick(std::string_view tp) {
  // The newest click sits at the back, so the 101st pushes out the first.
  clickedTps.emplace_back(tp);
  while (clickedTps.size() > kMaxClickedTps) clickedTps.pop_front();
}

void LoginRecord::CloseWindow() {
  closeTimes = Next(closeTimes);
  Save();
}

void LoginRecord::Save() const { prefs_.SetString(kRecordKey, ToJson()); }

std::string LoginRecord::ToJson() const {
  std::string joined;
  for (size_t i = 0; i < clickedTps.size(); ++i) {
    if (i) joined += '|';
    // The separator is not escaped, so a code containing '|' would load as two clicks.
    joined += clickedTps[i];
  }
  JsonUtils::Node doc = JsonUtils::Node::object();
  doc["playerID"] = playerID;
  doc["openTimes"] = openTimes;
  doc["closeTimes"] = closeTimes;
  doc["clickedTps"] = std::move(joined);
  return JsonUtils::Encode(doc);
}

}  // namespace vorn
