#pragma once
// Every settings key the game uses, in one place.

#include <string>

namespace savekey {

inline constexpr const char* kAppLaunched = "UDKEY_APP_LAUNCHED";
inline constexpr const char* kPlayBgm = "UDKEY_PLAY_BGM";
inline constexpr const char* kPlaySe = "UDKEY_PLAY_SE";
inline constexpr const char* kPlayVib = "UDKEY_PLAY_VIB";
inline constexpr const char* kAlarmFirst = "UDKEY_ALARM_FIRST";
inline constexpr const char* kOptionAlarm = "UDKEY_OPTION_ALARM";
inline constexpr const char* kThemeData = "UDKEY_THEME_DATA";
inline constexpr const char* kThemeCurrent = "UDKEY_THEME_CURRENT";
inline constexpr const char* kAllStars = "UDKEY_ALL_STARS";
inline constexpr const char* kGameClearCount = "UDKEY_GAME_CLEAR_COUNT";
inline constexpr const char* kRateVersion = "UDKEY_RATE_VERSION";
inline constexpr const char* kThisVersion = "UDKEY_THIS_VERSION";
inline constexpr const char* kSceneTag = "UDKEY_SCENE_TAG";
inline constexpr const char* kRewardStarTime = "UDKEY_REWARD_STAR_TIME";
inline constexpr const char* kApp2AppJson = "UDKEY_APP2APP_JSON";
inline constexpr const char* kApp2AppTime = "UDKEY_APP2APP_TIME";
inline constexpr const char* kApp2AppLast = "UDKEY_APP2APP_LAST";
inline constexpr const char* kAppVantuDb = "UDKEY_APP_VANTU_DB";
inline constexpr const char* kVantuCurrentStage = "UDKEY_VANTU_CURRENT_STAGE";
inline constexpr const char* kVantuNinegrid = "UDKEY_VANTU_NINEGRID";
inline constexpr const char* kVantuLatchbox = "UDKEY_VANTU_LATCHBOX";
inline constexpr const char* kVantuSumtile = "UDKEY_VANTU_SUMTILE";
inline constexpr const char* kVantuGapstep = "UDKEY_VANTU_GAPSTEP";
inline constexpr const char* kVantuTilecrash = "UDKEY_VANTU_TILECRASH";
inline constexpr const char* kVantuMindward = "UDKEY_VANTU_MINDWARD";
inline constexpr const char* kVantuButtonCloseHint = "UDKEY_VANTU_BUTTON_CLOSE_HINT";
/// True from the first start until the earlier installation's data has been stored (or there was none), so
/// that an import cut short is asked for again.
inline constexpr const char* kImportPending = "UDKEY_IMPORT_PENDING";

/// Number of background theme slots in the theme string: the time-of-day theme and twelve others.
inline constexpr int kThemeSlots = 13;
/// Number of timed exercises.
inline constexpr int kGameCount = 6;

/// The result key of game 1 to 6: "UDKEY_GAME01_SCORE" ... "UDKEY_GAME06_SCORE".
inline std::string gameScore(int game) {
    return "UDKEY_GAME0" + std::to_string(game) + "_SCORE";
}

}  // namespace savekey
