#pragma once
// The login screen's usage record, kept in the engine's stored preferences
// as a compact JSON text: whose device it is, how often the screen was
// opened and escape-closed, and which providers were clicked. Main thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace kiln {
class PlayerPrefs;
}

namespace vorn {

class LoginRecord {
 public:
  static constexpr std::string_view kRecordKey = "__RECORD_LOGIN_INFO__";
  static constexpr std::string_view kPlayerIdKey = "__player_id_key__";
  // Older clicks are dropped, so the stored text stays small.
  static constexpr size_t kMaxClickedTps = 100;

  // Loads the stored record; one that does not decode counts as empty.
  explicit LoginRecord(kiln::PlayerPrefs& prefs);

  void OpenWindow();
  void ClickTp(std::string_view tp);
  // An escape close: counted, then saved.
  void CloseWindow();
  // Writes the record as it is now; every close of the screen does.
  void Save() const;

  // The stored form: {"playerID":..,"openTimes":..,"closeTimes":..,"clickedTps":"a|b"}.
  std::string ToJson() const;

  int32_t playerID = 0;
  int32_t openTimes = 0;
  int32_t closeTimes = 0;
  std::deque<std::string> clickedTps;

 private:
  void Load(std::string_view text);
  void AddClick(std::string_view tp);

  kiln::PlayerPrefs& prefs_;
};

}  // namespace vorn
