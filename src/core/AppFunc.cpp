/*
 * Small helpers that read the stored scene tag, clear the stored exercise results and turn an
 * index or an hour into an image file name.
 */
#include "core/AppFunc.h"

#include "core/SaveData.h"
#include "core/SaveKeys.h"

#include <cstdio>
#include <ctime>

namespace {
// Pads to two digits, 3 to "03", while 12 stays "12"; the buffer holds even the longest int.
std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}
}  // namespace

bool AppFunc::checkGameSceneTag(int tag) {
    return SaveData::loadInt(savekey::kSceneTag) == tag;
}

void AppFunc::resetAllGameScore() {
    for (int game = 1; game <= savekey::kGameCount; ++game)
        SaveData::saveFloat(savekey::gameScore(game), 0.0f);
}

void AppFunc::checkResetAllGameScore() {
    if (!checkGameSceneTag(0)) resetAllGameScore();
}

std::string AppFunc::getThemeButton(int k) {
    return "theme_btn_background" + twoDigits(k + 1) + ".png";
}

std::string AppFunc::getThemeImage(int k) {
    return "background_" + twoDigits(k + 1) + ".png";
}

std::string AppFunc::getThemeTimeForHour(int hour) {
    if (hour >= 3 && hour <= 8) return getThemeImage(0);
    if (hour >= 9 && hour <= 14) return getThemeImage(1);
    if (hour >= 15 && hour <= 20) return getThemeImage(2);
    // Night wraps around midnight: hours 21 to 23 and 0 to 2 reach this line and give
    // "background_04.png".
    return getThemeImage(3);
}

std::string AppFunc::getThemeTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return getThemeTimeForHour(local.tm_hour);
}
